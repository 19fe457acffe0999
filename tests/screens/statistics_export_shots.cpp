// Draws the export note on the statistics window in English and Chinese for docs/screenshots/:
// MJ_SHOTS_DIR=<folder> statistics_export_shots <suffix> (the suffix marks before/after pictures).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "calendar_fixture.h"
#include "platform/render/png.h"
#include "platform/ui/button.h"
#include "screens/shared/export_notice.h"

namespace calendartest {
namespace {

namespace fs = std::filesystem;
using engine::DateTime;
using Game::Common::ExportResult;

// The test feeds two hand-filled export results straight to the statistics window's notice, so no
// export has to run and no disk has to be full. Each result is shown in both languages and the
// canvas is captured after a short step, giving four pictures.
class ExportNoticeShots : public CalendarScreenTest {
 protected:
  ExportNoticeShots() : CalendarScreenTest(true) {}
};

TEST_F(ExportNoticeShots, Draw) {
  const char* out = std::getenv("MJ_SHOTS_DIR");
  // Without a folder the test skips before it builds a screen, so an ordinary run writes nothing.
  if (!out) GTEST_SKIP() << "MJ_SHOTS_DIR names the folder for the pictures";
  const char* suffix = std::getenv("MJ_SHOTS_SUFFIX");
  OpenStatisticsOfTwelveDays();
  auto* notice =
      Screen("StatisticsUI")->FindChild("ExportNotice")->GetComponent<Game::UI::ExportNotice>();
  // Only text for the note: nothing here creates this folder.
  const std::string folder = std::string(std::getenv("HOME")) +
                             "/Pictures/Pictures of every month of the year, sorted by hand/"
                             "Family and holidays/Mood Journal";
  ExportResult saved;
  saved.success = true;
  saved.folder = folder;
  saved.path = folder + "/20260318213000.png";
  ExportResult failed;
  failed.folder = folder;
  failed.cause = ExportResult::Cause::DiskFull;
  failed.error = "cannot create a file in " + folder + ": No space left on device";
  for (const bool chinese : {false, true}) {
    // Toggles only on a mismatch, so the starting language doesn't matter.
    if ((texts_->CurrentLanguage() == Game::Model::Metadata::Translations::Chinese) != chinese)
      texts_->ToggleTranslation();
    for (const auto& [name, result] : {std::pair{"saved", &saved}, std::pair{"failed", &failed}}) {
      notice->Show(*result);
      StepFor(0.3);
      // With the suffix "-after" the first name is export-note-saved-after-en.png, without one
      // export-note-saved-en.png.
      const fs::path path =
          fs::path(out) / ("export-note-" + std::string(name) + (suffix ? suffix : "") +
                           (chinese ? "-zh" : "-en") + ".png");
      // A failed write ends the test here, leaving the remaining pictures undrawn.
      ASSERT_TRUE(engine::render::WritePngFile(path, ui_.Capture())) << path;
      std::printf("%s\n", path.c_str());
    }
  }
}

}  // namespace
}  // namespace calendartest
