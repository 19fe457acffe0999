/*
 * Opens the view of one day's mood record on a built screen tree and compares its labels, slider,
 * pictures and Modify button with the record behind it. A test fills the catalog and the journal
 * first, then calls BuildScreens, then opens the view for a day and reads the result from the
 * screen objects by path. One window object serves one day after another, so some tests open it
 * twice to see what is reused, hidden or refreshed.
 */
#include <gtest/gtest.h>

#include <limits>

#include "calendar_fixture.h"
#include "platform/ui/button.h"
#include "platform/ui/date_picker.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"
#include "screens/mood_view/emotion_view_controller.h"
#include "screens/shared/emotion_entry.h"

namespace calendartest {
namespace {

using engine::DateTime;

class MoodViewTest : public CalendarScreenTest {
 protected:
  void OpenView(const DateTime& _day) {
    frame_->OpenWindow(ScreenId::EmotionView,
                       std::make_shared<Game::UI::EmotionViewProperties>(_day));
    Step();
  }
  Game::UI::EmotionViewController* View() const {
    return Screen("EmotionView")->GetComponent<Game::UI::EmotionViewController>();
  }
  std::string Text(const std::string& _path) const {
    return LabelText("Windows/EmotionView(Clone)/Body/Content/" + _path);
  }
  // The shown pictures of a half: their emotion ids in screen order.
  std::vector<int> Pictures(const std::string& _half) const {
    std::vector<int> ids;
    // Skips children that are switched off, because pictures no longer needed stay in the
    // container: after a day with three pictures and then a day with one, it holds three children
    // and only one counts.
    for (auto* child :
         Screen("EmotionView")->FindChild("Body/Content/" + _half + "/Content")->children())
      if (child->activeSelf())
        ids.push_back(child->GetComponent<Game::UI::EmotionEntry>()->EmotionID());
    return ids;
  }
  bool ModifyShown() const {
    return Screen("EmotionView")->FindChild("Footer/Modify")->activeSelf();
  }
};

// Scores from a hand-made file that are no strength are shown held to the scale, never "NaN/10".
TEST_F(MoodViewTest, AScoreOffTheScaleIsShownHeldToIt) {
  const auto me = AddProfile("Mia", true);
  // The positive score is NaN and the negative one 15; on the scale from 0 to 10 they come out as
  // 0.0 and 10.0.
  AddRecord(me, DateTime(2026, 3, 1), std::numeric_limits<float>::quiet_NaN(), 15, {0}, {22},
            std::string());
  BuildScreens();
  OpenView(DateTime(2026, 3, 1));
  EXPECT_EQ(Text("PositiveHalf/StrengthRow/StrengthValue"), "0.0/10");
  EXPECT_EQ(Text("NegativeHalf/StrengthRow/StrengthValue"), "10.0/10");
}

TEST_F(MoodViewTest, ShowsTheRecordReadOnly) {
  // Pins the date format, so that month 3 and day 1 are padded to 03 and 01 whatever the catalog
  // holds.
  catalog_->dateSeparator = "/";
  catalog_->dateDigits = "00";
  const auto me = AddProfile("Mia", true);
  // Emotions 0, 2 and 4 are positive in the shipped catalog; 22 is negative.
  AddRecord(me, DateTime(2026, 3, 1), 7.25f, 10, {0, 2, 4}, {22}, std::string());
  BuildScreens();
  OpenView(DateTime(2026, 3, 1));

  EXPECT_EQ(Text("Info/Profile/ProfileName"), "Mia");
  EXPECT_EQ(Text("Info/Day/Date"), "2026/03/01");
  EXPECT_EQ(Text("PositiveHalf/StrengthRow/StrengthValue"), "7.3/10");
  EXPECT_EQ(Text("NegativeHalf/StrengthRow/StrengthValue"), "10.0/10");
  // The label rounds 7.25 up to 7.3, but the slider must keep the unrounded score.
  EXPECT_FLOAT_EQ(Screen("EmotionView")
                      ->FindChild("Body/Content/PositiveHalf/StrengthRow/Strength")
                      ->GetComponent<engine::ui::Slider>()
                      ->value(),
                  7.25f);
  EXPECT_EQ(Text("PositiveHalf/Story"), "") << "an empty story shows an empty text";
  EXPECT_EQ(Text("PositiveHalf/Title"), "Positive");
  EXPECT_EQ(Text("NegativeHalf/Title"), "Negative");

  EXPECT_EQ(Pictures("PositiveHalf"), (std::vector<int>{4, 2, 0})) << "last emotion first";
  EXPECT_EQ(Pictures("NegativeHalf"), (std::vector<int>{22}));
  for (auto* child :
       Screen("EmotionView")->FindChild("Body/Content/PositiveHalf/Content")->children()) {
    auto* toggle = child->GetComponent<engine::ui::Toggle>();
    EXPECT_FALSE(toggle->interactable());
    EXPECT_EQ(toggle->onValueChanged.listenerCount(), 0u);
    EXPECT_EQ(toggle->graphic()->color(), catalog_->moodColorsLight[1]);
  }
  for (auto* child :
       Screen("EmotionView")->FindChild("Body/Content/NegativeHalf/Content")->children())
    EXPECT_EQ(child->GetComponent<engine::ui::Toggle>()->graphic()->color(),
              catalog_->moodColorsLight[0]);
}

TEST_F(MoodViewTest, AnotherDayReusesThePictures) {
  const auto me = AddProfile("Mia", true);
  AddRecord(me, DateTime(2026, 3, 1), 5, 5, {0, 2, 4}, {10}, std::string("one"));
  AddRecord(me, DateTime(2026, 3, 2), 5, 5, {1}, {10}, std::nullopt);
  BuildScreens();
  OpenView(DateTime(2026, 3, 1));
  frame_->CloseCurrentWindow();
  Step();
  OpenView(DateTime(2026, 3, 2));
  EXPECT_EQ(Pictures("PositiveHalf"), (std::vector<int>{1}));
  // childCount includes hidden children: the three pictures of the first day are still there, one
  // reused for emotion 1 and two switched off.
  EXPECT_EQ(Screen("EmotionView")->FindChild("Body/Content/PositiveHalf/Content")->childCount(),
            3u);
  EXPECT_EQ(Text("PositiveHalf/Story"), "") << "a missing story shows an empty text";

  // A day without a record leaves the window as it was.
  OpenView(DateTime(2026, 3, 9));
  EXPECT_EQ(Pictures("PositiveHalf"), (std::vector<int>{1}));
}

TEST_F(MoodViewTest, TheModifyButtonFollowsTheEditWindow) {
  // The edit time is in milliseconds, so this is one hour.
  catalog_->editTime = 60 * 60 * 1000;
  const auto me = AddProfile("Mia", true);
  AddRecord(me, Today(), 5, 5, {0}, {10}, std::string("x"), NowMs() - 60 * 1000);
  AddRecord(me, Today().AddDays(-1), 5, 5, {0}, {10}, std::string("x"), NowMs() - 25 * 3600 * 1000);
  BuildScreens();
  OpenView(Today());
  ASSERT_TRUE(ModifyShown());
  // One minute of the hour is gone and a few moments more pass before the label is read. The
  // prefix accepts 58m 50s to 58m 59s, which leaves a slow run about ten seconds.
  EXPECT_TRUE(
      LabelText("Windows/EmotionView(Clone)/Footer/Modify/Label").starts_with("Edit · 58m 5"))
      << LabelText("Windows/EmotionView(Clone)/Footer/Modify/Label");
  frame_->CloseCurrentWindow();
  Step();
  OpenView(Today().AddDays(-1));
  EXPECT_FALSE(ModifyShown());
}

TEST_F(MoodViewTest, ComingBackFromTheEditorShowsTheSavedChange) {
  catalog_->editTime = 60 * 60 * 1000;
  const auto me = AddProfile("Mia", true);
  AddRecord(me, Today(), 5, 5, {0}, {10}, std::string("before"));
  BuildScreens();
  // The calendar is opened first so that the history holds a screen for the Back button to return
  // to.
  frame_->OpenWindow(ScreenId::CalenderUI);
  StepFor(0.2);
  OpenView(Today());
  ASSERT_EQ(Text("PositiveHalf/Story"), "before");
  Screen("EmotionView")->FindChild("Footer/Modify")->GetComponent<engine::ui::Button>()->Press();
  Step();
  ASSERT_EQ(Current(), ScreenId::EmotionModify);
  EXPECT_EQ(Editor()->openedFor.back(), Today());
  // Save is given no emotion ids, so the picture 1 expected below comes from the editor's own
  // save. The scores show rounding both ways: 8.04 becomes 8.0 and 1.25 becomes 1.3.
  Editor()->Save(8.04f, 1.25f, "after");
  Step();
  ASSERT_EQ(Current(), ScreenId::EmotionView);
  EXPECT_EQ(Text("PositiveHalf/Story"), "after");
  EXPECT_EQ(Text("PositiveHalf/StrengthRow/StrengthValue"), "8.0/10");
  EXPECT_EQ(Text("NegativeHalf/StrengthRow/StrengthValue"), "1.3/10");
  EXPECT_EQ(Pictures("PositiveHalf"), (std::vector<int>{1}));

  // Back through the history: the view closes and forgets its record, the calendar shows.
  Screen("EmotionView")->FindChild("Header/Back")->GetComponent<engine::ui::Button>()->Press();
  StepFor(0.2);
  EXPECT_EQ(Current(), ScreenId::CalenderUI);
  EXPECT_EQ(View()->dayMoodShown, nullptr);
  // The calendar was opened while the score was still 5, so 8.0 here shows that its summary took
  // in the saved change.
  EXPECT_EQ(LabelText("Windows/CalenderUI(Clone)/Summary/PositiveCard/DayScore"),
            "Mood score: 8.0");
}

}  // namespace
}  // namespace calendartest
