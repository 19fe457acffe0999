#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/core/application.h"
#include "platform/core/async_loader.h"
#include "platform/core/dispatcher.h"
#include "platform/core/prefs.h"
#include "support/engine_fixture.h"
#include "support/test_folders.h"

namespace {

namespace fs = std::filesystem;

class ServicesTest : public testsupport::EngineTest {
 protected:
  ServicesTest() : dir_(folders_.config()) { fs::create_directories(dir_); }

  testsupport::AppFolders folders_{"mj-services"};
  const fs::path dir_;
};

TEST_F(ServicesTest, PreferencesSurviveAReloadAndBadFilesFallBackToDefaults) {
  engine::PlayerPrefs::SetString("Language", "Chinese");
  engine::PlayerPrefs::SetInt("Count", 7);
  engine::PlayerPrefs::Reload();
  EXPECT_EQ(engine::PlayerPrefs::GetString("Language"), "Chinese");
  EXPECT_EQ(engine::PlayerPrefs::GetInt("Count"), 7);
  EXPECT_EQ(engine::PlayerPrefs::GetString("Count", "none"), "none") << "types are kept apart";
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("Missing"));

  for (const auto& entry : fs::directory_iterator(dir_))
    EXPECT_EQ(entry.path().filename(), "preferences.json") << "no temporary file is left behind";

  std::ofstream(engine::PlayerPrefs::FilePath()) << "{ not json";
  engine::PlayerPrefs::Reload();
  EXPECT_EQ(engine::PlayerPrefs::GetString("Language", "English"), "English");
}

TEST_F(ServicesTest, AtomicWriteReplacesWholeFilesAndReportsFailures) {
  const std::string path = (dir_ / "journal.txt").string();
  ASSERT_TRUE(engine::WriteFileAtomically(path, "first"));
  ASSERT_TRUE(engine::WriteFileAtomically(path, "second"));
  std::string text;
  ASSERT_TRUE(engine::ReadWholeFile(path, text));
  EXPECT_EQ(text, "second");

  std::string error;
  EXPECT_FALSE(engine::WriteFileAtomically((dir_ / "missing" / "x.txt").string(), "x", &error));
  EXPECT_NE(error.find("cannot create"), std::string::npos);
}

TEST_F(ServicesTest, WorkFromOtherThreadsRunsOnTheMainThreadInTheNextFrame) {
  bool ranOnMain = false;
  std::thread([&] {
    engine::MainThread::Post([&] { ranOnMain = engine::MainThread::IsMainThread(); });
  }).join();
  EXPECT_FALSE(ranOnMain);
  Step();
  EXPECT_TRUE(ranOnMain);

  const std::string path = (dir_ / "data.bin").string();
  std::ofstream(path) << "bytes";
  std::string got;
  bool ok = false;
  engine::AsyncLoader::ReadFile("file://" + path,
                                [&](bool _success, std::string _bytes, std::string) {
                                  ok = _success;
                                  got = std::move(_bytes);
                                });
  engine::AsyncLoader::WaitIdle();
  EXPECT_TRUE(got.empty()) << "the callback waits for the main thread";
  Step();
  EXPECT_TRUE(ok);
  EXPECT_EQ(got, "bytes");

  bool missingOk = true;
  std::string missingError;
  engine::AsyncLoader::ReadFile((dir_ / "none").string(),
                                [&](bool _success, std::string, std::string _e) {
                                  missingOk = _success;
                                  missingError = std::move(_e);
                                });
  engine::AsyncLoader::WaitIdle();
  Step();
  EXPECT_FALSE(missingOk);
  EXPECT_FALSE(missingError.empty());
}

TEST(PlacesTest, XdgDefaultsAndOverrides) {
  engine::Application::SetPersistentDataPath("/tmp/custom-data");
  EXPECT_EQ(engine::Application::persistentDataPath(), "/tmp/custom-data");
  EXPECT_EQ(engine::JoinPath("/a/", "/b"), "/a/b");
  EXPECT_EQ(engine::JoinPath("/a", "b"), "/a/b");
}

}  // namespace
