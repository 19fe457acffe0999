#include "platform/services/url_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <mutex>
#include <thread>

#include "platform/core/log.h"

extern char** environ;

namespace engine {

namespace {

std::mutex launcherMutex;
UrlOpener::Launcher launcher;

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

bool SpawnXdgOpen(const std::string& url) {
  // "--" is not understood by xdg-open, but a link that passed IsAllowed never starts with "-".
  std::string program = "xdg-open";
  std::string argument = url;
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

bool UrlOpener::IsAllowed(std::string_view url) {
  size_t scheme = 0;
  for (std::string_view prefix : {"http://", "https://", "mailto:"})
    if (StartsWithNoCase(url, prefix)) scheme = prefix.size();
  // A scheme alone is no link.
  if (scheme == 0 || url.size() == scheme) return false;
  for (unsigned char c : url)
    if (c < 0x20 || c == 0x7F || c == ' ') return false;
  return true;
}

bool UrlOpener::Open(const std::string& url) {
  if (!IsAllowed(url)) {
    Debug::LogWarning("Link not opened (only http, https and mailto links are): " + url);
    return false;
  }
  Launcher custom;
  {
    std::lock_guard lock(launcherMutex);
    custom = launcher;
  }
  return custom ? custom(url) : SpawnXdgOpen(url);
}

void UrlOpener::SetLauncher(Launcher value) {
  std::lock_guard lock(launcherMutex);
  launcher = std::move(value);
}

}  // namespace engine
