/*
 * Schedules reminders with the notification package and keeps a table of them by the package's id.
 * Start fills the table from the package's schedule and then listens for received and opened
 * notifications, which are only logged. Sending makes sure the slot's channel is registered,
 * builds the notification, hands it over and records the returned id. Checking and cancelling go
 * to the package first and then bring the table in line. Exceptions from sending or cancelling are
 * logged and not passed on, so callers judge by the returned id or the table.
 */
#include "notifications/notification_helper.h"

#include "common/game_logger.h"
#include "common/misc_extension.h"
#include "common/utility.h"
#include "platform/core/log.h"

namespace Game::Common::Managers {

using engine::notify::NotificationIntent;
using engine::notify::NotificationStatus;
using Lumo::Common::GameLogger;
using Lumo::Common::Extensions::MiscExtension;
using Lumo::Common::Utilities::Utility;

namespace {

const char* Flag(bool _value) {
  return _value ? "True" : "False";
}

}  // namespace

// Empty when no settings are attached, as are the message and, as 0, the seconds.
std::string NotificationHelper::Title() const {
  return androidSpecific ? androidSpecific->title : std::string();
}

std::string NotificationHelper::Message() const {
  return androidSpecific ? androidSpecific->message : std::string();
}

std::uint64_t NotificationHelper::Seconds() const {
  return androidSpecific ? androidSpecific->seconds : 0;
}

engine::notify::LocalNotifications& NotificationHelper::Package() const {
  return engine::notify::LocalNotifications::Instance();
}

void NotificationHelper::Start() {
  // Runs before the listeners are connected, so the table already holds the pending reminders when
  // the first event comes in.
  RebuildFromSchedule();
  if (!NotificationData::PlatformSchedules()) return;
  auto& package = Package();
  // The listeners capture this object, so their connections are kept as members for OnDestroy to
  // cut.
  receivedListener_ = package.AddReceivedListener(
      [this](const NotificationIntent& _intent) { OnAndroid_NotificationReceived(_intent); });
  // A click while the app runs reads like the click that opened it.
  openedListener_ = package.AddOpenedListener([this](const NotificationIntent& _intent) {
    Android_LoadFromLastNotifiedNotification(_intent);
  });
  // Holds a value when a notification is on record as last opened; it is logged in the same way as
  // a click in the running app.
  if (const auto& intent = package.GetLastNotificationIntent()) {
    Android_LoadFromLastNotifiedNotification(*intent);
  } else {
    GameLogger::Log(this, "No notifications received.");
  }
  package.EnsureAgent();
}

// Both callbacks hold a bare pointer to this component; left connected, they would run on a
// destroyed object.
void NotificationHelper::OnDestroy() {
  // Safe also when the package is gone already (the app's end).
  receivedListener_.Disconnect();
  openedListener_.Disconnect();
}

// Asks for Current and checks it for null, because the package may already be gone at this point.
void NotificationHelper::OnApplicationQuit() {
  // The agent shows what is still pending once the app is gone.
  if (auto* package = engine::notify::LocalNotifications::Current()) package->EnsureAgent();
}

void NotificationHelper::RebuildFromSchedule() {
  for (const auto& n : Package().ScheduledNotifications()) {
    // Only reminders still waiting belong in the table; others would look pending to
    // ScheduledIdFor.
    if (n.status != NotificationStatus::Scheduled) continue;
    // Channels are registered under the slot's number as text, so "3" reads back as Day3. Any
    // other text counts as None.
    const auto channel = ChannelFromNumber(n.channel).value_or(NotificationChannel::None);
    // The schedule stores UTC milliseconds while triggerDateTime is local wall time, hence the
    // conversion. The kind is then cleared so that the value is a plain wall time.
    const engine::DateTime at = engine::notify::FromUnixMilliseconds(n.fireAtMs).ToLocalTime();
    // Zero seconds makes the date decide the fire time should this data be sent again.
    NotificationData data(n.notification.title, n.notification.text, 0,
                          engine::DateTime::SpecifyKind(at, engine::DateTimeKind::Unspecified),
                          channel, n.notification.intentData.value_or(""));
    // An entry already present under this id is kept.
    notificationsScheduled.try_emplace(n.id, std::move(data));
  }
}

// Takes the data by value and files a copy of it under the id the package returns. That id, not
// the slot number in the data, is what the check and cancel calls expect.
int NotificationHelper::SendNotification(NotificationData _notificationData) {
  GameLogger::Log(this, "NotificationHelper-SendNotification-IsMobilePlatform: " +
                            std::string(Flag(_notificationData.isMobilePlatform)) +
                            "   IsAndroid: " + Flag(_notificationData.isAndroid) +
                            "   NotificationTitle: " + _notificationData.title +
                            "   NotificationMessage: " + _notificationData.message);
  if (!_notificationData.isMobilePlatform) return -1;
  if (!_notificationData.isAndroid) return _notificationData.id;

  int id = 0;
  try {
    // Must come before the send, which fails for a channel that is not registered.
    EnsureChannel(_notificationData);
    GameLogger::Log(this, "Android_ShowNotifications going to send: ");
    const engine::notify::Notification notification = Android_MakeNotification(_notificationData);
    id = Package().SendNotification(notification, std::to_string(_notificationData.id));
    // Overwrites an older entry if the package hands out the same id again, so the table describes
    // the latest reminder.
    notificationsScheduled.insert_or_assign(id, _notificationData);
    GameLogger::Log(this, "Android_ShowNotifications sent and added to dictionary: ");
  } catch (const std::exception& e) {
    GameLogger::LogError(this, "Android_ShowNotifications-Message: " + std::string(e.what()) +
                                   "   Stack:\n" + engine::StackTrace());
  }
  // Still 0 if the failure came before the package answered; a failure after that returns the real
  // id.
  return id;
}

// Looks at the table only. A delivered reminder therefore still counts until
// CheckNotificationStatus or CancelNotification removes it.
bool NotificationHelper::IsNotificationKeyExists(int _notifyID) const {
  return notificationsScheduled.contains(_notifyID);
}

NotificationStatus NotificationHelper::StatusOf(int _notifyID) const {
  return Package().CheckScheduledNotificationStatus(_notifyID);
}

void NotificationHelper::CheckNotificationStatus(int _notifyID,
                                                 NotificationData _newNotificationData) {
  GameLogger::Log(this, "Android_CheckNotificationStatus: " +
                            std::string(engine::notify::StatusName(StatusOf(_notifyID))));
  try {
    if (StatusOf(_notifyID) == NotificationStatus::Scheduled) return;
    // A delivered reminder is removed from both places and not replaced; the new data is used only
    // for an unknown id.
    if (StatusOf(_notifyID) == NotificationStatus::Delivered) {
      Package().CancelNotification(_notifyID);
      notificationsScheduled.erase(_notifyID);
      return;
    }
    if (StatusOf(_notifyID) == NotificationStatus::Unknown) {
      // The old id is dropped first, since the replacement may be filed under a different one.
      notificationsScheduled.erase(_notifyID);
      // The channel may not exist yet on this schedule (a new data folder); sending to a missing
      // one would fail.
      EnsureChannel(_newNotificationData);
      const int id = Package().SendNotification(Android_MakeNotification(_newNotificationData),
                                                std::to_string(_newNotificationData.id));
      // The new id is not returned to the caller; ScheduledIdFor finds it by the slot.
      notificationsScheduled.try_emplace(id, std::move(_newNotificationData));
    }
  } catch (const std::exception& e) {
    GameLogger::LogError(this, "Android_CheckNotificationStatus-Message: " + std::string(e.what()));
  }
}

void NotificationHelper::CancelNotification(int _notifyID) {
  GameLogger::Log(this, "Android_CancelNotification: " +
                            std::string(engine::notify::StatusName(StatusOf(_notifyID))));
  try {
    Package().CancelNotification(_notifyID);
  } catch (const std::exception& e) {
    GameLogger::LogError(this, "Android_CancelNotification-Message: " + std::string(e.what()));
  }
  // Stands outside the try block, so the entry goes even when the package could not cancel.
  notificationsScheduled.erase(_notifyID);
}

// Takes the highest id as the newest, which relies on the package giving out rising ids: with 4
// and 9 both filed for Day2 the result is 9.
int NotificationHelper::ScheduledIdFor(NotificationChannel _channel) const {
  int newest = 0;
  for (const auto& [id, data] : notificationsScheduled)
    if (data.channel == _channel && id > newest) newest = id;
  return newest;
}

// The id is the slot's number as text, the same text the send calls pass as their channel: Day3 is
// registered as "3" with the name "Day3".
void NotificationHelper::EnsureChannel(const NotificationData& _data) {
  const std::string id = std::to_string(_data.id);
  auto& package = Package();
  // A channel that exists is left as it is, so changed settings reach only channels registered
  // afterwards.
  for (const auto& channel : package.GetNotificationChannels())
    if (channel.id == id) return;
  // Registered under the id notifications are sent to, named after the slot.
  engine::notify::Channel channel;
  channel.id = id;
  channel.name = Game::Common::Managers::ToString(_data.channel);
  channel.description = CHANNEL_DESCRIPTION;
  // Without settings the channel keeps the package's own defaults.
  if (androidSpecific) {
    channel.importance = static_cast<int>(androidSpecific->importance);
    channel.canBypassDnd = androidSpecific->canBypassDnd;
    channel.canShowBadge = androidSpecific->canShowBadge;
    channel.enableLights = androidSpecific->enableLights;
    channel.enableVibration = androidSpecific->enableVibration;
    channel.lockScreenVisibility = static_cast<int>(androidSpecific->lockScreenVisibility);
  }
  package.RegisterNotificationChannel(channel);
}

// Picks the fire time in three steps: a positive number of seconds wins over the date, a date that
// is not in the future is replaced, and otherwise the date is used as given.
engine::notify::Notification NotificationHelper::Android_MakeNotification(
    const NotificationData& _data) const {
  engine::DateTime fireTime;
  if (_data.triggerInSeconds > 0) {
    // Counted from the moment of this call: 90 seconds at 09:00:00 fires at 09:01:30, whatever the
    // date says.
    fireTime = engine::DateTime::Now().AddSeconds(static_cast<double>(_data.triggerInSeconds));
  } else if (Utility::DateIsNotInFuture(_data.triggerDateTime)) {
    // A date already reached is moved to shortly after now. Without settings that is one minute,
    // so a reminder for 09:00 made at 09:05 fires at 09:06.
    fireTime =
        engine::DateTime::Now().AddMinutes(androidSpecific ? androidSpecific->defaultMinutes : 1);
  } else {
    fireTime = _data.triggerDateTime;
  }
  GameLogger::Log(this, "Android_MakeNotification FireTime: " + fireTime.ToString() +
                            "   Minutes: " + std::to_string(fireTime.Minute()) +
                            "   Seconds: " + std::to_string(fireTime.Second()));
  engine::notify::Notification notification;
  notification.title = _data.title;
  notification.text = _data.message;
  if (androidSpecific) {
    notification.smallIcon = androidSpecific->smallIconID;
    notification.largeIcon = androidSpecific->largeIconID;
    // The designer's reminder goes with its Chinese texts, so that the bubble can come in the
    // language shown at its time.
    if (_data.title == androidSpecific->title && _data.message == androidSpecific->message &&
        !androidSpecific->titleChinese.empty())
      notification.translations["zh"] = {androidSpecific->titleChinese,
                                         androidSpecific->messageChinese};
  }
  notification.fireTime = fireTime;
  // Empty custom data is left out, and RebuildFromSchedule turns the absent value back into an
  // empty text.
  if (!_data.customData.empty()) notification.intentData = _data.customData;
  GameLogger::Log(this, "Android_MakeNotification made: ");
  return notification;
}

// Writes a log line and nothing else; the table entry of the received reminder stays.
void NotificationHelper::OnAndroid_NotificationReceived(const NotificationIntent& _intent) {
  const std::string id = std::to_string(_intent.id);
  const std::string fireTime = _intent.notification.fireTime.ToString();
  const std::string intentData = _intent.notification.intentData.value_or("");
  GameLogger::Log(this, MiscExtension::ConcatenateString(
                            this, "OnAndroid_NotificationReceived: ", id,
                            "\n Notification received-Title: ", _intent.notification.title,
                            "\n Body: ", _intent.notification.text, "\n FireTime: ", fireTime,
                            "\n LargeIcon: ", _intent.notification.largeIcon,
                            "\n Channel: ", _intent.channel, "\n IntentData: ", intentData));
}

// Serves both the click that opened the app and clicks while it runs. It only logs, so neither the
// table nor the package changes.
void NotificationHelper::Android_LoadFromLastNotifiedNotification(
    const NotificationIntent& _intent) {
  GameLogger::Log(this, "Android_LoadFromLastNotifiedNotification: " +
                            std::string("\n - Notification received: ") +
                            std::to_string(_intent.id) + "\n - .Channel: " + _intent.channel +
                            "\n - .Title: " + _intent.notification.title +
                            "\n - .Body: " + _intent.notification.text +
                            "\n - .SmallIcon: " + _intent.notification.smallIcon +
                            "\n - .LargeIcon: " + _intent.notification.largeIcon +
                            "\n - .Data: " + _intent.notification.intentData.value_or(""));
}

}  // namespace Game::Common::Managers
