#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <set>

#include "calendar_fixture.h"
#include "platform/render/png.h"
#include "platform/ui/button.h"
#include "platform/ui/date_picker.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"
#include "screens/mood_view/emotion_view_controller.h"
#include "screens/shared/emotion_entry.h"
#include "screens/shared/theme.h"

namespace calendartest {
namespace {

namespace fs = std::filesystem;
using engine::DateTime;

class MoodViewTest : public CalendarScreenTest {
 protected:
  explicit MoodViewTest(bool _render = false) : CalendarScreenTest(_render) {}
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
    for (auto* child :
         Screen("EmotionView")->FindChild("Body/Content/" + _half + "/Content")->children())
      if (child->activeSelf())
        ids.push_back(child->GetComponent<Game::UI::EmotionEntry>()->EmotionID());
    return ids;
  }
  bool ModifyShown() const {
    return Screen("EmotionView")->FindChild("Footer/Modify")->activeSelf();
  }
  // The line that stands in the edit button's place once the record is locked; "" while hidden.
  std::string LockNote() const {
    auto* note = Screen("EmotionView")->FindChild("EditLocked/Label");
    EXPECT_NE(note, nullptr);
    if (!note || !note->activeInHierarchy()) return {};
    return LabelText("Windows/EmotionView(Clone)/EditLocked/Label");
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

// Where the edit button is gone, a line says why, with the record's save time in the language
// shown; while the record can still be changed the line stays away.
TEST_F(MoodViewTest, ALockedRecordSaysWhyItCannotBeChanged) {
  catalog_->editTime = 24ull * 3600 * 1000;
  constexpr std::uint64_t HOUR = 3600 * 1000;
  constexpr std::uint64_t NO_SAVE_TIME = ~0ull;
  struct Case {
    const char* name;
    std::uint64_t age;  // ms since the record was saved, at the start
    double shownFor;    // seconds the view stays open before the look
    const char* english;
    const char* chinese;
  };
  // Now is Wed 18 Mar 2026 12:00 local.
  const Case cases[] = {
      {"saved two days ago", 42 * HOUR, 0,
       "Entries can be changed for 24 hours after saving (saved on Mon, Mar 16, 2026 06:00 PM)",
       "记录保存后24小时内可以修改（保存于2026年3月16日 周一 18:00）"},
      {"saved a minute ago", 60 * 1000, 0, "", ""},
      {"its last second runs out while shown", 24 * HOUR - 1000, 2.5,
       "Entries can be changed for 24 hours after saving (saved on Tue, Mar 17, 2026 12:00 PM)",
       "记录保存后24小时内可以修改（保存于2026年3月17日 周二 12:00）"},
      // From a file that lacks the save time: read as 0, never shown as a day of 1970.
      {"no save time", NO_SAVE_TIME, 0, "Entries can be changed for 24 hours after saving",
       "记录保存后24小时内可以修改"},
  };
  const int count = static_cast<int>(std::size(cases));
  const auto me = AddProfile("Mia", true);
  for (int i = 0; i < count; ++i)
    AddRecord(me, Today().AddDays(-i), 5, 5, {0}, {10}, std::string("x"),
              cases[i].age == NO_SAVE_TIME ? 0 : NowMs() - cases[i].age);
  BuildScreens();
  for (bool chinese : {false, true}) {
    if (chinese) texts_->ToggleTranslation();
    for (int i = 0; i < count; ++i) {
      const Case& c = cases[i];
      SCOPED_TRACE(std::string(c.name) + (chinese ? ", Chinese" : ", English"));
      OpenView(Today().AddDays(-i));
      // The English round opens it in its last second; by the Chinese one it is locked.
      if (c.shownFor > 0 && !chinese) {
        EXPECT_TRUE(ModifyShown()) << "still open when shown";
      }
      StepFor(c.shownFor > 0 ? c.shownFor : 0.1);
      EXPECT_EQ(LockNote(), chinese ? c.chinese : c.english);
      EXPECT_EQ(ModifyShown(), std::string(c.english).empty())
          << "the note or the button, never both";
      frame_->CloseCurrentWindow();
      Step();
    }
  }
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

// The share of the pixels of `area` (picture pixels) within 12 of `colour` on every channel.
double ShareOf(const engine::render::Image& _picture, const engine::Rect& _area,
               engine::Color _colour) {
  const int r = engine::render::ToByte(_colour.r), g = engine::render::ToByte(_colour.g),
            b = engine::render::ToByte(_colour.b);
  int all = 0, near = 0;
  for (int y = static_cast<int>(_area.y); y < static_cast<int>(_area.yMax()); ++y)
    for (int x = static_cast<int>(_area.x); x < static_cast<int>(_area.xMax()); ++x) {
      if (x < 0 || y < 0 || x >= _picture.width || y >= _picture.height) continue;
      ++all;
      near += std::abs(_picture.At(x, y, 0) - r) <= 12 &&
              std::abs(_picture.At(x, y, 1) - g) <= 12 && std::abs(_picture.At(x, y, 2) - b) <= 12;
    }
  return all ? static_cast<double>(near) / all : 0;
}

class MoodViewPictureTest : public MoodViewTest {
 protected:
  MoodViewPictureTest() : MoodViewTest(true) {}

  // With MJ_SHOTS_DIR set, writes the canvas there (named with MJ_SHOTS_SUFFIX, e.g. "-before").
  void Shoot(const std::string& _name, const std::string& _language) {
    const char* dir = std::getenv("MJ_SHOTS_DIR");
    if (!dir || !*dir) return;
    const char* suffix = std::getenv("MJ_SHOTS_SUFFIX");
    const fs::path file =
        fs::path(dir) / (_name + (suffix ? suffix : "") + "-" + _language + ".png");
    EXPECT_TRUE(engine::render::WritePngFile(file, ui_.Capture()));
  }
  // The picture is the capture layout, drawn whole: every part of the record lies inside it,
  // shows what the record holds and is drawn there.
  void CheckWholeRecord(const engine::render::Image& _picture, engine::GameObject* _view,
                        const std::string& _story) {
    engine::GameObject* layout = _view->FindChild("PictureLayout");
    ASSERT_NE(layout, nullptr);
    const engine::Rect whole = layout->rect().WorldRect();
    EXPECT_EQ(_picture.height, static_cast<int>(std::ceil(whole.height)));
    auto inPicture = [&](const engine::GameObject* _part, const std::string& _path) {
      EXPECT_NE(_part, nullptr) << _path;
      if (!_part) return engine::Rect{};
      const engine::Rect r = _part->rect().WorldRect();
      const engine::Rect local{r.x - whole.x, r.y - whole.y, r.width, r.height};
      EXPECT_GE(local.x, 0) << _path;
      EXPECT_GE(local.y, 0) << _path;
      EXPECT_LE(local.xMax(), _picture.width) << _path;
      EXPECT_LE(local.yMax(), _picture.height) << _path;
      return local;
    };
    auto text = [&](const std::string& _path) {
      engine::GameObject* part = layout->FindChild(_path);
      auto* label = part ? part->GetComponent<engine::ui::Text>() : nullptr;
      if (!label) return std::string("(no label)");
      // Never cut: the text needs no more room than its box has.
      EXPECT_LE(label->PreferredSizeAt(part->rect().rect().width).y,
                part->rect().rect().height + 0.5f)
          << _path;
      return label->text();
    };
    for (const auto& [path, expected] : std::vector<std::pair<std::string, std::string>>{
             {"Record/Info/Profile/ProfileName", "Mia"},
             {"Record/Info/Day/Date", "2026/03/01"},
             {"Record/PositiveHalf/StrengthRow/StrengthValue", "8.4/10"},
             {"Record/NegativeHalf/StrengthRow/StrengthValue", "3.6/10"},
             {"Record/PositiveHalf/Story", _story},
             {"Record/NegativeHalf/Story", _story}}) {
      SCOPED_TRACE(path);
      const engine::Rect at = inPicture(layout->FindChild(path), path);
      EXPECT_EQ(text(path), expected);
      EXPECT_GT(ShareOf(_picture, at, Game::UI::Theme::TEXT), 0.02) << "no text drawn";
    }
    for (const auto& [half, light] :
         {std::pair{std::string("PositiveHalf"), catalog_->moodColorsLight[1]},
          std::pair{std::string("NegativeHalf"), catalog_->moodColorsLight[0]}}) {
      int shown = 0;
      for (auto* entry : layout->FindChild("Record/" + half + "/Content")->children()) {
        if (!entry->activeSelf()) continue;
        ++shown;
        const engine::Rect at = inPicture(entry, half + " emotion");
        // The round backdrop in the half's light colour, around the emotion's picture.
        EXPECT_GT(ShareOf(_picture, at, light), 0.2) << half << " emotion " << shown;
      }
      EXPECT_EQ(shown, 3) << half;
    }
  }
  void KeepCopy(const fs::path& _picture, const std::string& _name, const std::string& _language) {
    const char* dir = std::getenv("MJ_SHOTS_DIR");
    if (!dir || !*dir) return;
    const char* suffix = std::getenv("MJ_SHOTS_SUFFIX");
    fs::copy_file(_picture,
                  fs::path(dir) / (_name + (suffix ? suffix : "") + "-" + _language + ".png"),
                  fs::copy_options::overwrite_existing);
  }
};

// "Save as picture" holds the whole record whatever the scroll position: a record with every
// emotion it may have and two long stories, saved from the bottom of the view, in both languages.
// The record is past its edit window, so the footer shows the lock note (for the screenshots).
TEST_F(MoodViewPictureTest, ThePictureHoldsTheWholeRecordFromTheBottomOfTheView) {
  StartAt(DateTime(2026, 3, 18, 21, 30, 0));
  catalog_->editTime = 24ull * 3600 * 1000;
  catalog_->dateSeparator = "/";
  catalog_->dateDigits = "00";
  std::string story;
  while (story.size() < 440)
    story += "A long walk by the river, then coffee with Anna and a call with my sister. ";
  const auto me = AddProfile("Mia", true);
  AddRecord(me, DateTime(2026, 3, 1), 8.4f, 3.6f, {0, 2, 4}, {20, 22, 24}, story,
            NowMs() - 30ull * 3600 * 1000);
  BuildScreens();
  const fs::path album = folders_.root() / "Pictures" / "Mood Journal";
  std::set<fs::path> seen;
  for (const std::string language : {"en", "zh"}) {
    SCOPED_TRACE(language);
    if (language == "zh") texts_->ToggleTranslation();
    OpenView(DateTime(2026, 3, 1));
    StepFor(0.5);
    Shoot("mood-view-locked", language);
    engine::GameObject* view = Screen("EmotionView");
    auto* scroll = view->FindChild("Body")->GetComponent<engine::ui::ScrollRect>();
    scroll->SetVerticalNormalizedPosition(1);
    StepFor(0.2);
    const engine::Rect body = view->FindChild("Body")->rect().WorldRect();
    ASSERT_LT(view->FindChild("Body/Content/Info")->rect().WorldRect().yMax(), body.y)
        << "the profile and the date are scrolled out of the view";
    Shoot("mood-view-scrolled", language);

    view->FindChild("Footer/ExportPNG")->GetComponent<engine::ui::Button>()->Press();
    StepFor(3.5, 0.1);
    ASSERT_TRUE(fs::is_directory(album));
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(album))
      if (seen.insert(entry.path()).second) files.push_back(entry.path());
    ASSERT_EQ(files.size(), 1u) << "one new picture";
    KeepCopy(files[0], "mood-view-picture", language);
    const auto picture = engine::render::ReadPngFile(files[0], 3);
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->width, 1080);
    EXPECT_GT(picture->height, static_cast<int>(body.height)) << "more than the view shows";

    CheckWholeRecord(*picture, view, story);
    // The view itself stays where the user left it.
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);
    frame_->CloseCurrentWindow();
    StepFor(0.5);
  }
}

}  // namespace
}  // namespace calendartest
