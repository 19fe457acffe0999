#pragma once

#include <cstdint>
#include <string>

namespace Game::UI {

// A moment (milliseconds since the epoch) as the device's clock reads it, the way the app writes
// a date with its time: "Wed, Mar 18, 2026 08:00 PM" as the reminders show it, "2026年3月18日
// 周三 20:00" in Chinese.
std::string LocalTimeText(std::uint64_t _millisecondsSinceEpoch, bool _chinese);

}  // namespace Game::UI
