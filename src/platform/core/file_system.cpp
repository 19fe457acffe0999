#include "platform/core/file_system.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>

namespace engine {

namespace fs = std::filesystem;

namespace {
FileSystem& MachineFileSystem() {
  static FileSystem machine;
  return machine;
}
// Null stands for the machine's own object. The pointer owns nothing, so a replacement must
// outlive its time in use.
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
int FileSystem::Stat(const std::string& _path, struct stat* _info) {
  return ::stat(_path.c_str(), _info);
}
int FileSystem::LinkStat(const std::string& _path, struct stat* _info) {
  return ::lstat(_path.c_str(), _info);
}

FileSystem& FileSystem::Current() {
  FileSystem* replaced = current.load();
  return replaced ? *replaced : MachineFileSystem();
}

FileSystem* FileSystem::SetCurrent(FileSystem* _fileSystem) {
  // The old value may be null; passing it back later restores what was in use before, whichever it
  // was.
  return current.exchange(_fileSystem);
}

namespace {
FileKind KindFrom(int _result, const struct stat& _info) {
  if (_result != 0) {
    // As std::filesystem tells them apart: a missing name, a size it cannot show, or no look at
    // all.
    if (errno == ENOENT || errno == ENOTDIR) return FileKind::Missing;
    return errno == EOVERFLOW ? FileKind::Other : FileKind::Unknown;
  }
  if (S_ISREG(_info.st_mode)) return FileKind::Regular;
  if (S_ISDIR(_info.st_mode)) return FileKind::Folder;
  if (S_ISLNK(_info.st_mode)) return FileKind::Link;
  return FileKind::Other;
}
}  // namespace

FileKind KindOf(const std::string& _path) {
  struct stat info {};
  const int saved = errno;
  const FileKind kind = KindFrom(FileSystem::Current().Stat(_path, &info), info);
  errno = saved;
  return kind;
}

FileKind LinkKindOf(const std::string& _path) {
  struct stat info {};
  const int saved = errno;
  const FileKind kind = KindFrom(FileSystem::Current().LinkStat(_path, &info), info);
  errno = saved;
  return kind;
}

std::optional<std::uint64_t> FileSize(const std::string& _path) {
  struct stat info {};
  if (FileSystem::Current().Stat(_path, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return static_cast<std::uint64_t>(info.st_size);
}

bool RemoveFile(const std::string& _path) {
  if (FileSystem::Current().Unlink(_path) == 0) return true;
  // unlink(2) refuses folders; remove(3) then takes an empty one.
  return errno == EISDIR && ::rmdir(_path.c_str()) == 0;
}

std::string AbsolutePath(const std::string& _path) {
  std::error_code ec;
  const fs::path full = fs::absolute(_path, ec);
  return ec ? _path : full.lexically_normal().string();
}

bool SameFile(const std::string& _a, const std::string& _b) {
  std::error_code ec;
  const fs::path a = fs::weakly_canonical(ResolveLinks(_a), ec);
  if (ec) return false;
  const fs::path b = fs::weakly_canonical(ResolveLinks(_b), ec);
  return !ec && a == b;
}

std::string TemporaryFolder() {
  std::error_code ec;
  return fs::temp_directory_path(ec).string();
}

bool ReadSmallFile(const std::string& _path, std::string& _out) {
  _out.clear();
  FileSystem& files = FileSystem::Current();
  const int fd = files.Open(_path, O_RDONLY | O_CLOEXEC, 0);
  if (fd < 0) return false;
  char buffer[16384];
  for (;;) {
    const ssize_t n = files.Read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      const int saved = errno;
      files.Close(fd);
      _out.clear();
      errno = saved;
      return false;
    }
    _out.append(buffer, static_cast<std::size_t>(n));
  }
  files.Close(fd);
  return true;
}

bool EnsureDirectory(const std::string& _path) {
  if (_path.empty()) return false;
  // Folder by folder, so each one made here is private whatever the umask.
  fs::path built;
  for (const fs::path& part : fs::path(_path)) {
    built /= part;
    if (part == "/" || part.empty()) continue;
    if (!CreatePrivateDirectory(built.string())) return false;
  }
  return true;
}

unsigned WithUmask(unsigned _mode) {
  // Read where the kernel shows it: setting and restoring it would race with other threads
  // creating files.
  std::string status;
  if (const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC); fd >= 0) {
    char buffer[4096];
    ssize_t n = 0;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
      status.append(buffer, static_cast<size_t>(n));
    ::close(fd);
  }
  {
    const size_t at = status.find("\nUmask:");
    if (at != std::string::npos)
      return _mode & ~static_cast<unsigned>(std::strtoul(status.c_str() + at + 8, nullptr, 8));
  }
  const mode_t mask = ::umask(0077);
  ::umask(mask);
  return _mode & ~static_cast<unsigned>(mask);
}

bool EnsureSharedDirectory(const std::string& _path) {
  if (_path.empty()) return false;
  const mode_t mode = WithUmask(0755);
  fs::path built;
  for (const fs::path& part : fs::path(_path)) {
    built /= part;
    if (part == "/" || part.empty()) continue;
    if (::mkdir(built.c_str(), mode) == 0) {
      ::chmod(built.c_str(), mode);  // a default ACL may have given more
      continue;
    }
    std::error_code ec;
    if (errno != EEXIST || !fs::is_directory(built, ec)) return false;
  }
  return true;
}

bool WriteFileAtomically(const std::string& _path, std::string_view _bytes, std::string* _error) {
  FileSystem& files = FileSystem::Current();
  auto fail = [&](const std::string& _what) {
    const int saved = errno;
    if (_error) *_error = _what + ": " + std::strerror(saved);
    errno = saved;
    return false;
  };
  auto discard = [&](int _fd, const std::string& _tmp) {
    const int saved = errno;
    if (_fd >= 0) files.Close(_fd);
    files.Unlink(_tmp);
    errno = saved;
  };
  // Through a symbolic link (a journal kept in a synced folder): the file it names is replaced,
  // from a temporary file beside it, and the link stays.
  const std::string target = ResolveLinks(_path);
  const fs::path targetPath(target);
  const fs::path dir = targetPath.has_parent_path() ? targetPath.parent_path() : fs::path(".");
  static std::atomic<unsigned> counter{0};
  std::random_device rd;
  const std::string tmp = TemporaryFilePrefix(target) + std::to_string(::getpid()) + "-" +
                          std::to_string(counter++) + "-" + std::to_string(rd() % 100000);
  const int fd = files.Open(tmp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return fail("cannot create " + tmp);
  size_t written = 0;
  while (written < _bytes.size()) {
    const ssize_t n = files.Write(fd, _bytes.data() + written, _bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      discard(fd, tmp);
      return fail("cannot write " + tmp);
    }
    written += static_cast<size_t>(n);
  }
  // The order matters: the bytes reach the disk before the name points at them, and the name
  // before the save counts as done.
  if (files.Sync(fd) != 0) {
    discard(fd, tmp);
    return fail("cannot flush " + tmp);
  }
  if (files.Close(fd) != 0) {
    discard(-1, tmp);
    return fail("cannot close " + tmp);
  }
  if (files.Rename(tmp, target) != 0) {
    discard(-1, tmp);
    return fail("cannot replace " + _path);
  }
  // Until the folder is flushed the rename may not survive a power cut: a save whose folder
  // cannot be flushed has failed, though the new file already stands in the old one's place.
  // Only a file system that cannot flush folders at all (EINVAL) counts as done.
  const int dirFd = files.Open(dir.string(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (dirFd < 0) return fail("cannot open the folder " + dir.string() + " to flush it");
  if (files.Sync(dirFd) != 0 && errno != EINVAL) {
    const int saved = errno;
    files.Close(dirFd);
    errno = saved;
    return fail("cannot flush the folder " + dir.string());
  }
  files.Close(dirFd);
  return true;
}

namespace {

// Writes `bytes` to a new temporary file in `dir` and flushes it; "" on failure.
std::string WriteFlushedTemporary(const fs::path& _dir, const std::string& _name,
                                  std::string_view _bytes, std::string* _error) {
  std::random_device rd;
  const std::string tmp =
      (_dir / ("." + _name + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(rd())))
          .string();
  auto fail = [&](const std::string& _what, int _fd) {
    const int saved = errno;
    if (_fd >= 0) ::close(_fd);
    ::unlink(tmp.c_str());
    if (_error) *_error = _what + ": " + std::strerror(saved);
    errno = saved;
    return std::string();
  };
  const mode_t mode = WithUmask(0644);
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) {
    if (_error) *_error = "cannot create a file in " + _dir.string() + ": " + std::strerror(errno);
    return {};
  }
  // A default ACL of the folder replaces the umask at creation: the mode is set once more.
  if (::fchmod(fd, mode) != 0) return fail("cannot set the mode of a file in " + _dir.string(), fd);
  size_t written = 0;
  while (written < _bytes.size()) {
    const ssize_t n = ::write(fd, _bytes.data() + written, _bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail("cannot write in " + _dir.string(), fd);
    }
    written += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0) return fail("cannot flush in " + _dir.string(), fd);
  if (::close(fd) != 0) return fail("cannot close in " + _dir.string(), -1);
  return tmp;
}

// Gives the temporary file its name unless a file has it already: false with errno EEXIST then.
bool PublishWithoutReplacing(const std::string& _tmp, const std::string& _target) {
  if (::renameat2(AT_FDCWD, _tmp.c_str(), AT_FDCWD, _target.c_str(), RENAME_NOREPLACE) == 0)
    return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without no-replace renames: a hard link fails the same way on a taken name.
  if (::link(_tmp.c_str(), _target.c_str()) != 0) return false;
  ::unlink(_tmp.c_str());
  return true;
}

}  // namespace

std::string WriteNewFile(const std::string& _folder, const std::string& _stem,
                         const std::string& _extension, std::string_view _bytes,
                         std::string* _error) {
  const fs::path dir(_folder);
  const std::string tmp = WriteFlushedTemporary(dir, _stem + _extension, _bytes, _error);
  if (tmp.empty()) return {};
  constexpr int MAX_TRIES = 1000;
  for (int n = 1; n <= MAX_TRIES; ++n) {
    const std::string name = _stem + (n > 1 ? "-" + std::to_string(n) : "") + _extension;
    const std::string target = (dir / name).string();
    if (PublishWithoutReplacing(tmp, target)) {
      const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
      }
      return target;
    }
    if (errno != EEXIST) {
      const int saved = errno;
      ::unlink(tmp.c_str());
      if (_error) *_error = "cannot name " + target + ": " + std::strerror(saved);
      errno = saved;
      return {};
    }
  }
  ::unlink(tmp.c_str());
  if (_error) *_error = "no free name for " + _stem + _extension + " in " + _folder;
  errno = EEXIST;
  return {};
}

FileReader::~FileReader() {
  const int saved = errno;  // a failure being reported stays the one that is
  if (fd_ >= 0) FileSystem::Current().Close(fd_);
  errno = saved;
}

bool FileReader::Open(const std::string& _path, std::string* _error) {
  if (fd_ >= 0) FileSystem::Current().Close(fd_);
  fd_ = -1;
  size_ = 0;
  path_ = _path;
  // Without blocking: opening a FIFO for reading waits for a writer, for good and past SIGTERM.
  // Whatever is not a plain file is refused before a byte is read. Through the file calls in
  // use, so a test can make a read fail as a failing disk does.
  fd_ = FileSystem::Current().Open(_path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0);
  if (fd_ < 0) {
    if (_error) *_error = "cannot open " + _path + ": " + std::strerror(errno);
    return false;
  }
  struct stat info {};
  if (::fstat(fd_, &info) != 0) {
    const int saved = errno;
    if (_error) *_error = "cannot open " + _path + ": " + std::strerror(saved);
    ::close(fd_);
    fd_ = -1;
    errno = saved;
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    if (_error)
      *_error = "cannot read " + _path + ": " +
                (S_ISDIR(info.st_mode) ? "it is a folder" : "it is not a regular file");
    ::close(fd_);
    fd_ = -1;
    errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    return false;
  }
  const int flags = ::fcntl(fd_, F_GETFL);
  if (flags >= 0) ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
  size_ = info.st_size > 0 ? static_cast<std::size_t>(info.st_size) : 0;
  return true;
}

long FileReader::Read(char* _to, std::size_t _room, std::string* _error) {
  for (;;) {
    const ssize_t n = FileSystem::Current().Read(fd_, _to, _room);
    if (n >= 0) return static_cast<long>(n);
    if (errno == EINTR) continue;
    if (_error) *_error = "cannot read " + path_ + ": " + std::strerror(errno);
    return -1;
  }
}

bool ReadWholeFile(const std::string& _path, std::string& _out, std::string* _error) {
  _out.clear();
  FileReader file;
  if (!file.Open(_path, _error)) return false;
  // Straight into _out, sized from the file and in the room it already has: the journal runs to
  // megabytes. A file that grows meanwhile is read to its end all the same.
  std::string& bytes = _out;
  bytes.resize(file.Size() + 1);
  std::size_t used = 0;
  for (;;) {
    if (used == bytes.size()) bytes.resize(bytes.size() * 2 + 4096);
    const long n = file.Read(bytes.data() + used, bytes.size() - used, _error);
    if (n == 0) break;
    if (n < 0) {
      const int saved = errno;
      bytes.clear();
      errno = saved;
      return false;
    }
    used += static_cast<std::size_t>(n);
  }
  bytes.resize(used);
  return true;
}

std::string ResolveLinks(const std::string& _path) {
  fs::path at(_path);
  // As many hops as the kernel itself follows before it gives up on a loop.
  for (int hop = 0; hop < 40; ++hop) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(at, ec)) || ec) break;
    const fs::path target = fs::read_symlink(at, ec);
    if (ec) break;
    // A relative target counts from the link's folder: /data/save pointing to real/save becomes
    // /data/real/save.
    at = target.is_absolute() ? target : at.parent_path() / target;
  }
  return at.string();
}

std::string TemporaryFilePrefix(const std::string& _path) {
  const fs::path target(ResolveLinks(_path));
  // A bare name has no parent, so save.json gives ./.save.json.tmp- and the folder part can still
  // be listed.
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
    // increment sets ec afresh, so an entry that cannot be examined is skipped without ending the
    // scan.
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
  // errno still comes from mkdir here and is read before is_directory makes calls of its own. An
  // existing folder keeps its permissions.
  return errno == EEXIST && fs::is_directory(_path, ec);
}

std::unique_ptr<DirectoryLock> DirectoryLock::Acquire(const std::string& _folder,
                                                      std::string* _error, bool* _heldElsewhere) {
  if (_heldElsewhere) *_heldElsewhere = false;
  const std::string path = (fs::path(_folder) / FILE_NAME).string();
  // No O_TRUNC: until the lock is won, the contents belong to the holder. O_CLOEXEC keeps a
  // program started from here from inheriting the descriptor and holding the lock on.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (_error) *_error = "cannot open " + path + ": " + std::strerror(errno);
    return nullptr;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved because the calls below can change errno.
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
  // Emptied first so a shorter id leaves no digits of a longer one behind. The lock holds even
  // when this write fails.
  if (::ftruncate(fd, 0) == 0) {
    [[maybe_unused]] const ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);
  }
  return std::unique_ptr<DirectoryLock>(new DirectoryLock(fd));
}

// Closing the descriptor releases the flock; the file stays for the next Acquire.
DirectoryLock::~DirectoryLock() {
  ::close(fd_);
}

}  // namespace engine
