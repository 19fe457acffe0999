// Reminders end to end on a private D-Bus session: the app (a stand-in that runs the real
// NotificationHelper and quits after each step), the real reminder agent and a recording
// notification service. These wait for other processes in real time, with deadlines.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/format/date_time.h"
#include "platform/notify/file_lock.h"
#include "platform/notify/local_notifications.h"
#include "platform/notify/reminder_schedule.h"

namespace {

namespace fs = std::filesystem;

std::string Env(const char* _name) {
  const char* value = std::getenv(_name);
  return value ? value : "";
}

// A file that does not exist yet reads as empty text, which lets the tests poll for files other
// processes will write.
std::string ReadFile(const fs::path& _path) {
  std::ifstream in(_path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Starts a program directly, without a shell, so the first argument must be a full path. Output
// and errors are appended to one file, so several runs can share it.
pid_t Start(const std::vector<std::string>& _argv, const fs::path& _output = "/dev/null") {
  const pid_t pid = fork();
  if (pid == 0) {
    std::vector<char*> argv;
    for (const auto& a : _argv) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::FILE* out = std::freopen(_output.c_str(), "a", stdout);
    if (out) dup2(fileno(out), 2);
    execv(argv[0], argv.data());
    // Reached only if the program could not be started. _exit leaves at once, without running the
    // exit handlers or flushing the buffers copied from the test process.
    _exit(127);
  }
  return pid;
}

// Waits for the process to end, so nothing of it is left when the next step begins. The pid is
// then set to -1, which makes a second call harmless. The check matters because kill with 0 or -1
// would reach many processes.
void Stop(pid_t& _pid) {
  if (_pid <= 0) return;
  kill(_pid, SIGTERM);
  waitpid(_pid, nullptr, 0);
  _pid = -1;
}

// Waits until `_done` holds, at most `_seconds` of real time.
bool WaitFor(const std::function<bool()>& _done, double _seconds = 15) {
  // Uses the steady clock, so a change of the system time neither cuts the wait short nor
  // stretches it.
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(_seconds);
  while (std::chrono::steady_clock::now() < until) {
    if (_done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // One last look after the deadline, for a condition that came true during the final sleep.
  return _done();
}

class RemindersEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/mj-reminders-e2e-XXXXXX";
    root_ = mkdtemp(pattern);
    data_ = root_ / "data";
    fs::create_directories(data_);
    // The login entry goes here, never into the real configuration.
    setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
    // A bus of this test's own, so parallel tests never share a notification service, and with
    // no services to start on demand, so none but the test's own ever answers.
    const fs::path socket = root_ / "bus";
    std::ofstream(root_ / "bus.conf")
        << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
           "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig><type>session</type><listen>unix:path="
        << socket.string()
        << "</listen><auth>EXTERNAL</auth><policy context=\"default\"><allow "
           "send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/><allow "
           "own=\"*\"/></policy></busconfig>\n";
    // With --nofork the started process is the daemon itself, so the pid kept here is the one
    // TearDown has to stop.
    bus_ = Start({"/usr/bin/dbus-daemon", "--config-file=" + (root_ / "bus.conf").string(),
                  "--nofork", "--nopidfile"});
    // The socket file appears once the daemon listens. Handing out the address earlier could let a
    // program try to connect too soon.
    ASSERT_TRUE(WaitFor([&] { return fs::exists(socket); }, 10)) << "no dbus-daemon";
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + socket.string()).c_str(), 1);
  }

  void TearDown() override {
    // The agent goes first, while the bus and the recorder it talks to are still there, and the
    // folder goes last, once nobody writes to it.
    StopAgent();
    Stop(recorder_);
    Stop(bus_);
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  void StartRecorder(int _closeAfterMs) {
    recorder_ = Start({Env("MJ_RECORDER_BINARY"), "--log", (root_ / "recorder.log").string(),
                       "--close-after-ms", std::to_string(_closeAfterMs)},
                      root_ / "recorder.err");
    // The recorder writes this line after it owns the notification name, so a reminder falling due
    // from here on finds a service.
    ASSERT_TRUE(WaitFor(
        [&] { return ReadFile(root_ / "recorder.log").find("ready") != std::string::npos; }));
  }

  // One run of the app stand-in; its standard output.
  std::string App(const std::vector<std::string>& _command, bool _withAgent = true) {
    std::string line = Env("MJ_STUB_BINARY") + " --data-dir " + data_.string();
    if (_withAgent) line += " --agent " + agent_;
    for (const auto& part : _command) line += " '" + part + "'";
    std::FILE* pipe = popen(line.c_str(), "r");
    std::string out;
    char buffer[256];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    EXPECT_EQ(pipe ? pclose(pipe) : -1, 0) << line;
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }

  // Reads the whole log again on each call and keeps the order of the calls, so the first element
  // is the first bubble shown.
  std::vector<nlohmann::json> Shown() const {
    std::vector<nlohmann::json> shown;
    std::istringstream lines(ReadFile(root_ / "recorder.log"));
    for (std::string line; std::getline(lines, line);) {
      auto event = nlohmann::json::parse(line);
      if (event["event"] == "notify") shown.push_back(event);
    }
    return shown;
  }
  int TimesShown(const std::string& _summary) const {
    int count = 0;
    for (const auto& event : Shown()) count += event["summary"] == _summary;
    return count;
  }

  fs::path Reminders() const { return data_ / "reminders"; }
  std::optional<engine::notify::Schedule> ReadSchedule() const {
    return engine::notify::ReminderSchedule(Reminders().string()).Read();
  }
  pid_t AgentPid() const { return std::atoi(ReadFile(Reminders() / "agent.lock").c_str()); }
  // Adds members to the schedule file as another program able to write the folder could.
  void Plant(const nlohmann::json& _members) const {
    const auto lock = engine::notify::FileLock::Acquire((Reminders() / "schedule.lock").string(),
                                                        engine::notify::FileLock::Mode::Exclusive);
    nlohmann::json schedule = nlohmann::json::parse(ReadFile(Reminders() / "schedule.json"));
    schedule.update(_members);
    std::ofstream(Reminders() / "planted.tmp") << schedule.dump();
    fs::rename(Reminders() / "planted.tmp", Reminders() / "schedule.json");
  }
  bool AgentRuns() const {
    return engine::notify::FileLock::IsTaken((Reminders() / "agent.lock").string());
  }
  std::string AgentLog() const { return ReadFile(Reminders() / "agent.log"); }
  void StopAgent() {
    if (!AgentRuns()) return;
    const pid_t pid = AgentPid();
    if (pid > 0) kill(pid, SIGTERM);  // the agent this test's app started
    WaitFor([&] { return !AgentRuns(); }, 5);
  }
  // The one login entry the app made.
  fs::path LoginEntry() const {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(root_ / "config" / "autostart", ec))
      return entry.path();
    return {};
  }

  fs::path root_;
  fs::path data_;
  std::string agent_ = Env("MJ_AGENT_BINARY");
  pid_t bus_ = -1;
  pid_t recorder_ = -1;
};

TEST_F(RemindersEndToEnd, FiresAfterTheAppQuitsNeverWhenCancelledAndKeepsItsStatusAcrossRuns) {
  StartRecorder(300);
  const std::string kept = App({"send", "3", "1", "Kept"});
  // Due a second earlier than the first one. If the cancel had no effect, this bubble would be in
  // the log by the time "Kept" appears.
  const std::string cancelled = App({"send", "2", "2", "Cancelled"});
  App({"cancel", cancelled});
  ASSERT_GT(std::stoi(kept), 0);

  // The app has quit; the agent waits, registered for the next login.
  EXPECT_TRUE(AgentRuns());
  const fs::path loginEntry = LoginEntry();
  ASSERT_FALSE(loginEntry.empty());
  const std::string entry = ReadFile(loginEntry);
  // The login entry has to start the same agent on the same data folder, or reminders would be
  // lost after the next login.
  EXPECT_NE(entry.find("Exec=\"" + Env("MJ_AGENT_BINARY") + "\" \"--data-dir\" \"" +
                       data_.string() + "\""),
            std::string::npos)
      << entry;
  // A new run of the app finds the reminder scheduled and in its table again.
  EXPECT_EQ(App({"status", kept}), "Scheduled 1");

  ASSERT_TRUE(WaitFor([&] { return TimesShown("Kept") == 1; })) << AgentLog();
  const nlohmann::json bubble = Shown().front();
  EXPECT_EQ(bubble["app"], "Mood Journal");
  EXPECT_EQ(bubble["body"], "A minute for the journal");
  EXPECT_EQ(bubble["actions"], nlohmann::json::array({"default", "Open"}));

  // Nothing left: the agent ends and takes the login entry with it.
  ASSERT_TRUE(WaitFor([&] { return !AgentRuns(); })) << AgentLog();
  EXPECT_FALSE(fs::exists(loginEntry));
  // Counted again after the agent has ended, when nothing is left that could show a second bubble.
  EXPECT_EQ(TimesShown("Kept"), 1);
  EXPECT_EQ(TimesShown("Cancelled"), 0);
  // The shown reminder stays in the schedule as delivered but does not return to the helper's
  // table. The cancelled one is gone from both, so its status is unknown.
  EXPECT_EQ(App({"status", kept}), "Delivered 0");
  EXPECT_EQ(App({"status", cancelled}), "Unknown 0");
}

TEST_F(RemindersEndToEnd, WithoutANotificationServiceItStaysPendingUntilOneStarts) {
  const std::string id = App({"send", "1", "3", "Waiting"});
  // No recorder runs yet. The log line proves that the reminder fell due and the agent tried, so
  // the status below is that of a failed attempt and not of one still to come.
  ASSERT_TRUE(WaitFor([&] {
    return AgentLog().find("no notification service runs on the session bus") != std::string::npos;
  })) << AgentLog();
  EXPECT_EQ(App({"status", id}), "Scheduled 1");
  EXPECT_TRUE(AgentRuns());

  // The agent that has been waiting must notice the new service by itself, as the app is not run
  // again before the bubble appears.
  StartRecorder(300);
  ASSERT_TRUE(WaitFor([&] { return TimesShown("Waiting") == 1; })) << AgentLog();
  ASSERT_TRUE(WaitFor([&] { return !AgentRuns(); })) << AgentLog();
  EXPECT_EQ(TimesShown("Waiting"), 1);
  EXPECT_EQ(App({"status", id}), "Delivered 0");
}

TEST_F(RemindersEndToEnd, AReminderThatFellDueWhileNoAgentRanIsShownOnceAtTheNextStart) {
  StartRecorder(300);
  // Due an hour ago and nothing ran to show it, as when the computer was off at its time.
  int id = 0;
  {
    engine::notify::LocalNotifications::Options options;
    options.folder = Reminders().string();
    options.watch = false;
    // A package object of the test's own, without an agent command, so storing the reminder starts
    // nothing. It is gone at the end of the block, before an agent opens the same folder.
    engine::notify::LocalNotifications package(options);
    package.RegisterNotificationChannel({"4", "Day4", "Generic notifications"});
    engine::notify::Notification overdue;
    overdue.title = "Overdue";
    overdue.fireTime = engine::DateTime::UtcNow().AddHours(-1);
    id = package.SendNotification(overdue, "4");
  }
  EXPECT_EQ(TimesShown("Overdue"), 0);

  // The first start shows the overdue reminder and marks it delivered. The second must find
  // nothing to do, so the count stays at 1 after both.
  for (int start = 0; start < 2; ++start) {
    pid_t agent = Start({Env("MJ_AGENT_BINARY"), "--data-dir", data_.string()});
    int status = 0;
    // Here the agent is a child of the test, so its end is polled without blocking, and the call
    // that reports it also fills in the exit status. It must end by itself, with nothing left to
    // wait for.
    ASSERT_TRUE(WaitFor([&] { return waitpid(agent, &status, WNOHANG) == agent; }));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(TimesShown("Overdue"), 1);
  EXPECT_EQ(App({"status", std::to_string(id)}), "Delivered 0");
}

TEST_F(RemindersEndToEnd, AClickOnTheBubbleOpensTheAppBesideTheAgentNeverWhatTheScheduleNames) {
  // Installed as the app and its agent are: the stand-in plays the app beside the agent.
  const fs::path bin = root_ / "bin";
  fs::create_directories(bin);
  fs::copy_file(agent_, bin / "moodjournal-reminders");
  fs::permissions(bin / "moodjournal-reminders", fs::perms::owner_all);
  fs::create_symlink(Env("MJ_STUB_BINARY"), bin / "moodjournal");
  agent_ = (bin / "moodjournal-reminders").string();

  StartRecorder(0);  // bubbles stay until clicked
  const std::string id = App({"send", "1", "5", "Click me"});
  ASSERT_TRUE(WaitFor([&] { return TimesShown("Click me") == 1; })) << AgentLog();
  const std::uint32_t bubble = Shown().front()["id"].get<std::uint32_t>();
  // Whoever can write the data folder could name a command to run and a file to delete.
  const fs::path ran = root_ / "ran";
  const fs::path canary = root_ / "canary.txt";
  std::ofstream(canary) << "keep";
  Plant({{"launch", {"/usr/bin/touch", ran.string()}}, {"autostart", canary.string()}});

  sd_bus* bus = nullptr;
  ASSERT_GE(sd_bus_open_user(&bus), 0);
  sd_bus_error error{};  // SD_BUS_ERROR_NULL, without its C compound literal
  EXPECT_GE(
      sd_bus_call_method(bus, "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                         "app.moodjournal.Test", "Click", &error, nullptr, "u", bubble),
      0)
      << (error.message ? error.message : "");
  sd_bus_error_free(&error);
  sd_bus_flush_close_unref(bus);

  // The agent starts the app, which reports the notification that opened it.
  const fs::path opened = data_ / "opened.txt";
  ASSERT_TRUE(WaitFor([&] { return !ReadFile(opened).empty(); })) << AgentLog();
  EXPECT_EQ(ReadFile(opened), id + " Click me\n");
  ASSERT_TRUE(WaitFor([&] { return !AgentRuns(); })) << AgentLog();
  EXPECT_FALSE(fs::exists(ran));
  EXPECT_EQ(ReadFile(canary), "keep");
}

TEST_F(RemindersEndToEnd, TheAgentTheAppStartsEndsOnAQuitSignal) {
  // The app blocks these signals for a thread of its own; the agent must not inherit that.
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(strsignal(signal));
    App({"send", "600", "1", "Later"});
    ASSERT_TRUE(WaitFor([&] { return AgentRuns(); })) << AgentLog();
    const pid_t agent = AgentPid();
    ASSERT_GT(agent, 0);
    const std::string status = ReadFile("/proc/" + std::to_string(agent) + "/status");
    // The standard signals 1 to 31 (bits 0 to 30); the real-time ones above belong to the C
    // library and the sanitizers.
    auto standard = [&](const std::string& _line) {
      const auto at = status.find("\n" + _line + ":\t");
      return at == std::string::npos
                 ? ~0ULL
                 : std::stoull(status.substr(at + _line.size() + 3, 16), nullptr, 16) &
                       0x7FFFFFFFULL;
    };
    EXPECT_EQ(standard("SigBlk"), 0u) << status;
    EXPECT_EQ(standard("SigIgn"), 0u) << status;
    ASSERT_EQ(kill(agent, signal), 0);
    EXPECT_TRUE(WaitFor([&] { return !AgentRuns(); }, 5));
  }
}

TEST_F(RemindersEndToEnd, ATimeChangedRightAfterSwitchingOnStillHasAnAgentOnceTheAppQuits) {
  // The first agent sees its reminder cancelled and ends while the app sends the new one.
  const std::string id = App({"reschedule", "600", "1200", "1", "Moved"});
  const auto schedule = ReadSchedule();
  ASSERT_TRUE(schedule);
  ASSERT_EQ(schedule->notifications.size(), 1u);
  EXPECT_EQ(std::to_string(schedule->notifications[0].id), id);
  EXPECT_EQ(schedule->notifications[0].status, engine::notify::NotificationStatus::Scheduled);
  EXPECT_TRUE(WaitFor([&] { return AgentRuns(); })) << AgentLog();
}

TEST_F(RemindersEndToEnd, TwoRemindersAreShownEarliestFirstEachAtItsTime) {
  StartRecorder(300);
  // Sent in the other order, so neither the order of sending nor of the file decides.
  const int later = std::stoi(App({"send", "6", "1", "Later"}));
  const int sooner = std::stoi(App({"send", "3", "2", "Sooner"}));
  ASSERT_TRUE(WaitFor([&] { return Shown().size() == 2; }, 30)) << AgentLog();
  EXPECT_EQ(Shown()[0]["summary"], "Sooner");
  EXPECT_EQ(Shown()[1]["summary"], "Later");

  const auto schedule = ReadSchedule();
  ASSERT_TRUE(schedule);
  const auto* first = schedule->Find(sooner);
  const auto* second = schedule->Find(later);
  ASSERT_TRUE(first && second);
  ASSERT_LT(first->fireAtMs, second->fireAtMs);
  // Each when due: never early, and the sooner one not held back until the later one is due.
  EXPECT_GE(first->deliveredAtMs, first->fireAtMs);
  EXPECT_LT(first->deliveredAtMs, second->fireAtMs);
  EXPECT_GE(second->deliveredAtMs, second->fireAtMs);
  ASSERT_TRUE(WaitFor([&] { return !AgentRuns(); })) << AgentLog();
}

// A bubble is in the language the app shows when it comes up (the saved choice, else the
// desktop's), never both at once, and carries the app's icon.
TEST_F(RemindersEndToEnd, ABubbleIsInTheLanguageTheAppShowsAndCarriesTheAppsIcon) {
  struct Case {
    const char* name;
    const char* saved;  // the preference, or null for none
    const char* lang;
    const char* summary;
    const char* body;
    const char* open;
  };
  const Case cases[] = {
      {"saved Chinese", "Chinese", "C.UTF-8", "提醒", "今天过得怎么样？", "打开"},
      {"saved English on a Chinese desktop", "English", "zh_CN.UTF-8", "Reminder",
       "How was your day?", "Open"},
      {"no choice yet, a Chinese desktop", nullptr, "zh_CN.UTF-8", "提醒", "今天过得怎么样？",
       "打开"},
      {"no choice yet, another desktop", nullptr, "de_DE.UTF-8", "Reminder", "How was your day?",
       "Open"},
  };
  StartRecorder(300);
  // The agent reads the preferences where the app keeps them (no --config-dir: the default).
  const fs::path preferences = root_ / "config" / "moodjournal" / "preferences.json";
  fs::create_directories(preferences.parent_path());
  std::vector<std::pair<const char*, std::optional<std::string>>> session;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    session.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
  }
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  size_t shown = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(preferences);
    if (c.saved) std::ofstream(preferences) << "{\"Language\": \"" << c.saved << "\"}";
    setenv("LANG", c.lang, 1);  // the agent the app starts inherits the session's language
    App({"remind", "1", "1"});
    ASSERT_TRUE(WaitFor([&] { return Shown().size() == shown + 1; }, 20)) << AgentLog();
    const nlohmann::json bubble = Shown()[shown++];
    EXPECT_EQ(bubble["summary"], c.summary);
    EXPECT_EQ(bubble["body"], c.body);
    EXPECT_EQ(bubble["actions"], nlohmann::json::array({"default", c.open}));
    const std::string icon = bubble["icon"];
    ASSERT_EQ(icon.rfind("file://", 0), 0u) << icon;
    EXPECT_TRUE(fs::is_regular_file(icon.substr(7))) << icon;
    EXPECT_EQ(fs::path(icon).filename(), "app.moodjournal.MoodJournal.png");
    ASSERT_TRUE(WaitFor([&] { return !AgentRuns(); })) << AgentLog();
  }
  for (const auto& [name, value] : session) {
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
}

TEST_F(RemindersEndToEnd, TheSettingsWindowSchedulesAReminderThatOutlivesTheApp) {
  const std::string app = Env("MJ_APP_BINARY");
  const std::string settings = "Canvas/Windows/SettingsUI(Clone)";
  const std::string daySwitch = settings + "/Body/Content/Reminders/Day1/Row/Switch";
  // Runs the real app without a window, driven by a script, and waits for it to quit. Both runs
  // add to the same app.log, so a failure shows the whole story.
  auto run = [&](const std::string& _steps) {
    std::ofstream(root_ / "script.txt") << _steps;
    pid_t pid =
        Start({app, "--headless", "--data-dir", data_.string(), "--config-dir",
               (root_ / "app-config").string(), "--script", (root_ / "script.txt").string()},
              root_ / "app.log");
    int status = 0;
    EXPECT_TRUE(WaitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 60));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFile(root_ / "app.log");
  };
  // A name is typed and saved in the profile before the settings are opened. Then the Day1 switch
  // is turned on, which has to schedule the reminder before the app quits.
  run("wait 2\n"
      "tap Canvas/Windows/MainMenu(Clone)/ProfileCard/ProfileButton\nwait 1\n"
      "tap Canvas/Windows/ProfileUI(Clone)/Form/Card/Name\ntype Mia\n"
      "tap Canvas/Windows/ProfileUI(Clone)/Form/Buttons/Save\nwait 1\n"
      "tap Canvas/Windows/ProfileUI(Clone)/Header/Back\nwait 1\n"
      "tap Canvas/Windows/MainMenu(Clone)/SettingsButton\nwait 1\n"
      "tap " +
      daySwitch + "\nwait 0.5\nquit\n");

  // Tomorrow at the slot's first time, 8:00 PM, waiting in the agent with the app closed.
  const auto schedule = engine::notify::ReminderSchedule(Reminders().string()).Read();
  ASSERT_TRUE(schedule);
  ASSERT_EQ(schedule->notifications.size(), 1u) << ReadFile(root_ / "app.log");
  const auto& reminder = schedule->notifications[0];
  EXPECT_EQ(reminder.channel, "1");
  EXPECT_EQ(reminder.status, engine::notify::NotificationStatus::Scheduled);
  // Today at midnight plus one day and 20 hours. No recorder is started in this test, since
  // nothing falls due while it runs.
  EXPECT_EQ(reminder.fireAtMs,
            engine::notify::FireAtMilliseconds(engine::DateTime::Today().AddDays(1).AddHours(20)));
  EXPECT_TRUE(AgentRuns());
  const fs::path loginEntry = LoginEntry();
  // The app is given no agent path here, so it has to find the agent in its own folder.
  const fs::path agent = fs::path(app).parent_path() / "moodjournal-reminders";
  EXPECT_NE(ReadFile(loginEntry).find("Exec=\"" + agent.string() + "\""), std::string::npos);

  // Opened again the slot is on with its time; switched off, nothing is left to wait for.
  run("wait 2\ntap Canvas/Windows/MainMenu(Clone)/SettingsButton\nwait 1\n"
      "screenshot " +
      (root_ / "on.png").string() +
      "\n"
      "tap " +
      daySwitch + "\nwait 0.5\nquit\n");
  // Tapping the same switch again turns it off only if the second run restored it as on. An empty
  // list therefore also shows that the setting was remembered.
  EXPECT_TRUE(engine::notify::ReminderSchedule(Reminders().string()).Read()->notifications.empty());
  // The agent started in the first run is still waiting. It has to notice the emptied schedule,
  // end and remove its login entry.
  EXPECT_TRUE(WaitFor([&] { return !AgentRuns(); })) << AgentLog();
  EXPECT_FALSE(fs::exists(loginEntry));
}

}  // namespace
