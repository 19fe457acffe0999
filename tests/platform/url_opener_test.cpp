#include "platform/services/url_opener.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <stdlib.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/dispatcher.h"
#include "support/test_folders.h"

namespace {

TEST(UrlOpenerTest, OnlyWebAndMailLinksAreOpened) {
  struct Case {
    const char* url;
    bool allowed;
  };
  const Case cases[] = {
      {"https://example.org/about", true},
      {"HTTP://example.org", true},
      {"mailto:someone@example.org", true},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"-oProxyCommand=x", false},
      {"https://example.org/a b", false},
      {"https://example.org/\nrm", false},
      {"https://", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::UrlOpener::IsAllowed(c.url), c.allowed) << c.url;
}

// The real launcher starts the handler itself: the link arrives as one argument, untouched, and
// nothing in it is run.
TEST(UrlOpenerTest, LinkReachesTheHandlerAsOneArgumentWithoutAShell) {
  const testsupport::TempFolder folder("mj-open");
  const std::filesystem::path dir = folder.path();
  const auto seen = dir / "seen.txt";
  const auto injected = dir / "injected";
  {
    std::ofstream script(dir / "xdg-open");
    // The script writes the argument count and the first argument to a temporary name and then
    // renames it. The wait below looks only for seen.txt, so it can't find a half-written file.
    script << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > " << seen.string() << ".tmp && mv "
           << seen.string() << ".tmp " << seen.string() << "\n";
  }
  std::filesystem::permissions(dir / "xdg-open", std::filesystem::perms::owner_all);
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  // The test folder goes first so that its xdg-open wins over an installed one; the old path stays
  // behind it because the script needs mv.
  setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);

  // Both the semicolon and the $(...) part would make a shell create the "injected" file, so that
  // file's absence shows no shell read the link.
  const std::string url = "https://example.org/?q=1;touch%20" + injected.string() +
                          "&x=$(touch${IFS}" + injected.string() + ")";
  ASSERT_TRUE(engine::UrlOpener::Open(url));
  // The handler runs in its own process; wait for it to finish writing.
  for (int i = 0; i < 500 && !std::filesystem::exists(seen); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  setenv("PATH", oldPath.c_str(), 1);

  std::ifstream in(seen);
  std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(got, "1|" + url);
  EXPECT_FALSE(std::filesystem::exists(injected));
}

// The app blocks its quit signals for a thread of their own and ignores SIGXFSZ; the browser it
// starts must not inherit either, or a logout would leave it running.
TEST(UrlOpenerTest, TheHandlerStartsWithNoBlockedOrIgnoredSignals) {
  const testsupport::TempFolder folder("mj-open-signals");
  const std::filesystem::path dir = folder.path();
  const auto seen = dir / "seen.txt";
  {
    std::ofstream script(dir / "xdg-open");
    script << "#!/bin/sh\ngrep '^Sig\\(Blk\\|Ign\\)' /proc/self/status > " << seen.string()
           << ".tmp && mv " << seen.string() << ".tmp " << seen.string() << "\n";
  }
  std::filesystem::permissions(dir / "xdg-open", std::filesystem::perms::owner_all);
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);
  sigset_t quit;
  sigset_t before;
  sigemptyset(&quit);
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) sigaddset(&quit, signal);
  pthread_sigmask(SIG_BLOCK, &quit, &before);
  const auto oldXfsz = std::signal(SIGXFSZ, SIG_IGN);

  const bool opened = engine::UrlOpener::Open("https://example.org/");
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  std::signal(SIGXFSZ, oldXfsz);
  ASSERT_TRUE(opened);
  for (int i = 0; i < 500 && !std::filesystem::exists(seen); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  setenv("PATH", oldPath.c_str(), 1);

  std::ifstream in(seen);
  std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The standard signals 1 to 31 (bits 0 to 30); the C library keeps the real-time ones above.
  const std::string status = got;
  ASSERT_EQ(status.size(), 50u) << status;
  EXPECT_EQ(status.substr(0, 8), "SigBlk:\t");
  EXPECT_EQ(std::stoull(status.substr(8, 16), nullptr, 16) & 0x7FFFFFFFULL, 0u) << status;
  EXPECT_EQ(status.substr(25, 8), "SigIgn:\t");
  EXPECT_EQ(std::stoull(status.substr(33, 16), nullptr, 16) & 0x7FFFFFFFULL, 0u) << status;
}

// A folder (the one a kept journal file is in) opens as a file link; a file or a relative path
// never reaches the handler.
TEST(UrlOpenerTest, OnlyFoldersThatExistAreOpenedAsFileLinks) {
  // mkdtemp overwrites the X characters in place, so this has to be a writable array. The space
  // makes the folder's link need escaping.
  char pattern[] = "/tmp/mj-folder XXXXXX";
  const std::filesystem::path dir = mkdtemp(pattern);
  std::ofstream(dir / "file.txt") << "x";
  std::vector<std::string> opened;
  engine::UrlOpener::SetLauncher([&](const std::string& _url) {
    opened.push_back(_url);
    return true;
  });
  EXPECT_TRUE(engine::UrlOpener::OpenFolder(dir.string()));
  EXPECT_FALSE(engine::UrlOpener::OpenFolder((dir / "file.txt").string()));
  EXPECT_FALSE(engine::UrlOpener::OpenFolder((dir / "missing").string()));
  EXPECT_FALSE(engine::UrlOpener::OpenFolder("tmp"));
  // The recorder refers to the local vector, so it must be removed before the test returns.
  engine::UrlOpener::SetLauncher(nullptr);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], engine::UrlOpener::FileUrl(dir.string()));
  // Slashes stay, the space becomes %20, and the one character at the end is three UTF-8 bytes,
  // each escaped by itself.
  EXPECT_EQ(engine::UrlOpener::FileUrl("/a b/日"), "file:///a%20b/%E6%97%A5");
  std::filesystem::remove_all(dir);
}

// Without a desktop opener, or with one that fails, the caller hears of it: at once when none can
// be started, on the main thread when it ends with a failure; an opener that works says nothing.
TEST(UrlOpenerTest, AMissingOrFailingOpenerIsReported) {
  const testsupport::TempFolder folder("mj-open-fails");
  const std::filesystem::path dir = folder.path();
  struct Case {
    const char* name;
    const char* script;  // the xdg-open on PATH; nullptr: none
    bool started;
    bool failed;
  };
  const Case cases[] = {
      {"no opener", nullptr, false, true},
      {"no program for the link", "#!/bin/sh\nexit 3\n", true, true},
      {"opened", "#!/bin/sh\nexit 0\n", true, false},
  };
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path bin =
        dir / (std::string("bin-") + (c.script ? "x" : "none") + std::to_string(c.failed));
    std::filesystem::create_directories(bin);
    if (c.script) {
      std::ofstream(bin / "xdg-open") << c.script;
      std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
    }
    setenv("PATH", bin.c_str(), 1);
    int failures = 0;
    const bool started = engine::UrlOpener::OpenFolder(dir.string(), [&] { ++failures; });
    setenv("PATH", oldPath.c_str(), 1);
    EXPECT_EQ(started, c.started);
    // The opener's end comes back through the main thread's queue.
    for (int i = 0; i < 300 && failures == 0 && c.started; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      engine::MainThread::Drain();
    }
    EXPECT_EQ(failures, c.failed ? 1 : 0);
  }
}

}  // namespace
