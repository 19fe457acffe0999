#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/core/connection.h"
#include "platform/notify/autostart_entry.h"
#include "platform/notify/file_lock.h"
#include "platform/notify/reminder_schedule.h"

namespace engine::notify {

// A scheduling request the package could not carry out.
class NotificationError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A notification as it reaches the app: shown while the app runs, or clicked.
struct NotificationIntent {
  int id = 0;
  std::string channel;
  Notification notification;
};

// The app's side of the local notifications: channels, sending (a notification gets an id),
// status, cancelling, the notification that opened the app and an event for those shown while it
// runs. Everything is kept in the schedule file; the reminder agent shows what is due, so the app
// starts the agent when something is pending and registers it for the next login. Use it from the
// main thread.
class LocalNotifications {
 public:
  static constexpr const char* FOLDER_NAME = "reminders";
  // A click older than this is not reported as what opened the app.
  static constexpr std::int64_t OPENED_FRESH_MS = 10 * 60 * 1000;
  // Delivered notifications are remembered this long for status questions.
  static constexpr std::int64_t KEEP_DELIVERED_MS = 30LL * 24 * 60 * 60 * 1000;

  struct Options {
    std::string folder;                     // the schedule's folder
    std::vector<std::string> agentCommand;  // how to start the agent; empty: never started
    std::string autostartFolder;            // where the login entry goes; empty: none
    std::string autostartName = "moodjournal-reminders.desktop";
    bool watch = true;  // follow the schedule file on a thread, for the received event
  };

  explicit LocalNotifications(Options _options);
  ~LocalNotifications();
  LocalNotifications(const LocalNotifications&) = delete;
  LocalNotifications& operator=(const LocalNotifications&) = delete;

  // The app's package, made on first use: from the options last given to Configure, or on the
  // private data folder without agent, login entry or watch.
  static LocalNotifications& Instance();
  // The app's package if it exists now (never makes one).
  static LocalNotifications* Current();
  static void Configure(Options _options);
  // Ends the app's package (the app quits); the next Instance() makes a new one.
  static void Shutdown();

  const Options& options() const { return options_; }

  // Throws NotificationError when the schedule cannot be read.
  std::vector<Channel> GetNotificationChannels() const;
  // Adds the channel, or updates the one with its id. Throws NotificationError.
  void RegisterNotificationChannel(const Channel& _channel);
  // Schedules the notification on a registered channel; returns its id (above 0). Throws
  // NotificationError when the channel is not registered or the schedule cannot be written.
  int SendNotification(const Notification& _notification, const std::string& _channelId);
  // Unavailable when the schedule cannot be read, Unknown for an id it does not hold.
  NotificationStatus CheckScheduledNotificationStatus(int _id) const;
  // Forgets the notification, scheduled or shown (a shown bubble is taken down). Throws
  // NotificationError when the schedule cannot be written.
  void CancelNotification(int _id);
  std::vector<ScheduledNotification> ScheduledNotifications() const;

  // The notification whose click started the app, if one did.
  const std::optional<NotificationIntent>& GetLastNotificationIntent() const {
    return launchIntent_;
  }

  using Listener = std::function<void(const NotificationIntent&)>;
  // A notification was shown while the app runs.
  [[nodiscard]] engine::Connection AddReceivedListener(Listener _listener) {
    return received_.AddListener(std::move(_listener));
  }
  // A notification was clicked while the app runs.
  [[nodiscard]] engine::Connection AddOpenedListener(Listener _listener) {
    return opened_.AddListener(std::move(_listener));
  }

  // Looks at the schedule now and raises the events for what changed (the watch does it on its
  // own; tests call it).
  void Refresh();
  // Starts the agent when something is pending and none runs (at start and at quit).
  void EnsureAgent();

 private:
  static NotificationIntent IntentOf(const ScheduledNotification& _n);
  void Remember(const Schedule& _schedule);
  void AfterChange(bool _pending);
  void StartWatch();
  void StopWatch();

  Options options_;
  ReminderSchedule store_;
  FileLock appLock_;
  std::optional<AutostartEntry> autostart_;
  std::map<int, NotificationStatus> known_;
  std::optional<NotificationIntent> launchIntent_;
  engine::Event<const NotificationIntent&> received_;
  engine::Event<const NotificationIntent&> opened_;
  // Read by the watch's posted work, so nothing runs on a package that is gone.
  std::shared_ptr<LocalNotifications*> self_;
  std::thread watch_;
  int stopFd_ = -1;
};

}  // namespace engine::notify
