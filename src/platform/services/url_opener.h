#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

// Opens web and mail links in the desktop's handler (xdg-open), started directly, never through a
// shell. Only http, https and mailto links are opened.
class UrlOpener {
 public:
  // Whether the link has one of the allowed schemes and no control characters.
  static bool IsAllowed(std::string_view _url);
  // False when the link is refused or the handler could not be started.
  static bool Open(const std::string& _url);
  // Shows a local folder in the file manager, as a file:// link to it. Only absolute paths of
  // folders that exist are opened (never a file, which the handler might run).
  static bool OpenFolder(const std::string& _folder);
  // The file:// link of an absolute path, its bytes outside the unreserved set percent-encoded.
  static std::string FileUrl(std::string_view _path);

  // Tests replace the launcher so no browser starts; null restores xdg-open.
  using Launcher = std::function<bool(const std::string& _url)>;
  static void SetLauncher(Launcher _launcher);
};

}  // namespace engine
