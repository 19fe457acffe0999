// Runs under a zone east of UTC and one west of it (see CMakeLists.txt): "today" and "tomorrow"
// are the phone's local days, whatever the offset.
#include <gtest/gtest.h>

#include "calendar_fixture.h"
#include "platform/ui/button.h"
#include "platform/ui/date_picker.h"

namespace calendartest {
namespace {

using engine::DateTime;

class CalendarZoneTest : public CalendarScreenTest {
 protected:
  void TapDay(const DateTime& _day) {
    auto* picker = Screen("CalenderUI")
                       ->FindChild("MonthCard/DatePicker")
                       ->GetComponent<engine::ui::DatePicker>();
    picker->SetVisibleDate(_day);
    picker->CellFor(_day)->button()->Press();
    StepFor(0.1);
  }
};

TEST_F(CalendarZoneTest, TodayWithoutARecordOpensTheEditorInTheFirstMinutesOfTheDay) {
  StartAt(DateTime(2026, 12, 23, 0, 20, 0));
  ASSERT_NE(DateTime(2026, 1, 1).LocalUtcOffsetSeconds(), 0) << "run with a TZ away from UTC";
  AddProfile("Me", true);
  BuildScreens();
  OpenCalendar();
  ASSERT_EQ(Today(), DateTime(2026, 12, 23));
  TapDay(Today());
  EXPECT_EQ(Current(), ScreenId::EmotionModify);
}

TEST_F(CalendarZoneTest, TomorrowStaysClosedInTheLastMinutesOfToday) {
  StartAt(DateTime(2026, 12, 22, 23, 40, 0));
  AddProfile("Me", true);
  BuildScreens();
  OpenCalendar();
  ASSERT_EQ(Today(), DateTime(2026, 12, 22));
  TapDay(DateTime(2026, 12, 23));
  EXPECT_EQ(Current(), ScreenId::CalenderUI);
  TapDay(Today());
  EXPECT_EQ(Current(), ScreenId::EmotionModify);
}

}  // namespace
}  // namespace calendartest
