// Reminders: what scheduling one costs the settings window, and what the agent costs while it
// waits for the next one (CPU ticks and resident memory over 30 s of waiting).
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "bench_smoke.h"
#include "notifications/notification_helper.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/notify/file_lock.h"
#include "platform/notify/local_notifications.h"
#include "platform/notify/reminder_agent.h"

namespace {

namespace fs = std::filesystem;
using Game::Common::Managers::NotificationChannel;
using Game::Common::Managers::NotificationData;
using Game::Common::Managers::NotificationHelper;

fs::path TempFolder() {
  char pattern[] = "/tmp/mj-bench-notify-XXXXXX";
  return mkdtemp(pattern);
}

// Schedules and cancels a slot's reminder through the helper, as choosing a time does: the
// schedule file is read, changed and written (flushed to disk) under its lock each time, and the
// agent's lock is probed (held here, so none is started).
void BM_ScheduleAndCancelAReminder(benchmark::State& _state) {
  engine::Debug::SetConsoleEcho(false);
  const fs::path root = TempFolder();
  const std::string folder = (root / "reminders").string();
  fs::create_directories(folder);
  engine::notify::FileLock agent =
      engine::notify::FileLock::Acquire(folder + "/" + engine::notify::ReminderAgent::LOCK_NAME,
                                        engine::notify::FileLock::Mode::Exclusive);
  engine::notify::LocalNotifications::Options options;
  options.folder = folder;
  options.agentCommand = {"/bin/true"};
  options.watch = false;
  engine::notify::LocalNotifications::Configure(options);
  {
    engine::Engine player(std::make_unique<engine::ManualClock>());
    auto* helper =
        engine::GameObject::Create("NotificationHelper")->AddComponent<NotificationHelper>();
    helper->androidSpecific =
        std::make_shared<Game::Common::Managers::NotificationPlatformSpecific>();
    player.Step(1.0 / 60);
    const engine::DateTime at = engine::DateTime::Today().AddDays(3).AddHours(8.5);
    for (auto _ : _state) {
      const int id = helper->SendNotification(
          NotificationData("Title", "Message", 0, at, NotificationChannel::Day3, ""));
      helper->CancelNotification(id);
      benchmark::DoNotOptimize(id);
    }
    player.Shutdown();
  }
  engine::notify::LocalNotifications::Shutdown();
  fs::remove_all(root);
}
BENCHMARK(BM_ScheduleAndCancelAReminder)->Unit(benchmark::kMillisecond);

std::string Read(const fs::path& _path) {
  std::ifstream in(_path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// utime + stime of a process, in clock ticks.
long CpuTicks(pid_t _pid) {
  const std::string stat = Read("/proc/" + std::to_string(_pid) + "/stat");
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 3; fields >> field; ++i) {
    if (i == 14) utime = std::stol(field);
    if (i == 15) {
      stime = std::stol(field);
      break;
    }
  }
  return utime + stime;
}

long RssKilobytes(pid_t _pid) {
  std::istringstream status(Read("/proc/" + std::to_string(_pid) + "/status"));
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

// The agent waiting for a reminder an hour ahead: CPU ticks it used over 30 s, and its memory.
void BM_AgentWaiting30Seconds(benchmark::State& _state) {
  const fs::path root = TempFolder();
  const std::string folder = (root / "reminders").string();
  {
    engine::notify::LocalNotifications::Options options;
    options.folder = folder;
    options.watch = false;
    engine::notify::LocalNotifications package(options);
    package.RegisterNotificationChannel({"1", "Day1", "Generic notifications"});
    engine::notify::Notification later;
    later.title = "Later";
    later.fireTime = engine::DateTime::UtcNow().AddHours(1);
    package.SendNotification(later, "1");
  }
  const pid_t pid = fork();
  if (pid == 0) {
    execl(MJ_AGENT_BINARY, MJ_AGENT_BINARY, "--data-dir", root.c_str(), nullptr);
    _exit(127);
  }
  std::this_thread::sleep_for(std::chrono::seconds(1));  // let it start and settle
  for (auto _ : _state) {
    const long before = CpuTicks(pid);
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(Bench::Pick(30, 1)));
    _state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    _state.counters["cpu_ticks"] = static_cast<double>(CpuTicks(pid) - before);
    _state.counters["rss_kb"] = static_cast<double>(RssKilobytes(pid));
  }
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  fs::remove_all(root);
}
BENCHMARK(BM_AgentWaiting30Seconds)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
