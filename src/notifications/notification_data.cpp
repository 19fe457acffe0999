#include "notifications/notification_data.h"

namespace Game::Common::Managers {

NotificationData::NotificationData(std::string _title, std::string _message,
                                   std::uint64_t _triggerInSeconds,
                                   engine::DateTime _trigerDateTime, NotificationChannel _channel,
                                   std::string _customData)
    : isMobilePlatform(PlatformSchedules()),
      isAndroid(PlatformSchedules()),
      id(static_cast<std::int32_t>(_channel)),
      title(std::move(_title)),
      message(std::move(_message)),
      triggerInSeconds(_triggerInSeconds),
      triggerDateTime(_trigerDateTime),
      channel(_channel),
      customData(std::move(_customData)) {}

bool NotificationData::PlatformSchedules() {
  // The desktop keeps a schedule of its own and shows it through the reminder agent.
  return true;
}

}  // namespace Game::Common::Managers
