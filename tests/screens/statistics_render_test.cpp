// Renders the statistics window with three weeks of records in both languages, and one exported
// picture. With MJ_SCREENSHOT_DIR set the pictures are written there (docs/screenshots holds the
// committed ones).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>

#include "calendar_fixture.h"
#include "platform/render/png.h"
#include "platform/ui/button.h"

namespace calendartest {
namespace {

using engine::DateTime;

// Build prepares the data and the screens, and Shoot checks a frame and saves it on request.
// StartAt has to come before Build.
class StatisticsRenderTest : public CalendarScreenTest {
 protected:
  StatisticsRenderTest() : CalendarScreenTest(true) {}

  void Build() {
    const auto me = AddProfile("Mia", true);
    // Three weeks with a few days left out, both halves moving as a person's would.
    const DateTime first(2026, 2, 26);
    // Day 0 is 26 February and day 20 is 18 March, the date the test runs on. Four days are
    // skipped, which leaves 17 records.
    for (int d = 0; d < 21; ++d) {
      if (d == 4 || d == 11 || d == 12 || d == 17) continue;
      // Rounded to one decimal. The formula stays between 3.0 and 8.8, and the negative one below
      // between 1.2 and 5.3; day 0 gives 5.5 and 4.8.
      const float positive =
          std::round((5.5f + 2.5f * std::sin(d * 0.55f) + (d % 3) * 0.4f) * 10) / 10;
      const float negative =
          std::round((3.0f + 1.8f * std::cos(d * 0.7f) + (d % 2) * 0.5f) * 10) / 10;
      AddRecord(me, first.AddDays(d), positive, negative);
    }
    BuildScreens();
  }

  void Shoot(const std::string& _name) {
    StepFor(0.5);
    const engine::render::Image image = ui_.Capture();
    std::set<std::uint32_t> colours;
    // Every seventh pixel in both directions is enough to count colours. Each is packed as
    // 0xRRGGBB so that the set compares whole colours, and smoothed text and lines easily give
    // more than 40.
    for (int y = 0; y < image.height; y += 7)
      for (int x = 0; x < image.width; x += 7)
        colours.insert(image.At(x, y, 0) << 16 | image.At(x, y, 1) << 8 | image.At(x, y, 2));
    EXPECT_GT(colours.size(), 40u) << _name << " looks blank";
    // A variable that is set but empty counts as unset, so no picture lands in the working
    // directory by accident.
    if (const char* dir = std::getenv("MJ_SCREENSHOT_DIR"); dir && *dir) {
      EXPECT_TRUE(engine::render::WritePngFile(std::filesystem::path(dir) / _name, image));
    }
  }

  void Press(const std::string& _path) {
    Screen("StatisticsUI")->FindChild(_path)->GetComponent<engine::ui::Button>()->Press();
  }
};

TEST_F(StatisticsRenderTest, StatisticsInBothLanguagesAndAnExportedPicture) {
  StartAt(DateTime(2026, 3, 18, 21, 30, 0));
  Build();
  for (const char* language : {"en", "zh"}) {
    SCOPED_TRACE(language);
    // A toggle and not a setter: it is right only because the first pass runs in English and the
    // switch happens once.
    if (std::string(language) == "zh") texts_->ToggleTranslation();
    OpenCalendar();
    Screen("CalenderUI")->FindChild("Header/Report")->GetComponent<engine::ui::Button>()->Press();
    Step();
    ASSERT_EQ(Current(), ScreenId::StatisticsUI);
    Shoot(std::string("statistics-") + language + ".png");
    // Drawn and left alone, the window costs no frames.
    const int drawn = ui_.ui().framesDrawn();
    // Ten steps without input must leave the counter alone. An animation or a label that marks
    // itself changed on each step would show up here.
    StepFor(1, 0.1);
    EXPECT_EQ(ui_.ui().framesDrawn(), drawn);
    if (std::string(language) == "en") {
      Press("Body/ChartCard/ExportPNG");
      StepFor(3.5);
      const auto album = folders_.root() / "Pictures" / "Mood Journal";
      ASSERT_TRUE(std::filesystem::exists(album));
      for (const auto& entry : std::filesystem::directory_iterator(album)) {
        auto picture = engine::render::ReadPngFile(entry.path(), 3);
        ASSERT_TRUE(picture.has_value());
        if (const char* dir = std::getenv("MJ_SCREENSHOT_DIR"); dir && *dir) {
          EXPECT_TRUE(engine::render::WritePngFile(
              std::filesystem::path(dir) / "statistics-export.png", *picture));
        }
      }
    }
    // Closes the statistics window and then the calendar under it, so the second pass starts from
    // the same place as the first.
    frame_->CloseCurrentWindow();
    frame_->CloseCurrentWindow();
    StepFor(0.2);
  }
}

}  // namespace
}  // namespace calendartest
