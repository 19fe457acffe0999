#pragma once

#include <string>
#include <string_view>

namespace engine {

// Facts about the running app and its file places. The places follow the XDG base directories and
// can be overridden (command-line flags, tests).
class Application {
 public:
  // The private writable folder (journal, exports): $XDG_DATA_HOME/moodjournal.
  static std::string persistentDataPath();
  // The read-only shipped data: the installed assets/ folder.
  static std::string streamingAssetsPath();
  // Preferences and user configuration: $XDG_CONFIG_HOME/moodjournal.
  static std::string configPath();
  // Scratch space: $XDG_CACHE_HOME/moodjournal.
  static std::string temporaryCachePath();

  static void SetPersistentDataPath(std::string path);
  static void SetStreamingAssetsPath(std::string path);
  static void SetConfigPath(std::string path);
  static void SetTemporaryCachePath(std::string path);

  static std::string productName();
  static std::string companyName();
  static std::string identifier();
  static std::string version();
  static std::string platform();  // "Linux", "Android", ...
  static std::string engineVersion();

  static bool isPlaying();
  // Asks the player to quit after the current frame; the quit hooks run before the loop ends.
  static void Quit(int exitCode = 0);
  static bool isQuitRequested();
  static int exitCode();

  // Used by the player.
  static void SetPlaying(bool playing);
  static void ResetQuitRequest();
};

// Creates a folder and its parents; true when it exists afterwards.
bool EnsureDirectory(const std::string& path);
// Writes a file by a temporary file in the same folder, flushed and renamed over the target.
bool WriteFileAtomically(const std::string& path, std::string_view bytes,
                         std::string* error = nullptr);
bool ReadWholeFile(const std::string& path, std::string& out, std::string* error = nullptr);
std::string JoinPath(const std::string& a, const std::string& b);

}  // namespace engine
