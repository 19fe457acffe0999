#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <random>
#include <tuple>

#include "calendar_fixture.h"
#include "platform/ui/button.h"
#include "platform/ui/date_picker.h"
#include "screens/calendar/calender_controller.h"
#include "screens/calendar/day_mood_index.h"
#include "screens/calendar/emotion_data.h"
#include "screens/shared/edit_countdown.h"

namespace calendartest {
namespace {

using engine::DateTime;
using Game::Model::Metadata::Translations;

class CalendarTest : public CalendarScreenTest {
 protected:
  engine::ui::DatePicker* Picker() const {
    return Screen("CalenderUI")
        ->FindChild("MonthCard/DatePicker")
        ->GetComponent<engine::ui::DatePicker>();
  }
  // Whether the grid's cell for `day` shows the record marker.
  bool Marked(const DateTime& _day) const {
    engine::ui::DayCell* cell = Picker()->CellFor(_day);
    EXPECT_NE(cell, nullptr) << _day.ToString();
    return cell && cell->gameObject()->FindChild("Marker")->activeSelf();
  }
  std::vector<int> MarkedDaysOfGrid() const {
    std::vector<int> out;
    for (auto* cell : Picker()->cells())
      if (cell->gameObject()->FindChild("Marker")->activeSelf())
        out.push_back((cell->date.Month() * 100) + cell->date.Day());
    return out;
  }
  void Tap(const DateTime& _day) {
    engine::ui::DayCell* cell = Picker()->CellFor(_day);
    ASSERT_NE(cell, nullptr) << _day.ToString() << " is not in the grid";
    cell->button()->Press();
    StepFor(0.1);
  }
  // The grid's day that has the keyboard focus, if one has.
  std::optional<DateTime> FocusedDay() {
    for (auto* cell : Picker()->cells())
      if (ui_.ui().focused() == cell->button()) return cell->date;
    return std::nullopt;
  }
  // Tab from nothing focused until the focus is on a day (or a round found none).
  std::optional<DateTime> TabIntoTheGrid() {
    ui_.ui().SetFocus(nullptr);
    for (int i = 0; i < 12 && !FocusedDay(); ++i) ui_.Key(engine::Key::Tab);
    return FocusedDay();
  }
  // The cards' add button: the editor opens for `day`, and is closed again.
  void ExpectAddOpensTheEditorFor(const DateTime& _day) {
    const std::size_t openings = Editor()->openedFor.size();
    Screen("CalenderUI")
        ->FindChild("Summary/PositiveCard/Add/AddButton")
        ->GetComponent<engine::ui::Button>()
        ->Press();
    Step();
    ASSERT_EQ(Current(), ScreenId::EmotionModify);
    ASSERT_EQ(Editor()->openedFor.size(), openings + 1);
    EXPECT_EQ(Editor()->openedFor.back(), _day);
    frame_->CloseCurrentWindow();
    StepFor(0.2);
    ASSERT_EQ(Current(), ScreenId::CalenderUI);
  }
  bool ModifyShown() const { return Screen("CalenderUI")->FindChild("ModifyToday")->activeSelf(); }
  std::string Countdown() const { return LabelText("Windows/CalenderUI(Clone)/ModifyToday/Label"); }
  std::string Card(const std::string& _card, const std::string& _label) const {
    return LabelText("Windows/CalenderUI(Clone)/Summary/" + _card + "/" + _label);
  }
};

TEST_F(CalendarTest, MarkersShowTheActiveProfilesDaysIncludingNeighbouringMonths) {
  const auto me = AddProfile("Me", true);
  const auto other = AddProfile("Other", false);
  // March 2026's grid runs from Monday 23 February to Sunday 5 April.
  AddRecord(me, DateTime(2026, 3, 2), 6, 2);
  AddRecord(me, DateTime(2026, 2, 24), 5, 5);  // a February day shown in March's grid
  AddRecord(me, DateTime(2026, 5, 4), 5, 5);   // outside the grid
  AddRecord(other, DateTime(2026, 3, 9), 7, 1);
  AddRecord(other, DateTime(2026, 4, 3), 7, 1);
  BuildScreens();
  OpenCalendar();
  // 4 May is missing because the grid ends on 5 April, and 9 March and 3 April because they belong
  // to the other profile.
  EXPECT_EQ(MarkedDaysOfGrid(), (std::vector<int>{224, 302}));

  // Another profile becomes active while the calendar is away.
  frame_->CloseCurrentWindow();
  StepFor(0.1);
  // No record changes here, only the active profile, so reopening has to bring the markers up to
  // date on that alone.
  state_->SetCurrentProfile(other, false);
  OpenCalendar();
  EXPECT_EQ(MarkedDaysOfGrid(), (std::vector<int>{309, 403}));

  // Paging on marks the next month's days from the same index.
  Picker()->NextMonth();
  Step();
  EXPECT_TRUE(Marked(DateTime(2026, 4, 3)));
  EXPECT_FALSE(Marked(DateTime(2026, 5, 4))) << "that day belongs to the other profile";
}

TEST_F(CalendarTest, ADayOpensTheViewTheEditorOrNothing) {
  const auto me = AddProfile("Me", true);
  const DateTime today = Today();
  AddRecord(me, today.AddDays(3), 8, 2);  // a future day that has a record
  AddRecord(me, today.AddDays(-5), 4, 4);
  BuildScreens();
  OpenCalendar();

  struct Case {
    int offset;
    ScreenId opens;  // NO_SCREEN: the calendar stays
  };
  const Case cases[] = {{-1, ScreenId::EmotionModify},
                        {0, ScreenId::EmotionModify},
                        {1, Lumo::UI::NO_SCREEN},
                        {3, ScreenId::EmotionView},
                        {-5, ScreenId::EmotionView}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    const DateTime day = today.AddDays(c.offset);
    const std::size_t editorOpenings = Editor()->openedFor.size();
    Tap(day);
    if (c.opens == Lumo::UI::NO_SCREEN) {
      EXPECT_EQ(Current(), ScreenId::CalenderUI);
      EXPECT_EQ(screentest::ShownToast(ui_.canvas()), "That day hasn't come yet");
      continue;
    }
    EXPECT_EQ(Current(), c.opens);
    if (c.opens == ScreenId::EmotionModify) {
      ASSERT_EQ(Editor()->openedFor.size(), editorOpenings + 1);
      EXPECT_EQ(Editor()->openedFor.back(), day);
    }
    frame_->CloseCurrentWindow();
    StepFor(0.2);
    ASSERT_EQ(Current(), ScreenId::CalenderUI);
    EXPECT_EQ(Picker()->SelectedDate(), day) << "coming back keeps the day picked";
  }
}

TEST_F(CalendarTest, TheModifyButtonCountsDownTheEditWindowAndDisappearsAtZero) {
  catalog_->editTime = 10 * 60 * 1000;
  const auto me = AddProfile("Me", true);
  BuildScreens();
  OpenCalendar();
  EXPECT_FALSE(ModifyShown()) << "no record today yet";

  // Today's record is saved through the editor; the calendar comes back with the countdown.
  ASSERT_EQ(Current(), ScreenId::CalenderUI);
  // Takes the route of the card's add button, which needs no picked day; the editor opens for
  // today.
  Screen("CalenderUI")->GetComponent<Game::UI::CalenderController>()->AddMoodClicked();
  Step();
  ASSERT_EQ(Current(), ScreenId::EmotionModify);
  Editor()->Save(6.5f, 3, "fine");
  StepFor(0.2);
  ASSERT_EQ(Current(), ScreenId::CalenderUI);
  ASSERT_TRUE(ModifyShown());
  // Some time has already run since the save, so just the front of the text is compared: anything
  // from 9m 50s to 9m 59s passes.
  EXPECT_TRUE(Countdown().starts_with("Edit · 9m 5")) << Countdown();
  EXPECT_TRUE(Marked(Today())) << "the new record is marked at once";
  EXPECT_EQ(Card("PositiveCard", "DayScore"), "Mood score: 6.5");
  // The add button goes once the day has a score; a day without a record shows it.
  EXPECT_FALSE(Screen("CalenderUI")->FindChild("Summary/PositiveCard/Add")->activeSelf());

  std::string last;
  // At most 599 * 4 quarter-second steps, or 599 seconds, so a button that never goes away ends
  // the loop instead of hanging it. The label is kept only while the button shows, which leaves
  // the final text in `last`.
  for (int i = 0; i < 599 * 4 && ModifyShown(); ++i) {
    Step(0.25);
    if (ModifyShown()) last = Countdown();
  }
  EXPECT_EQ(last, "Edit · 0s left");
  StepFor(1.0, 0.25);
  EXPECT_FALSE(ModifyShown());
  (void)me;
}

// The edit button under the cards edits today's record; beside another day's cards it says so.
TEST_F(CalendarTest, BesideAnotherDaysCardsTheEditButtonSaysItEditsToday) {
  catalog_->editTime = 10 * 60 * 1000;
  AddProfile("Me", true);
  BuildScreens();
  OpenCalendar();
  Screen("CalenderUI")->GetComponent<Game::UI::CalenderController>()->AddMoodClicked();
  Step();
  Editor()->Save(6.5f, 3, "fine");
  StepFor(0.2);
  ASSERT_TRUE(ModifyShown());
  EXPECT_TRUE(Countdown().starts_with("Edit · 9m")) << Countdown();

  Tap(DateTime(2026, 3, 10));
  ASSERT_EQ(Current(), ScreenId::EmotionModify);
  frame_->CloseCurrentWindow();
  StepFor(1.2);
  ASSERT_EQ(Card("PositiveCard", "Day"), "Tue · 10 Mar");
  EXPECT_TRUE(Countdown().starts_with("Edit today · 9m")) << Countdown();
  texts_->ToggleTranslation();
  StepFor(1.0);
  EXPECT_TRUE(Countdown().starts_with("修改今天 · 还剩9分")) << Countdown();
}

TEST_F(CalendarTest, ChineseCountdownUsesTheChineseUnits) {
  catalog_->editTime = 60 * 60 * 1000;
  const auto me = AddProfile("Me", true);
  texts_->ToggleTranslation();
  ASSERT_EQ(texts_->CurrentLanguage(), Translations::Chinese);
  BuildScreens();
  OpenCalendar();
  EXPECT_FALSE(ModifyShown());
  // Stored 58 minutes 55 seconds ago: 65 seconds of the hour are left.
  AddRecord(me, Today(), 5, 5, {0}, {20}, std::string("x"), NowMs() - (58 * 60 + 55) * 1000);
  Screen("CalenderUI")->GetComponent<Game::UI::CalenderController>()->ShowRemainingTime();
  ASSERT_TRUE(ModifyShown());
  EXPECT_EQ(Countdown(), "修改 · 还剩1分5秒");
  StepFor(1.0, 0.25);
  EXPECT_EQ(Countdown(), "修改 · 还剩1分4秒");
  EXPECT_EQ(Card("PositiveCard", "Title"), "积极情绪");
  EXPECT_EQ(Picker()->title()->text(), "2026年3月");
  EXPECT_EQ(Card("NegativeCard", "DayScore"), "心情分数：暂无记录");
}

// The cards describe the day last picked (today until one is): each says which.
TEST_F(CalendarTest, TheCardsSayWhichDayTheyDescribe) {
  const auto me = AddProfile("Me", true);
  AddRecord(me, DateTime(2026, 3, 13), 6.5f, 2);
  BuildScreens();
  OpenCalendar();
  EXPECT_EQ(Card("PositiveCard", "Day"), "Today · 18 Mar");
  EXPECT_EQ(Card("NegativeCard", "Day"), "Today · 18 Mar");

  struct Case {
    DateTime day;
    const char* line;
    const char* score;
  };
  // 17 March has no record and opens the editor, 13 March has one and opens the view. In both
  // cases the cards must keep to the picked day after the return, not fall back to today.
  const Case cases[] = {{DateTime(2026, 3, 17), "Yesterday · 17 Mar", "Mood score: No entry yet"},
                        {DateTime(2026, 3, 13), "Fri · 13 Mar", "Mood score: 6.5"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Tap(c.day);
    ASSERT_NE(Current(), ScreenId::CalenderUI);
    frame_->CloseCurrentWindow();
    StepFor(0.2);
    ASSERT_EQ(Current(), ScreenId::CalenderUI);
    EXPECT_EQ(Card("PositiveCard", "Day"), c.line);
    EXPECT_EQ(Card("PositiveCard", "DayScore"), c.score) << "the line names the day of the score";
  }
}

// The cards, their add button and the grid's selection are one day: the calendar opens on today, a
// day picked stays that day once its window closes, and a day still to come changes nothing.
TEST_F(CalendarTest, TheCardsTheirAddButtonAndTheSelectionAreOneDay) {
  AddProfile("Me", true);
  BuildScreens();
  OpenCalendar();
  const DateTime today = Today();
  ASSERT_EQ(today, DateTime(2026, 3, 18));

  // Days still to come, this month's and one of the next month shown in the grid.
  for (const DateTime& future : {DateTime(2026, 3, 20), DateTime(2026, 4, 2)}) {
    SCOPED_TRACE(future.ToString());
    Tap(future);
    EXPECT_EQ(Current(), ScreenId::CalenderUI);
    EXPECT_EQ(screentest::ShownToast(ui_.canvas()), "That day hasn't come yet");
    EXPECT_FALSE(Picker()->HasSelectedDate());
    EXPECT_EQ(Picker()->VisibleDate(), today) << "the month stays";
    EXPECT_EQ(Card("PositiveCard", "Day"), "Today · 18 Mar");
  }
  ExpectAddOpensTheEditorFor(today);

  // A past day without a record: back from its editor it is the day of the cards and their button,
  // and a day still to come leaves it so.
  const DateTime picked(2026, 3, 10);
  Tap(picked);
  ASSERT_EQ(Current(), ScreenId::EmotionModify);
  frame_->CloseCurrentWindow();
  StepFor(0.2);
  ASSERT_EQ(Current(), ScreenId::CalenderUI);
  EXPECT_EQ(Picker()->SelectedDate(), picked);
  EXPECT_EQ(Card("NegativeCard", "Day"), "Tue · 10 Mar");
  Tap(DateTime(2026, 3, 25));
  EXPECT_EQ(Picker()->SelectedDate(), picked);
  ExpectAddOpensTheEditorFor(picked);
  EXPECT_EQ(Card("PositiveCard", "Day"), "Tue · 10 Mar");

  // A day of the month before, then the calendar is left and opened again: it is on today.
  Tap(DateTime(2026, 2, 24));
  ASSERT_EQ(Current(), ScreenId::EmotionModify);
  frame_->CloseCurrentWindow();
  StepFor(0.2);
  ASSERT_EQ(Picker()->VisibleDate().Month(), 2);
  frame_->CloseCurrentWindow();
  StepFor(0.2);
  ASSERT_EQ(Current(), ScreenId::MainMenuUI);
  OpenCalendar();
  EXPECT_FALSE(Picker()->HasSelectedDate());
  EXPECT_EQ(Picker()->VisibleDate(), today);
  EXPECT_EQ(Picker()->title()->text(), "March 2026");
  EXPECT_EQ(Card("PositiveCard", "Day"), "Today · 18 Mar");
  ExpectAddOpensTheEditorFor(today);
}

// Tab reaches the grid once, on the day the cards describe (today, the day picked) or on the 1st
// of a month paged to, never on a neighbouring month's day; the next Tab leaves the grid.
TEST_F(CalendarTest, TabReachesTheGridOnceOnItsDay) {
  const auto me = AddProfile("Me", true);
  AddRecord(me, DateTime(2026, 3, 13), 6, 2);
  BuildScreens();
  OpenCalendar();
  struct Case {
    const char* name;
    std::function<void()> before;
    DateTime day;
  };
  const Case cases[] = {
      {"opened", [] {}, DateTime(2026, 3, 18)},
      {"the next month", [this] { Picker()->NextMonth(); }, DateTime(2026, 4, 1)},
      {"a day picked",
       [this] {
         Picker()->PreviousMonth();
         Tap(DateTime(2026, 3, 13));
         frame_->CloseCurrentWindow();
         StepFor(0.2);
       },
       DateTime(2026, 3, 13)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.before();
    ASSERT_EQ(Current(), ScreenId::CalenderUI);
    EXPECT_EQ(TabIntoTheGrid(), c.day);
    ui_.Key(engine::Key::Right);
    EXPECT_EQ(FocusedDay(), c.day.AddDays(1)) << "the arrows move inside the grid";
    ui_.Key(engine::Key::Tab);
    EXPECT_EQ(FocusedDay(), std::nullopt) << "one Tab leaves the grid";
    ui_.Key(engine::Key::Tab, engine::ModShift);
    EXPECT_NE(FocusedDay(), std::nullopt) << "and Shift+Tab comes back to it";
  }
}

TEST_F(CalendarTest, DayLinesInBothLanguages) {
  struct Case {
    DateTime day, today;
    const char* english;
    const char* chinese;
  };
  // The first case shows that the time of day is ignored, the third that tomorrow gets its weekday
  // and no word of its own. The year appears only when it differs from today's, and "Yesterday"
  // still holds across New Year, as the last case shows.
  const Case cases[] = {
      {DateTime(2026, 3, 18), DateTime(2026, 3, 18, 23, 59, 0), "Today · 18 Mar", "今天 · 3月18日"},
      {DateTime(2026, 3, 17), DateTime(2026, 3, 18), "Yesterday · 17 Mar", "昨天 · 3月17日"},
      {DateTime(2026, 3, 19), DateTime(2026, 3, 18), "Thu · 19 Mar", "周四 · 3月19日"},
      {DateTime(2025, 12, 16), DateTime(2026, 3, 18), "Tue · 16 Dec 2025", "周二 · 2025年12月16日"},
      {DateTime(2025, 12, 31), DateTime(2026, 1, 1), "Yesterday · 31 Dec 2025",
       "昨天 · 2025年12月31日"},
  };
  for (const char* language : {"English", "Chinese"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.english);
      EXPECT_EQ(Game::UI::DayLineText(texts_.get(), c.day, c.today),
                std::string(language) == "English" ? c.english : c.chinese);
    }
    // Moves from English to Chinese after the first pass; the second toggle puts English back.
    texts_->ToggleTranslation();
  }
}

TEST_F(CalendarTest, TheEditButtonSaysEditAndTheTimeLeft) {
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"23h 59m 5s", "Edit · 23h 59m 5s left", "修改 · 还剩23小时59分5秒"},
      {"2h 5m ", "Edit · 2h 5m left", "修改 · 还剩2小时5分"},
      {"0s", "Edit · 0s left", "修改 · 还剩0秒"}};
  for (const auto& [time, english, chinese] : cases)
    EXPECT_EQ(Game::UI::EditButtonText(texts_, time), english);
  texts_->ToggleTranslation();
  for (const auto& [time, english, chinese] : cases)
    EXPECT_EQ(Game::UI::EditButtonText(texts_, time), chinese);
}

TEST_F(CalendarTest, DurationTextsInChinese) {
  const std::pair<const char*, const char*> cases[] = {
      {"1m 5s", "1分5秒"}, {"2h 5m 3s", "2小时5分3秒"}, {"0s", "0秒"}, {"1d 5h ", "1天5小时"}};
  for (const auto& [english, chinese] : cases) {
    EXPECT_EQ(Game::UI::LocalizedDurationText(english, Translations::Chinese), chinese);
    EXPECT_EQ(Game::UI::LocalizedDurationText(english, Translations::English), english);
  }
}

TEST_F(CalendarTest, MonthlyAveragesFollowTheShownMonth) {
  const auto me = AddProfile("Me", true);
  const auto other = AddProfile("Other", false);
  AddRecord(me, DateTime(2026, 4, 1), 2.5f, 7);
  AddRecord(me, DateTime(2026, 4, 20), 2.0f, 8);
  AddRecord(other, DateTime(2026, 4, 2), 10, 10);
  BuildScreens();
  OpenCalendar();
  // March has no record of this profile.
  EXPECT_EQ(Card("PositiveCard", "MonthAverage"), "No entries this month");
  EXPECT_EQ(Card("NegativeCard", "MonthAverage"), "No entries this month");
  EXPECT_EQ(Card("PositiveCard", "DayScore"), "Mood score: No entry yet");
  EXPECT_TRUE(Screen("CalenderUI")->FindChild("Summary/PositiveCard/Add")->activeSelf());

  Picker()->nextButton()->Press();
  Step();
  EXPECT_EQ(Card("PositiveCard", "MonthAverage"), "Monthly average: 2.3") << "2.25 rounds up";
  EXPECT_EQ(Card("NegativeCard", "MonthAverage"), "Monthly average: 7.5");
  EXPECT_TRUE(log_.LoggedStartingWith(engine::LogType::Log, "OnMonthChange: 4/"))
      << ::testing::PrintToString(log_.texts());

  // Picking a neighbouring month's day shows that month; one still to come changes nothing.
  Tap(DateTime(2026, 5, 3));
  EXPECT_EQ(Current(), ScreenId::CalenderUI) << "a future day without a record";
  EXPECT_EQ(Card("PositiveCard", "MonthAverage"), "Monthly average: 2.3");
  Picker()->SetVisibleDate(DateTime(2026, 2, 1));
  Tap(DateTime(2026, 3, 2));
  ASSERT_EQ(Current(), ScreenId::EmotionModify);
  frame_->CloseCurrentWindow();
  StepFor(0.2);
  EXPECT_EQ(Picker()->VisibleDate(), DateTime(2026, 3, 2));
  EXPECT_EQ(Card("PositiveCard", "MonthAverage"), "No entries this month");
}

// A month without entries says so; one whose entries average 0 shows the 0.
TEST_F(CalendarTest, AMonthWithoutEntriesSaysSoInBothLanguages) {
  const auto me = AddProfile("Me", true);
  AddRecord(me, DateTime(2026, 2, 10), 0, 0);
  BuildScreens();
  struct Case {
    Translations language;
    const char* none;
    const char* zero;
  };
  const Case cases[] = {
      {Translations::English, "No entries this month", "Monthly average: 0.0"},
      {Translations::Chinese, "本月暂无记录", "本月平均：0.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.language));
    if (texts_->CurrentLanguage() != c.language) texts_->ToggleTranslation();
    OpenCalendar();
    EXPECT_EQ(Card("PositiveCard", "MonthAverage"), c.none);
    EXPECT_EQ(Card("NegativeCard", "MonthAverage"), c.none);
    Picker()->PreviousMonth();
    Step();
    EXPECT_EQ(Card("PositiveCard", "MonthAverage"), c.zero);
    EXPECT_EQ(Card("NegativeCard", "MonthAverage"), c.zero);
    frame_->CloseCurrentWindow();
    StepFor(0.2);
  }
}

TEST_F(CalendarTest, ComingBackFromTheBackgroundResetsTheCountdownFromTheClock) {
  catalog_->editTime = 60 * 60 * 1000;
  const auto me = AddProfile("Me", true);
  AddRecord(me, Today(), 5, 5, {0}, {20}, std::string("x"), NowMs());
  BuildScreens();
  OpenCalendar();
  ASSERT_TRUE(Countdown().starts_with("Edit · 59m 5")) << Countdown();

  // Half an hour in the background: no frames run, the clock goes on.
  ui_.engine().SendApplicationPause(true);
  localNow_.JumpAhead(30 * 60 * 1000.0);
  ui_.engine().SendApplicationPause(false);
  // Checked without a step in between, so the resume itself has to recompute the time. A countdown
  // fed by frames alone would still say 59 minutes.
  EXPECT_TRUE(Countdown().starts_with("Edit · 29m 5")) << Countdown();

  // Past the end of the edit window: the button goes at once instead of counting on.
  ui_.engine().SendApplicationPause(true);
  localNow_.JumpAhead(40 * 60 * 1000.0);
  ui_.engine().SendApplicationPause(false);
  // 30 and 40 minutes make 70, past the 60 of the edit window.
  EXPECT_FALSE(ModifyShown());
}

TEST_F(CalendarTest, BeforeTheJournalIsLoadedNothingIsMarkedOrOpened) {
  const auto me = AddProfile("Me", true);
  AddRecord(me, Today(), 5, 5);
  journalLoaded_ = false;
  BuildScreens();
  OpenCalendar();
  EXPECT_TRUE(MarkedDaysOfGrid().empty());
  EXPECT_FALSE(ModifyShown());
  EXPECT_EQ(Card("PositiveCard", "DayScore"), "") << "the cards stay unset";
  Tap(Today());
  EXPECT_EQ(Current(), ScreenId::CalenderUI);
  Picker()->nextButton()->Press();
  Step();
  // Counts the error lines in the log. Only the month change just made should write them, once for
  // each of the two cards; opening the screen and tapping today add none.
  int errors = 0;
  for (const auto& line : log_.texts())
    errors += line.find("UpdateMonthlyEmotionData-Asset file is NULL or GameState is NULL. ") !=
              std::string::npos;
  EXPECT_EQ(errors, 2) << "one line per card and month change";
}

TEST_F(CalendarTest, TheReportButtonOpensTheStatistics) {
  AddProfile("Me", true);
  BuildScreens();
  OpenCalendar();
  Screen("CalenderUI")->FindChild("Header/Report")->GetComponent<engine::ui::Button>()->Press();
  Step();
  EXPECT_EQ(Current(), ScreenId::StatisticsUI);
}

// The index gives ExpressionOfDayExists's answers for every day, and follows the journal.
TEST(DayMoodIndexTest, AgreesWithTheJournalAsItChanges) {
  // Every read of the clock is a millisecond later, so the two profiles get different ids.
  std::int64_t reads = 0;
  engine::ScopedNowOverride clock([&reads] {
    return DateTime(2026, 1, 1, 0, 0, 0, engine::DateTimeKind::Utc).AddMilliseconds(++reads);
  });
  Gamestate state;
  state.UpdateProfileData("A", 0, 0, false);
  const auto a = state.ProfileData()->back()->ProfileID();
  // The fixed seed gives the same days on each run, so a failure can be repeated.
  std::mt19937 random(7);
  std::uniform_int_distribution<int> dayOf(0, 400);
  Game::UI::DayMoodIndex index;
  const DateTime start(2025, 1, 1);
  // Refresh has to come before the lookups, or the index would answer for an older journal. The
  // range of -10 to 419 reaches past both ends of the days drawn, 0 to 400, so days outside the
  // records are compared too. A failed ASSERT leaves only this lambda, not the test.
  auto agree = [&] {
    index.Refresh(&state);
    for (int d = -10; d < 420; ++d) {
      const DateTime day = start.AddDays(d);
      ASSERT_EQ(index.HasRecord(day), state.ExpressionOfDayExists(day)) << day.ToString();
    }
  };
  agree();  // no records at all
  for (int i = 0; i < 60; ++i)
    state.UpdateExpression(std::make_shared<MoodData>(nullptr, 1.0f, std::nullopt),
                           std::make_shared<MoodData>(nullptr, 1.0f, std::nullopt),
                           start.AddDays(dayOf(random)), false);
  agree();
  // A second profile, made active, with records of its own.
  state.UpdateProfileData("B", 0, 0, false);
  const auto b = state.ProfileData()->back()->ProfileID();
  // With equal ids the switch below would change nothing and prove nothing.
  ASSERT_NE(a, b);
  // B has no records yet, so the days of A must all disappear from the index although no record
  // was touched.
  state.SetCurrentProfile(b, false);
  agree();
  state.UpdateExpression(std::make_shared<MoodData>(nullptr, 1.0f, std::nullopt),
                         std::make_shared<MoodData>(nullptr, 1.0f, std::nullopt), start.AddDays(3),
                         false);
  agree();
  // Removing the active profile drops its records and makes A active again.
  state.RemoveProfile(state.ActiveProfile(), false);
  agree();
  // The agree() just before has already refreshed the index, so this call finds the same state and
  // reports no rebuild.
  EXPECT_FALSE(index.Refresh(&state)) << "nothing changed: no rebuild";
}

}  // namespace
}  // namespace calendartest
