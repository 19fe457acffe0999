#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/async_loader.h"
#include "support/engine_fixture.h"
#include "support/test_folders.h"

namespace storagetest {

// A running engine whose private folder, asset area and preferences live in a fresh temp folder.
class StorageTest : public testsupport::EngineTest {
 protected:
  StorageTest() : data_(folders_.data()), assets_(folders_.assets()) { folders_.UseOwnAssets(); }
  ~StorageTest() override {
    // The engine's teardown still saves the journal: let it write while the folder is there.
    engine_.Shutdown();
    engine::AsyncLoader::WaitIdle();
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
    return log_.LoggedStartingWith(_type, _prefix);
  }
  int CountLogged(const std::string& _prefix) const { return log_.CountStartingWith(_prefix); }

  testsupport::AppFolders folders_{"mj-storage"};
  const std::filesystem::path data_, assets_;
};

}  // namespace storagetest
