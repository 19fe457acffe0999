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

// Tests store profiles and records first, then call BuildScreens, then enter with FromCalendar or
// FromMenu, and from there set the picker, press Body/Draw and read the chart. The accessors look
// the window up again on every call, so nothing here holds a pointer across a close and a
// reopening.
class StatisticsTest : public CalendarScreenTest {
 protected:
  // The result of Screen is dereferenced unchecked, so this and the accessors built on it need
  // BuildScreens to have run.
  Game::UI::StatisticsController* Window() const {
    return Screen("StatisticsUI")->GetComponent<Game::UI::StatisticsController>();
  }
  engine::ui::DateRangePicker* Picker() const { return Window()->datePicker_DateRange.get(); }
  Game::Charts::LineChart* Chart() const { return Window()->lineChart.get(); }
  std::vector<std::string> Days() const { return Chart()->xAxis.data; }
  // Series 0 is the negative half and series 1 the positive one, in the same day order as Days().
  // The index is not checked against the list.
  std::vector<float> Values(int _series) const {
    std::vector<float> out;
    for (const auto& d : Chart()->seriesList[static_cast<size_t>(_series)].dataList)
      out.push_back(d.value);
    return out;
  }
  // The path starts below the window root, unlike the paths given to LabelText, which start at
  // "Windows/". The frame run after the press lets the tests read its effect at once.
  void Press(const std::string& _path) {
    Screen("StatisticsUI")->FindChild(_path)->GetComponent<engine::ui::Button>()->Press();
    Step();
  }
  // Leaves the calendar open underneath, so a test that wants to start over needs Back and then
  // CloseCurrentWindow. A failed ASSERT here returns from this helper alone; the calling test runs
  // on.
  void FromCalendar() {
    OpenCalendar();
    Screen("CalenderUI")->FindChild("Header/Report")->GetComponent<engine::ui::Button>()->Press();
    Step();
    ASSERT_EQ(Current(), ScreenId::StatisticsUI);
  }
  // Opens the window straight through the frame, with no calendar beneath it and no report asked
  // for, so a single Back is enough to leave it.
  void FromMenu() {
    frame_->OpenWindow(ScreenId::StatisticsUI);
    Step();
    ASSERT_EQ(Current(), ScreenId::StatisticsUI);
  }
  void Back() {
    Press("Header/Back");
    StepFor(0.2);
  }
  // What the card says while it holds no chart; "<hidden>" while the chart stands there instead.
  std::string Hint() const {
    const auto* hint = Screen("StatisticsUI")->FindChild("Body/ChartCard/Chart/Hint");
    // The hint sits inside the Chart object, so activeInHierarchy also counts it as hidden when a
    // parent is switched off. A missing object reads the same as an inactive one.
    if (!hint || !hint->activeInHierarchy()) return "<hidden>";
    return LabelText("Windows/StatisticsUI(Clone)/Body/ChartCard/Chart/Hint");
  }
  // The note over the plot while both lines are off; "<hidden>" while none is shown.
  std::string LinesOff() const {
    const auto* note = Screen("StatisticsUI")->FindChild("Body/ChartCard/LinesOff");
    if (!note || !note->activeInHierarchy()) return "<hidden>";
    return LabelText("Windows/StatisticsUI(Clone)/Body/ChartCard/LinesOff/Text");
  }
  // The text service can only toggle, so the current language is compared first; asking twice for
  // the same language changes nothing.
  void SetLanguage(bool _chinese) {
    if ((texts_->CurrentLanguage() == Game::Model::Metadata::Translations::Chinese) != _chinese)
      texts_->ToggleTranslation();
  }
};

// Mia's days are stored out of order and Leo has days both before and among hers, so a missing
// sort or a missing profile filter would show in the results.
TEST_F(StatisticsTest, FromTheCalendarTheWholeRecordIsChartedAtOnce) {
  const auto me = AddProfile("Mia", true);
  const auto other = AddProfile("Leo", false);
  AddRecord(me, DateTime(2026, 3, 10), 8, 1);
  AddRecord(me, DateTime(2026, 3, 3), 6, 2.5f);
  AddRecord(me, DateTime(2026, 3, 20), 4, 7);
  AddRecord(other, DateTime(2026, 2, 1), 1, 1);
  AddRecord(other, DateTime(2026, 3, 12), 9, 9);
  BuildScreens();
  FromCalendar();

  // The range is one day wider than the records at both ends: 3 March less one day, 20 March plus
  // one. Leo's 1 February would have moved From to 2026-01-31.
  EXPECT_EQ(Picker()->FromText(), "2026-03-02");
  EXPECT_EQ(Picker()->ToText(), "2026-03-21");
  ASSERT_TRUE(Window()->IsGraphShown());
  // One point per stored day of the active profile, in date order, days between left out.
  EXPECT_EQ(Days(), (std::vector<std::string>{"3/3", "10/3", "20/3"}));
  // AddRecord takes the positive score before the negative one, while the chart lists the negative
  // series first: 3 March was stored as 6 and 2.5, so 2.5 leads here and 6 leads series 1.
  EXPECT_EQ(Values(0), (std::vector<float>{2.5f, 1, 7})) << "line1 is the negative half";
  EXPECT_EQ(Values(1), (std::vector<float>{6, 8, 4}));
  EXPECT_EQ(LabelText("Windows/StatisticsUI(Clone)/Body/ChartCard/Profile"), "Mia");

  // Coming back from the main menu the window keeps its properties: it charts again.
  Back();
  frame_->CloseCurrentWindow();
  StepFor(0.2);
  // Stored while the window is closed, so the reopened window has to read the records again; To
  // then moves to 26 March, the day after this one.
  AddRecord(me, DateTime(2026, 3, 25), 5, 5);
  FromMenu();
  ASSERT_TRUE(Window()->IsGraphShown());
  EXPECT_EQ(Days(), (std::vector<std::string>{"3/3", "10/3", "20/3", "25/3"}));
  EXPECT_EQ(Picker()->ToText(), "2026-03-26");
}

TEST_F(StatisticsTest, FromTheMenuItWaitsForDrawAndTheRangeDecides) {
  const auto me = AddProfile("Mia", true);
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
      {DateTime(2026, 1, 5), DateTime(2026, 1, 5), {"5/1"}},
  };
  // Points into the cases array, which outlives the loop, so the days of the case before stay
  // readable in the next round.
  const std::vector<std::string>* previous = nullptr;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from.ToString());
    Picker()->SetFromDate(c.from);
    Picker()->SetToDate(c.to);
    Step();
    // In the first round no chart exists yet. Later rounds must still show the days of the last
    // Draw although the picker already holds the new range.
    if (!previous) {
      EXPECT_FALSE(Window()->IsGraphShown()) << "picking dates does not draw";
    } else {
      EXPECT_EQ(Days(), *previous) << "picking dates does not draw";
    }
    previous = &c.days;
    Press("Body/Draw");
    ASSERT_TRUE(Window()->IsGraphShown());
    EXPECT_EQ(Days(), c.days);
    // Every label on the axis needs its own value, or points and days would drift apart.
    EXPECT_EQ(Values(0).size(), c.days.size());
  }
  EXPECT_TRUE(log_.Contains("Selected FromDate: 2026-01-05\nSelected ToDate: 2026-01-05"));
  EXPECT_EQ(Hint(), "<hidden>");

  // An end cleared hides the chart on the next Draw.
  Picker()->SetToDate(std::nullopt);
  // From still holds 2026-01-05, so one missing end is enough to take the chart away.
  Press("Body/Draw");
  EXPECT_FALSE(Window()->IsGraphShown());
}

// A range that cannot be drawn says why on the card instead of leaving blank axes or nothing, in
// the language shown; the next range that can be drawn takes the card back.
TEST_F(StatisticsTest, ARangeThatCannotBeDrawnSaysWhy) {
  const auto me = AddProfile("Mia", true);
  AddRecord(me, DateTime(2026, 3, 3), 6, 2);
  AddRecord(me, DateTime(2026, 3, 10), 8, 1);
  BuildScreens();
  FromMenu();
  EXPECT_EQ(Hint(), "Show your moods on a chart") << "before the first Draw";

  // An empty optional stands for an end of the range that was cleared in the picker.
  struct Case {
    const char* name;
    std::optional<DateTime> from, to;
    const char* english;
    const char* chinese;
  };
  // The reversed range holds no records either, so its text also shows that the order of the ends
  // is judged before the records are. 11 March lies just one day past the last record and must
  // already count as outside.
  const Case cases[] = {
      {"From after To", DateTime(2026, 3, 20), DateTime(2026, 3, 1),
       "From (2026-03-20) is after To (2026-03-01).\nPick the days again.",
       "开始日期（2026-03-20）晚于结束日期（2026-03-01）。\n请重新选择日期。"},
      {"no records in the range", DateTime(2025, 6, 1), DateTime(2025, 6, 30),
       "No entries from 2025-06-01 to 2025-06-30.\nThe first is on 2026-03-03, the last on "
       "2026-03-10.",
       "2025-06-01 至 2025-06-30 没有记录。\n最早一条在 2026-03-03，最近一条在 2026-03-10。"},
      {"the day after the last record", DateTime(2026, 3, 11), DateTime(2026, 3, 11),
       "No entries from 2026-03-11 to 2026-03-11.\nThe first is on 2026-03-03, the last on "
       "2026-03-10.",
       "2026-03-11 至 2026-03-11 没有记录。\n最早一条在 2026-03-03，最近一条在 2026-03-10。"},
      {"empty From", std::nullopt, DateTime(2026, 3, 31), "Pick a From date, then draw.",
       "请先选择开始日期，再生成图表。"},
      {"empty To", DateTime(2026, 3, 1), std::nullopt, "Pick a To date, then draw.",
       "请先选择结束日期，再生成图表。"},
      {"both empty", std::nullopt, std::nullopt, "Pick a From and a To date, then draw.",
       "请先选择开始日期和结束日期，再生成图表。"},
  };
  for (const bool chinese : {false, true}) {
    SetLanguage(chinese);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (chinese ? ", Chinese" : ", English"));
      // From the second case on, the chart drawn at the end of the round before is still up, so
      // the failing Draw must remove it and not merely refrain from drawing.
      Picker()->SetFromDate(c.from);
      Picker()->SetToDate(c.to);
      Press("Body/Draw");
      EXPECT_FALSE(Window()->IsGraphShown()) << "no blank axes";
      EXPECT_EQ(Hint(), chinese ? c.chinese : c.english);
      EXPECT_FALSE(Window()->pngButton->interactable()) << "nothing to export";
      EXPECT_EQ(LabelText("Windows/StatisticsUI(Clone)/Body/ChartCard/Range"), "");

      // A range that holds records draws again, without the reason.
      Picker()->SetFromDate(DateTime(2026, 3, 1));
      Picker()->SetToDate(DateTime(2026, 3, 31));
      Press("Body/Draw");
      ASSERT_TRUE(Window()->IsGraphShown());
      EXPECT_EQ(Days(), (std::vector<std::string>{"3/3", "10/3"}));
      EXPECT_EQ(Hint(), "<hidden>");
    }
  }

  // Left with a reason on the card, the window opens again on its first hint.
  Picker()->SetFromDate(std::nullopt);
  Press("Body/Draw");
  Back();
  // The loop ends in Chinese, so the language is set back before the window opens and its English
  // hint is compared.
  SetLanguage(false);
  FromMenu();
  EXPECT_EQ(Hint(), "Show your moods on a chart");
}

TEST_F(StatisticsTest, AProfileWithoutRecordsLeavesTheChartHiddenAndSaysSo) {
  AddProfile("Mia", true);
  BuildScreens();
  FromCalendar();
  EXPECT_FALSE(Window()->IsGraphShown());
  // With no first or last record there is no day to derive a range from, so the picker stays
  // empty.
  EXPECT_EQ(Picker()->FromText(), "");
  EXPECT_EQ(Hint(), "Mia has no entries yet.\nAdd a day's mood in the calendar, then draw.")
      << "the calendar's report finds nothing to draw";
  Picker()->SetFromDate(DateTime(2026, 1, 1));
  Picker()->SetToDate(DateTime(2026, 12, 31));
  // Even with a full year picked the reason stays the empty profile; the text about a range
  // without entries would name a first day that does not exist.
  Press("Body/Draw");
  EXPECT_FALSE(Window()->IsGraphShown());
  EXPECT_FALSE(Window()->pngButton->interactable()) << "nothing to export";
  EXPECT_EQ(Hint(), "Mia has no entries yet.\nAdd a day's mood in the calendar, then draw.");

  Back();
  frame_->CloseCurrentWindow();
  StepFor(0.2);
  SetLanguage(true);
  FromCalendar();
  EXPECT_EQ(Hint(), "Mia 还没有记录。\n请先在日历中记下心情，再生成图表。");

  // With one record, a range without it names that day.
  AddRecord(state_->ActiveProfile()->ProfileID(), DateTime(2026, 3, 3), 6, 2);
  // The record was added while the window stood open, so this Draw must read the records afresh.
  // April misses 3 March, and with one record the text names a single day instead of a first and a
  // last.
  Picker()->SetFromDate(DateTime(2026, 4, 1));
  Picker()->SetToDate(DateTime(2026, 4, 30));
  Press("Body/Draw");
  EXPECT_EQ(Hint(), "2026-04-01 至 2026-04-30 没有记录。\n唯一的一条在 2026-03-03。");
  SetLanguage(false);
  Press("Body/Draw");
  EXPECT_EQ(Hint(), "No entries from 2026-04-01 to 2026-04-30.\nThe only one is on 2026-03-03.");
  EXPECT_TRUE(log_.Contains("nothing to draw: no records in the range"));
  // The English hint with the profile's name was on the card earlier in this test, so copying card
  // texts into the log would be caught here.
  EXPECT_FALSE(log_.Contains("Mia has")) << "no names in the log";
}

TEST_F(StatisticsTest, TheLegendSpeaksTheLanguageAndSwitchesLinesAndScale) {
  const auto me = AddProfile("Mia", true);
  AddRecord(me, DateTime(2026, 3, 3), 9, 4);
  AddRecord(me, DateTime(2026, 3, 4), 7, 3);
  BuildScreens();
  auto legendText = [this](int _i) {
    return LabelText("Windows/StatisticsUI(Clone)/Body/ChartCard/Chart/LineChart(Clone)/legend" +
                     std::to_string(_i) + "/Text");
  };
  FromCalendar();
  EXPECT_EQ(legendText(0), "Negative");
  EXPECT_EQ(legendText(1), "Positive");
  EXPECT_EQ(Chart()->GetMaxValue(), 10);

  // Entry 1 is Positive. With it off, the scale follows the highest negative value: 4 × 1.3 = 5.2,
  // and the top label reads 5.
  Chart()->legend.dataList[1].button->Press();
  Step();
  EXPECT_EQ(Chart()->GetMaxValue(), 5) << "the negative half alone: 4 × 1.3";
  EXPECT_EQ(Chart()->yScaleTextList.back()->text(), "5");
  Chart()->legend.dataList[1].button->Press();
  Step();
  EXPECT_EQ(Chart()->GetMaxValue(), 10);

  // Both lines off leave blank axes: the card says how to bring them back.
  EXPECT_EQ(LinesOff(), "<hidden>");
  Chart()->legend.dataList[0].button->Press();
  Chart()->legend.dataList[1].button->Press();
  Step();
  EXPECT_EQ(LinesOff(), "Both lines are off: tap Negative or Positive to show one again.");
  // A chart with both lines off still counts as shown, so the hint for an undrawn chart must not
  // appear beside the note.
  EXPECT_EQ(Hint(), "<hidden>");
  Chart()->legend.dataList[0].button->Press();
  Step();
  EXPECT_EQ(LinesOff(), "<hidden>");
  // Both lines are on again before the window is left; the second half presses each entry once and
  // relies on that to switch both off.
  Chart()->legend.dataList[1].button->Press();
  Step();

  Back();
  frame_->CloseCurrentWindow();
  StepFor(0.2);
  // Switched while the window is closed, so the legend, the Draw label and the note must all take
  // the new language on reopening.
  texts_->ToggleTranslation();
  FromCalendar();
  EXPECT_EQ(legendText(0), "消极");
  EXPECT_EQ(legendText(1), "积极");
  EXPECT_EQ(LabelText("Windows/StatisticsUI(Clone)/Body/Draw/Label"), "生成图表");
  Chart()->legend.dataList[0].button->Press();
  Chart()->legend.dataList[1].button->Press();
  Step();
  EXPECT_EQ(LinesOff(), "两条线都已隐藏：点按“消极”或“积极”即可重新显示。");
  // Drawn again with both still off, the note stays; a range that cannot be drawn takes it away.
  Press("Body/Draw");
  EXPECT_NE(LinesOff(), "<hidden>");
  Picker()->SetFromDate(std::nullopt);
  Press("Body/Draw");
  EXPECT_EQ(LinesOff(), "<hidden>");
}

}  // namespace
}  // namespace calendartest
