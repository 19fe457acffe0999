// Renders the calendar and the mood view on the headless canvas in both languages. With
// MJ_SCREENSHOT_DIR set the pictures are written there (docs/screenshots holds the committed ones).
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <set>

#include "calendar_fixture.h"
#include "platform/render/png.h"
#include "platform/ui/button.h"
#include "platform/ui/date_picker.h"
#include "platform/ui/text.h"

namespace calendartest {
namespace {

using engine::DateTime;

class CalendarRenderTest : public CalendarScreenTest {
 protected:
  CalendarRenderTest() : CalendarScreenTest(true) {}

  void Build() {
    catalog_->editTime = 24ull * 3600 * 1000;
    const auto me = AddProfile("Mia", true);
    const DateTime today = Today();
    const float scores[][2] = {{7.5f, 2}, {6, 3.5f}, {8.2f, 1}, {4, 6}, {9, 0.5f}, {5.5f, 4}};
    for (int i = 0; i < 6; ++i)
      AddRecord(me, today.AddDays(-3 * i - 2), scores[i][0], scores[i][1], {i % 12, (i + 5) % 12},
                {20 + i}, std::string("A walk by the river."));
    AddRecord(me, today, 7.25f, 2, {0, 3, 7}, {21, 24},
              std::string("Coffee with Anna in the sun, then a long call with my sister. "
                          "Tired in the evening but content. Tomorrow: the market early, "
                          "before it gets crowded."),
              NowMs() - 2 * 3600 * 1000);
    BuildScreens();
  }

  // Draws the current frame; checks it shows a real screen and writes it when asked.
  void Shoot(const std::string& _name) {
    StepFor(0.5);
    const engine::render::Image image = ui_.Capture();
    ASSERT_EQ(image.width, 1080);
    ASSERT_EQ(image.height, 1920);
    std::set<std::uint32_t> colours;
    for (int y = 0; y < image.height; y += 7)
      for (int x = 0; x < image.width; x += 7)
        colours.insert(image.At(x, y, 0) << 16 | image.At(x, y, 1) << 8 | image.At(x, y, 2));
    EXPECT_GT(colours.size(), 40u) << _name << " looks blank";
    if (const char* dir = std::getenv("MJ_SCREENSHOT_DIR"); dir && *dir) {
      EXPECT_TRUE(engine::render::WritePngFile(std::filesystem::path(dir) / _name, image));
    }
  }
};

TEST_F(CalendarRenderTest, CalendarAndViewInBothLanguages) {
  StartAt(DateTime(2026, 3, 18, 21, 30, 0));
  Build();
  for (const char* language : {"en", "zh"}) {
    SCOPED_TRACE(language);
    if (std::string(language) == "zh") texts_->ToggleTranslation();
    OpenCalendar();
    ASSERT_EQ(Current(), ScreenId::CalenderUI);
    Shoot(std::string("calendar-") + language + ".png");
    frame_->OpenWindow(ScreenId::EmotionView,
                       std::make_shared<Game::UI::EmotionViewProperties>(Today()));
    Step();
    ASSERT_EQ(Current(), ScreenId::EmotionView);
    Shoot(std::string("mood-view-") + language + ".png");
    // The four-line story is shown whole: its half grew past its story-less height.
    EXPECT_GT(Screen("EmotionView")->FindChild("Body/Content/PositiveHalf")->rect().sizeDelta().y,
              640.0f);
    frame_->CloseCurrentWindow();
    frame_->CloseCurrentWindow();
    StepFor(0.2);
  }
}

// A strength of 1.15 is stored as 1.1499999…: the day's card, the month's average and the view all
// round that value the same way. The story's flags and family emoji wrap as whole pictures.
TEST_F(CalendarRenderTest, OneRoundingForEveryScoreAndWholeEmojiInTheStory) {
  StartAt(DateTime(2026, 3, 18, 21, 30, 0));
  catalog_->editTime = 24ull * 3600 * 1000;
  const auto me = AddProfile("Mia", true);
  // Short pieces: a flag is two code points, a family up to seven joined by U+200D.
  const std::string flags = std::string("🇨🇳🇬🇧🇫🇷🇯🇵🇰🇷") + "🇩🇪🇮🇹🇪🇸🇨🇦🇧🇷" + "🇦🇺🇳🇿🇮🇳🇲🇽🇿🇦" + "🇹🇭🇻🇳🇸🇬";
  const std::string families =
      std::string("👨‍👩‍👧👩‍👩‍👦") +
      "👨‍👨‍👧👨‍👩‍👧‍👦" + "👨‍👩‍👦👩‍👧‍👦" +
      "👨‍👧‍👧👩‍👩‍👧‍👧" + "👨‍👨‍👦‍👦👪";
  AddRecord(me, Today(), 1.15f, 0.35f, {0, 3}, {21},
            "Called home 🇨🇳 and the whole family 👨‍👩‍👧‍👦 was there. Trip "
            "flags: " +
                flags + " " + families,
            NowMs() - 3600 * 1000);
  BuildScreens();
  struct Language {
    const char* suffix;
    const char* score;
    const char* average;
  };
  const Language languages[] = {{"en", "Mood score: ", "Monthly average: "},
                                {"zh", "心情分数：", "本月平均："}};
  for (const Language& language : languages) {
    SCOPED_TRACE(language.suffix);
    if (std::string(language.suffix) == "zh") texts_->ToggleTranslation();
    OpenCalendar();
    Shoot(std::string("rounding-calendar-") + language.suffix + ".png");
    const std::string card = "Windows/CalenderUI(Clone)/Summary/";
    EXPECT_EQ(LabelText(card + "PositiveCard/DayScore"), std::string(language.score) + "1.1");
    EXPECT_EQ(LabelText(card + "PositiveCard/MonthAverage"), std::string(language.average) + "1.1");
    EXPECT_EQ(LabelText(card + "NegativeCard/DayScore"), std::string(language.score) + "0.3");
    EXPECT_EQ(LabelText(card + "NegativeCard/MonthAverage"), std::string(language.average) + "0.3");
    frame_->OpenWindow(ScreenId::EmotionView,
                       std::make_shared<Game::UI::EmotionViewProperties>(Today()));
    Step();
    ASSERT_EQ(Current(), ScreenId::EmotionView);
    Shoot(std::string("emoji-mood-view-") + language.suffix + ".png");
    const std::string view = "Windows/EmotionView(Clone)/Body/Content/";
    EXPECT_EQ(LabelText(view + "PositiveHalf/StrengthRow/StrengthValue"), "1.1/10");
    EXPECT_EQ(LabelText(view + "NegativeHalf/StrengthRow/StrengthValue"), "0.3/10");
    frame_->CloseCurrentWindow();
    frame_->CloseCurrentWindow();
    StepFor(0.2);
  }
}

// An open calendar at rest changes once a second, its countdown: only that button is drawn again,
// and the picture is the one a full redraw gives.
TEST_F(CalendarRenderTest, ACountdownSecondRedrawsTheCountdownAloneAsAFullRedrawWould) {
  StartAt(DateTime(2026, 3, 18, 21, 30, 0));
  Build();
  OpenCalendar();
  StepFor(0.5);
  const std::string countdown = "Windows/CalenderUI(Clone)/ModifyToday/Label";
  const std::string before = LabelText(countdown);
  Step(1.0);
  ASSERT_NE(LabelText(countdown), before);
  const engine::render::Renderer& renderer = *ui_.renderer();
  const std::vector<engine::render::RectI> redrawn = renderer.changedAreas();
  const engine::Rect button = Screen("CalenderUI")->FindChild("ModifyToday")->rect().WorldRect();
  ASSERT_FALSE(redrawn.empty());
  for (const engine::render::RectI& area : redrawn) {
    EXPECT_GE(area.x, button.x - 1);
    EXPECT_GE(area.y, button.y - 1);
    EXPECT_LE(area.x + area.w, button.xMax() + 1);
    EXPECT_LE(area.y + area.h, button.yMax() + 1);
  }
  const engine::render::Image partial = ui_.renderer()->ReadPixels({0, 0, 1080, 1920});
  const std::string shown = LabelText(countdown);
  const engine::render::Image full = ui_.Capture();  // forces a whole redraw
  ASSERT_EQ(LabelText(countdown), shown);            // of the same state
  EXPECT_EQ(engine::render::MaxChannelDifference(partial, full), 0);
}

// The keyboard's ring on a day and today's outline are told apart at a glance: the ring, drawn
// around the focused day, keeps the accent, and today's outline is far from it, also when the
// focus is on today itself.
TEST_F(CalendarRenderTest, TheKeyboardsRingIsNotTodaysOutline) {
  StartAt(DateTime(2026, 3, 18, 21, 30, 0));
  AddProfile("Mia", true);
  BuildScreens();
  OpenCalendar();
  auto* picker = Screen("CalenderUI")
                     ->FindChild("MonthCard/DatePicker")
                     ->GetComponent<engine::ui::DatePicker>();
  auto colourAt = [](const engine::render::Image& _image, float _x, float _y) {
    const int x = static_cast<int>(_x), y = static_cast<int>(_y);
    return std::array<int, 3>{_image.At(x, y, 0), _image.At(x, y, 1), _image.At(x, y, 2)};
  };
  auto distance = [](const std::array<int, 3>& _a, const std::array<int, 3>& _b) {
    return std::abs(_a[0] - _b[0]) + std::abs(_a[1] - _b[1]) + std::abs(_a[2] - _b[2]);
  };
  const std::array<int, 3> accent{0x3F, 0x6F, 0xD8};  // the harness's focus ring
  const std::array<int, 3> white{0xFF, 0xFF, 0xFF};   // the month's card
  for (const DateTime& focused : {DateTime(2026, 3, 17), DateTime(2026, 3, 18)}) {
    SCOPED_TRACE(focused.ToString());
    ui_.ui().SetFocus(picker->CellFor(focused)->button());
    StepFor(0.1);
    const engine::render::Image image = ui_.Capture();
    const engine::Rect day = picker->CellFor(focused)->gameObject()->rect().WorldRect();
    const engine::Rect today = picker->CellFor(Today())->gameObject()->rect().WorldRect();
    // The ring's middle, 4 units out and 6 wide, above the focused day; the outline's, on the
    // bottom edge of today's cell (the ring sits outside it).
    const auto ring = colourAt(image, day.x + day.width / 2, day.y - 7);
    const auto outline = colourAt(image, today.x + today.width / 2, today.yMax() - 1.5f);
    EXPECT_LT(distance(ring, accent), 60) << "the ring is drawn";
    EXPECT_GT(distance(outline, white), 200) << "today is outlined";
    EXPECT_GT(distance(outline, accent), 200) << "in another colour than the ring";
  }
}

}  // namespace
// The cards after another day was picked, and a name too long for the view's header, in both
// languages: the cards name their day, and the name ends in "…" before the date begins.
TEST_F(CalendarRenderTest, AnotherDayAndALongNameInBothLanguages) {
  StartAt(DateTime(2026, 3, 18, 21, 30, 0));
  catalog_->editTime = 24ull * 3600 * 1000;
  const auto me = AddProfile("", true);
  const DateTime today = Today();
  AddRecord(me, today, 7.25f, 2, {0, 3}, {21}, std::string("Coffee with Anna in the sun."),
            NowMs() - 2 * 3600 * 1000);
  AddRecord(me, today.AddDays(-3), 4.5f, 6, {5}, {24, 20}, std::string("A long day at work."));
  BuildScreens();
  const std::pair<const char*, const char*> names[] = {
      {"en", "Maximiliane Alexandra von Hohenberg-Steinfeld"},
      {"zh", "欧阳亚历山德拉·冯·霍恩贝格-施泰因费尔德"}};
  for (const auto& [language, name] : names) {
    SCOPED_TRACE(language);
    if (std::string(language) == "zh") texts_->ToggleTranslation();
    state_->UpdateProfileData(name, 1, me, false);
    OpenCalendar();
    auto* picker = Screen("CalenderUI")
                       ->FindChild("MonthCard/DatePicker")
                       ->GetComponent<engine::ui::DatePicker>();
    picker->CellFor(today.AddDays(-3))->button()->Press();
    StepFor(0.1);
    ASSERT_EQ(Current(), ScreenId::EmotionView);
    frame_->CloseCurrentWindow();
    StepFor(0.3);
    ASSERT_EQ(Current(), ScreenId::CalenderUI);
    Shoot(std::string("calendar-other-day-") + language + ".png");

    frame_->OpenWindow(ScreenId::EmotionView,
                       std::make_shared<Game::UI::EmotionViewProperties>(today));
    Step();
    ASSERT_EQ(Current(), ScreenId::EmotionView);
    Shoot(std::string("mood-view-long-name-") + language + ".png");
    auto* info = Screen("EmotionView")->FindChild("Body/Content/Info");
    auto* shown = info->FindChild("Profile/ProfileName")->GetComponent<engine::ui::Text>();
    auto* date = info->FindChild("Day/Date")->GetComponent<engine::ui::Text>();
    EXPECT_EQ(shown->text(), name);
    EXPECT_TRUE(screentest::CutToOneLine(shown));
    EXPECT_LE(shown->gameObject()->rect().WorldRect().xMax(),
              date->gameObject()->rect().WorldRect().x)
        << "the name's box ends before the date's";
    frame_->CloseCurrentWindow();
    frame_->CloseCurrentWindow();
    StepFor(0.3);
  }
}

}  // namespace calendartest
