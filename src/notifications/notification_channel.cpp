/*
 * Converts slots to names and number texts to slots, with 0 to 7 as the range.
 */
#include "notifications/notification_channel.h"

#include <charconv>

namespace Game::Common::Managers {

std::string ToString(NotificationChannel _channel) {
  const int value = static_cast<int>(_channel);
  if (value >= 1 && value <= 7) return "Day" + std::to_string(value);
  return "None";
}

std::optional<NotificationChannel> ChannelFromNumber(std::string_view _text) {
  int value = 0;
  const auto [end, error] = std::from_chars(_text.data(), _text.data() + _text.size(), value);
  // The end test refuses trailing characters: "3x" gives none although 3 was read. "0" passes and
  // gives None.
  if (error != std::errc() || end != _text.data() + _text.size() || value < 0 || value > 7)
    return std::nullopt;
  return static_cast<NotificationChannel>(value);
}

}  // namespace Game::Common::Managers
