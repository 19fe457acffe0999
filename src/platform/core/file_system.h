#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The one door to the files of the machine: outside platform/ nothing else opens, reads, writes,
// renames, removes or looks at a file (scripts/check-structure refuses it).

// The calls an atomic save, a file's reading and a look at a file are made of. The app uses the
// machine's own; a test puts in one that records the calls or makes them fail. Each returns what
// the POSIX call returns and leaves errno set on failure. Safe to use from any thread.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  virtual int Open(const std::string& _path, int _flags, mode_t _mode);
  virtual ssize_t Write(int _fd, const void* _data, size_t _size);
  virtual ssize_t Read(int _fd, void* _to, size_t _room);
  virtual int Sync(int _fd);
  virtual int Close(int _fd);
  virtual int Rename(const std::string& _from, const std::string& _to);
  virtual int Unlink(const std::string& _path);
  // stat(2): what a path names, links followed.
  virtual int Stat(const std::string& _path, struct stat* _info);
  // lstat(2): what a path names, a link at its end itself.
  virtual int LinkStat(const std::string& _path, struct stat* _info);

  // The one in use: the machine's own unless a test replaced it.
  static FileSystem& Current();
  // Puts _fileSystem in use (null: the machine's own again); returns the one it replaces.
  static FileSystem* SetCurrent(FileSystem* _fileSystem);
};

// What a path names. Missing: nothing (or a folder on the way is a file); Unknown: it cannot be
// looked at (a folder on the way may not be entered).
enum class FileKind { Missing, Unknown, Regular, Folder, Link, Other };
// Links followed; through FileSystem::Current().
FileKind KindOf(const std::string& _path);
// A link at the end of the path is looked at itself; through FileSystem::Current().
FileKind LinkKindOf(const std::string& _path);
inline bool IsRegularFile(const std::string& _path) {
  return KindOf(_path) == FileKind::Regular;
}
inline bool IsFolder(const std::string& _path) {
  return KindOf(_path) == FileKind::Folder;
}
inline bool IsLink(const std::string& _path) {
  return LinkKindOf(_path) == FileKind::Link;
}
// Something is there and can be looked at, links followed (a dangling link is not there).
inline bool Exists(const std::string& _path) {
  const FileKind kind = KindOf(_path);
  return kind != FileKind::Missing && kind != FileKind::Unknown;
}
// As Exists, but a link counts itself, whether or not what it names is there.
inline bool ExistsNoFollow(const std::string& _path) {
  const FileKind kind = LinkKindOf(_path);
  return kind != FileKind::Missing && kind != FileKind::Unknown;
}
// The size of a plain file (links followed); none for anything else or when it cannot be looked at.
std::optional<std::uint64_t> FileSize(const std::string& _path);
// Removes a file (an empty folder too, as remove(3) does) through FileSystem::Current(). True when
// it went; false with errno set otherwise (ENOENT: nothing was there).
bool RemoveFile(const std::string& _path);

// The path from the root, tidied ("a/../b" is "b"); the path as it is when the working folder
// cannot be had.
std::string AbsolutePath(const std::string& _path);
// Whether two paths name one file (links followed), also when neither exists yet.
bool SameFile(const std::string& _a, const std::string& _b);
// The folder for temporary files ($TMPDIR, else /tmp); empty when it is not a folder.
std::string TemporaryFolder();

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
// Reads a small file whole, whatever it is (a pipe too, so `--script <(…)` works), through
// FileSystem::Current(); false when it cannot be opened or read, then _out is empty.
bool ReadSmallFile(const std::string& _path, std::string& _out);

// The file a path finally names: symbolic links at its end followed (relative ones from the
// link's own folder), also when the last target does not exist yet. Other paths come back as
// they are.
std::string ResolveLinks(const std::string& _path);

// The name WriteFileAtomically gives its temporary files for _path start with this (in the
// folder of the file the path resolves to).
std::string TemporaryFilePrefix(const std::string& _path);
// Removes the temporary files that saves of _path left behind when they were cut short (a kill,
// a power cut). Only call it while no save of the file can be under way. Returns how many went.
int RemoveTemporaryFiles(const std::string& _path);

// The names (not paths) of the plain files in _folder whose name starts with _prefix, sorted; an
// empty list when the folder cannot be read.
std::vector<std::string> FilesNamedLike(const std::string& _folder, const std::string& _prefix);

// When the file was last modified, in milliseconds since the epoch; 0 when it cannot be read.
std::uint64_t ModifiedAtMs(const std::string& _path);

// Creates one folder that only its owner may enter (0700, whatever the umask). True when it was
// made or is already a folder.
bool CreatePrivateDirectory(const std::string& _path);

// An advisory lock on a folder (a lock file ".lock" inside it), held until the object goes away
// or the process ends, so two copies of the app never share one data folder.
class DirectoryLock {
 public:
  // The lock, or null when it cannot be had; then _error says why and _heldElsewhere whether
  // another process holds it.
  static std::unique_ptr<DirectoryLock> Acquire(const std::string& _folder, std::string* _error,
                                                bool* _heldElsewhere = nullptr);
  ~DirectoryLock();
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;

  static constexpr const char* FILE_NAME = ".lock";

 private:
  explicit DirectoryLock(int _fd) : fd_(_fd) {}
  int fd_;
};

}  // namespace engine
