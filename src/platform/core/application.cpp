#include "platform/core/application.h"

#include "platform/core/file_system.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <random>

#ifndef MJ_VERSION
#define MJ_VERSION "0.0.0"
#endif
#ifndef MJ_BUILD_ASSETS_FROM_BINARY
#define MJ_BUILD_ASSETS_FROM_BINARY "assets"
#endif

namespace engine {

namespace {
constexpr const char* APP_FOLDER = "moodjournal";

struct Places {
  std::mutex mutex;
  std::string data, assets, config, cache;
};
Places& places() {
  static Places p;
  return p;
}
std::atomic<bool> playing{false};
std::atomic<bool> quitRequested{false};
std::atomic<int> exitCodeValue{0};

// Empty when neither the XDG variable nor HOME says where the user's files go: a shared folder
// such as /tmp is no place for a private journal.
std::string XdgDir(const char* _variable, const char* _fallbackUnderHome) {
  const char* value = std::getenv(_variable);
  // Relative values are invalid in the XDG rules and are ignored.
  if (value && value[0] == '/') return JoinPath(value, APP_FOLDER);
  const char* home = std::getenv("HOME");
  if (!home || home[0] != '/') return {};
  return JoinPath(JoinPath(home, _fallbackUnderHome), APP_FOLDER);
}

std::string ExecutableDir() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.parent_path().string();
}

// The shipped data: next to the binary, or in the share folder of the prefix it is installed
// in, or (run from the build tree) the build's copy, found by a path relative to the binary so
// an installed program never reads a build folder.
std::string DefaultAssets() {
  if (const char* env = std::getenv("MJ_ASSETS_DIR"); env && *env) return env;
  namespace fs = std::filesystem;
  const std::string exeDir = ExecutableDir();
  std::error_code ec;
  for (const std::string& candidate :
       {JoinPath(exeDir, "assets"), JoinPath(exeDir, "../share/moodjournal"),
        JoinPath(exeDir, MJ_BUILD_ASSETS_FROM_BINARY)}) {
    if (fs::is_directory(candidate, ec)) return fs::weakly_canonical(candidate, ec).string();
  }
  return JoinPath(exeDir, "../share/moodjournal");
}

std::string Get(std::string Places::*_member, std::string (*_fallback)()) {
  Places& p = places();
  std::lock_guard lock(p.mutex);
  if ((p.*_member).empty()) p.*_member = _fallback();
  return p.*_member;
}

std::string MissingVariable(const char* _variable, std::string (*_place)()) {
  return _place().empty() ? std::string(_variable) + " or HOME" : std::string();
}
void Put(std::string Places::*_member, std::string _value) {
  Places& p = places();
  std::lock_guard lock(p.mutex);
  p.*_member = std::move(_value);
}
}  // namespace

std::string JoinPath(const std::string& _a, const std::string& _b) {
  if (_a.empty()) return _b;
  if (_b.empty()) return _a;
  if (_a.back() == '/') return _b.front() == '/' ? _a + _b.substr(1) : _a + _b;
  return _b.front() == '/' ? _a + _b : _a + "/" + _b;
}

std::string Application::persistentDataPath() {
  return Get(&Places::data, [] { return XdgDir("XDG_DATA_HOME", ".local/share"); });
}
std::string Application::streamingAssetsPath() {
  return Get(&Places::assets, DefaultAssets);
}
std::string Application::configPath() {
  return Get(&Places::config, [] { return XdgDir("XDG_CONFIG_HOME", ".config"); });
}
std::string Application::temporaryCachePath() {
  return Get(&Places::cache, [] { return XdgDir("XDG_CACHE_HOME", ".cache"); });
}
void Application::SetPersistentDataPath(std::string _path) {
  Put(&Places::data, std::move(_path));
}
void Application::SetStreamingAssetsPath(std::string _path) {
  Put(&Places::assets, std::move(_path));
}
void Application::SetConfigPath(std::string _path) {
  Put(&Places::config, std::move(_path));
}
void Application::SetTemporaryCachePath(std::string _path) {
  Put(&Places::cache, std::move(_path));
}

std::string Application::productName() {
  return "Mood Journal";
}
std::string Application::companyName() {
  return "Mood Journal";
}
std::string Application::identifier() {
  return "app.moodjournal.desktop";
}
std::string Application::version() {
  return MJ_VERSION;
}
std::string Application::platform() {
  return "Linux";
}
std::string Application::engineVersion() {
  return MJ_VERSION;
}

bool Application::isPlaying() {
  return playing;
}
void Application::SetPlaying(bool _value) {
  playing = _value;
}
void Application::Quit(int _exitCode) {
  exitCodeValue = _exitCode;
  quitRequested = true;
}
bool Application::isQuitRequested() {
  return quitRequested;
}
int Application::exitCode() {
  return exitCodeValue;
}
void Application::ResetQuitRequest() {
  quitRequested = false;
  exitCodeValue = 0;
}

std::string Application::MissingPlacesVariable() {
  std::string missing = MissingVariable("XDG_DATA_HOME", &Application::persistentDataPath);
  const std::string config = MissingVariable("XDG_CONFIG_HOME", &Application::configPath);
  if (!config.empty()) missing += (missing.empty() ? "" : ", ") + config;
  return missing;
}

bool EnsureDirectory(const std::string& _path) {
  namespace fs = std::filesystem;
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
  namespace fs = std::filesystem;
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
  namespace fs = std::filesystem;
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
std::string WriteFlushedTemporary(const std::filesystem::path& _dir, const std::string& _name,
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
  namespace fs = std::filesystem;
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

}  // namespace engine
