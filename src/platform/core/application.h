#pragma once

#include <string>
#include <string_view>

namespace engine {

// Facts about the running app and its file places. The places follow the XDG base directories and
// can be overridden (command-line flags, tests).
class Application {
 public:
  // The private writable folder (journal, exports): $XDG_DATA_HOME/moodjournal, else
  // $HOME/.local/share/moodjournal; empty when neither variable is set.
  static std::string persistentDataPath();
  // The read-only shipped data: the installed assets/ folder.
  static std::string streamingAssetsPath();
  // Preferences and user configuration: $XDG_CONFIG_HOME/moodjournal, else
  // $HOME/.config/moodjournal; empty when neither variable is set.
  static std::string configPath();
  // The variables to set when a place has no folder ("XDG_DATA_HOME or HOME"); empty when both
  // places have one.
  static std::string MissingPlacesVariable();
  // Scratch space: $XDG_CACHE_HOME/moodjournal.
  static std::string temporaryCachePath();

  static void SetPersistentDataPath(std::string _path);
  static void SetStreamingAssetsPath(std::string _path);
  static void SetConfigPath(std::string _path);
  static void SetTemporaryCachePath(std::string _path);

  static std::string productName();
  static std::string companyName();
  static std::string identifier();
  static std::string version();
  static std::string platform();  // "Linux", "Android", ...
  static std::string engineVersion();

  static bool isPlaying();
  // Asks the player to quit after the current frame; the quit hooks run before the loop ends.
  static void Quit(int _exitCode = 0);
  static bool isQuitRequested();
  static int exitCode();

  // Used by the player.
  static void SetPlaying(bool _playing);
  static void ResetQuitRequest();
};

// Creates a folder and its parents, each one made here private (0700); true when it exists
// afterwards.
bool EnsureDirectory(const std::string& _path);
// `mode` less the process's umask: the bits a new file or folder of the user's gets.
unsigned WithUmask(unsigned _mode);
// Creates a folder the user sees among their own (the gallery's album) and the missing ones above
// it, each one made here 0755 less the umask; a folder that exists is left as the user set it.
// True when it exists afterwards.
bool EnsureSharedDirectory(const std::string& _path);
// Writes a file by a temporary file in the same folder (of the file a symbolic link names), then
// flushes it, renames it over the target and flushes the folder, through FileSystem::Current().
// On failure the old file is whole, the temporary file is gone, errno tells why and _error says
// it in words.
bool WriteFileAtomically(const std::string& _path, std::string_view _bytes,
                         std::string* _error = nullptr);
// Writes a new file in `folder` named `stem` + `extension`, or `stem`-2, `stem`-3 … when that name
// is taken, never replacing a file. The file appears whole or not at all: a temporary file in the
// same folder is flushed, then given its name. Its mode is 0644 less the umask, whatever the
// folder's default ACL says. Returns the path written, or "" with `error` set and errno telling
// why.
std::string WriteNewFile(const std::string& _folder, const std::string& _stem,
                         const std::string& _extension, std::string_view _bytes,
                         std::string* _error = nullptr);
// The bytes of a file into _out, reusing the room it has; _out is empty on failure.
bool ReadWholeFile(const std::string& _path, std::string& _out, std::string* _error = nullptr);
// A file read from start to end in pieces of the caller's choosing: a large file so passes through
// a small buffer that stays in the cache instead of being copied whole into memory first. The
// messages are ReadWholeFile's.
class FileReader {
 public:
  FileReader() = default;
  ~FileReader();
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;

  bool Open(const std::string& _path, std::string* _error = nullptr);
  // The size the file had when it was opened (0 when unknown); it may still grow or shrink.
  std::size_t Size() const { return size_; }
  // Up to _room bytes at _to: how many were read, 0 at the end, -1 on failure (errno and _error).
  long Read(char* _to, std::size_t _room, std::string* _error = nullptr);

 private:
  int fd_ = -1;
  std::size_t size_ = 0;
  std::string path_;
};
std::string JoinPath(const std::string& _a, const std::string& _b);

}  // namespace engine
