// Runs under a zone east of UTC and one west of it (see CMakeLists.txt): a slot's reminder is at
// the local wall time, whatever the offset.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "settings_fixture.h"

namespace settingstest {
namespace {

using engine::DateTime;

TEST_F(SettingsScreenTest, DayThreeAtHalfPastEightChosenMondayNightRemindsOnThursdayMorning) {
  ASSERT_NE(DateTime(2026, 1, 1).LocalUtcOffsetSeconds(), 0) << "run with a TZ away from UTC";
  StartAt(DateTime(2026, 3, 16, 22, 0, 0));  // Monday 22:00
  const std::uint64_t me = AddProfile("Me", true);
  BuildScreens();
  OpenSettings();

  TapSwitch(3);
  ChooseTime(3, "8:30 AM");

  EXPECT_TRUE(TimeShown(3));
  EXPECT_EQ(NextText(3), "Thu, Mar 19, 2026 08:30 AM");
  const auto slot = state_->GetNotifierData("Day3");
  ASSERT_TRUE(slot);
  EXPECT_EQ(slot->Hours(), 8);
  EXPECT_EQ(slot->Minutes(), 30);
  EXPECT_EQ(slot->ProfileID(), me);

  // The 8 PM reminder the switch set went first; one reminder remains, at 08:30 local time.
  EXPECT_TRUE(
      Logged("TimeEntry-SendNotification-Day3-Cancel old one and send on: 3/19/2026 "
             "8:30:00 AM"));
  const auto stored = Stored();
  ASSERT_EQ(stored.notifications.size(), 1u);
  EXPECT_EQ(stored.notifications[0].channel, "3");
  const std::map<std::string, std::int64_t> utc = {
      {"Asia/Shanghai", 1773880200000},     // 2026-03-19 00:30 UTC
      {"America/New_York", 1773923400000},  // 2026-03-19 12:30 UTC (daylight time)
  };
  ASSERT_TRUE(utc.contains(std::getenv("TZ")));
  EXPECT_EQ(stored.notifications[0].fireAtMs, utc.at(std::getenv("TZ")));
}

}  // namespace
}  // namespace settingstest
