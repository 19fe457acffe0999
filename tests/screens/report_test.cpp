// The "Report a problem" form on the headless canvas: texts, Send, a failure kept in the form,
// and the report saved or copied where mail cannot go.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/services/url_opener.h"
#include "platform/ui/button.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/input_field.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "report_fixture.h"
#include "support/test_folders.h"
#include "uiframe/messages/toast_message_controller.h"

namespace {

using Lumo::UI::ScreenId;
using reportscreen::ReportScreen;

namespace fs = std::filesystem;

// Points the documents folder at a folder of the test's own for one scope.
class OwnDocuments {
 public:
  OwnDocuments() : folder_("mj-report-docs") {
    // The old value is copied into a string before setenv runs, because the pointer from getenv
    // may no longer be valid once the variable changes.
    if (const char* old = std::getenv("XDG_DOCUMENTS_DIR")) old_ = old;
    setenv("XDG_DOCUMENTS_DIR", folder_.path().c_str(), 1);
  }
  ~OwnDocuments() {
    // A variable that was unset before is removed again, not left as "", so later tests in this
    // process see the environment they started with. One that was set but empty comes back as
    // empty.
    if (old_)
      setenv("XDG_DOCUMENTS_DIR", old_->c_str(), 1);
    else
      unsetenv("XDG_DOCUMENTS_DIR");
  }
  // Where the tests look for saved reports. Nothing here creates the folder, so it exists only
  // once something has been saved.
  fs::path Album() const { return folder_.path() / "Mood Journal"; }

 private:
  testsupport::TempFolder folder_;
  // Empty means the variable was not set at all, which differs from set to "".
  std::optional<std::string> old_;
};

std::string Read(const fs::path& _path) {
  // Stream buffer iterators take each byte as it is, blanks and line ends included. A file that
  // cannot be opened reads as "".
  std::ifstream in(_path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<fs::path> FilesIn(const fs::path& _folder) {
  std::vector<fs::path> files;
  // With the error code a missing folder gives an empty list instead of an exception, so a report
  // that was never saved shows up as a failed count in the test.
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(_folder, ec)) files.push_back(entry.path());
  // By name as people read them: "a.txt" before "a-2.txt".
  std::sort(files.begin(), files.end(), [](const fs::path& _a, const fs::path& _b) {
    const std::string a = _a.filename().string(), b = _b.filename().string();
    // Length decides first: "20260316220000.txt" has 18 characters and "20260316220000-2.txt" has
    // 20. Plain byte order would turn them round, since '-' sorts before '.'.
    return a.size() != b.size() ? a.size() < b.size() : a < b;
  });
  return files;
}

// A canvas point on the label's link, found by walking across its lines.
std::optional<engine::Vector2> LinkPoint(const engine::ui::RichText* _label) {
  const engine::Rect area = _label->gameObject()->rect().WorldRect();
  // Samples a grid of points 8 units apart, starting 4 in from the top left corner, so a link at
  // least 8 units wide and high cannot slip between them. The first hit is the topmost row's
  // leftmost one; a label without a link gives no point.
  for (float y = area.y + 4; y < area.y + area.height; y += 8)
    for (float x = area.x + 4; x < area.x + area.width; x += 8)
      if (!_label->LinkAt({x, y}).empty()) return engine::Vector2{x, y};
  return std::nullopt;
}

TEST(ReportForm, SendNeedsAQuestion) {
  ReportScreen s;
  // Settings to send with, so the form opens without a word about them.
  s.report->fromEmail = "me@example.org";
  s.report->toEmail = "devs@example.org";
  s.report->smtpHost = "127.0.0.1";
  s.report->password = "secret";
  // The settings have to be in place by now, because the form already judges them as it opens.
  s.Open();
  EXPECT_EQ(s.Current(), ScreenId::ReportUI);
  EXPECT_EQ(s.TextOf("Header/Title"), "Report a problem");
  EXPECT_FALSE(s.SendEnabled());
  s.TypeQuestion("   ");
  EXPECT_FALSE(s.SendEnabled()) << "blanks are no question";
  s.TypeQuestion("The calendar skips a day");
  EXPECT_TRUE(s.SendEnabled());
  // Typing alone must neither start a send nor bring up an error.
  EXPECT_FALSE(s.Shown("Body/Sending"));
  EXPECT_FALSE(s.Shown("Body/Error"));
}

TEST(ReportForm, WithoutMailSettingsTheFormSaysWhereToPutThemAndKeepsTheQuestion) {
  // Each round builds a new screen, so neither the question nor the error can come from the other
  // language.
  for (const char* language : {"English", "Chinese"}) {
    ReportScreen s(language);
    s.Open();
    s.TypeQuestion("It crashed");
    s.Tap("Body/Send");
    s.StepFor(0.3);
    EXPECT_EQ(s.Current(), ScreenId::ReportUI) << language;
    ASSERT_TRUE(s.Shown("Body/Error")) << language;
    const bool chinese = std::string(language) == "Chinese";
    EXPECT_EQ(s.TextOf("Body/Error/Message"),
              chinese ? "这台电脑还没有设置发送报告：缺少邮件设置。"
                      : "Sending reports is not set up on this computer: the mail settings are "
                        "missing.");
    // The detail must name the config file in the fixture's own folder, which shows that the path
    // follows the configured one and is not a fixed text.
    EXPECT_NE(s.TextOf("Body/Error/Detail").find((s.folders.config() / "config.json").string()),
              std::string::npos)
        << s.TextOf("Body/Error/Detail");
    EXPECT_EQ(s.Find("Body/Card/Question")->GetComponent<engine::ui::InputField>()->text(),
              "It crashed");
    EXPECT_TRUE(s.SendEnabled()) << "ready to try again";
    EXPECT_EQ(s.ToastText(), "") << "a failure is shown in the form, not as a toast";
    // Back and in again: the question is still there, and so is the word about the settings.
    s.Tap("Header/BackButton");
    // Gives the change of windows time to finish before the current one is read.
    s.StepFor(0.5);
    EXPECT_EQ(s.Current(), ScreenId::MainMenuUI);
    // Nothing is typed after this, so the question found below can only be the one kept from
    // before.
    s.Open();
    EXPECT_TRUE(s.Shown("Body/Error"));
    EXPECT_EQ(s.Find("Body/Card/Question")->GetComponent<engine::ui::InputField>()->text(),
              "It crashed");
  }
}

TEST(ReportForm, TheLayoutKeepsTheColumnInOrderWithoutOverlaps) {
  for (const char* language : {"English", "Chinese"}) {
    SCOPED_TRACE(language);
    // Saving really writes a file, so each round gets its own folder. It is declared before the
    // screen and therefore outlives it.
    const OwnDocuments documents;
    ReportScreen s(language);
    s.Open();
    s.TypeQuestion("x");
    // Send without settings brings up the error, and the save below adds the note. All five parts
    // of the column are then on screen together, which is the case where they compete for room.
    s.Tap("Body/Send");
    s.Tap("Body/Offline/SaveFile");
    s.StepFor(0.3);
    ASSERT_TRUE(s.Shown("Body/Saved"));
    // Carries the lower edge of the part before, with y growing downwards. A part at y 100 with
    // height 200 sets it to 300, so a next part starting at 299 fails.
    float bottom = 0;
    for (const char* part :
         {"Body/Card", "Body/Error", "Body/Send", "Body/Offline", "Body/Saved"}) {
      const engine::Rect area = s.Find(part)->rect().WorldRect();
      // A part squeezed to no height would pass the order check below while showing nothing.
      EXPECT_GT(area.height, 0) << part;
      EXPECT_GE(area.y, bottom) << part << " starts below what comes before it";
      bottom = area.y + area.height;
      // The limit is 1872, which leaves a margin of 48 under the last part.
      EXPECT_LE(bottom, 1920 - 48) << part << " ends on the canvas";
    }
  }
}

TEST(ReportForm, WithoutMailSettingsTheFormSaysSoAsItOpens) {
  struct Case {
    const char* language;
    const char* message;
  };
  const Case cases[] = {
      {"English", "Sending reports is not set up on this computer: the mail settings are missing."},
      {"Chinese", "这台电脑还没有设置发送报告：缺少邮件设置。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    ReportScreen s(c.language);
    s.Open();
    // Asserted right after Open, with no tap on Send, so the word about the settings has to come
    // from the opening itself.
    ASSERT_TRUE(s.Shown("Body/Error")) << "said before a question is typed";
    EXPECT_EQ(s.TextOf("Body/Error/Message"), c.message);
    EXPECT_TRUE(s.Shown("Body/Offline/SaveFile"));
    EXPECT_TRUE(s.Shown("Body/Offline/Copy"));
  }
  // With settings the form opens clean.
  ReportScreen s;
  s.report->fromEmail = "me@example.org";
  s.report->toEmail = "devs@example.org";
  s.report->smtpHost = "127.0.0.1";
  s.report->password = "secret";
  s.Open();
  EXPECT_FALSE(s.Shown("Body/Error"));
}

TEST(ReportForm, SaveWritesWhatTheMailWouldCarryAsANewFileInTheDocumentsFolder) {
  OwnDocuments documents;
  ReportScreen s;
  // An address of the settings that reaches the log stays out of the file.
  s.report->fromEmail = "me@example.org";
  s.Open();
  // Logged while the form is already open, so the report has to pick up log lines as late as the
  // save. The address is the one set as sender above and must come out as "<sender>".
  engine::Debug::Log("Calendar opened on 3 days; sender me@example.org");
  ASSERT_NE(s.Find("Body/Offline/SaveFile"), nullptr);
  EXPECT_FALSE(
      s.Find("Body/Offline/SaveFile")->GetComponent<engine::ui::Button>()->IsInteractable())
      << "nothing to tell yet";
  s.TypeQuestion("The calendar skips a day");
  s.Tap("Body/Offline/SaveFile");
  // No Step stands between the two taps, and the name check below expects both files to carry the
  // same timestamp, with "-2" added to the second.
  s.Tap("Body/Offline/SaveFile");
  s.Step();

  const std::vector<fs::path> files = FilesIn(documents.Album());
  // Stops the test here when a file is missing, since both entries are indexed below.
  ASSERT_EQ(files.size(), 2u) << "a second save never replaces the first";
  const std::string first = files[0].filename().string();
  ASSERT_EQ(first.size(), 18u) << first;  // yyyyMMddHHmmss.txt
  // The first character that is no digit must be the dot at index 14, right after the fourteen
  // digits of the time.
  EXPECT_EQ(first.find_first_not_of("0123456789"), 14u) << first;
  EXPECT_EQ(files[1].filename().string(), first.substr(0, 14) + "-2.txt");
  const std::string text = Read(files[0]);
  for (const char* part : {"Subject: [PROJECT_NAME] - Report Email",
                           "Operating System: ", "Query: The calendar skips a day",
                           "Calendar opened on 3 days; sender <sender>"})
    EXPECT_NE(text.find(part), std::string::npos) << part << " in\n" << text;
  EXPECT_EQ(text.find("me@example.org"), std::string::npos);
  // The process mask can only be read by setting one, so it is zeroed for a moment and put back at
  // once.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  struct stat info {};
  ASSERT_EQ(::stat(files[0].c_str(), &info), 0);
  // The expected mode follows the mask of whoever runs the test: 022 leaves 0644, while 077 leaves
  // 0600.
  EXPECT_EQ(info.st_mode & 0777, 0644u & ~mask);

  // The note names the file and the folder and links to it.
  ASSERT_TRUE(s.Shown("Body/Saved"));
  const std::string note = s.Find("Body/Saved")->GetComponent<engine::ui::RichText>()->text();
  // The note speaks of the latest save, so it names the second file and not the first.
  EXPECT_NE(note.find("Saved " + files[1].filename().string() + " in "), std::string::npos) << note;
  EXPECT_NE(note.find(engine::UrlOpener::FileUrl(documents.Album().string())), std::string::npos)
      << note;
  EXPECT_NE(note.find("Open folder"), std::string::npos) << note;
  EXPECT_EQ(s.Current(), ScreenId::ReportUI);
}

TEST(ReportForm, CopyPutsTheSameReportOnTheClipboardAndSaysSo) {
  struct Case {
    const char* language;
    const char* toast;
  };
  const Case cases[] = {{"English", "The report was copied to the clipboard."},
                        {"Chinese", "报告已复制到剪贴板。"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    // Emptied first, so that text left by the round before cannot satisfy the checks below.
    engine::ui::Clipboard::SetText("");
    ReportScreen s(c.language);
    s.Open();
    s.TypeQuestion("Where is my day?");
    s.Tap("Body/Offline/Copy");
    s.StepFor(0.3);
    const std::string copied = engine::ui::Clipboard::GetText();
    // These labels are expected in English in both rounds: only the toast follows the form's
    // language, not the report.
    EXPECT_NE(copied.find("Query: Where is my day?"), std::string::npos) << copied;
    EXPECT_NE(copied.find("Operating System: "), std::string::npos) << copied;
    EXPECT_EQ(s.ToastText(), c.toast);
  }
}

TEST(ReportForm, OpenFolderWithoutADesktopOpenerSaysWhereTheFolderIs) {
  OwnDocuments documents;
  std::vector<std::string> asked;
  // Stands in for the desktop's opener: it notes each URL it is asked for and answers that nothing
  // was opened.
  engine::UrlOpener::SetLauncher([&](const std::string& _url) {
    asked.push_back(_url);
    return false;  // as when xdg-open is missing
  });
  ReportScreen s;
  s.Open();
  s.TypeQuestion("x");
  s.Tap("Body/Offline/SaveFile");
  s.Step();
  auto* note = s.Find("Body/Saved")->GetComponent<engine::ui::RichText>();
  // The link's place depends on how the note wraps, so it is searched for on the canvas and tapped
  // by point instead of by path.
  const std::optional<engine::Vector2> link = LinkPoint(note);
  ASSERT_TRUE(link) << note->text();
  s.ui.Tap(*link);
  s.Step();
  engine::UrlOpener::SetLauncher(nullptr);
  // Exactly one request, and for the folder, not for the saved file.
  EXPECT_EQ(asked,
            std::vector<std::string>{engine::UrlOpener::FileUrl(documents.Album().string())});
  // The same label is read again, because the failure is told by rewriting the note in place.
  const std::string said = note->text();
  EXPECT_NE(said.find("Couldn't open the folder"), std::string::npos) << said;
  // The path is searched without its leading slash: "/tmp/x" is looked for as "tmp/x".
  EXPECT_NE(said.find(documents.Album().string().substr(1)), std::string::npos) << said;
}

// A toast stands clear of the window's buttons wherever they are.
TEST(ReportForm, TheToastCoversNoButton) {
  ReportScreen s;
  s.Open();
  s.TypeQuestion("x");
  // A control where the toast would stand by default.
  auto* blocker = engine::GameObject::Create("Blocker", s.window->gameObject());
  // Keeps the window's layout from moving the blocker out of the toast's way.
  blocker->AddComponent<engine::ui::LayoutElement>()->ignoreLayout = true;
  blocker->rect().Place({0.5f, 1}, {0.5f, 1}, {0, -220}, {1000, 120});
  blocker->AddComponent<engine::ui::Button>();
  s.frame->ShowPanel(ScreenId::Toast, std::make_shared<Lumo::UI::ToastMessageProperties>("Saved"));
  s.StepFor(0.3);
  // Without a toast that is really up, the comparison below would prove nothing.
  ASSERT_EQ(s.ToastText(), "Saved");
  const engine::Rect toast = s.ui.canvas()->FindChild("Panels/Toast(Clone)")->rect().WorldRect();
  for (auto* button : s.window->gameObject()->GetComponentsInChildren<engine::ui::Selectable>()) {
    const engine::Rect r = button->gameObject()->rect().WorldRect();
    // Two boxes are apart when one ends at or before the start of the other on either axis.
    // Touching edges pass: a toast from y 100 to 200 is clear of a button that starts at 200.
    const bool apart = toast.y + toast.height <= r.y || r.y + r.height <= toast.y ||
                       toast.x + toast.width <= r.x || r.x + r.width <= toast.x;
    EXPECT_TRUE(apart) << button->gameObject()->Path();
  }
  // Dodging the buttons must not push the toast past 1872, the same lower limit as for the form's
  // column.
  EXPECT_LE(toast.y + toast.height, 1920 - 48) << "still on the canvas";
}

}  // namespace
