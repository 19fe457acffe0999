#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/format/date_time.h"

// The local-notification package of the desktop: notifications are kept in a schedule file in the
// private data folder and shown at their time by a small agent process over the desktop's
// notification service, so they arrive whether or not the app is running.
namespace engine::notify {

// What the package knows of a notification by its id.
enum class NotificationStatus { Unavailable = -1, Unknown = 0, Scheduled = 1, Delivered = 2 };
// "Unavailable", "Unknown", "Scheduled" or "Delivered".
std::string_view StatusName(NotificationStatus _status);

// A channel notifications are sent to; its settings travel with every notification of it.
struct Channel {
  std::string id;
  std::string name;
  std::string description;
  int importance = 4;  // none 0, low 2, default 3, high 4
  bool canBypassDnd = true;
  bool canShowBadge = true;
  bool enableLights = true;
  bool enableVibration = true;
  int lockScreenVisibility = 0;  // secret -1, private 0, public 1
};

// A notification's texts in one language.
struct NotificationTexts {
  std::string title;
  std::string text;
  bool operator==(const NotificationTexts&) const = default;
};

// One notification as the sender fills it in.
struct Notification {
  std::string title;
  std::string text;
  std::string smallIcon;
  std::string largeIcon;
  // A local wall time (Local or Unspecified kind) or an instant (Utc kind).
  DateTime fireTime;
  std::optional<std::string> intentData;
  // The texts in other languages, by language tag ("zh"): a bubble is shown in the language the
  // app shows when it comes up, which may have changed since it was scheduled.
  std::map<std::string, NotificationTexts> translations;

  // The texts in the language `_tag`, or title and text when it has none of its own.
  NotificationTexts TextsIn(const std::string& _tag) const;
};

// A notification in the schedule.
struct ScheduledNotification {
  int id = 0;
  std::string channel;  // the id of its channel
  Notification notification;
  std::int64_t fireAtMs = 0;  // the instant it is due, milliseconds since 1970 (UTC)
  NotificationStatus status = NotificationStatus::Scheduled;
  std::int64_t deliveredAtMs = 0;
};

// The whole schedule file.
struct Schedule {
  int nextId = 1;
  std::vector<Channel> channels;
  std::vector<ScheduledNotification> notifications;
  // The notification that was clicked and not yet seen by the app.
  std::optional<ScheduledNotification> opened;
  std::int64_t openedAtMs = 0;

  ScheduledNotification* Find(int _id);
  const ScheduledNotification* Find(int _id) const;
  const Channel* FindChannel(std::string_view _id) const;
  bool HasPending() const;
  // The earliest instant a pending notification is due.
  std::optional<std::int64_t> NextFireAtMs() const;
  // Drops delivered notifications older than `_keepMs` before `_nowMs`.
  void Prune(std::int64_t _nowMs, std::int64_t _keepMs);
};

std::string ToJson(const Schedule& _schedule);
std::optional<Schedule> ScheduleFromJson(std::string_view _text, std::string* _error = nullptr);

// Milliseconds since 1970 (UTC) of an instant, and back (a Utc DateTime).
std::int64_t UnixMilliseconds(const DateTime& _utc);
DateTime FromUnixMilliseconds(std::int64_t _milliseconds);
// The instant of a notification's fire time: a Utc value as it is, any other as local time.
std::int64_t FireAtMilliseconds(const DateTime& _fireTime);
// Now, milliseconds since 1970 (honours the clock override of DateTime::UtcNow).
std::int64_t NowMilliseconds();

// The schedule file in its folder. Every read and change holds a lock on "schedule.lock", so the
// app and the agent never write over each other; the file itself is replaced atomically.
class ReminderSchedule {
 public:
  static constexpr const char* FILE_NAME = "schedule.json";
  static constexpr const char* LOCK_NAME = "schedule.lock";

  explicit ReminderSchedule(std::string _folder);

  const std::string& folder() const { return folder_; }
  std::string FilePath() const;

  // The schedule; an empty one when there is no file yet. A file that cannot be read or decoded is
  // moved aside (logged) and read as empty. None when the folder cannot be used.
  std::optional<Schedule> Read(std::string* _error = nullptr) const;
  // Reads, lets `_change` edit, and writes back when it returns true, all under the lock. False
  // when the folder or the file cannot be used (nothing is written then).
  bool Update(const std::function<bool(Schedule&)>& _change, std::string* _error = nullptr) const;

 private:
  std::optional<Schedule> ReadLocked(std::string* _error) const;

  std::string folder_;
};

}  // namespace engine::notify
