#pragma once

#include <stdlib.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/core/application.h"
#include "platform/core/prefs.h"

namespace testsupport {

// A path below the source tree (MJ_SOURCE_DIR, set by the test runner).
inline std::filesystem::path SourcePath(std::string_view _relative) {
  const char* root = std::getenv("MJ_SOURCE_DIR");
  return std::filesystem::path(root ? root : ".") / _relative;
}

// A path below the build's copy of the shipped data (MJ_ASSETS_DIR, set by the test runner).
inline std::filesystem::path AssetsPath(std::string_view _relative = {}) {
  const char* root = std::getenv("MJ_ASSETS_DIR");
  return std::filesystem::path(root ? root : "assets") / _relative;
}

// A fresh folder of its own under /tmp, removed with everything in it when the helper goes.
class TempFolder {
 public:
  explicit TempFolder(std::string_view _prefix = "mj-test") {
    std::string pattern = "/tmp/" + std::string(_prefix) + "-XXXXXX";
    const char* made = mkdtemp(pattern.data());
    if (!made)
      throw std::filesystem::filesystem_error("mkdtemp", pattern,
                                              std::error_code(errno, std::generic_category()));
    path_ = made;
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view _relative) const { return path_ / _relative; }

 private:
  std::filesystem::path path_;
};

// The app's places in a fresh temporary folder, as a new installation has them: data/ is the
// private folder, config/ holds the preferences (read again, so nothing carries over from an
// earlier test) and, with UseOwnAssets, assets/ is the shipped data. The places from before come
// back when it goes. Keep it alive until the engine is gone: a shutdown still writes the journal.
class AppFolders {
 public:
  explicit AppFolders(std::string_view _prefix = "mj-test")
      : folder_(_prefix),
        dataBefore_(engine::Application::persistentDataPath()),
        assetsBefore_(engine::Application::streamingAssetsPath()),
        configBefore_(engine::Application::configPath()) {
    std::filesystem::create_directories(data());
    engine::Application::SetPersistentDataPath(data().string());
    engine::Application::SetConfigPath(config().string());
    engine::PlayerPrefs::Reload();
  }
  ~AppFolders() {
    engine::Application::SetPersistentDataPath(dataBefore_);
    engine::Application::SetStreamingAssetsPath(assetsBefore_);
    engine::Application::SetConfigPath(configBefore_);
    engine::PlayerPrefs::Reload();
  }
  AppFolders(const AppFolders&) = delete;
  AppFolders& operator=(const AppFolders&) = delete;

  // An empty asset area of its own instead of the shipped data.
  void UseOwnAssets() {
    std::filesystem::create_directories(assets());
    engine::Application::SetStreamingAssetsPath(assets().string());
  }

  const std::filesystem::path& root() const { return folder_.path(); }
  std::filesystem::path data() const { return folder_ / "data"; }
  std::filesystem::path config() const { return folder_ / "config"; }
  std::filesystem::path assets() const { return folder_ / "assets"; }

 private:
  TempFolder folder_;
  std::string dataBefore_, assetsBefore_, configBefore_;
};

}  // namespace testsupport
