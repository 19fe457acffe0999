// Draws the statistics window's export note after its "Open folder" found no desktop opener, in
// English and Chinese, for docs/screenshots/:
// MJ_SHOTS_DIR=<folder> [MJ_SHOTS_SUFFIX=-before] open_folder_shots
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "calendar_fixture.h"
#include "platform/render/png.h"
#include "platform/services/gallery.h"
#include "platform/services/url_opener.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "screens/shared/export_notice.h"
#include "support/test_folders.h"

namespace calendartest {
namespace {

namespace fs = std::filesystem;
using engine::DateTime;
using Game::Common::ExportResult;

// Both tests run the same Draw and differ only in the language. No export takes place: Draw hands
// the note a made-up successful result, taps the link in its message while the launcher refuses to
// open anything, and writes what the window then shows to a PNG.
class OpenFolderShots : public CalendarScreenTest {
 protected:
  OpenFolderShots() : CalendarScreenTest(true) {}
  // The whole window in the language, from its first show.
  void Draw(bool _chinese) {
    const char* out = std::getenv("MJ_SHOTS_DIR");
    // GTEST_SKIP returns from Draw at once, so a run without the variable counts as skipped and
    // writes no picture.
    if (!out) GTEST_SKIP() << "MJ_SHOTS_DIR names the folder for the pictures";
    const char* suffix = std::getenv("MJ_SHOTS_SUFFIX");
    // ToggleTranslation flips the language rather than setting it, so it is called only when the
    // current one differs from the wanted one. It has to come before the window opens, or the
    // first show would be in the other language.
    if ((texts_->CurrentLanguage() == Game::Model::Metadata::Translations::Chinese) != _chinese)
      texts_->ToggleTranslation();
    OpenStatisticsOfTwelveDays();
    auto* notice =
        Screen("StatisticsUI")->FindChild("ExportNotice")->GetComponent<Game::UI::ExportNotice>();
    const std::string folder = engine::Gallery::AlbumFolder("Mood Journal");
    fs::create_directories(folder);
    engine::UrlOpener::AllowFileFolder(folder);
    // A desktop without xdg-open.
    engine::UrlOpener::SetLauncher([](const std::string&) { return false; });
    // Filled in by hand: the folder exists, but Draw never creates the picture that path names.
    ExportResult saved;
    saved.success = true;
    saved.folder = folder;
    saved.path = folder + "/20260318213000.png";
    notice->Show(saved);
    StepFor(0.3);
    const engine::ui::RichText* label = notice->message.get();
    const engine::Rect area = label->gameObject()->rect().WorldRect();
    bool tapped = false;
    // Where the link sits depends on the wording and the language, so the label is probed on a
    // grid of 8, starting 4 inside its edges, until LinkAt gives something. In a label 40 wide the
    // probes fall at 4, 12, 20, 28 and 36. Both loops test tapped, so only one tap is sent.
    for (float y = area.y + 4; y < area.y + area.height && !tapped; y += 8)
      for (float x = area.x + 4; x < area.x + area.width && !tapped; x += 8)
        if (!label->LinkAt({x, y}).empty()) {
          ui_.Tap({x, y});
          tapped = true;
        }
    ASSERT_TRUE(tapped) << label->text();
    StepFor(0.3);
    // With the suffix "-before" the Chinese picture is open-folder-no-opener-before-zh.png. An
    // unset suffix must become an empty string, because a std::string cannot be built from a null
    // pointer.
    const fs::path path =
        fs::path(out) / ("open-folder-no-opener" + std::string(suffix ? suffix : "") +
                         (_chinese ? "-zh" : "-en") + ".png");
    ASSERT_TRUE(engine::render::WritePngFile(path, ui_.Capture())) << path;
    std::printf("%s\n", path.c_str());
    engine::UrlOpener::SetLauncher(nullptr);
  }
};

TEST_F(OpenFolderShots, English) {
  Draw(false);
}
TEST_F(OpenFolderShots, Chinese) {
  Draw(true);
}

}  // namespace
}  // namespace calendartest
