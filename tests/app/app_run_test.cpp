/*
 * Runs the built program as a child process and checks what can be seen from outside: exit code,
 * printed text, log, files and their modes. RunApp blocks until the program ends and hands back
 * both its code and its output. StartApp leaves it running instead, so a test can wait with
 * AppearsIn until the log shows a certain point, send a signal and collect the code with
 * WaitForExit. The fixture refuses to run a test without MJ_APP_BINARY and supplies the folder
 * that the tests point data, settings and logs into.
 */
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "storage/files/resource_helper.h"

// POSIX leaves it to the program to declare this variable. StartApp hands it to posix_spawn, so
// the child inherits the test's own environment.
extern char** environ;

#include "support/test_folders.h"

namespace {

namespace fs = std::filesystem;
using Lumo::Common::Utilities::ResourceHelper;

struct RunResult {
  int exitCode;  // -1 when a signal ended it
  // Standard output and standard error in one text, joined by the shell before the pipe.
  std::string output;
};

// A file that does not exist reads as an empty string, not as an error. AppearsIn depends on that,
// since it starts polling before the other process has made its log.
std::string ReadText(const fs::path& _path) {
  std::ifstream in(_path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The variable must be set, because a std::string cannot be built from null. The fixture's SetUp
// asserts it before a test body runs.
std::string Binary() {
  return std::getenv("MJ_APP_BINARY");
}

// Runs the real program with a clean environment for the display; `_prefix` runs before it in
// its own subshell (a umask, a limit, variables), so a file-size limit binds the program alone
// and its output still reaches the test through a pipe.
RunResult RunApp(const std::string& _args, const std::string& _prefix = "") {
  // The process id keeps test programs that run at the same time apart. Within one program the
  // runs follow each other, so the same two names can be used again after each is removed.
  const std::string base =
      (fs::temp_directory_path() / ("mj-run-" + std::to_string(::getpid()))).string();
  // The inner subshell is replaced by the program through exec, so `$?` is the program's own code.
  // It travels in a file because the status of the whole pipeline would be that of `cat`. A prefix
  // made of commands must end with a semicolon; a plain variable assignment goes without one and
  // then applies to the exec.
  const std::string command = "( (" + _prefix + " exec env -u DISPLAY -u WAYLAND_DISPLAY " +
                              Binary() + " " + _args + ") 2>&1; echo $? >" + base +
                              ".status ) | cat >" + base + ".out";
  std::system(command.c_str());
  const std::string output = ReadText(base + ".out");
  const int status = std::atoi(ReadText(base + ".status").c_str());
  fs::remove(base + ".out");
  fs::remove(base + ".status");
  // A shell reports death by signal N as 128 + N, so a segmentation fault (11) arrives as 139 and
  // becomes -1, while an ordinary code such as 5 passes through unchanged.
  return {status > 128 ? -1 : status, output};
}

// Starts the program in the background: its process id (the shell execs into it).
pid_t StartApp(const std::string& _args, const fs::path& _output, bool _window = false) {
  // With `_window` the DISPLAY variable stays, so the program can open a real window. Output goes
  // to a file because nobody reads a pipe while the program is in the background.
  const std::string command = std::string("exec ") + (_window ? "" : "env -u DISPLAY ") + Binary() +
                              " " + _args + " >" + _output.string() + " 2>&1";
  // The argument array takes pointers to writable characters, which string literals are not, so
  // the three texts live in strings that last until the spawn is done. The closing null marks the
  // end of the array.
  std::string sh = "/bin/sh", dashC = "-c", text = command;
  char* argv[] = {sh.data(), dashC.data(), text.data(), nullptr};
  pid_t pid = 0;
  // Callers must check for a result above 0 before passing it to kill, where -1 would address
  // every process the user may signal.
  if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, argv, environ) != 0) return -1;
  return pid;
}

// Blocks without a time limit and also reaps the child. The result is the exit code, -1 when a
// signal ended the process, or -2 when there was no such child to wait for.
int WaitForExit(pid_t _pid) {
  int status = 0;
  if (waitpid(_pid, &status, 0) != _pid) return -2;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Waits (a bounded while) until the file holds `_text`: another process is getting ready.
bool AppearsIn(const fs::path& _file, const std::string& _text) {
  // 600 rounds of 50 ms give about 30 seconds before the wait is given up. Each round reads the
  // file again from its start, so text written in pieces is still found whole.
  for (int i = 0; i < 600; ++i) {
    if (ReadText(_file).find(_text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

unsigned Mode(const fs::path& _path) {
  // Zeroed first, so a path that cannot be examined gives mode 0, which matches none of the modes
  // the tests expect.
  struct stat st {};
  ::stat(_path.c_str(), &st);
  // Keeps only the read, write and execute bits, so a folder compares as 0700 without its file
  // type bits.
  return st.st_mode & 0777;
}

class AppRunTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, which is what lets Binary use the
  // variable without a check.
  void SetUp() override { ASSERT_NE(std::getenv("MJ_APP_BINARY"), nullptr); }
  const testsupport::TempFolder folder_{"mj-app"};
  // Must stay below `folder_`: members are initialised in the order they are declared, and this
  // one reads the other.
  const fs::path dir_ = folder_.path();
};

// The test itself makes neither the data nor the config folder, so the last check shows that the
// app created its data folder.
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

// The real program: with no saved choice it starts in the desktop's language, a saved choice wins,
// and the window's title is the language's from the start and after the language button.
TEST_F(AppRunTest, TheFirstStartFollowsTheDesktopsLanguageAndTheTitleFollowsTheLanguage) {
  struct Case {
    const char* name;
    const char* saved;        // the preference, or null for none
    const char* environment;  // the session's language variables
    // The titles expected at the start and after one tap on the language button, spelled as the
    // log has them.
    const char* first;
    const char* toggled;
  };
  const Case cases[] = {
      {"a Chinese desktop", nullptr, "LANG=zh_CN.UTF-8", "心情日记", "Mood Journal"},
      {"an English desktop", nullptr, "LANG=en_US.UTF-8", "Mood Journal", "心情日记"},
      {"a saved choice wins", "English", "LANG=zh_CN.UTF-8", "Mood Journal", "心情日记"},
  };
  // The wait comes first because a tap at the very start would land on the menu's Loading object.
  // The script ends the run itself, so no --quit-after is passed.
  std::ofstream(dir_ / "toggle.script")
      << "wait 1.6\ntap Canvas/Windows/MainMenu(Clone)/LanguageButton\nwait 0.2\nquit\n";
  int run = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a config folder of its own (config1, config2, config3), since the tap on the
    // language button saves a choice that would otherwise decide the next case.
    const fs::path config = dir_ / ("config" + std::to_string(++run));
    fs::create_directories(config);
    if (c.saved)
      std::ofstream(config / "preferences.json") << "{\"Language\": \"" << c.saved << "\"}";
    const fs::path log = dir_ / ("app" + std::to_string(run) + ".log");
    // LC_ALL and LC_MESSAGES rank above LANG, so they are unset; otherwise the settings of the
    // session running the tests could override the case's LANG.
    const RunResult result = RunApp(
        "--headless --data-dir " + (dir_ / "data").string() + " --config-dir " + config.string() +
            " --log-file " + log.string() + " --script " + (dir_ / "toggle.script").string(),
        std::string("unset LC_ALL LC_MESSAGES; export ") + c.environment + ";");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::string text = ReadText(log);
    const auto first = text.find(std::string("Window title: ") + c.first + "\n");
    const auto toggled = text.find(std::string("Window title: ") + c.toggled + "\n");
    // Both must be found before their order is compared: npos is the largest value of its type, so
    // a missing second title would pass the comparison below.
    ASSERT_NE(first, std::string::npos) << text;
    ASSERT_NE(toggled, std::string::npos) << text;
    EXPECT_LT(first, toggled) << text;
  }
}

// In these cases a command line the app refuses ends with code 2, and a start it cannot carry out
// ends with 1.
TEST_F(AppRunTest, CommandLineErrorsAndTheMissingDisplayAreReported) {
  const RunResult unknown = RunApp("--frobnicate");
  EXPECT_EQ(unknown.exitCode, 2);
  EXPECT_NE(unknown.output.find("unknown option '--frobnicate'"), std::string::npos);

  // Neither --headless nor a display: RunApp has removed DISPLAY and WAYLAND_DISPLAY from the
  // environment.
  const RunResult noDisplay =
      RunApp("--data-dir " + dir_.string() + " --config-dir " + dir_.string());
  EXPECT_EQ(noDisplay.exitCode, 1);
  EXPECT_NE(noDisplay.output.find("no display"), std::string::npos) << noDisplay.output;

  const RunResult help = RunApp("--help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.output.find("--quit-after SECONDS"), std::string::npos);

  const std::string dirs =
      " --headless --data-dir " + (dir_ / "data").string() + " --config-dir " + dir_.string();
  // Only the folder is made, not the journal, so the app has to recognise the journal's path while
  // no file stands there.
  fs::create_directories(dir_ / "data");
  const RunResult logIsJournal =
      RunApp("--log-file " + (dir_ / "data" / "EmotionsData.txt").string() + dirs);
  EXPECT_EQ(logIsJournal.exitCode, 2);
  EXPECT_NE(logIsJournal.output.find("is the journal itself"), std::string::npos)
      << logIsJournal.output;
  // The refusal has to come before the log is opened, or a new log file would now stand in the
  // journal's place.
  EXPECT_FALSE(fs::exists(dir_ / "data" / "EmotionsData.txt"));
  const RunResult scriptIsFolder = RunApp("--script " + dir_.string() + dirs);
  EXPECT_EQ(scriptIsFolder.exitCode, 2);
  EXPECT_NE(scriptIsFolder.output.find("is a folder, not a file"), std::string::npos)
      << scriptIsFolder.output;
}

// No folder options are given, so the app has to work out its folders from the environment. The
// variables are unset in the subshell only, and the test process keeps its own.
TEST_F(AppRunTest, WithoutHomeOrXdgFoldersTheAppSaysWhatToSet) {
  const RunResult run =
      RunApp("--headless --quit-after 1", "unset HOME XDG_DATA_HOME XDG_CONFIG_HOME;");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.output.find("set XDG_DATA_HOME or HOME, XDG_CONFIG_HOME or HOME"),
            std::string::npos)
      << run.output;
}

TEST_F(AppRunTest, MissingDataOrFontsStopTheStartWithTheReason) {
  const std::string dirs = " --headless --quit-after 1 --data-dir " + (dir_ / "data").string() +
                           " --config-dir " + (dir_ / "config").string();
  fs::create_directories(dir_ / "empty");
  const RunResult noAssets = RunApp("--assets-dir " + (dir_ / "empty").string() + dirs);
  EXPECT_EQ(noAssets.exitCode, 1);
  EXPECT_NE(noAssets.output.find("the shipped data is missing or broken"), std::string::npos)
      << noAssets.output;

  // The shipped data with one picture gone.
  const fs::path assets = std::getenv("MJ_ASSETS_DIR");
  // Works on a copy, because files are removed from it below and the shipped data must stay whole
  // for the other tests.
  fs::copy(assets, dir_ / "assets", fs::copy_options::recursive);
  // It does not matter which picture goes; the loop simply keeps the last PNG it meets. The
  // assertion after it stops the test if there was none, since nothing would then be missing.
  fs::path picture;
  for (const auto& e : fs::recursive_directory_iterator(dir_ / "assets" / "pictures"))
    if (e.path().extension() == ".png") picture = e.path();
  ASSERT_FALSE(picture.empty());
  fs::remove(picture);
  const RunResult noPicture = RunApp("--assets-dir " + (dir_ / "assets").string() + dirs);
  EXPECT_EQ(noPicture.exitCode, 1);
  EXPECT_NE(noPicture.output.find("is missing"), std::string::npos) << noPicture.output;

  // The windows' list gone: there is no second list built in.
  fs::copy(assets / "pictures", dir_ / "assets" / "pictures",
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  // The pictures were copied back first, so the list is the only thing missing and the message can
  // be tied to it.
  fs::remove(dir_ / "assets" / "ui" / "ui_settings.json");
  const RunResult noScreens = RunApp("--assets-dir " + (dir_ / "assets").string() + dirs);
  EXPECT_EQ(noScreens.exitCode, 1);
  EXPECT_NE(noScreens.output.find("cannot read " +
                                  (dir_ / "assets" / "ui" / "ui_settings.json").string()),
            std::string::npos)
      << noScreens.output;

  // A font configuration that knows no fonts at all.
  std::ofstream(dir_ / "fonts.conf")
      << "<?xml version=\"1.0\"?><!DOCTYPE fontconfig SYSTEM \"fonts.dtd\"><fontconfig>"
         "<cachedir>"
      << (dir_ / "fontcache").string() << "</cachedir></fontconfig>\n";
  // The assignment has no semicolon, so it belongs to this exec alone. --assets-dir is left out
  // because the copied assets still lack their list, which would stop the start for another
  // reason.
  const RunResult noFont = RunApp(dirs, "FONTCONFIG_FILE=" + (dir_ / "fonts.conf").string());
  EXPECT_EQ(noFont.exitCode, 1);
  EXPECT_NE(noFont.output.find("no usable font"), std::string::npos) << noFont.output;
}

// A umask of 000 takes away no bits, so the modes checked here are the ones the app asks for
// itself. `deep` is checked too: it is a parent folder made on the way to the data folder and has
// to be as private.
TEST_F(AppRunTest, FoldersAndTheLogAreTheUsersAloneWhateverTheUmask) {
  const fs::path data = dir_ / "deep" / "data";
  const fs::path log = dir_ / "app.log";
  const RunResult run =
      RunApp("--headless --quit-after 0.5 --data-dir " + data.string() + " --config-dir " +
                 (dir_ / "config").string() + " --log-file " + log.string(),
             "umask 000;");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(Mode(dir_ / "deep"), 0700u);
  EXPECT_EQ(Mode(data), 0700u);
  EXPECT_EQ(Mode(dir_ / "config"), 0700u);
  EXPECT_EQ(Mode(log), 0600u);
  EXPECT_EQ(Mode(data / "EmotionsData.txt"), 0600u);
}

// A logout or shutdown ends the app like a window close: the quit commits the journal. A second
// copy on the same data folder is refused while the first runs, whichever way the first runs.
TEST_F(AppRunTest, SignalsEndTheAppWithItsQuitCommitAndASecondCopyIsRefused) {
  struct Case {
    int signal;
    bool window;
  };
  for (const Case& c : {Case{SIGTERM, false}, Case{SIGHUP, false}, Case{SIGTERM, true}}) {
    SCOPED_TRACE(std::string(strsignal(c.signal)) + (c.window ? " in the window" : " headless"));
    if (c.window && !std::getenv("DISPLAY")) continue;
    // Every case starts from an empty folder. A log left by the case before would satisfy
    // AppearsIn at once, before the new process had loaded anything.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    const fs::path data = dir_ / "data", log = dir_ / "first.log";
    const std::string dirs =
        " --data-dir " + data.string() + " --config-dir " + (dir_ / "config").string();
    // Keeps the first copy busy for longer than the test needs, so that the signal is what ends
    // it.
    std::ofstream(dir_ / "wait.script") << "wait 120\n";
    const pid_t first =
        StartApp((c.window ? "" : "--headless ") + std::string("--script ") +
                     (dir_ / "wait.script").string() + dirs + " --log-file " + log.string(),
                 dir_ / "first.out", c.window);
    ASSERT_GT(first, 0);
    // The second copy may start only after the first has reached its data; started together,
    // either of them could get the folder.
    ASSERT_TRUE(AppearsIn(log, "LoadDataLocally: ")) << ReadText(dir_ / "first.out");

    const RunResult second = RunApp("--headless --quit-after 1" + dirs);
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_NE(second.output.find("another copy of the app is already using the data folder"),
              std::string::npos)
        << second.output;

    ::kill(first, c.signal);
    // Code 0 and not -1: the app has to catch the signal and quit by itself, not be ended by it.
    EXPECT_EQ(WaitForExit(first), 0) << ReadText(dir_ / "first.out");
    const std::string text = ReadText(log);
    EXPECT_NE(text.find(std::string(c.signal == SIGTERM ? "SIGTERM" : "SIGHUP") + " received"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Quit with exit code 0"), std::string::npos) << text;
    // The empty seed became a journal with its three lists: the quit's commit wrote it.
    EXPECT_EQ(ResourceHelper::Read((data / "EmotionsData.txt").string(), true),
              R"({"ID":null,"Email":null,"DisplayName":null,"DailyExpressions":[],)"
              R"("ProfileData":[],"NotifierData":[]})");
    EXPECT_EQ(RunApp("--headless --quit-after 0.5" + dirs).exitCode, 0) << "the lock went with it";
  }
}

// A logout while a day is being written: the form goes to a private draft, not away.
TEST_F(AppRunTest, ASigtermWhileEditingKeepsTheFormAsADraft) {
  const fs::path data = dir_ / "data", log = dir_ / "run.log";
  const std::string menu = "Canvas/Windows/MainMenu(Clone)";
  const std::string form = "Canvas/Windows/EmotionModify(Clone)/Form/Content";
  // Makes a profile named Sam, opens today's record from the calendar and types a story without
  // submitting it. The screenshot is there as a marker: its log line can only come after the
  // typing, so the test knows when to send the signal.
  std::ofstream(dir_ / "edit.script")
      << "wait 1.6\ntap " << menu << "/ProfileCard/ProfileButton\nwait 0.6\n"
      << "tap Canvas/Windows/ProfileUI(Clone)/Form/Card/Name\ntype Sam\nkey Enter\nkey Enter\n"
      << "wait 0.6\nkey Escape\nwait 0.6\ntap " << menu << "/CalenderButton\nwait 0.8\n"
      << "tap Canvas/Windows/CalenderUI(Clone)/Summary/PositiveCard/Add/AddButton\nwait 1\n"
      << "tap " << form << "/Positive/Story\ntype 下雨 rain\n"
      << "screenshot " << (dir_ / "typed.png").string() << "\nwait 120\n";
  const pid_t app = StartApp("--headless --script " + (dir_ / "edit.script").string() +
                                 " --data-dir " + data.string() + " --config-dir " +
                                 (dir_ / "config").string() + " --log-file " + log.string(),
                             dir_ / "app.out");
  ASSERT_GT(app, 0);
  ASSERT_TRUE(AppearsIn(log, "Script screenshot")) << ReadText(dir_ / "app.out");
  ::kill(app, SIGTERM);
  // The draft may be looked for only after the process has ended, because the quit is what writes
  // it.
  EXPECT_EQ(WaitForExit(app), 0) << ReadText(dir_ / "app.out");
  const fs::path draft = data / "EditorDrafts.txt";
  ASSERT_TRUE(fs::exists(draft)) << ReadText(log);
  EXPECT_EQ(Mode(draft), 0600u);
  EXPECT_NE(ResourceHelper::Read(draft.string(), true).find("\"MoodText\":\"下雨 rain\""),
            std::string::npos);
}

// A save that fails is not hidden: with a file-size limit every write fails (the limit's signal
// does not kill the app) and the quit says the changes are lost. A folder in the journal's place
// is no journal to replace: nothing is written over or beside it, no empty copy is offered, and
// the log says where it is.
TEST_F(AppRunTest, AQuitWithUnsavedChangesEndsWithACodeAndSaysWhereTheyAre) {
  const fs::path data = dir_ / "data", config = dir_ / "config";
  const std::string dirs =
      " --headless --quit-after 2 --data-dir " + data.string() + " --config-dir " + config.string();
  // Puts a folder at the exact path where the journal file belongs.
  fs::create_directories(data / "EmotionsData.txt");
  const RunResult folder = RunApp(dirs);
  EXPECT_EQ(folder.exitCode, 0) << folder.output;
  if (fs::exists(config)) {
    for (const auto& e : fs::directory_iterator(config)) {
      // rfind with position 0 only tests the start of the name: it gives 0 for
      // `EmotionsData.txt.emergency-1` and npos for `preferences.json`, so anything but 0 means
      // the entry is no emergency copy.
      EXPECT_NE(e.path().filename().string().rfind("EmotionsData.txt.emergency-", 0), 0u)
          << e.path();
    }
  }
  EXPECT_NE(folder.output.find((data / "EmotionsData.txt").string() + " is not a file"),
            std::string::npos)
      << folder.output;
  EXPECT_TRUE(fs::is_directory(data / "EmotionsData.txt")) << "what stands there is kept";
  EXPECT_TRUE(fs::is_empty(data / "EmotionsData.txt"));

  // Clears the folder out of the journal's place, so the second run meets only the size limit.
  fs::remove_all(data);
  // A limit of 0 blocks every write that would make a file grow. The system answers such a write
  // with SIGXFSZ, which ends a process by default, and RunApp would then report -1 instead of the
  // code expected below.
  const RunResult limited = RunApp(dirs, "ulimit -f 0;");
  EXPECT_EQ(limited.exitCode, 5) << limited.output;
  EXPECT_NE(limited.output.find("the latest changes are lost"), std::string::npos)
      << limited.output;
}

}  // namespace
