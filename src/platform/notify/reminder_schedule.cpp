#include "platform/notify/reminder_schedule.h"

#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/notify/file_lock.h"

namespace engine::notify {

namespace {

using nlohmann::json;

constexpr std::int64_t EPOCH_TICKS = 621'355'968'000'000'000LL;
constexpr int FORMAT = 1;

const char* StatusKey(NotificationStatus _status) {
  return _status == NotificationStatus::Delivered ? "delivered" : "scheduled";
}

json ToJsonValue(const ScheduledNotification& _n) {
  json out = {{"id", _n.id},
              {"channel", _n.channel},
              {"title", _n.notification.title},
              {"text", _n.notification.text},
              {"smallIcon", _n.notification.smallIcon},
              {"largeIcon", _n.notification.largeIcon},
              {"fireAt", _n.fireAtMs},
              {"intentData", nullptr},
              {"status", StatusKey(_n.status)},
              {"deliveredAt", _n.deliveredAtMs}};
  if (_n.notification.intentData) out["intentData"] = *_n.notification.intentData;
  return out;
}

ScheduledNotification NotificationFromJson(const json& _j) {
  ScheduledNotification n;
  n.id = _j.at("id").get<int>();
  n.channel = _j.at("channel").get<std::string>();
  n.notification.title = _j.value("title", "");
  n.notification.text = _j.value("text", "");
  n.notification.smallIcon = _j.value("smallIcon", "");
  n.notification.largeIcon = _j.value("largeIcon", "");
  n.fireAtMs = _j.at("fireAt").get<std::int64_t>();
  n.notification.fireTime = FromUnixMilliseconds(n.fireAtMs);
  if (_j.contains("intentData") && _j["intentData"].is_string())
    n.notification.intentData = _j["intentData"].get<std::string>();
  const std::string status = _j.at("status").get<std::string>();
  if (status == "delivered") {
    n.status = NotificationStatus::Delivered;
  } else if (status == "scheduled") {
    n.status = NotificationStatus::Scheduled;
  } else {
    throw std::runtime_error("unknown status \"" + status + "\" of notification " +
                             std::to_string(n.id));
  }
  n.deliveredAtMs = _j.value("deliveredAt", std::int64_t{0});
  return n;
}

std::string TimeSuffix() {
  return DateTime::Now().ToString("yyyyMMddHHmmss");
}

}  // namespace

std::string_view StatusName(NotificationStatus _status) {
  switch (_status) {
    case NotificationStatus::Unavailable:
      return "Unavailable";
    case NotificationStatus::Unknown:
      return "Unknown";
    case NotificationStatus::Scheduled:
      return "Scheduled";
    case NotificationStatus::Delivered:
      return "Delivered";
  }
  return "Unknown";
}

ScheduledNotification* Schedule::Find(int _id) {
  for (auto& n : notifications)
    if (n.id == _id) return &n;
  return nullptr;
}

const ScheduledNotification* Schedule::Find(int _id) const {
  for (const auto& n : notifications)
    if (n.id == _id) return &n;
  return nullptr;
}

const Channel* Schedule::FindChannel(std::string_view _id) const {
  for (const auto& c : channels)
    if (c.id == _id) return &c;
  return nullptr;
}

bool Schedule::HasPending() const {
  return std::any_of(notifications.begin(), notifications.end(),
                     [](const auto& _n) { return _n.status == NotificationStatus::Scheduled; });
}

std::optional<std::int64_t> Schedule::NextFireAtMs() const {
  std::optional<std::int64_t> next;
  for (const auto& n : notifications) {
    if (n.status == NotificationStatus::Scheduled && (!next || n.fireAtMs < *next))
      next = n.fireAtMs;
  }
  return next;
}

void Schedule::Prune(std::int64_t _nowMs, std::int64_t _keepMs) {
  std::erase_if(notifications, [&](const ScheduledNotification& _n) {
    return _n.status == NotificationStatus::Delivered && _n.deliveredAtMs + _keepMs < _nowMs;
  });
}

std::string ToJson(const Schedule& _schedule) {
  json channels = json::array();
  for (const auto& c : _schedule.channels) {
    channels.push_back({{"id", c.id},
                        {"name", c.name},
                        {"description", c.description},
                        {"importance", c.importance},
                        {"canBypassDnd", c.canBypassDnd},
                        {"canShowBadge", c.canShowBadge},
                        {"enableLights", c.enableLights},
                        {"enableVibration", c.enableVibration},
                        {"lockScreenVisibility", c.lockScreenVisibility}});
  }
  json notifications = json::array();
  for (const auto& n : _schedule.notifications) notifications.push_back(ToJsonValue(n));
  // No paths or commands: the agent derives them itself and never runs or deletes what a file
  // names ("launch" and "autostart" of older schedules are ignored).
  json root = {{"format", FORMAT},     {"nextId", _schedule.nextId},
               {"channels", channels}, {"notifications", notifications},
               {"opened", nullptr},    {"openedAt", _schedule.openedAtMs}};
  if (_schedule.opened) root["opened"] = ToJsonValue(*_schedule.opened);
  return root.dump(1, ' ', false, json::error_handler_t::replace) + "\n";
}

std::optional<Schedule> ScheduleFromJson(std::string_view _text, std::string* _error) {
  try {
    const json root = json::parse(_text);
    if (!root.is_object()) throw std::runtime_error("not a JSON object");
    if (root.value("format", 0) != FORMAT)
      throw std::runtime_error("unknown format " + root.value("format", json()).dump());
    Schedule s;
    s.nextId = root.at("nextId").get<int>();
    for (const auto& c : root.at("channels")) {
      Channel channel;
      channel.id = c.at("id").get<std::string>();
      channel.name = c.value("name", "");
      channel.description = c.value("description", "");
      channel.importance = c.value("importance", 4);
      channel.canBypassDnd = c.value("canBypassDnd", true);
      channel.canShowBadge = c.value("canShowBadge", true);
      channel.enableLights = c.value("enableLights", true);
      channel.enableVibration = c.value("enableVibration", true);
      channel.lockScreenVisibility = c.value("lockScreenVisibility", 0);
      s.channels.push_back(std::move(channel));
    }
    for (const auto& n : root.at("notifications")) {
      s.notifications.push_back(NotificationFromJson(n));
      if (s.notifications.back().id >= s.nextId)
        throw std::runtime_error("notification id " + std::to_string(s.notifications.back().id) +
                                 " is not below nextId");
    }
    if (root.contains("opened") && root["opened"].is_object())
      s.opened = NotificationFromJson(root["opened"]);
    s.openedAtMs = root.value("openedAt", std::int64_t{0});
    return s;
  } catch (const std::exception& e) {
    if (_error) *_error = e.what();
    return std::nullopt;
  }
}

std::int64_t UnixMilliseconds(const DateTime& _utc) {
  return (_utc.Ticks() - EPOCH_TICKS) / TimeSpan::TICKS_PER_MILLISECOND;
}

DateTime FromUnixMilliseconds(std::int64_t _milliseconds) {
  return DateTime(EPOCH_TICKS + _milliseconds * TimeSpan::TICKS_PER_MILLISECOND, DateTimeKind::Utc);
}

std::int64_t FireAtMilliseconds(const DateTime& _fireTime) {
  return UnixMilliseconds(_fireTime.Kind() == DateTimeKind::Utc ? _fireTime
                                                                : _fireTime.ToUniversalTime());
}

std::int64_t NowMilliseconds() {
  return UnixMilliseconds(DateTime::UtcNow());
}

ReminderSchedule::ReminderSchedule(std::string _folder) : folder_(std::move(_folder)) {}

std::string ReminderSchedule::FilePath() const {
  return JoinPath(folder_, FILE_NAME);
}

std::optional<Schedule> ReminderSchedule::ReadLocked(std::string* _error) const {
  const std::string path = FilePath();
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 && errno == ENOENT) return Schedule{};
  std::string text;
  std::string why;
  std::optional<Schedule> schedule;
  if (ReadWholeFile(path, text, &why)) schedule = ScheduleFromJson(text, &why);
  if (schedule) return schedule;

  // Keep what cannot be read for the user to look at; a fresh schedule starts beside it.
  const std::string aside = path + ".unreadable-" + TimeSuffix();
  if (std::rename(path.c_str(), aside.c_str()) != 0) {
    const std::string message = "The reminder schedule " + path + " cannot be read (" + why +
                                ") and cannot be moved aside (" + std::strerror(errno) +
                                "); reminders are unavailable";
    Debug::LogError(message);
    if (_error) *_error = message;
    return std::nullopt;
  }
  Debug::LogError("The reminder schedule " + path + " cannot be read (" + why + "); kept as " +
                  aside + ", a new schedule starts empty");
  return Schedule{};
}

std::optional<Schedule> ReminderSchedule::Read(std::string* _error) const {
  if (!EnsureDirectory(folder_)) {
    if (_error) *_error = "cannot create the folder " + folder_;
    return std::nullopt;
  }
  FileLock lock =
      FileLock::Acquire(JoinPath(folder_, LOCK_NAME), FileLock::Mode::Exclusive, _error);
  if (!lock.held()) return std::nullopt;
  return ReadLocked(_error);
}

bool ReminderSchedule::Update(const std::function<bool(Schedule&)>& _change,
                              std::string* _error) const {
  if (!EnsureDirectory(folder_)) {
    if (_error) *_error = "cannot create the folder " + folder_;
    return false;
  }
  FileLock lock =
      FileLock::Acquire(JoinPath(folder_, LOCK_NAME), FileLock::Mode::Exclusive, _error);
  if (!lock.held()) return false;
  std::optional<Schedule> schedule = ReadLocked(_error);
  if (!schedule) return false;
  if (!_change(*schedule)) return true;
  return WriteFileAtomically(FilePath(), ToJson(*schedule), _error);
}

}  // namespace engine::notify
