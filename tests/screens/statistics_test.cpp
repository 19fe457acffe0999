// The statistics window in a real frame: what it charts for which range, opened from the calendar
// and from the main menu, in both languages.
#include <gtest/gtest.h>

#include "calendar_fixture.h"
#include "platform/ui/button.h"
#include "platform/ui/date_range_picker.h"
#include "screens/statistics/statistics_controller.h"

namespace calendartest {
namespace {

using engine::DateTime;

// Works on the real controller and reads the chart's own data instead of pixels. Press runs one
// step afterwards, so its effects can be checked at once.
class StatisticsTest : public CalendarScreenTest {
 protected:
  Game::UI::StatisticsController* Window() const {
    return Screen("StatisticsUI")->GetComponent<Game::UI::StatisticsController>();
  }
  engine::ui::DateRangePicker* Picker() const { return Window()->datePicker_DateRange.get(); }
  Game::Charts::LineChart* Chart() const { return Window()->lineChart.get(); }
  std::vector<std::string> Days() const { return Chart()->xAxis.data; }
  // Series 0 is the negative half and series 1 the positive one, the reverse of the order in which
  // AddRecord takes them.
  std::vector<float> Values(int _series) const {
    std::vector<float> out;
    for (const auto& d : Chart()->seriesList[static_cast<size_t>(_series)].dataList)
      out.push_back(d.value);
    return out;
  }
  void Press(const std::string& _path) {
    Screen("StatisticsUI")->FindChild(_path)->GetComponent<engine::ui::Button>()->Press();
    Step();
  }
  // Opened this way the window charts the whole record at once. The ASSERT leaves just this
  // helper, so a failed opening is reported but the calling test goes on.
  void FromCalendar() {
    OpenCalendar();
    Screen("CalenderUI")->FindChild("Header/Report")->GetComponent<engine::ui::Button>()->Press();
    Step();
    ASSERT_EQ(Current(), ScreenId::StatisticsUI);
  }
  // Opens the window without properties, so what it shows depends on whether an earlier visit left
  // some behind.
  void FromMenu() {
    frame_->OpenWindow(ScreenId::StatisticsUI);
    Step();
    ASSERT_EQ(Current(), ScreenId::StatisticsUI);
  }
  void Back() {
    Press("Header/Back");
    StepFor(0.2);
  }
};

TEST_F(StatisticsTest, FromTheCalendarTheWholeRecordIsChartedAtOnce) {
  const auto me = AddProfile("Mia", true);
  const auto other = AddProfile("Leo", false);
  AddRecord(me, DateTime(2026, 3, 10), 8, 1);
  // Stored out of date order on purpose: the chart has to sort the days.
  AddRecord(me, DateTime(2026, 3, 3), 6, 2.5f);
  AddRecord(me, DateTime(2026, 3, 20), 4, 7);
  // Earlier than all of Mia's days, so the range would begin on 31 January if other profiles were
  // counted.
  AddRecord(other, DateTime(2026, 2, 1), 1, 1);
  AddRecord(other, DateTime(2026, 3, 12), 9, 9);
  BuildScreens();
  FromCalendar();

  // The range reaches one day beyond the records on each side: the first is on 3 March and the
  // last on the 20th, which gives the 2nd and the 21st.
  EXPECT_EQ(Picker()->FromText(), "2026-03-02");
  EXPECT_EQ(Picker()->ToText(), "2026-03-21");
  ASSERT_TRUE(Window()->IsGraphShown());
  // One point per stored day of the active profile, in date order, days between left out.
  EXPECT_EQ(Days(), (std::vector<std::string>{"3/3", "10/3", "20/3"}));
  EXPECT_EQ(Values(0), (std::vector<float>{2.5f, 1, 7})) << "line1 is the negative half";
  EXPECT_EQ(Values(1), (std::vector<float>{6, 8, 4}));
  EXPECT_EQ(LabelText("Windows/StatisticsUI(Clone)/Body/ChartCard/Profile"), "Mia");

  // Coming back from the main menu the window keeps its properties: it charts again.
  Back();
  frame_->CloseCurrentWindow();
  StepFor(0.2);
  AddRecord(me, DateTime(2026, 3, 25), 5, 5);
  // No properties are passed, yet the chart is there. The range is worked out anew: the record
  // added for the 25th moves the end to the 26th.
  FromMenu();
  ASSERT_TRUE(Window()->IsGraphShown());
  EXPECT_EQ(Days(), (std::vector<std::string>{"3/3", "10/3", "20/3", "25/3"}));
  EXPECT_EQ(Picker()->ToText(), "2026-03-26");
}

TEST_F(StatisticsTest, FromTheMenuItWaitsForDrawAndTheRangeDecides) {
  const auto me = AddProfile("Mia", true);
  // Five days around the new year, with 3 and 4 January left empty, so that a range can cut on
  // either side of the year's end.
  for (const DateTime& day : {DateTime(2025, 12, 30), DateTime(2025, 12, 31), DateTime(2026, 1, 1),
                              DateTime(2026, 1, 2), DateTime(2026, 1, 5)})
    AddRecord(me, day, 5, 5);
  BuildScreens();
  FromMenu();
  EXPECT_FALSE(Window()->IsGraphShown()) << "a fresh start draws nothing";
  Press("Body/Draw");
  EXPECT_FALSE(Window()->IsGraphShown()) << "no range yet";

  struct Case {
    DateTime from, to;
    std::vector<std::string> days;
  };
  const Case cases[] = {
      // Both ends are included, across the new year.
      {DateTime(2025, 12, 31), DateTime(2026, 1, 2), {"31/12", "1/1", "2/1"}},
      {DateTime(2025, 12, 1), DateTime(2026, 1, 31), {"30/12", "31/12", "1/1", "2/1", "5/1"}},
      // A range without records shows the axes and the legend without lines.
      {DateTime(2025, 6, 1), DateTime(2025, 6, 30), {}},
  };
  // Points at the days drawn in the round before and is null in the first. The cases array
  // outlives the loop, so the pointer stays valid.
  const std::vector<std::string>* previous = nullptr;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from.ToString());
    Picker()->SetFromDate(c.from);
    Picker()->SetToDate(c.to);
    Step();
    if (!previous) {
      // In the first round there is no older chart to compare with, so the chart just has to stay
      // hidden. Later rounds must still show the previous days until Draw is pressed.
      EXPECT_FALSE(Window()->IsGraphShown()) << "picking dates does not draw";
    } else {
      EXPECT_EQ(Days(), *previous) << "picking dates does not draw";
    }
    previous = &c.days;
    Press("Body/Draw");
    ASSERT_TRUE(Window()->IsGraphShown());
    EXPECT_EQ(Days(), c.days);
    // Each label needs its point: a series of another length would shift the line against the
    // axis.
    EXPECT_EQ(Values(0).size(), c.days.size());
  }
  EXPECT_TRUE(log_.Contains("Selected FromDate: 2025-06-01\nSelected ToDate: 2025-06-30"));

  // An end cleared hides the chart on the next Draw.
  Picker()->SetToDate(std::nullopt);
  // Both ends are needed for a chart. Without the end date, Draw hides the one from the last case
  // instead of leaving it standing.
  Press("Body/Draw");
  EXPECT_FALSE(Window()->IsGraphShown());
}

// Differs from an empty range in a profile that has records, which still shows the axes. With no
// records at all even a full year's range draws nothing, and the picker opens empty.
TEST_F(StatisticsTest, AProfileWithoutRecordsLeavesTheChartHidden) {
  AddProfile("Mia", true);
  BuildScreens();
  FromCalendar();
  EXPECT_FALSE(Window()->IsGraphShown());
  EXPECT_EQ(Picker()->FromText(), "");
  Picker()->SetFromDate(DateTime(2026, 1, 1));
  Picker()->SetToDate(DateTime(2026, 12, 31));
  Press("Body/Draw");
  EXPECT_FALSE(Window()->IsGraphShown());
  EXPECT_FALSE(Window()->pngButton->interactable()) << "nothing to export";
}

TEST_F(StatisticsTest, TheLegendSpeaksTheLanguageAndSwitchesLinesAndScale) {
  const auto me = AddProfile("Mia", true);
  AddRecord(me, DateTime(2026, 3, 3), 9, 4);
  AddRecord(me, DateTime(2026, 3, 4), 7, 3);
  BuildScreens();
  // The path includes the cloned chart's name, so it finds the label only after the window has
  // built its chart.
  auto legendText = [this](int _i) {
    return LabelText("Windows/StatisticsUI(Clone)/Body/ChartCard/Chart/LineChart(Clone)/legend" +
                     std::to_string(_i) + "/Text");
  };
  FromCalendar();
  EXPECT_EQ(legendText(0), "Negative");
  EXPECT_EQ(legendText(1), "Positive");
  EXPECT_EQ(Chart()->GetMaxValue(), 10);

  // Entry 1 is the positive line. With it off the highest value left is 4, and 4 × 1.3 = 5.2 gives
  // a scale that ends at 5.
  Chart()->legend.dataList[1].button->Press();
  Step();
  EXPECT_EQ(Chart()->GetMaxValue(), 5) << "the negative half alone: 4 × 1.3";
  EXPECT_EQ(Chart()->yScaleTextList.back()->text(), "5");
  // The second press brings the line back, and with its 9 the scale returns to 10.
  Chart()->legend.dataList[1].button->Press();
  Step();
  EXPECT_EQ(Chart()->GetMaxValue(), 10);

  Back();
  frame_->CloseCurrentWindow();
  StepFor(0.2);
  // Switched while the window is closed: the legend and the button have to pick up the new
  // language when it opens again.
  texts_->ToggleTranslation();
  FromCalendar();
  EXPECT_EQ(legendText(0), "消极");
  EXPECT_EQ(legendText(1), "积极");
  EXPECT_EQ(LabelText("Windows/StatisticsUI(Clone)/Body/Draw/Label"), "生成图表");
}

}  // namespace
}  // namespace calendartest
