#include "platform/core/file_system.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace engine {

namespace fs = std::filesystem;

namespace {
FileSystem& MachineFileSystem() {
  static FileSystem machine;
  return machine;
}
std::atomic<FileSystem*> current{nullptr};
}  // namespace

int FileSystem::Open(const std::string& _path, int _flags, mode_t _mode) {
  return ::open(_path.c_str(), _flags, _mode);
}
ssize_t FileSystem::Write(int _fd, const void* _data, size_t _size) {
  return ::write(_fd, _data, _size);
}
ssize_t FileSystem::Read(int _fd, void* _to, size_t _room) {
  return ::read(_fd, _to, _room);
}
int FileSystem::Sync(int _fd) {
  return ::fsync(_fd);
}
int FileSystem::Close(int _fd) {
  return ::close(_fd);
}
int FileSystem::Rename(const std::string& _from, const std::string& _to) {
  return ::rename(_from.c_str(), _to.c_str());
}
int FileSystem::Unlink(const std::string& _path) {
  return ::unlink(_path.c_str());
}

FileSystem& FileSystem::Current() {
  FileSystem* replaced = current.load();
  return replaced ? *replaced : MachineFileSystem();
}

FileSystem* FileSystem::SetCurrent(FileSystem* _fileSystem) {
  return current.exchange(_fileSystem);
}

std::string ResolveLinks(const std::string& _path) {
  fs::path at(_path);
  // As many hops as the kernel itself follows before it gives up on a loop.
  for (int hop = 0; hop < 40; ++hop) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(at, ec)) || ec) break;
    const fs::path target = fs::read_symlink(at, ec);
    if (ec) break;
    at = target.is_absolute() ? target : at.parent_path() / target;
  }
  return at.string();
}

std::string TemporaryFilePrefix(const std::string& _path) {
  const fs::path target(ResolveLinks(_path));
  const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
  return (dir / ("." + target.filename().string() + ".tmp-")).string();
}

int RemoveTemporaryFiles(const std::string& _path) {
  const fs::path prefix(TemporaryFilePrefix(_path));
  const std::string start = prefix.filename().string();
  std::error_code ec;
  int removed = 0;
  for (fs::directory_iterator it(prefix.parent_path(), ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(start, 0) != 0 || !it->is_regular_file(ec)) continue;
    if (FileSystem::Current().Unlink(it->path().string()) == 0) ++removed;
  }
  return removed;
}

std::vector<std::string> FilesNamedLike(const std::string& _folder, const std::string& _prefix) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(_folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.rfind(_prefix, 0) == 0 && it->is_regular_file(ec)) names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::uint64_t ModifiedAtMs(const std::string& _path) {
  struct stat info {};
  if (::stat(_path.c_str(), &info) != 0) return 0;
  return static_cast<std::uint64_t>(info.st_mtim.tv_sec) * 1000 +
         static_cast<std::uint64_t>(info.st_mtim.tv_nsec) / 1000000;
}

bool CreatePrivateDirectory(const std::string& _path) {
  if (::mkdir(_path.c_str(), 0700) == 0) {
    // The umask may have taken bits the owner needs.
    ::chmod(_path.c_str(), 0700);
    return true;
  }
  std::error_code ec;
  return errno == EEXIST && fs::is_directory(_path, ec);
}

std::unique_ptr<DirectoryLock> DirectoryLock::Acquire(const std::string& _folder,
                                                      std::string* _error, bool* _heldElsewhere) {
  if (_heldElsewhere) *_heldElsewhere = false;
  const std::string path = (fs::path(_folder) / FILE_NAME).string();
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (_error) *_error = "cannot open " + path + ": " + std::strerror(errno);
    return nullptr;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int saved = errno;
    if (saved == EWOULDBLOCK) {
      if (_heldElsewhere) *_heldElsewhere = true;
      // The holder wrote its process id into the file.
      char pid[32] = {};
      const ssize_t n = ::pread(fd, pid, sizeof pid - 1, 0);
      std::string holder = n > 0 ? std::string(pid, static_cast<std::size_t>(n)) : std::string();
      while (!holder.empty() && (holder.back() == '\n' || holder.back() == ' ')) holder.pop_back();
      if (_error)
        *_error = holder.empty() ? "another process holds " + path
                                 : "process " + holder + " holds " + path;
    } else if (_error) {
      *_error = "cannot lock " + path + ": " + std::strerror(saved);
    }
    ::close(fd);
    return nullptr;
  }
  const std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) == 0) {
    [[maybe_unused]] const ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);
  }
  return std::unique_ptr<DirectoryLock>(new DirectoryLock(fd));
}

DirectoryLock::~DirectoryLock() {
  ::close(fd_);
}

}  // namespace engine
