#pragma once

#include <cstdint>
#include <string>

#include "notifications/notification_channel.h"
#include "platform/format/date_time.h"

namespace Game::Common::Managers {

// One reminder request for NotificationHelper.
class NotificationData {
 public:
  // True where the platform schedules local notifications (phones, and this desktop through its
  // schedule file and reminder agent).
  bool isMobilePlatform = false;
  // True where scheduling goes through notification channels (the branch that runs here).
  bool isAndroid = false;
  std::int32_t id = 0;  // the channel's number
  std::string title;
  std::string message;
  std::uint64_t triggerInSeconds = 0;  // 0: triggerDateTime is used
  engine::DateTime triggerDateTime;    // local wall time
  NotificationChannel channel = NotificationChannel::None;
  std::string customData;  // a JSON text or empty

  NotificationData(std::string _title, std::string _message, std::uint64_t _triggerInSeconds,
                   engine::DateTime _trigerDateTime, NotificationChannel _channel,
                   std::string _customData);

  // Whether this platform schedules local notifications through channels.
  static bool PlatformSchedules();
};

}  // namespace Game::Common::Managers
