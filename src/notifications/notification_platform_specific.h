#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Game::Common::Managers {

// Length limits that travel with the settings; the scheduler passes texts uncut.
struct TextLimits {
  int titleLimit = 72;
  int subTitleLimit = 72;
  int messageLimit = 72;
};

enum class Importance : int { None = 0, Low = 2, Default = 3, High = 4 };
enum class LockScreenVisibility : int { Secret = -1, Private = 0, Public = 1 };

// The designer's notification settings: texts, icons and the channels' properties.
class NotificationPlatformSpecific {
 public:
  static constexpr const char* ASSET_FILE = "notifications/NotificationPlatformSpecific.json";

  std::string title;
  std::string message;
  // The same texts in Chinese; a reminder bubble comes in the language the app shows.
  std::string titleChinese;
  std::string messageChinese;
  std::uint64_t seconds = 0;
  int defaultMinutes = 1;  // delay from now when the wanted time has passed
  TextLimits androidLimits;
  std::string smallIconID;
  std::string largeIconID;
  bool showTimestamp = true;
  Importance importance = Importance::High;
  bool canBypassDnd = true;
  bool canShowBadge = true;
  bool enableLights = true;
  bool enableVibration = true;
  LockScreenVisibility lockScreenVisibility = LockScreenVisibility::Private;

  // Members missing from the file keep the defaults above.
  static std::optional<NotificationPlatformSpecific> LoadFromFile(const std::string& _path,
                                                                  std::string* _error = nullptr);
  // The shipped settings; a broken file is logged and gives the defaults.
  static std::shared_ptr<const NotificationPlatformSpecific> LoadShipped();
};

}  // namespace Game::Common::Managers
