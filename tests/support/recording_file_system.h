#pragma once

#include <fcntl.h>

#include <cerrno>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/file_system.h"

namespace testsupport {

// Put in place of the machine's file calls for its lifetime: records every call ("open <path>",
// "open-read <path>" for a file opened only to be read, "write <path>", "read <path>",
// "sync <path>", "close <path>", "rename <from> <to>", "unlink <path>"; a call on a descriptor
// names the path it was opened with) and fails the calls a test picks with an errno. The looks at
// a path ("stat", "lstat") can be failed too but are not recorded: every save makes some.
class RecordingFileSystem : public engine::FileSystem {
 public:
  RecordingFileSystem() { previous_ = engine::FileSystem::SetCurrent(this); }
  ~RecordingFileSystem() override { engine::FileSystem::SetCurrent(previous_); }

  // Returns the errno a call should fail with, 0 to let it through. Arguments: the call's name
  // ("open", "write", …) and its path.
  std::function<int(const std::string&, const std::string&)> failWith;

  std::vector<std::string> Calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }

  int Open(const std::string& _path, int _flags, mode_t _mode) override {
    // A file opened to be read is told apart from one opened to be written (or a folder to flush).
    const bool reading = (_flags & O_ACCMODE) == O_RDONLY && !(_flags & O_DIRECTORY);
    if (Fails(reading ? "open-read" : "open", _path)) return -1;
    const int fd = engine::FileSystem::Open(_path, _flags, _mode);
    if (fd >= 0) {
      std::lock_guard lock(mutex_);
      if (paths_.size() <= static_cast<size_t>(fd)) paths_.resize(fd + 1);
      paths_[fd] = _path;
    }
    return fd;
  }
  ssize_t Write(int _fd, const void* _data, size_t _size) override {
    if (Fails("write", PathOf(_fd))) return -1;
    return engine::FileSystem::Write(_fd, _data, _size);
  }
  ssize_t Read(int _fd, void* _to, size_t _room) override {
    if (Fails("read", PathOf(_fd))) return -1;
    return engine::FileSystem::Read(_fd, _to, _room);
  }
  int Sync(int _fd) override {
    if (Fails("sync", PathOf(_fd))) return -1;
    return engine::FileSystem::Sync(_fd);
  }
  int Close(int _fd) override {
    const std::string path = PathOf(_fd);
    if (Fails("close", path)) {
      engine::FileSystem::Close(_fd);
      return -1;
    }
    return engine::FileSystem::Close(_fd);
  }
  int Rename(const std::string& _from, const std::string& _to) override {
    if (Fails("rename", _from + " " + _to)) return -1;
    return engine::FileSystem::Rename(_from, _to);
  }
  int Unlink(const std::string& _path) override {
    if (Fails("unlink", _path)) return -1;
    return engine::FileSystem::Unlink(_path);
  }
  int Stat(const std::string& _path, struct stat* _info) override {
    if (Picked("stat", _path)) return -1;
    return engine::FileSystem::Stat(_path, _info);
  }
  int LinkStat(const std::string& _path, struct stat* _info) override {
    if (Picked("lstat", _path)) return -1;
    return engine::FileSystem::LinkStat(_path, _info);
  }

 private:
  std::string PathOf(int _fd) const {
    std::lock_guard lock(mutex_);
    return _fd >= 0 && static_cast<size_t>(_fd) < paths_.size() ? paths_[_fd] : std::string("?");
  }
  bool Fails(const std::string& _call, const std::string& _path) {
    {
      std::lock_guard lock(mutex_);
      calls_.push_back(_call + " " + _path);
    }
    return Picked(_call, _path);
  }
  bool Picked(const std::string& _call, const std::string& _path) {
    const int code = failWith ? failWith(_call, _path) : 0;
    if (code) errno = code;
    return code != 0;
  }

  engine::FileSystem* previous_ = nullptr;
  mutable std::mutex mutex_;
  std::vector<std::string> calls_;
  std::vector<std::string> paths_;
};

}  // namespace testsupport
