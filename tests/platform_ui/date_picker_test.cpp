/*
 * Drives a month calendar and a two-ended date range picker with simulated taps and compares the
 * dates, texts and events that come out. The shared fixture builds one calendar under a pinned
 * clock, and a redraw listener copies the marks map into a component on the cells. Tests change
 * the map, the visible month or the selection, then look cells up by date, since a cell's date
 * changes with the month. The range test builds its own harness and counts change events.
 */
#include <gtest/gtest.h>

#include <map>

#include "platform/ui/button.h"
#include "platform/ui/date_picker.h"
#include "platform/ui/date_range_picker.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "support/ui_harness.h"

namespace engine::ui {
namespace {

using testsupport::UiHarness;

// Marks days the way the calendar screen does: a component on every cell, set on every redraw.
class Marker : public Component {
 public:
  // Overwritten with true or false at each redraw, so no mark outlives the date its cell showed.
  bool marked = false;
};

class DatePickerTest : public ::testing::Test {
 protected:
  // The listener uses the Marker without a null check, so the decorator that adds it is set before
  // the listener is connected.
  void SetUp() override {
    GameObject* o = GameObject::Create("Month", ui_.canvas());
    o->rect().Place({0, 0}, {0, 0}, {0, 0}, {1050, 900});
    picker_ = o->AddComponent<DatePicker>();
    picker_->SetCellDecorator([](GameObject& _cell) { _cell.AddComponent<Marker>(); });
    marking_ = picker_->cellRedrawn.AddListener([this](DayCell& _cell) {
      ++redrawnCells_;
      _cell.GetComponent<Marker>()->marked = marks_.count(_cell.date.Ticks()) > 0;
    });
  }
  UiHarness ui_{{.render = false}};
  // In place before SetUp creates the calendar. The hour is 21:00 rather than midnight, so the
  // tests also see that "today" loses its time of day.
  ScopedNowOverride now_{[] { return DateTime(2026, 12, 22, 21, 0, 0, DateTimeKind::Utc); }};
  DatePicker* picker_ = nullptr;
  // Keyed by the ticks of a date at midnight. The listener asks whether the key exists and ignores
  // the stored bool, so a day is unmarked by erasing its entry.
  std::map<int64_t, bool> marks_;
  int redrawnCells_ = 0;
  // Declared last and so destroyed first, while the map and counter its listener reaches through
  // this still exist.
  Connection marking_;
};

TEST_F(DatePickerTest, GridsStartOnTheMondayOnOrBeforeTheFirst) {
  struct Case {
    int year, month;
    DateTime firstCell;
  };
  const Case cases[] = {
      {2026, 2, DateTime(2026, 1, 26)},   // the 1st is a Sunday: six days back
      {2026, 6, DateTime(2026, 6, 1)},    // the 1st is a Monday: starts on it
      {2024, 2, DateTime(2024, 1, 29)},   // leap February, the 1st a Thursday
      {2027, 1, DateTime(2026, 12, 28)},  // across a year end
  };
  for (const Case& c : cases) {
    const auto grid = DatePicker::MonthGrid(c.year, c.month);
    // Six weeks of seven days whatever the month. A fatal check, because front() on an empty grid
    // would be undefined.
    ASSERT_EQ(grid.size(), 42u);
    EXPECT_EQ(grid.front(), c.firstCell) << c.year << "-" << c.month;
    EXPECT_EQ(grid.front().GetDayOfWeek(), DayOfWeek::Monday);
    for (size_t i = 1; i < grid.size(); ++i) ASSERT_EQ(grid[i], grid[i - 1].AddDays(1));
  }
}

TEST_F(DatePickerTest, ShowsTodaysMonthAndLetsTheSystemMarkEveryCellOnEachRedraw) {
  EXPECT_EQ(picker_->VisibleDate(), DateTime(2026, 12, 22)) << "today, as a day";
  ASSERT_EQ(picker_->cells().size(), 42u);
  DayCell* today = picker_->CellFor(DateTime(2026, 12, 22));
  ASSERT_NE(today, nullptr);
  EXPECT_TRUE(today->isToday);
  // 1 December 2026 is a Tuesday, so the grid opens one day earlier, in November.
  EXPECT_EQ(picker_->cells()[0]->date, DateTime(2026, 11, 30));
  EXPECT_FALSE(picker_->cells()[0]->isCurrentMonth);
  EXPECT_EQ(picker_->cells()[0]->label()->text(), "30");

  marks_[DateTime(2026, 12, 5).Ticks()] = true;
  marks_[DateTime(2027, 1, 3).Ticks()] = true;  // shown in December's last row
  // Building the calendar may already have fired the listener, so counting restarts just before
  // the redraw under test.
  redrawnCells_ = 0;
  picker_->Redraw();
  EXPECT_EQ(redrawnCells_, 42);
  for (DayCell* cell : picker_->cells())
    EXPECT_EQ(cell->GetComponent<Marker>()->marked, marks_.count(cell->date.Ticks()) > 0)
        << cell->date.ToString();

  // Next month: the marks follow the dates, not the cells.
  std::vector<DateTime> months;
  const Connection seeing =
      picker_->onMonthChanged.AddListener([&](DateTime _d) { months.push_back(_d); });
  ui_.Tap("Canvas/Month/Next");
  EXPECT_EQ(picker_->VisibleDate(), DateTime(2027, 1, 22)) << "the same day, a month on";
  EXPECT_EQ(picker_->title()->text(), "January 2027");
  EXPECT_TRUE(picker_->CellFor(DateTime(2027, 1, 3))->GetComponent<Marker>()->marked);
  // January's grid starts on 28 December, so 5 December has no cell and the lookup gives null.
  EXPECT_FALSE(picker_->CellFor(DateTime(2026, 12, 5)));
  ui_.Tap("Canvas/Month/Previous");
  ui_.Tap("Canvas/Month/Previous");
  EXPECT_EQ(picker_->VisibleDate(), DateTime(2026, 11, 22));
  // One event for each of the three taps. The jump by SetVisibleDate comes after this check and is
  // not part of the count.
  EXPECT_EQ(months.size(), 3u);

  // A day past the end of the next month is cut to its last day.
  picker_->SetVisibleDate(DateTime(2027, 1, 31));
  picker_->NextMonth();
  EXPECT_EQ(picker_->VisibleDate(), DateTime(2027, 2, 28));
}

TEST_F(DatePickerTest, TappingADaySelectsItAndANeighbouringDayTurnsTheMonth) {
  std::vector<DateTime> picked;
  const Connection seeing =
      picker_->onDaySelected.AddListener([&](DateTime _d) { picked.push_back(_d); });
  EXPECT_FALSE(picker_->HasSelectedDate());

  DayCell* ninth = picker_->CellFor(DateTime(2026, 12, 9));
  ui_.Tap(UiHarness::CentreOf(ninth->gameObject()));
  ASSERT_EQ(picked.size(), 1u);
  EXPECT_EQ(picked[0], DateTime(2026, 12, 9));
  // Looked up again by date instead of through ninth, so the check does not depend on the cells
  // staying the same after a selection.
  EXPECT_TRUE(picker_->CellFor(DateTime(2026, 12, 9))->isSelected);

  // The last cell is 41 days after 30 November. It lies outside December, so this one tap both
  // selects the day and moves the view.
  ui_.Tap(UiHarness::CentreOf(picker_->cells().back()->gameObject()));  // 10 January 2027
  EXPECT_EQ(picker_->SelectedDate(), DateTime(2027, 1, 10));
  EXPECT_EQ(picker_->VisibleDate(), DateTime(2027, 1, 10));
  EXPECT_EQ(DatePicker::DateText(*picker_->SelectedDate()), "2027-01-10");

  picker_->ClearSelectedDate();
  EXPECT_FALSE(picker_->HasSelectedDate());
  picker_->SetInteractable(false);
  ui_.Tap(UiHarness::CentreOf(picker_->cells()[10]->gameObject()));
  // Still the two picks from 9 December and 10 January: neither clearing the selection nor tapping
  // the disabled calendar reported a day.
  EXPECT_EQ(picked.size(), 2u);
}

TEST(DateRangePickerTest, BothEndsCanBeSetAndUnsetAndEveryChangeIsReported) {
  UiHarness ui{{.render = false}};
  ScopedNowOverride now{[] { return DateTime(2026, 12, 22, 9, 0, 0, DateTimeKind::Utc); }};
  GameObject* o = GameObject::Create("Range", ui.canvas());
  o->rect().Place({0, 0}, {0, 0}, {0, 0}, {1000, 1100});
  auto* range = o->AddComponent<DateRangePicker>();
  int changes = 0;
  const Connection seeing = range->onSelectionChanged.AddListener([&] { ++changes; });
  EXPECT_EQ(range->FromText(), "");
  EXPECT_EQ(range->ToText(), "");

  DatePicker* grid = range->calendar();
  // With both ends unset, the first tap fills the start and the second the end, each raising one
  // change.
  ui.Tap(UiHarness::CentreOf(grid->CellFor(DateTime(2026, 12, 3))->gameObject()));
  ui.Tap(UiHarness::CentreOf(grid->CellFor(DateTime(2026, 12, 17))->gameObject()));
  EXPECT_EQ(range->FromText(), "2026-12-03");
  EXPECT_EQ(range->ToText(), "2026-12-17");
  EXPECT_EQ(changes, 2);

  ui.Tap("Canvas/Range/From/Clear");
  EXPECT_FALSE(range->FromDate().has_value());
  EXPECT_EQ(range->ToText(), "2026-12-17");
  EXPECT_EQ(changes, 3);

  // Setting an end from code reports a change just as a tap does, hence the fourth.
  range->SetFromDate(DateTime(2025, 1, 31, 15, 30, 0));
  EXPECT_EQ(range->FromDate(), DateTime(2025, 1, 31)) << "a range end is a whole day";
  EXPECT_EQ(changes, 4);
}

}  // namespace
}  // namespace engine::ui
