// Export on the headless canvas, end to end: the chart card as a PNG in a temporary Pictures
// folder and as a one-page PDF in the data folder, the mood view's picture, and what happens
// when something goes wrong.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/xattr.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

#include "calendar_fixture.h"
#include "export/pdf_generater.h"
#include "platform/core/application.h"
#include "platform/render/png.h"
#include "platform/render/text/rich_text.h"
#include "platform/services/url_opener.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_system.h"
#include "platform/ui/layout_group.h"
#include "screens/shared/export_notice.h"
#include "screens/statistics/statistics_controller.h"

namespace calendartest {
namespace {

namespace fs = std::filesystem;
using engine::DateTime;
using Game::Common::PDFGenerater;

// Matches the extension with its dot, as in ".png". A missing folder gives an empty list through
// the error_code overload, so a test fails on its count and not on an exception.
std::vector<fs::path> FilesIn(const fs::path& _folder, const std::string& _extension) {
  std::vector<fs::path> out;
  std::error_code ec;
  if (!fs::is_directory(_folder, ec)) return out;
  for (const auto& entry : fs::directory_iterator(_folder))
    if (entry.path().extension() == _extension) out.push_back(entry.path());
  // The order in which directory_iterator visits files is unspecified, so they are sorted here.
  // ExportsInTheSameSecondKeepEveryFile relies on it when it tells the two names apart by
  // position.
  std::sort(out.begin(), out.end());
  return out;
}

// Binary mode keeps the PDF's bytes as written on platforms that translate line ends. A file that
// cannot be opened reads as an empty string, which then fails the "%PDF-" check.
std::string ReadAll(const fs::path& _path) {
  std::ifstream in(_path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The permission bits of a file or folder, written as "0644".
std::string Mode(const fs::path& _path) {
  struct stat info {};
  if (::stat(_path.c_str(), &info) != 0) return "missing";
  char text[8];
  std::snprintf(text, sizeof text, "%04o", info.st_mode & 07777);
  return text;
}

// Gives a folder the default ACL "everyone may do everything", which new files and folders in it
// take instead of the umask. False where the file system has no ACLs.
bool OpenDefaultAcl(const fs::path& _folder) {
  // The kernel's form: version 2, then tag, permissions, id for the owner, group and others.
  const std::uint32_t blob[] = {2,          0x00070001, 0xffffffff, 0x00070004,
                                0xffffffff, 0x00070020, 0xffffffff};
  return ::setxattr(_folder.c_str(), "system.posix_acl_default", blob, sizeof blob, 0) == 0;
}

// Sets the process's umask for one scope.
class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t _mask) : old_(::umask(_mask)) {}
  ~ScopedUmask() { ::umask(old_); }

 private:
  mode_t old_;
};

// Pins both the order of the page list and its comparison rule. The smallest page that fits is not
// what is wanted: 200 x 150 must give "ID-1 card" because that entry comes first among those large
// enough, so sorting the list by area would break the exports' page choice.
TEST(PageSizeTest, TheFirstPageOfTheListThatHoldsTheArea) {
  struct Case {
    float width, height;
    const char* page;
  };
  const Case cases[] = {
      {1000.7f, 500.2f, "ledger"},  // the first at least that wide and high
      {200, 150, "ID-1 card"},      // the list's order, not the area, decides
      {300, 400, "B6"},
      {720, 1280, "ARCH B"},
      {73, 105, "A10"},  // both tests inclusive: the first page exactly
      {1, 1, "A10"},
      {2592, 3456, "ARCH E"},  // the last of the list, exactly
      {2592.5f, 10, "B0"},     // wider than everything but B0
      {5000, 5000, "B0"},      // nothing fits
  };
  // The size goes into the failure message because several cases expect the same page name, such
  // as "A10" and "B0".
  for (const Case& c : cases)
    EXPECT_STREQ(PDFGenerater::GetPageSize(c.width, c.height).name, c.page)
        << c.width << " x " << c.height;
  // The fallback's numbers are checked too, since callers use the returned width and height as the
  // page. An area of 5000 x 5000 is larger than this page in both directions.
  const auto b0 = PDFGenerater::GetPageSize(5000, 5000);
  EXPECT_FLOAT_EQ(b0.width, 2834);
  EXPECT_FLOAT_EQ(b0.height, 4008);
}

class StatisticsExportTest : public CalendarScreenTest {
 protected:
  StatisticsExportTest() : CalendarScreenTest(true) {}

  void SetUp() override {
    OpenStatisticsOfTwelveDays();
    ASSERT_EQ(Current(), ScreenId::StatisticsUI);
  }

  engine::GameObject* Card() const { return Screen("StatisticsUI")->FindChild("Body/ChartCard"); }
  engine::GameObject* Find(const std::string& _path) const {
    return Screen("StatisticsUI")->FindChild(_path);
  }
  void Press(const std::string& _path) { Find(_path)->GetComponent<engine::ui::Button>()->Press(); }
  fs::path Album() const { return folders_.root() / "Pictures" / "Mood Journal"; }
  fs::path DataFolder() const { return engine::Application::persistentDataPath(); }
  Game::UI::ExportNotice* Notice() const {
    return Find("ExportNotice")->GetComponent<Game::UI::ExportNotice>();
  }
  std::string NoticeText() const { return Notice()->message->text(); }
  // The card's place on the canvas in whole pixels, with fractions cut off. The same rectangle
  // serves for the test's own captures and for the expected picture size, so both follow one
  // rounding. It is right only once the layout has run, which the steps in SetUp see to.
  engine::render::RectI CardPixels() const {
    const engine::Rect r = Card()->rect().WorldRect();
    return {static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.width),
            static_cast<int>(r.height)};
  }
};

TEST_F(StatisticsExportTest, ThePictureIsTheChartCardWithoutTheFlashOrTheHiddenButtons) {
  // Taken before the tap, while both buttons are still visible. It is the counterexample the
  // exported picture must differ from.
  const engine::render::Image withButtons = ui_.Capture(CardPixels());
  Press("Body/ChartCard/ExportPNG");
  Step();
  // Hidden from the tap on; the flash runs after the capture.
  EXPECT_FALSE(Find("Body/ChartCard/ExportPNG")->activeSelf());
  EXPECT_FALSE(Find("Body/ChartCard/ExportPDF")->activeSelf());
  EXPECT_TRUE(Find("Body/ChartCard/Flash")->activeSelf());
  // A second tap while the export runs starts nothing.
  Press("Body/ChartCard/ExportPNG");
  // Together with the single step above this stays just under the second for which the buttons are
  // hidden; the next 0.3 s crosses it. The flash outlasts the buttons and is looked at again after
  // about 2.1 s.
  StepFor(0.9);
  EXPECT_FALSE(Find("Body/ChartCard/ExportPNG")->activeSelf()) << "hidden until 1 s after";
  StepFor(0.3);
  EXPECT_TRUE(Find("Body/ChartCard/ExportPNG")->activeSelf());
  StepFor(0.9);
  EXPECT_FALSE(Find("Body/ChartCard/Flash")->activeSelf()) << "the flash has ended";
  StepFor(2.5, 0.1);

  // Exactly one file also shows that the second tap was ignored. The name is the local date and
  // time to the second, and the pattern leaves just the last digit open: the steps before the tap
  // may move the clock a little past 21:30:00.
  const auto pictures = FilesIn(Album(), ".png");
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_TRUE(
      std::regex_match(pictures[0].filename().string(), std::regex("2026031821300\\d\\.png")))
      << pictures[0];
  auto picture = engine::render::ReadPngFile(pictures[0], 3);
  ASSERT_TRUE(picture.has_value());
  EXPECT_EQ(picture->width, CardPixels().w);
  EXPECT_EQ(picture->height, CardPixels().h);
  // One channel of one pixel differing by more than 40 is enough. Without this check the exact
  // comparison at the end could not tell whether hiding the buttons changes the picture at all.
  EXPECT_GT(engine::render::MaxChannelDifference(*picture, withButtons), 40)
      << "the buttons were in the picture";

  // The user is told where it went, with a link that opens its folder.
  EXPECT_TRUE(Notice()->gameObject()->activeSelf());
  EXPECT_NE(NoticeText().find(pictures[0].filename().string()), std::string::npos) << NoticeText();
  EXPECT_NE(NoticeText().find("<link=\"file://"), std::string::npos) << NoticeText();
  // The space in the folder name has to be percent-encoded, or the link would not be a proper file
  // URL.
  EXPECT_NE(NoticeText().find("Mood%20Journal"), std::string::npos) << NoticeText();
  // A tap on the link hands it to the link opener, which opens the album and nothing else.
  std::vector<std::string> opened;
  // Records URLs in place of starting a real program. The lambda refers to the local vector, so
  // the launcher is set back to null once the clicks are done.
  engine::UrlOpener::SetLauncher([&](const std::string& _url) {
    opened.push_back(_url);
    return true;
  });
  // The link's id is read from the notice's own text, so the click carries just what a user's tap
  // would carry.
  const auto links = engine::render::ParseRichText(NoticeText()).linkIds;
  ASSERT_EQ(links.size(), 1u);
  Notice()->message->linkClicked.Invoke(links[0]);
  Notice()->message->linkClicked.Invoke(
      engine::UrlOpener::FileUrl((folders_.root() / "config").string()));
  engine::UrlOpener::SetLauncher(nullptr);
  // Two clicks, one entry: the config folder's link is well formed, but it is not the album, and
  // the notice drops it.
  EXPECT_EQ(opened, (std::vector<std::string>{engine::UrlOpener::FileUrl(Album().string())}));
  // The notice has been up since the export, so waiting its full display time from here is more
  // than enough for it to go.
  StepFor(Game::UI::ExportNotice::SHOWN_SECONDS, 0.1);
  EXPECT_FALSE(Notice()->gameObject()->activeSelf());

  // The card as drawn with the two buttons hidden, pixel for pixel.
  Find("Body/ChartCard/ExportPNG")->SetActive(false);
  Find("Body/ChartCard/ExportPDF")->SetActive(false);
  Step();
  // Zero difference needs the same state as at the capture: both buttons hidden, the flash over,
  // and one step run so that the canvas shows it.
  EXPECT_EQ(engine::render::MaxChannelDifference(*picture, ui_.Capture(CardPixels())), 0);
}

// Reads the PDF as plain text, which works because the dictionaries holding MediaBox, Width and
// Height are written uncompressed. Compressing those objects would break the test even if the
// document stayed correct.
TEST_F(StatisticsExportTest, ThePdfHoldsTheCardOnThePageTheTableChooses) {
  Press("Body/ChartCard/ExportPDF");
  StepFor(3.5, 0.1);
  const auto documents = FilesIn(DataFolder(), ".pdf");
  ASSERT_EQ(documents.size(), 1u);
  const std::string pdf = ReadAll(documents[0]);
  ASSERT_TRUE(pdf.starts_with("%PDF-"));
  const auto card = CardPixels();
  // The card's pixels are handed over as page units one to one, without scaling. PageSizeTest
  // checks the table itself; here it only matters that the writer used the table's answer.
  const auto page =
      PDFGenerater::GetPageSize(static_cast<float>(card.w), static_cast<float>(card.h));
  std::smatch box;
  // The match results hold iterators into the searched string, so pdf has to be a named variable
  // that outlives them.
  ASSERT_TRUE(std::regex_search(
      pdf, box, std::regex(R"(/MediaBox\s*\[\s*0\s+0\s+([\d.]+)\s+([\d.]+)\s*\])")));
  EXPECT_FLOAT_EQ(std::stof(box[1]), page.width);
  EXPECT_FLOAT_EQ(std::stof(box[2]), page.height);
  // One picture, of the card's size.
  const std::regex image(R"(/Subtype\s*/Image)");
  // The distance between the first match and the end iterator is the number of matches.
  EXPECT_EQ(
      std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), image), std::sregex_iterator()),
      1);
  std::smatch width, height;
  // The first Width and Height found are taken as the picture's, which holds as long as the
  // document has a single image.
  ASSERT_TRUE(std::regex_search(pdf, width, std::regex(R"(/Width\s+(\d+))")));
  ASSERT_TRUE(std::regex_search(pdf, height, std::regex(R"(/Height\s+(\d+))")));
  EXPECT_EQ(std::stoi(width[1]), card.w);
  EXPECT_EQ(std::stoi(height[1]), card.h);
  EXPECT_NE(NoticeText().find(documents[0].filename().string()), std::string::npos);
}

// An existing file must not be overwritten when a name comes up twice. Each pass runs 3.5 s, sets
// the clock back by 3500 ms so that the second tap sees the first one's time, and afterwards moves
// it ahead again.
TEST_F(StatisticsExportTest, ExportsInTheSameSecondKeepEveryFile) {
  for (const char* button : {"Body/ChartCard/ExportPNG", "Body/ChartCard/ExportPDF"}) {
    SCOPED_TRACE(button);
    Press(button);
    StepFor(3.5, 0.1);
    // The clock put back (or a second device in the same second): the next name is the same.
    localNow_.JumpAhead(-3500);
    Press(button);
    StepFor(3.5, 0.1);
    localNow_.JumpAhead(3500);
  }
  const auto pictures = FilesIn(Album(), ".png");
  const auto documents = FilesIn(DataFolder(), ".pdf");
  // The sorting puts the suffixed file first because '-' (45) comes before '.' (46): "X-2.png"
  // sorts ahead of "X.png".
  ASSERT_EQ(pictures.size(), 2u);
  ASSERT_EQ(documents.size(), 2u);
  // Sorted, "…-2" comes first.
  EXPECT_EQ(pictures[0].stem().string(), pictures[1].stem().string() + "-2");
  EXPECT_EQ(documents[0].stem().string(), documents[1].stem().string() + "-2");
}

TEST_F(StatisticsExportTest, AFailedWriteIsShownAndTheButtonsComeBack) {
  Press("Body/ChartCard/ExportPNG");
  // The album goes away between the tap and the capture: a file stands in its place.
  fs::remove_all(Album());
  std::ofstream(Album()) << "not a folder";
  StepFor(1.2);
  EXPECT_TRUE(Find("Body/ChartCard/ExportPNG")->activeSelf());
  EXPECT_TRUE(Find("Body/ChartCard/ExportPDF")->activeSelf());
  ASSERT_TRUE(Notice()->gameObject()->activeSelf());
  EXPECT_NE(NoticeText().find("Couldn't save the picture"), std::string::npos) << NoticeText();
  EXPECT_NE(NoticeText().find("this folder can't be written to."), std::string::npos)
      << "the cause in words, the log keeps the rest: " << NoticeText();
  StepFor(1);
  EXPECT_FALSE(Find("Body/ChartCard/Flash")->activeSelf());
  StepFor(2);

  // With the album still blocked a new tap cannot even start: it says so at once.
  Press("Body/ChartCard/ExportPNG");
  Step();
  EXPECT_TRUE(Find("Body/ChartCard/ExportPNG")->activeSelf());
  EXPECT_NE(NoticeText().find("Couldn't save the picture"), std::string::npos) << NoticeText();
}

// Once the buttons are back the export still runs for a while: a tap then starts nothing, and
// the user is told so instead of the tap going unanswered.
TEST_F(StatisticsExportTest, ATapWhileAnExportRunsSaysSo) {
  struct Case {
    const char* name;
    bool chinese;
    const char* first;
    const char* second;
    const char* toast;
  };
  const Case cases[] = {
      {"PDF during the picture", false, "ExportPNG", "ExportPDF",
       "Still busy with the picture: try the PDF again in a moment."},
      {"PDF during the picture, Chinese", true, "ExportPNG", "ExportPDF",
       "还在处理图片，请稍后再保存 PDF。"},
      {"picture during the PDF", false, "ExportPDF", "ExportPNG",
       "Still busy with the PDF: try the picture again in a moment."},
      {"picture during the PDF, Chinese", true, "ExportPDF", "ExportPNG",
       "还在处理 PDF，请稍后再保存图片。"},
      {"picture during the picture", false, "ExportPNG", "ExportPNG",
       "Still busy with the picture: try again in a moment."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if ((texts_->CurrentLanguage() == Game::Model::Metadata::Translations::Chinese) != c.chinese)
      texts_->ToggleTranslation();
    const size_t pictures = FilesIn(Album(), ".png").size();
    const size_t documents = FilesIn(DataFolder(), ".pdf").size();
    Press(std::string("Body/ChartCard/") + c.first);
    StepFor(1.2);
    ASSERT_TRUE(Find(std::string("Body/ChartCard/") + c.second)->activeSelf());
    EXPECT_EQ(screentest::ShownToast(ui_.canvas()), "") << "nothing said before the tap";
    Press(std::string("Body/ChartCard/") + c.second);
    Step();
    EXPECT_EQ(screentest::ShownToast(ui_.canvas()), c.toast);
    EXPECT_TRUE(Notice()->gameObject()->activeSelf()) << "the first export's note stays";
    StepFor(5, 0.1);
    const bool pdfFirst = std::string(c.first) == "ExportPDF";
    EXPECT_EQ(FilesIn(Album(), ".png").size(), pictures + (pdfFirst ? 0 : 1))
        << "the second tap saved nothing";
    EXPECT_EQ(FilesIn(DataFolder(), ".pdf").size(), documents + (pdfFirst ? 1 : 0));
    localNow_.JumpAhead(5000);
  }
}

TEST_F(StatisticsExportTest, ExportedFilesTakeTheUmaskAndAreNeverWiderThan0644) {
  struct Case {
    const char* name;
    mode_t umask;
    bool albumMadeByUser;  // 0755, before the export
    bool openAcl;          // the Pictures folder gives everything to everyone by a default ACL
    const char* picture;
    const char* document;
    const char* album;
  };
  const Case cases[] = {
      {"private umask 077", 077, false, false, "0600", "0600", "0700"},
      {"usual umask 022", 022, false, false, "0644", "0644", "0755"},
      {"group umask 002", 002, false, false, "0644", "0644", "0755"},
      {"no umask 000", 000, false, false, "0644", "0644", "0755"},
      {"umask 077 in an album the user made 0755", 077, true, false, "0600", "0600", "0755"},
      // Last: the ACL stays on the Pictures folder.
      {"umask 077 under an open default ACL", 077, false, true, "0600", "0600", "0700"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(Album());
    for (const fs::path& old : FilesIn(DataFolder(), ".pdf")) fs::remove(old);
    if (c.openAcl && !OpenDefaultAcl(Album().parent_path())) {
      std::printf("skipped '%s': no ACLs on this file system\n", c.name);
      continue;
    }
    if (c.albumMadeByUser) {
      fs::create_directories(Album());
      fs::permissions(Album(), fs::perms(0755));
    }
    ScopedUmask mask(c.umask);
    Press("Body/ChartCard/ExportPNG");
    StepFor(3.5, 0.1);
    Press("Body/ChartCard/ExportPDF");
    StepFor(3.5, 0.1);
    const auto pictures = FilesIn(Album(), ".png");
    const auto documents = FilesIn(DataFolder(), ".pdf");
    ASSERT_EQ(pictures.size(), 1u);
    ASSERT_EQ(documents.size(), 1u);
    EXPECT_EQ(Mode(pictures[0]), c.picture);
    EXPECT_EQ(Mode(documents[0]), c.document);
    EXPECT_EQ(Mode(Album()), c.album) << "a fresh album follows the umask; the user's stays";
  }
}

// The note grows with its text: every line inside the dark pill and the folder's link where a tap
// reaches it, in both languages, with the reason of a failure in the language shown.
TEST_F(StatisticsExportTest, TheNoteHoldsALongPathAndAFailureInBothLanguages) {
  using Game::Common::ExportResult;
  const char* home = std::getenv("HOME");
  ASSERT_NE(home, nullptr);
  const std::string folder = std::string(home) +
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

  struct Case {
    const char* name;
    bool chinese;
    const ExportResult* result;
    const char* reason;  // "" for a saved file
  };
  const Case cases[] = {
      {"saved, English", false, &saved, ""},
      {"saved, Chinese", true, &saved, ""},
      {"disk full, English", false, &failed, "the disk is full."},
      {"disk full, Chinese", true, &failed, "磁盘空间已满。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if ((texts_->CurrentLanguage() == Game::Model::Metadata::Translations::Chinese) != c.chinese)
      texts_->ToggleTranslation();
    Notice()->Show(*c.result);
    Step();
    Step();
    const std::string text = NoticeText();
    if (*c.reason) {
      EXPECT_NE(text.find(c.reason), std::string::npos) << text;
      EXPECT_EQ(text.find("No space left"), std::string::npos) << "the log's words: " << text;
    }

    engine::ui::RichText* label = Notice()->message.get();
    const auto layout = label->CurrentLayout();
    ASSERT_NE(layout, nullptr);
    const std::string& shown = layout->plainText;
    EXPECT_EQ(shown.find(home), std::string::npos) << "the home folder is written as ~: " << shown;
    EXPECT_NE(shown.find("~/Pictures/Pictures of every month"), std::string::npos) << shown;
    EXPECT_FALSE(layout->truncated) << text;
    const engine::Rect pill = Notice()->gameObject()->rect().WorldRect();
    const engine::Rect area = label->gameObject()->rect().WorldRect();
    EXPECT_LE(layout->size.h, area.height + 0.5f) << "every line has room";
    EXPECT_GE(area.y, pill.y);
    EXPECT_LE(area.y + area.height, pill.y + pill.height + 0.5f) << "the text stays on the pill";
    EXPECT_GE(pill.y, 0) << "the pill stays on the canvas";
    if (c.result->success) {
      ASSERT_EQ(layout->links.size(), 1u) << text;
      ASSERT_FALSE(layout->links[0].rects.empty());
      const engine::Rect link = layout->links[0].rects.back();
      const engine::Vector2 middle{area.x + link.x + link.width / 2,
                                   area.y + link.y + link.height / 2};
      EXPECT_LE(middle.y, pill.y + pill.height) << "the link is on the pill";
      EXPECT_EQ(label->LinkAt(middle), engine::UrlOpener::FileUrl(folder));
    }
  }
}

TEST_F(StatisticsExportTest, ClosingTheWindowDuringAnExportBringsTheButtonsBack) {
  Press("Body/ChartCard/ExportPNG");
  // Pressed with no step in between, so the window closes while the export is still waiting for
  // its capture.
  Press("Header/Back");
  StepFor(0.5);
  EXPECT_NE(Current(), ScreenId::StatisticsUI);
  EXPECT_TRUE(Find("Body/ChartCard/ExportPNG")->activeSelf());
  EXPECT_FALSE(Find("Body/ChartCard/Flash")->activeSelf());
  // The closed window's objects still exist and can be inspected. If the handler stayed busy,
  // later taps on a reopened window would be ignored.
  auto* handler = Screen("StatisticsUI")->GetComponent<Game::Common::ScreenshotHandler>();
  EXPECT_FALSE(handler->IsExporting()) << "the next export can start";
}

TEST_F(StatisticsExportTest, AnAreaPartlyOffTheCanvasIsCutToIt) {
  auto* handler = Screen("StatisticsUI")->GetComponent<Game::Common::ScreenshotHandler>();
  auto* area = engine::GameObject::Create("OffCanvas", Screen("StatisticsUI"));
  area->AddComponent<engine::ui::LayoutElement>()->ignoreLayout = true;  // placed by hand
  // Starts 100 left of the canvas and ends below it. Of the 400 columns 300 remain, and of the 300
  // rows from 1800 on 120 remain, as the bottom edge is at 1920.
  area->rect().Place({0, 0}, {0, 0}, {-100, 1800}, {400, 300});
  handler->screenshotRect = area;
  // Calls the tap handler directly: the window's own button is not needed once screenshotRect
  // points at the test area.
  handler->TakeScreenShotClicked();
  StepFor(3.5, 0.1);
  const auto pictures = FilesIn(Album(), ".png");
  ASSERT_EQ(pictures.size(), 1u);
  auto picture = engine::render::ReadPngFile(pictures[0], 3);
  ASSERT_TRUE(picture.has_value());
  EXPECT_EQ(picture->width, 300);
  EXPECT_EQ(picture->height, 120);
}

TEST_F(StatisticsExportTest, TheMoodViewSavesItsDayRecord) {
  AddRecord(state_->ActiveProfile()->ProfileID(), Today(), 7, 2);
  frame_->OpenWindow(ScreenId::EmotionView,
                     std::make_shared<Game::UI::EmotionViewProperties>(Today()));
  StepFor(0.5);
  ASSERT_EQ(Current(), ScreenId::EmotionView);
  Screen("EmotionView")->FindChild("Footer/ExportPNG")->GetComponent<engine::ui::Button>()->Press();
  StepFor(3.5, 0.1);
  const auto pictures = FilesIn(Album(), ".png");
  ASSERT_EQ(pictures.size(), 1u);
  auto picture = engine::render::ReadPngFile(pictures[0], 3);
  ASSERT_TRUE(picture.has_value());
  // The record whole, from the layout made for the picture.
  const engine::Rect whole = Screen("EmotionView")->FindChild("PictureLayout")->rect().WorldRect();
  EXPECT_EQ(picture->width, static_cast<int>(whole.width));
  EXPECT_EQ(picture->height, static_cast<int>(std::ceil(whole.height)));
  auto* notice = Screen("EmotionView")->FindChild("ExportNotice");
  ASSERT_TRUE(notice->activeSelf());
  EXPECT_NE(notice->GetComponent<Game::UI::ExportNotice>()->message->text().find(
                pictures[0].filename().string()),
            std::string::npos);
}

}  // namespace
}  // namespace calendartest
