/*
 * Decides which links may leave the app and hands them to a desktop handler. Open checks a link
 * with IsAllowed, OpenFolder makes its own checks and builds a file link, and both end in Launch,
 * which uses a custom launcher when one is set and otherwise spawns xdg-open. The launcher and the
 * allowed folders are shared state under one mutex. A detached thread waits for each spawned
 * handler and posts a late failure to the main thread.
 */
#include "platform/services/url_opener.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/dispatcher.h"
#include "platform/core/log.h"

extern char** environ;

namespace engine {

namespace {

// Guards launcher as well as fileFolders. It is not recursive, so code holding it must not call
// back into functions that lock it.
std::mutex launcherMutex;
UrlOpener::Launcher launcher;
std::vector<std::string> fileFolders;  // guarded by launcherMutex

constexpr std::string_view FILE_SCHEME = "file://";

int HexValue(char _c) {
  if (_c >= '0' && _c <= '9') return _c - '0';
  if (_c >= 'a' && _c <= 'f') return _c - 'a' + 10;
  if (_c >= 'A' && _c <= 'F') return _c - 'A' + 10;
  return -1;
}

// The path of a "file:///…" link with its escapes decoded; "" when it is no such link.
std::string FilePath(std::string_view _url) {
  // The caller must have checked that the link starts with the scheme: substr throws on a shorter
  // text.
  std::string_view rest = _url.substr(FILE_SCHEME.size());
  if (rest.starts_with("localhost/")) rest.remove_prefix(9);
  if (!rest.starts_with("/")) return {};
  std::string path;
  for (size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] != '%') {
      path += rest[i];
      continue;
    }
    // Both digits must exist: "%4" at the end is refused, while "%41" gives 4 * 16 + 1 = 65, an
    // "A".
    if (i + 2 >= rest.size() || HexValue(rest[i + 1]) < 0 || HexValue(rest[i + 2]) < 0) return {};
    const char decoded = static_cast<char>(HexValue(rest[i + 1]) * 16 + HexValue(rest[i + 2]));
    // IsAllowed sees just the raw link, so control characters hidden in escapes, such as %00 or
    // %0A, have to be caught after decoding.
    if (static_cast<unsigned char>(decoded) < 0x20 || decoded == 0x7F) return {};
    path += decoded;
    i += 2;
  }
  return path;
}

std::filesystem::path Resolved(const std::string& _path) {
  std::error_code ec;
  // weakly_canonical follows symbolic links in the part that exists and tidies the rest by text,
  // so a path not yet created still resolves. On an error, ".." is removed by text alone.
  std::filesystem::path p = std::filesystem::weakly_canonical(_path, ec);
  if (ec) p = std::filesystem::path(_path).lexically_normal();
  return p;
}

// Compares whole path parts, not characters: "/data/exports/a" is not inside "/data/export". A
// folder counts as inside itself. Both paths should come from Resolved, as ".." is not interpreted
// here.
bool Inside(const std::filesystem::path& _path, const std::filesystem::path& _folder) {
  auto p = _path.begin();
  for (const auto& part : _folder) {
    if (part.empty()) continue;  // the trailing "" of a path that ends in '/'
    if (p == _path.end() || *p != part) return false;
    ++p;
  }
  return true;
}

bool AllowedFile(std::string_view _url) {
  const std::string path = FilePath(_url);
  if (path.empty()) return false;
  const std::filesystem::path resolved = Resolved(path);
  std::lock_guard lock(launcherMutex);
  // Folders are resolved again on each check, so one created or relinked after it was allowed is
  // compared as it is now.
  for (const std::string& folder : fileFolders)
    if (Inside(resolved, Resolved(folder))) return true;
  return false;
}

// Only _text is lowered, so _prefix must be given in lower case.
bool StartsWithNoCase(std::string_view _text, std::string_view _prefix) {
  if (_text.size() < _prefix.size()) return false;
  for (size_t i = 0; i < _prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(_text[i])) != _prefix[i]) return false;
  return true;
}

bool SpawnXdgOpen(const std::string& _url, UrlOpener::Failed _onFailed) {
  // "--" is not understood by xdg-open, but a link that passed IsAllowed never starts with "-".
  std::string program = "xdg-open";
  std::string argument = _url;
  char* argv[] = {program.data(), argument.data(), nullptr};
  // The browser starts with no blocked or ignored signals: this process blocks its quit signals
  // and ignores SIGXFSZ, which would otherwise carry over exec.
  posix_spawnattr_t attributes;
  if (posix_spawnattr_init(&attributes) != 0) return false;
  sigset_t none;
  sigset_t all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  // Without these flags posix_spawnp ignores the mask and the defaults set above.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  // Returns an error number, with 0 for success. The link is one argv entry, so no shell splits or
  // expands it.
  const int spawned = posix_spawnp(&pid, "xdg-open", nullptr, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  if (spawned != 0) return false;
  // Some handlers keep xdg-open waiting until the browser closes: reap it off the main thread. A
  // failure it ends with (no program for the link) goes back to the caller on the main thread.
  std::thread([pid, url = _url, onFailed = std::move(_onFailed)]() mutable {
    // The thread outlives this call, hence its own copies of the link and callback. A handler
    // ended by a signal has no exit code and is logged as -1.
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return;
    Debug::LogWarning("xdg-open could not open " + url + " (status " +
                      std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ")");
    if (onFailed) MainThread::Post(std::move(onFailed));
  }).detach();
  return true;
}

}  // namespace

bool UrlOpener::IsAllowed(std::string_view _url) {
  for (unsigned char c : _url)
    if (c < 0x20 || c == 0x7F || c == ' ') return false;
  if (StartsWithNoCase(_url, FILE_SCHEME)) return AllowedFile(_url);
  size_t scheme = 0;
  for (std::string_view prefix : {"http://", "https://", "mailto:"})
    if (StartsWithNoCase(_url, prefix)) scheme = prefix.size();
  // A scheme alone is no link.
  return scheme != 0 && _url.size() != scheme;
}

void UrlOpener::AllowFileFolder(const std::string& _folder) {
  // A relative folder would depend on the current directory at each check, so it is ignored.
  if (_folder.empty() || _folder.front() != '/') return;
  std::lock_guard lock(launcherMutex);
  for (const std::string& known : fileFolders)
    if (known == _folder) return;
  fileFolders.push_back(_folder);
}

std::string UrlOpener::FileUrl(const std::string& _path) {
  std::string url(FILE_SCHEME);
  for (unsigned char c : _path) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      url += static_cast<char>(c);
    } else {
      // Room for "%", two digits and the closing zero. The byte is unsigned, so 0xC3 gives "%C3";
      // "%" itself becomes "%25", which lets FilePath restore the exact path.
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", c);
      url += escaped;
    }
  }
  return url;
}

bool UrlOpener::Open(const std::string& _url, Failed _onFailed) {
  if (!IsAllowed(_url)) {
    Debug::LogWarning(
        "Link not opened (only http, https and mailto links and the app's own folders are): " +
        _url);
    return false;
  }
  return Launch(_url, std::move(_onFailed));
}

bool UrlOpener::OpenFolder(const std::string& _folder, Failed _onFailed) {
  std::error_code ec;
  if (_folder.empty() || _folder[0] != '/' || !std::filesystem::is_directory(_folder, ec)) {
    Debug::LogWarning("Folder not opened (no folder there): " + _folder);
    return false;
  }
  // Goes past IsAllowed, so the folder need not be registered with AllowFileFolder; the checks
  // above stand in for it.
  return Launch(FileUrl(_folder), std::move(_onFailed));
}

bool UrlOpener::Launch(const std::string& _url, Failed _onFailed) {
  Launcher custom;
  {
    std::lock_guard lock(launcherMutex);
    // Copied so that it runs without the lock: a launcher may then call SetLauncher or IsAllowed
    // without a deadlock.
    custom = launcher;
  }
  if (custom) {
    const bool opened = custom(_url);
    if (!opened && _onFailed) _onFailed();
    return opened;
  }
  // _onFailed is copied, not moved, because it is still needed below when the spawn fails.
  if (SpawnXdgOpen(_url, _onFailed)) return true;
  Debug::LogWarning("No desktop opener (xdg-open) could be started for " + _url);
  if (_onFailed) _onFailed();
  return false;
}

void UrlOpener::SetLauncher(Launcher _value) {
  std::lock_guard lock(launcherMutex);
  launcher = std::move(_value);
}

}  // namespace engine
