#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "notifications/notification_data.h"
#include "notifications/notification_platform_specific.h"
#include "platform/core/component.h"
#include "platform/core/connection.h"
#include "platform/notify/local_notifications.h"

namespace Game::Common::Managers {

// Schedules, checks and cancels the app's one-shot reminders, one channel per reminder slot.
class NotificationHelper : public engine::Component {
 public:
  static constexpr const char* CHANNEL_DESCRIPTION = "Generic notifications";

  std::shared_ptr<const NotificationPlatformSpecific> androidSpecific;
  std::shared_ptr<const NotificationPlatformSpecific>
      iOSSpecific;  // NOLINT(readability-identifier-naming): the platform's spelling
  // Reminders scheduled and not yet known to be done, by the package's id. Filled again from the
  // package's schedule at start, so checking and cancelling work across restarts.
  std::map<int, NotificationData> notificationsScheduled;

  std::string Title() const;
  std::string Message() const;
  std::uint64_t Seconds() const;

  // The package's id of the scheduled reminder; 0 when scheduling failed before the package gave
  // one; -1 off a platform that schedules; the data's id on one that schedules without channels.
  int SendNotification(NotificationData _notificationData);
  bool IsNotificationKeyExists(int _notifyID) const;
  // Keeps a scheduled reminder, forgets a delivered one, and schedules `_newNotificationData` when
  // the package no longer knows the id.
  void CheckNotificationStatus(int _notifyID, NotificationData _newNotificationData);
  void CancelNotification(int _notifyID);
  // The newest reminder of the table for the slot, or 0 (a slot's id after a restart).
  int ScheduledIdFor(NotificationChannel _channel) const;

 protected:
  void Start() override;
  void OnDestroy() override;
  void OnApplicationQuit() override;

 private:
  engine::notify::LocalNotifications& Package() const;
  void RebuildFromSchedule();
  void EnsureChannel(const NotificationData& _data);
  // NOLINTBEGIN(readability-identifier-naming): the names the log lines carry
  engine::notify::Notification Android_MakeNotification(const NotificationData& _data) const;
  void OnAndroid_NotificationReceived(const engine::notify::NotificationIntent& _intent);
  void Android_LoadFromLastNotifiedNotification(const engine::notify::NotificationIntent& _intent);
  // NOLINTEND(readability-identifier-naming)
  engine::notify::NotificationStatus StatusOf(int _notifyID) const;

  engine::Connection receivedListener_;
  engine::Connection openedListener_;
};

}  // namespace Game::Common::Managers
