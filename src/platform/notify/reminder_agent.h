#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/notify/desktop_notifier.h"
#include "platform/notify/file_lock.h"
#include "platform/notify/reminder_schedule.h"

namespace engine::notify {

// The process that shows scheduled notifications at their time, whether or not the app runs. It
// sleeps on an absolute wall-clock timer until the next one is due (so time spent suspended or
// switched off counts, and an overdue notification is shown once at the next chance), wakes when
// the schedule file changes, marks a notification delivered before showing it (never twice), and
// follows a shown bubble for a while so a click can open the app. At most one agent runs per
// schedule folder; it ends when nothing is pending.
class ReminderAgent {
 public:
  static constexpr const char* LOCK_NAME = "agent.lock";
  // Held (shared) by every running app on the folder: a click then goes to that app.
  static constexpr const char* APP_LOCK_NAME = "app.lock";
  static constexpr const char* LOG_NAME = "agent.log";

  struct Options {
    std::string folder;
    std::string appName = "Mood Journal";
    std::string desktopEntry;  // the launcher's id for the bubble's desktop-entry hint, or ""
    // The bubble's icon when the notification names none: a theme icon's name or a file:// URI.
    std::string icon;
    // The tag of the language the app shows now ("zh"), asked as each bubble comes up; none or ""
    // shows a notification's own title and text.
    std::function<std::string()> language;
    // The label of the bubble's open action by language tag; "Open" for any other.
    std::map<std::string, std::string> openLabels;
    // How a click starts the app when none runs; empty: it is not started. Never taken from the
    // schedule, which anyone able to write the data folder could fill with a command.
    std::vector<std::string> launchCommand;
    // The login entry that starts this agent, removed once nothing is pending; "" for none.
    std::string autostartPath;
    // How long shown bubbles are followed for a click after the last one was shown.
    double lingerSeconds = 1800;
    // How long to wait before trying again after the bus or the service failed in another way
    // than by being absent.
    double retrySeconds = 60;
  };

  explicit ReminderAgent(Options _options);
  ~ReminderAgent();
  ReminderAgent(const ReminderAgent&) = delete;
  ReminderAgent& operator=(const ReminderAgent&) = delete;

  // Runs until nothing is left to do. 0 when done (or when another agent already runs), 1 when the
  // folder cannot be used.
  int Run();

 private:
  struct Shown {
    std::uint32_t serverId = 0;
    ScheduledNotification notification;
  };

  // One pass: close what was cancelled, show what is due, decide whether to go on. Returns the
  // instant (ms) to wake at without other input, or none to wait for input only.
  std::optional<std::int64_t> Pass(bool* _done);
  void Deliver(int _id, std::int64_t _nowMs);
  void Opened(std::uint32_t _serverId);
  bool TryFinish();
  void EnsureConnected(std::int64_t _nowMs);
  void ArmTimer(std::optional<std::int64_t> _atMs);

  Options options_;
  ReminderSchedule store_;
  DesktopNotifier notifier_;
  FileLock lock_;
  int inotify_ = -1;
  int timer_ = -1;
  bool serviceMissing_ = false;
  std::int64_t retryAtMs_ = 0;
  std::int64_t lingerUntilMs_ = 0;
  std::map<int, Shown> shown_;  // by notification id
  std::string activationToken_;
};

}  // namespace engine::notify
