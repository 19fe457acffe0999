#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

// Opens web and mail links in the desktop's handler (xdg-open), started directly, never through a
// shell. Only http, https and mailto links are opened, and file links to the app's own folders
// that were allowed by name (where its exports go).
class UrlOpener {
 public:
  // Whether the link has one of the allowed schemes and no control characters.
  static bool IsAllowed(std::string_view _url);
  // Lets file links open `folder` and what is inside it (after "..", symbolic links and percent
  // escapes are resolved); nothing outside it.
  static void AllowFileFolder(const std::string& _folder);
  // The file link of an absolute path, with the characters a link cannot hold percent-encoded.
  static std::string FileUrl(const std::string& _path);
  // Called when an allowed link found no desktop opener: at once when no handler could be started
  // (xdg-open missing), later on the main thread when the handler ended with a failure (no program
  // for the link). A handler still running counts as opened; a refused link is only logged.
  using Failed = std::function<void()>;
  // False when the link is refused or the handler could not be started.
  static bool Open(const std::string& _url, Failed _onFailed = {});
  // Shows a local folder in the file manager, as a file:// link to it. Only absolute paths of
  // folders that exist are opened (never a file, which the handler might run).
  static bool OpenFolder(const std::string& _folder, Failed _onFailed = {});

  // Tests replace the launcher so no browser starts; null restores xdg-open.
  using Launcher = std::function<bool(const std::string& _url)>;
  static void SetLauncher(Launcher _launcher);

 private:
  static bool Launch(const std::string& _url, Failed _onFailed);
};

}  // namespace engine
