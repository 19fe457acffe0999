#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/application.h"
#include "platform/core/async_loader.h"
#include "platform/core/prefs.h"
#include "support/engine_fixture.h"

namespace storagetest {

// A running engine whose private folder, asset area and preferences live in a fresh temp folder.
class StorageTest : public testsupport::EngineTest {
 protected:
  StorageTest() {
    char pattern[] = "/tmp/mj-storage-XXXXXX";
    root_ = mkdtemp(pattern);
    data_ = root_ / "data";
    assets_ = root_ / "assets";
    std::filesystem::create_directories(data_);
    std::filesystem::create_directories(assets_);
    engine::Application::SetPersistentDataPath(data_.string());
    engine::Application::SetStreamingAssetsPath(assets_.string());
    engine::Application::SetConfigPath((root_ / "config").string());
    engine::PlayerPrefs::Reload();
  }
  ~StorageTest() override {
    engine::AsyncLoader::WaitIdle();
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  // Lets asynchronous loads finish and their routines deliver.
  void Settle() {
    for (int i = 0; i < 4; ++i) {
      engine::AsyncLoader::WaitIdle();
      Step();
    }
  }

  static void WriteFile(const std::filesystem::path& _path, const std::string& _text) {
    std::filesystem::create_directories(_path.parent_path());
    std::ofstream(_path, std::ios::binary) << _text;
  }
  static std::string ReadFile(const std::filesystem::path& _path) {
    std::ifstream in(_path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  bool LoggedStartingWith(engine::LogType _type, const std::string& _prefix) const {
    for (const auto& l : logs_)
      if (l.type == _type && l.text.rfind(_prefix, 0) == 0) return true;
    return false;
  }
  int CountLogged(const std::string& _prefix) const {
    int n = 0;
    for (const auto& l : logs_) n += l.text.rfind(_prefix, 0) == 0;
    return n;
  }

  std::filesystem::path root_, data_, assets_;
};

}  // namespace storagetest
