#include "platform/services/url_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <filesystem>
#include <mutex>
#include <thread>

#include "platform/core/log.h"

extern char** environ;

namespace engine {

namespace {

std::mutex launcherMutex;
UrlOpener::Launcher launcher;

bool StartsWithNoCase(std::string_view _text, std::string_view _prefix) {
  if (_text.size() < _prefix.size()) return false;
  for (size_t i = 0; i < _prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(_text[i])) != _prefix[i]) return false;
  return true;
}

bool SpawnXdgOpen(const std::string& _url) {
  // "--" is not understood by xdg-open, but a link that passed IsAllowed never starts with "-".
  std::string program = "xdg-open";
  std::string argument = _url;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
  // Some handlers keep xdg-open waiting until the browser closes: reap it off the main thread.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}

}  // namespace

bool UrlOpener::IsAllowed(std::string_view _url) {
  size_t scheme = 0;
  for (std::string_view prefix : {"http://", "https://", "mailto:"})
    if (StartsWithNoCase(_url, prefix)) scheme = prefix.size();
  // A scheme alone is no link.
  if (scheme == 0 || _url.size() == scheme) return false;
  for (unsigned char c : _url)
    if (c < 0x20 || c == 0x7F || c == ' ') return false;
  return true;
}

bool UrlOpener::Open(const std::string& _url) {
  if (!IsAllowed(_url)) {
    Debug::LogWarning("Link not opened (only http, https and mailto links are): " + _url);
    return false;
  }
  Launcher custom;
  {
    std::lock_guard lock(launcherMutex);
    custom = launcher;
  }
  return custom ? custom(_url) : SpawnXdgOpen(_url);
}

std::string UrlOpener::FileUrl(std::string_view _path) {
  static constexpr char HEX[] = "0123456789ABCDEF";
  std::string url = "file://";
  for (unsigned char c : _path) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      url += static_cast<char>(c);
    } else {
      url += '%';
      url += HEX[c >> 4];
      url += HEX[c & 15];
    }
  }
  return url;
}

bool UrlOpener::OpenFolder(const std::string& _folder) {
  std::error_code ec;
  if (_folder.empty() || _folder[0] != '/' || !std::filesystem::is_directory(_folder, ec)) {
    Debug::LogWarning("Folder not opened (no folder there): " + _folder);
    return false;
  }
  const std::string url = FileUrl(_folder);
  Launcher custom;
  {
    std::lock_guard lock(launcherMutex);
    custom = launcher;
  }
  return custom ? custom(url) : SpawnXdgOpen(url);
}

void UrlOpener::SetLauncher(Launcher _value) {
  std::lock_guard lock(launcherMutex);
  launcher = std::move(_value);
}

}  // namespace engine
