#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// The calls an atomic save and a file's reading are made of. The app uses the machine's own; a test
// puts in one that records the calls or makes them fail. Each returns what the POSIX call returns
// and leaves errno set on failure. Safe to use from any thread.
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

  // The one in use: the machine's own unless a test replaced it.
  static FileSystem& Current();
  // Puts _fileSystem in use (null: the machine's own again); returns the one it replaces.
  static FileSystem* SetCurrent(FileSystem* _fileSystem);
};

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
