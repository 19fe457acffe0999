/*
 * Works out the app's data, assets, settings and cache folders, and holds the playing flag, quit
 * request and exit code. The folder getters go through Get, which fills an empty slot from a
 * fallback and returns the stored value afterwards; the setters go through Put and replace it. One
 * mutex guards the four slots, while the run state sits in separate atomics.
 */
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
  // With XDG_DATA_HOME=/x the result is /x/moodjournal; with it unset and HOME=/home/u it is
  // /home/u/.local/share/moodjournal.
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
  // A non-empty override wins without a check that the folder exists.
  if (const char* env = std::getenv("MJ_ASSETS_DIR"); env && *env) return env;
  namespace fs = std::filesystem;
  const std::string exeDir = ExecutableDir();
  std::error_code ec;
  for (const std::string& candidate :
       {JoinPath(exeDir, "assets"), JoinPath(exeDir, "../share/moodjournal"),
        JoinPath(exeDir, MJ_BUILD_ASSETS_FROM_BINARY)}) {
    // The error_code overload makes a missing candidate count as false instead of throwing.
    // Canonicalising removes the "..", so a binary in /usr/bin yields /usr/share/moodjournal.
    if (fs::is_directory(candidate, ec)) return fs::weakly_canonical(candidate, ec).string();
  }
  return JoinPath(exeDir, "../share/moodjournal");
}

// The fallback runs with the mutex held, so it must not call Get or Put, which would lock it
// again. An empty result is not remembered: the next call runs the fallback again. Once a slot is
// filled, later changes to the environment have no effect.
std::string Get(std::string Places::*_member, std::string (*_fallback)()) {
  Places& p = places();
  std::lock_guard lock(p.mutex);
  if ((p.*_member).empty()) p.*_member = _fallback();
  return p.*_member;
}

std::string MissingVariable(const char* _variable, std::string (*_place)()) {
  return _place().empty() ? std::string(_variable) + " or HOME" : std::string();
}
// Storing an empty string drops the override, and the next Get works out the default again.
void Put(std::string Places::*_member, std::string _value) {
  Places& p = places();
  std::lock_guard lock(p.mutex);
  p.*_member = std::move(_value);
}
}  // namespace

// Puts exactly one slash at the seam: "a/" and "/b" give "a/b". An empty side returns the other
// unchanged, and a leading slash in the second part does not discard the first.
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
  // Stored before the flag, so a thread that sees the request also reads its exit code. A later
  // call replaces the code.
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

// Asks the getters, so a folder set by an override counts as present. With no override and none of
// the variables set, the result is "XDG_DATA_HOME or HOME, XDG_CONFIG_HOME or HOME".
std::string Application::MissingPlacesVariable() {
  std::string missing = MissingVariable("XDG_DATA_HOME", &Application::persistentDataPath);
  const std::string config = MissingVariable("XDG_CONFIG_HOME", &Application::configPath);
  if (!config.empty()) missing += (missing.empty() ? "" : ", ") + config;
  return missing;
}

}  // namespace engine
