#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Game::Common::Managers {

// A reminder slot: DayN fires N days after the day it is set.
enum class NotificationChannel : int {
  None = 0,
  Day1 = 1,
  Day2 = 2,
  Day3 = 3,
  Day4 = 4,
  Day5 = 5,
  Day6 = 6,
  Day7 = 7,
};

// The member's name: "None", "Day1" ... "Day7".
std::string ToString(NotificationChannel _channel);
// The channel whose number is written in `_text` ("1" ... "7"), or none.
std::optional<NotificationChannel> ChannelFromNumber(std::string_view _text);

}  // namespace Game::Common::Managers
