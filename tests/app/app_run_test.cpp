#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/test_folders.h"

namespace {

namespace fs = std::filesystem;

struct RunResult {
  int exitCode;
  std::string output;
};

// Runs the real program with a clean environment for the display.
RunResult RunApp(const std::string& _args) {
  const char* binary = std::getenv("MJ_APP_BINARY");
  const testsupport::TempFolder folder("mj-run");
  const fs::path out = folder / "out.txt";
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(binary) + " " +
                              _args + " >" + out.string() + " 2>&1";
  const int status = std::system(command.c_str());
  std::ifstream in(out);
  std::stringstream ss;
  ss << in.rdbuf();
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ss.str()};
}

class AppRunTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(std::getenv("MJ_APP_BINARY"), nullptr); }
  const testsupport::TempFolder folder_{"mj-app"};
  const fs::path dir_ = folder_.path();
};

TEST_F(AppRunTest, HeadlessRunQuitsCleanlyAndWritesItsLog) {
  const fs::path log = dir_ / "app.log";
  const RunResult run =
      RunApp("--headless --quit-after 1 --data-dir " + (dir_ / "data").string() + " --config-dir " +
             (dir_ / "config").string() + " --log-file " + log.string());
  EXPECT_EQ(run.exitCode, 0) << run.output;
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("starting (headless)"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("Quit with exit code 0"), std::string::npos) << text.str();
  EXPECT_TRUE(fs::is_directory(dir_ / "data"));
}

TEST_F(AppRunTest, CommandLineErrorsAndTheMissingDisplayAreReported) {
  const RunResult unknown = RunApp("--frobnicate");
  EXPECT_EQ(unknown.exitCode, 2);
  EXPECT_NE(unknown.output.find("unknown option '--frobnicate'"), std::string::npos);

  const RunResult noDisplay =
      RunApp("--data-dir " + dir_.string() + " --config-dir " + dir_.string());
  EXPECT_EQ(noDisplay.exitCode, 1);
  EXPECT_NE(noDisplay.output.find("no display"), std::string::npos) << noDisplay.output;

  const RunResult help = RunApp("--help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.output.find("--quit-after SECONDS"), std::string::npos);
}

}  // namespace
