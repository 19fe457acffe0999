/*
 * Keeps the reminder schedule as one JSON file that the app and the agent both read and change.
 * Read and Update take the folder's lock and go through ReadLocked, which turns the text into a
 * Schedule with ScheduleFromJson; Update then hands it to a callback and replaces the file with
 * the output of ToJson. Parsing is strict and all or nothing: one bad member refuses the whole
 * text, and ReadLocked then moves the file aside and starts empty. Instants are stored as UTC
 * milliseconds since 1970, and the conversions to and from DateTime are here too.
 */
#include "platform/notify/reminder_schedule.h"

#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <stdexcept>

#include "platform/core/application.h"
#include "platform/core/file_system.h"
#include "platform/core/json_check.h"
#include "platform/core/log.h"
#include "platform/notify/file_lock.h"

namespace engine::notify {

namespace {

using nlohmann::json;

// The ticks of 1970-01-01, counted from 0001-01-01. It matches MIN_MS below: 62,135,596,800,000 ms
// at 10,000 ticks each.
constexpr std::int64_t EPOCH_TICKS = 621'355'968'000'000'000LL;
// ToJson writes this and ScheduleFromJson accepts no other value, so raising it without reading
// the old format too would set every existing schedule aside as unreadable.
constexpr int FORMAT = 1;

// These words must match the ones NotificationFromJson accepts. Unavailable and Unknown are
// answers to a status question, not stored states; either would be written as \"scheduled\".
const char* StatusKey(NotificationStatus _status) {
  return _status == NotificationStatus::Delivered ? "delivered" : "scheduled";
}

// fireTime is not written, because reading rebuilds it from fireAt. A member added here needs its
// counterpart in NotificationFromJson, with a default there if files already saved are to stay
// readable.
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
  // Null means no data at all, so an intentData that is present but empty keeps its difference
  // through a save and a read.
  if (_n.notification.intentData) out["intentData"] = *_n.notification.intentData;
  if (!_n.notification.translations.empty()) {
    json translations = json::object();
    for (const auto& [tag, texts] : _n.notification.translations)
      translations[tag] = {{"title", texts.title}, {"text", texts.text}};
    out["translations"] = std::move(translations);
  }
  return out;
}

// The instants a DateTime can hold, in milliseconds since 1970: 0001-01-01 to 9999-12-31.
constexpr std::int64_t MIN_MS = -62'135'596'800'000LL;
constexpr std::int64_t MAX_MS = 253'402'300'799'999LL;

// The exception ends in ScheduleFromJson, which turns it into its error text. Being noreturn, it
// lets the readers below use the iterator after a failed check without an else.
[[noreturn]] void Refuse(const std::string& _what) {
  throw std::runtime_error(_what);
}

// A member read as written or refused: a whole number within its range (no fraction, nothing
// rounded or wrapped), a text, a truth value, a list. `_where` names the object in messages.
std::int64_t WholeNumber(const json& _object, const char* _where, const char* _key,
                         std::int64_t _min, std::int64_t _max,
                         std::optional<std::int64_t> _absent = std::nullopt) {
  const auto it = _object.find(_key);
  if (it == _object.end()) {
    // The default is returned without a range check, so it must be a value the caller can use.
    if (_absent) return *_absent;
    Refuse(std::string(_where) + " has no " + _key);
  }
  const std::string name = std::string(_where) + "." + _key;
  // A number written with a fraction or exponent is held as floating point and refused, even 3.0.
  if (!it->is_number_integer()) Refuse(name + " is not a whole number: " + it->dump());
  // Compared as unsigned before the conversion: 9223372036854775808 would turn negative as int64,
  // and could then pass where _min is negative. _max itself must not be negative, or the cast
  // would make it huge.
  if (it->is_number_unsigned() && it->get<std::uint64_t>() > std::uint64_t(_max))
    Refuse(name + " is out of range: " + it->dump());
  const std::int64_t value = it->get<std::int64_t>();
  if (value < _min || value > _max) Refuse(name + " is out of range: " + it->dump());
  return value;
}

// _required decides about a missing member only; one that is there but null or a number is refused
// either way.
std::string Text(const json& _object, const char* _where, const char* _key, bool _required) {
  const auto it = _object.find(_key);
  if (it == _object.end()) {
    if (!_required) return {};
    Refuse(std::string(_where) + " has no " + _key);
  }
  if (!it->is_string()) Refuse(std::string(_where) + "." + _key + " is not a text");
  return it->get<std::string>();
}

bool Truth(const json& _object, const char* _where, const char* _key, bool _absent) {
  const auto it = _object.find(_key);
  if (it == _object.end()) return _absent;
  if (!it->is_boolean()) Refuse(std::string(_where) + "." + _key + " is not true or false");
  return it->get<bool>();
}

// The reference points into the parsed document, so it is good only while the caller keeps that
// document.
const json& List(const json& _object, const char* _key) {
  const auto it = _object.find(_key);
  if (it == _object.end()) Refuse(std::string("the schedule has no ") + _key);
  if (!it->is_array()) Refuse(std::string("the schedule's ") + _key + " is not a list");
  return *it;
}

ScheduledNotification NotificationFromJson(const json& _j, const char* _where) {
  if (!_j.is_object()) Refuse(std::string(_where) + " is not an object");
  ScheduledNotification n;
  // The upper bound is the largest int, so the cast cannot change the value: 2147483648 is
  // refused, not wrapped to a negative id.
  n.id = static_cast<int>(WholeNumber(_j, _where, "id", 1, std::numeric_limits<int>::max()));
  n.channel = Text(_j, _where, "channel", true);
  n.notification.title = Text(_j, _where, "title", false);
  n.notification.text = Text(_j, _where, "text", false);
  n.notification.smallIcon = Text(_j, _where, "smallIcon", false);
  n.notification.largeIcon = Text(_j, _where, "largeIcon", false);
  n.fireAtMs = WholeNumber(_j, _where, "fireAt", MIN_MS, MAX_MS);
  // Comes back marked as UTC, whatever kind of time the notification was first scheduled with; the
  // instant is the same to the millisecond.
  n.notification.fireTime = FromUnixMilliseconds(n.fireAtMs);
  if (const auto it = _j.find("intentData"); it != _j.end() && !it->is_null()) {
    if (!it->is_string()) Refuse(std::string(_where) + ".intentData is not a text");
    n.notification.intentData = it->get<std::string>();
  }
  if (const auto it = _j.find("translations"); it != _j.end()) {
    if (!it->is_object()) Refuse(std::string(_where) + ".translations is not an object");
    for (const auto& [tag, texts] : it->items()) {
      // Kept in a named string because the calls below take its c_str().
      const std::string where = std::string(_where) + ".translations." + tag;
      if (!texts.is_object()) Refuse(where + " is not an object");
      n.notification.translations[tag] = {Text(texts, where.c_str(), "title", false),
                                          Text(texts, where.c_str(), "text", false)};
    }
  }
  const std::string status = Text(_j, _where, "status", true);
  if (status == "delivered") {
    n.status = NotificationStatus::Delivered;
  } else if (status == "scheduled") {
    n.status = NotificationStatus::Scheduled;
  } else {
    Refuse("unknown status \"" + status + "\" of notification " + std::to_string(n.id));
  }
  n.deliveredAtMs = WholeNumber(_j, _where, "deliveredAt", MIN_MS, MAX_MS, 0);
  return n;
}

}  // namespace

// The tag must match exactly: a translation under \"zh\" is not found for \"zh-TW\". A translation
// is used whole, so an empty title in it stays empty and is not filled from the notification's
// own.
NotificationTexts Notification::TextsIn(const std::string& _tag) const {
  if (const auto it = translations.find(_tag); it != translations.end()) return it->second;
  return {title, text};
}

namespace {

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

// The pointer goes into the vector, so adding, erasing or pruning notifications makes it invalid.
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

// An overdue notification still counts as pending until it is marked Delivered.
bool Schedule::HasPending() const {
  return std::any_of(notifications.begin(), notifications.end(),
                     [](const auto& _n) { return _n.status == NotificationStatus::Scheduled; });
}

// The result may lie in the past, which is how the agent sees that something is due. With one
// delivered at 1000 and two scheduled for 5000 and 3000, it is 3000.
std::optional<std::int64_t> Schedule::NextFireAtMs() const {
  std::optional<std::int64_t> next;
  for (const auto& n : notifications) {
    if (n.status == NotificationStatus::Scheduled && (!next || n.fireAtMs < *next))
      next = n.fireAtMs;
  }
  return next;
}

// Works on this copy alone, so the caller has to save it. Scheduled entries stay however old they
// are. With _keepMs 100, one delivered at 50 is still kept at 150 and dropped at 151.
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
  // With the replace handler, bytes that are not valid UTF-8 become the replacement character. The
  // default handler would throw, and one bad title would stop the whole schedule from being saved.
  return root.dump(1, ' ', false, json::error_handler_t::replace) + "\n";
}

std::optional<Schedule> ScheduleFromJson(std::string_view _text, std::string* _error) {
  try {
    std::string why;
    if (!CheckJsonText(_text, &why)) Refuse(why);
    const json root = json::parse(_text);
    if (!root.is_object()) Refuse("not a JSON object");
    // The type is checked before the value because a JSON 1.0 compares equal to 1 and would
    // otherwise pass.
    if (const auto format = root.find("format");
        format == root.end() || !format->is_number_integer() || *format != FORMAT)
      Refuse("unknown format " + (format == root.end() ? std::string("(none)") : format->dump()));
    Schedule s;
    // The highest id is never handed out, so the next one always fits.
    s.nextId = static_cast<int>(
        WholeNumber(root, "the schedule", "nextId", 1, std::numeric_limits<int>::max()));
    for (const auto& c : List(root, "channels")) {
      if (!c.is_object()) Refuse("a channel is not an object");
      Channel channel;
      channel.id = Text(c, "a channel", "id", true);
      channel.name = Text(c, "a channel", "name", false);
      channel.description = Text(c, "a channel", "description", false);
      // A missing importance becomes 4, while one outside 0 to 5 is refused and not clamped.
      channel.importance = static_cast<int>(WholeNumber(c, "a channel", "importance", 0, 5, 4));
      channel.canBypassDnd = Truth(c, "a channel", "canBypassDnd", true);
      channel.canShowBadge = Truth(c, "a channel", "canShowBadge", true);
      channel.enableLights = Truth(c, "a channel", "enableLights", true);
      channel.enableVibration = Truth(c, "a channel", "enableVibration", true);
      channel.lockScreenVisibility =
          static_cast<int>(WholeNumber(c, "a channel", "lockScreenVisibility", -1, 1, 0));
      // FindChannel returns the first match, so a second channel with the same id could never be
      // reached.
      if (s.FindChannel(channel.id)) Refuse("channel " + channel.id + " is listed twice");
      s.channels.push_back(std::move(channel));
    }
    for (const auto& n : List(root, "notifications")) {
      ScheduledNotification read = NotificationFromJson(n, "a notification");
      // New ids are taken from nextId, so a stored id at or above it could be handed out again.
      // With nextId 8, the ids 1 to 7 are accepted.
      if (read.id >= s.nextId)
        Refuse("notification id " + std::to_string(read.id) + " is not below nextId");
      if (s.Find(read.id))
        Refuse("notification id " + std::to_string(read.id) + " is listed twice");
      s.notifications.push_back(std::move(read));
    }
    // Not compared with the list or with nextId: the clicked notification is a copy of its own and
    // may have been cancelled or pruned since.
    if (const auto opened = root.find("opened"); opened != root.end() && !opened->is_null())
      s.opened = NotificationFromJson(*opened, "the opened notification");
    s.openedAtMs = WholeNumber(root, "the schedule", "openedAt", MIN_MS, MAX_MS, 0);
    return s;
  } catch (const std::exception& e) {
    // Catches the parser's own exceptions as well as those from Refuse, so bad text reaches the
    // caller as a message and no half-read schedule gets out.
    if (_error) *_error = e.what();
    return std::nullopt;
  }
}

// Expects UTC and does not check the kind; FireAtMilliseconds converts first. The division drops
// parts of a millisecond towards zero, so 15,000 ticks after 1970 give 1 and 15,000 before give
// -1.
std::int64_t UnixMilliseconds(const DateTime& _utc) {
  return (_utc.Ticks() - EPOCH_TICKS) / TimeSpan::TICKS_PER_MILLISECOND;
}

// The argument must lie within MIN_MS to MAX_MS, which NotificationFromJson makes sure of for
// stored times; beyond that the ticks leave the range of a DateTime.
DateTime FromUnixMilliseconds(std::int64_t _milliseconds) {
  return DateTime(EPOCH_TICKS + _milliseconds * TimeSpan::TICKS_PER_MILLISECOND, DateTimeKind::Utc);
}

// A time not marked as UTC is taken through ToUniversalTime: 09:00 local in a zone two hours ahead
// of UTC is stored as 07:00 UTC.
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

// The caller must hold the schedule's lock. Although const, this changes the folder: it deletes
// leftover temporary files and may rename the schedule, and either would disturb a save running at
// the same time.
std::optional<Schedule> ReminderSchedule::ReadLocked(std::string* _error) const {
  const std::string path = FilePath();
  // Every save holds the lock too: what starts like a save's temporary file was left by one cut
  // short.
  RemoveTemporaryFiles(path);
  struct stat info {};
  // Only a file that does not exist counts as a first start. Any other stat failure goes on to the
  // read, so its reason gets reported.
  if (::stat(path.c_str(), &info) != 0 && errno == ENOENT) return Schedule{};
  std::string text;
  std::string why;
  std::optional<Schedule> schedule;
  if (ReadWholeFile(path, text, &why)) schedule = ScheduleFromJson(text, &why);
  if (schedule) return schedule;

  // Keep what cannot be read for the user to look at; a fresh schedule starts beside it.
  const std::string aside = path + ".unreadable-" + TimeSuffix();
  // If the file cannot be moved, nothing is returned, and Update stops before it would write an
  // empty schedule over the user's data.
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
  // Exclusive even for reading, because ReadLocked may delete and rename files. The lock ends with
  // this call, so the result may be out of date at once; changes belong in Update, not in a Read
  // followed by a write.
  FileLock lock =
      FileLock::Acquire(JoinPath(folder_, LOCK_NAME), FileLock::Mode::Exclusive, _error);
  if (!lock.held()) return std::nullopt;
  return ReadLocked(_error);
}

// Reads, changes and writes under one lock, so changes by the app and the agent cannot overwrite
// each other. The callback must not call Read or Update on the same folder, as they ask for the
// lock held here.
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
  // A declined change counts as success: the file stays untouched and edits made to the copy are
  // dropped. A caller who must know which happened notes it in the callback.
  if (!_change(*schedule)) return true;
  return WriteFileAtomically(FilePath(), ToJson(*schedule), _error);
}

}  // namespace engine::notify
