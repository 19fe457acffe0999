#include "platform/core/application.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>

#ifndef MJ_VERSION
#define MJ_VERSION "0.0.0"
#endif
#ifndef MJ_DEFAULT_ASSETS_DIR
#define MJ_DEFAULT_ASSETS_DIR ""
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

std::string Home() {
  const char* home = std::getenv("HOME");
  return home && *home ? home : "/tmp";
}

std::string XdgDir(const char* _variable, const char* _fallbackUnderHome) {
  const char* value = std::getenv(_variable);
  // Relative values are invalid in the XDG rules and are ignored.
  if (value && value[0] == '/') return JoinPath(value, APP_FOLDER);
  return JoinPath(JoinPath(Home(), _fallbackUnderHome), APP_FOLDER);
}

std::string ExecutableDir() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.parent_path().string();
}

std::string DefaultAssets() {
  if (const char* env = std::getenv("MJ_ASSETS_DIR"); env && *env) return env;
  namespace fs = std::filesystem;
  const std::string exeDir = ExecutableDir();
  std::error_code ec;
  for (const std::string& candidate :
       {JoinPath(exeDir, "assets"), JoinPath(exeDir, "../share/moodjournal/assets"),
        std::string(MJ_DEFAULT_ASSETS_DIR)}) {
    if (!candidate.empty() && fs::is_directory(candidate, ec)) return candidate;
  }
  return JoinPath(exeDir, "assets");
}

std::string Get(std::string Places::*_member, std::string (*_fallback)()) {
  Places& p = places();
  std::lock_guard lock(p.mutex);
  if ((p.*_member).empty()) p.*_member = _fallback();
  return p.*_member;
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

bool EnsureDirectory(const std::string& _path) {
  std::error_code ec;
  std::filesystem::create_directories(_path, ec);
  return std::filesystem::is_directory(_path, ec);
}

bool WriteFileAtomically(const std::string& _path, std::string_view _bytes, std::string* _error) {
  namespace fs = std::filesystem;
  auto fail = [&](const std::string& _what) {
    if (_error) *_error = _what + ": " + std::strerror(errno);
    return false;
  };
  const fs::path target(_path);
  const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
  static std::atomic<unsigned> counter{0};
  std::random_device rd;
  const std::string tmp =
      (dir / ("." + target.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
              std::to_string(counter++) + "-" + std::to_string(rd() % 100000)))
          .string();
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return fail("cannot create " + tmp);
  size_t written = 0;
  while (written < _bytes.size()) {
    const ssize_t n = ::write(fd, _bytes.data() + written, _bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int saved = errno;
      ::close(fd);
      ::unlink(tmp.c_str());
      errno = saved;
      return fail("cannot write " + tmp);
    }
    written += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0) {
    const int saved = errno;
    ::close(fd);
    ::unlink(tmp.c_str());
    errno = saved;
    return fail("cannot flush " + tmp);
  }
  if (::close(fd) != 0) {
    ::unlink(tmp.c_str());
    return fail("cannot close " + tmp);
  }
  if (::rename(tmp.c_str(), _path.c_str()) != 0) {
    const int saved = errno;
    ::unlink(tmp.c_str());
    errno = saved;
    return fail("cannot replace " + _path);
  }
  // Make the rename itself durable.
  const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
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
    return std::string();
  };
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (_error) *_error = "cannot create a file in " + _dir.string() + ": " + std::strerror(errno);
    return {};
  }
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
      return {};
    }
  }
  ::unlink(tmp.c_str());
  if (_error) *_error = "no free name for " + _stem + _extension + " in " + _folder;
  return {};
}

bool ReadWholeFile(const std::string& _path, std::string& _out, std::string* _error) {
  std::ifstream in(_path, std::ios::binary);
  if (!in) {
    if (_error) *_error = "cannot open " + _path + ": " + std::strerror(errno);
    return false;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) {
    if (_error) *_error = "cannot read " + _path;
    return false;
  }
  _out = std::move(ss).str();
  return true;
}

}  // namespace engine
