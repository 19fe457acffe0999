/*
 * Follows a notice from the journal file or the cloud to what the user reads and presses, on a
 * real data manager with stepped time. The fixture points the application's folders at a temporary
 * one, then Start writes the journal, builds the data manager, frame and notices, and steps until
 * the journal has been read. From there the tests change the game state under injected file
 * errors, or hand notices to OnNotice, and read the popup and toast texts back from the canvas.
 * Whatever must affect the first read, such as the language or a failing disk, has to be set
 * before Start.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "journal/localization/localization_data_asset.h"
#include "journal/records/gamestate.h"
#include "plain_window.h"
#include "platform/core/application.h"
#include "platform/core/async_loader.h"
#include "platform/core/prefs.h"
#include "platform/core/scene.h"
#include "platform/render/png.h"
#include "platform/services/url_opener.h"
#include "platform/ui/default_button.h"
#include "platform/ui/text.h"
#include "screens/shared/journal_notices.h"
#include "storage/files/resource_helper.h"
#include "storage/manager/database_helper.h"
#include "storage/manager/game_manager.h"
#include "support/recording_file_system.h"
#include "support/ui_harness.h"
#include "uiframe/frame/frame_layout.h"
#include "uiframe/frame/ui_frame.h"
#include "uiframe/messages/popup_message.h"

namespace {

namespace fs = std::filesystem;
using Game::Model::Metadata::LocalizationDataAsset;
using Lumo::Common::Utilities::ResourceHelper;
using Lumo::UI::ScreenId;

constexpr const char* POPUP = "Canvas/PopupLayer/PopupMessage(Clone)";

// The real data manager on a temporary data folder, the frame with its popup and toast, and the
// notices between them, on the headless canvas and the stepped clock.
class JournalNoticesTest : public ::testing::Test {
 protected:
  JournalNoticesTest() {
    char pattern[] = "/tmp/mj-notices-XXXXXX";
    // mkdtemp writes the generated name over the X's, so the pattern has to be a writable array
    // and not a string literal. Each test gets a folder of its own.
    root_ = mkdtemp(pattern);
    fs::create_directories(root_ / "data");
    fs::create_directories(root_ / "assets");
    engine::Application::SetPersistentDataPath((root_ / "data").string());
    engine::Application::SetConfigPath((root_ / "config").string());
    engine::Application::SetStreamingAssetsPath((root_ / "assets").string());
    // Reloaded only after the config path has changed, so a preference set by an earlier test,
    // such as the Chinese language, does not carry over into this one.
    engine::PlayerPrefs::Reload();
    texts_ = LocalizationDataAsset::LoadShipped();
    // Stands in for the desktop's opener: links are recorded in opened_ and no program is started.
    // Returning true reports that the folder was opened.
    engine::UrlOpener::SetLauncher([this](const std::string& _url) {
      opened_.push_back(_url);
      return true;
    });
  }
  ~JournalNoticesTest() override {
    // The launcher captures this, so it is taken away before the fixture's members are destroyed.
    engine::UrlOpener::SetLauncher(nullptr);
    // Pending loads finish before the folder they may read from is removed.
    engine::AsyncLoader::WaitIdle();
    std::error_code ec;
    // The error_code overload reports a failed removal through ec, so no exception leaves the
    // destructor.
    fs::remove_all(root_, ec);
  }

  // Takes the file's raw bytes, so a test can pass an encrypted journal or plain rubbish. It
  // returns void because the ASSERT_ macros need that; a failed one leaves this function.
  void Start(const std::string& _journalBytes) {
    // The temporary stream closes at the end of the statement, so the whole file is on disk before
    // the data manager exists.
    std::ofstream(Journal(), std::ios::binary) << _journalBytes;
    // Reads the stored language choice, which is why a test that wants Chinese sets the preference
    // before it calls Start.
    texts_->LoadLanguageSelection();
    auto* rootObject = engine::GameObject::Create("GameManager");
    auto* manager = rootObject->AddComponent<Game::Common::Managers::GameManager>();
    database_ = rootObject->AddComponent<Game::DAL::DatabaseHelper>();
    manager->databaseHelper = database_;
    manager->localizationAsset = texts_;

    engine::GameObject* canvas = ui_.canvas();
    // The canvas stays inactive until the frame has its settings and the notices have their frame
    // and texts, so that none of them starts with empty fields.
    canvas->SetActive(false);
    Lumo::UI::BuildFrameLayers(canvas);
    frame_ = canvas->AddComponent<Lumo::UI::UIFrame>();
    Lumo::UI::UISettings settings;
    // A plain first window, as the main menu is in the app.
    engine::Resources::Register(
        "test/MainMenuUI",
        screentest::PlainWindowTemplate(
            "MainMenuUI", Game::Model::Metadata::LocalizationKey::MainMenu_Calender, texts_));
    // The spelling "PopupMesage" is the one ScreenId uses as well; the template's own name is
    // spelled differently.
    settings.screens = {{"MainMenuUI", "test/MainMenuUI"},
                        {"PopupMesage", "ui/PopupMessage"},
                        {"Toast", "ui/Toast"}};
    frame_->settings = settings;
    notices_ = canvas->AddComponent<Game::UI::JournalNotices>();
    notices_->frame = frame_;
    notices_->localization = texts_;
    canvas->SetActive(true);
    // Waiting and stepping alternate because a frame that takes in one finished load may start
    // another, which the next round then waits for.
    for (int i = 0; i < 4; ++i) {
      engine::AsyncLoader::WaitIdle();
      ui_.Step();
    }
    ui_.StepFor(1.5);  // the data manager reads the journal after 1.2 s
    ASSERT_TRUE(database_->HasGameState());
  }

  fs::path Journal() const { return root_ / "data" / "EmotionsData.txt"; }
  // Saves are written on the data manager's writer thread: waits for them and takes in how they
  // ended, which the next frame shows.
  void Saved() { ASSERT_TRUE(database_->WaitForSaves()); }
  // True only while the popup is the current window. It does not tell which popup that is, so the
  // tests check the header too.
  bool PopupShown() const { return frame_->CurrentWindow() == ScreenId::PopupMesage; }
  // Windows in the history above the first one.
  size_t PopupsInHistory() const { return frame_->WindowHistory().size() - 1; }
  // The label is a path below the card, so "Header" and "Buttons/OkButton/Text" both work.
  std::string PopupText(const char* _label) const {
    return ui_.Get<engine::ui::RichText>(std::string(POPUP) + "/Card/" + _label)->text();
  }
  // With MJ_SCREENSHOT_DIR set, the canvas is written there to be looked at.
  void Shot(const std::string& _name) {
    // A variable that is set but empty counts as unset, so no file is written then.
    if (const char* dir = std::getenv("MJ_SCREENSHOT_DIR"); dir && *dir) {
      EXPECT_TRUE(engine::render::WritePngFile(fs::path(dir) / _name, ui_.Capture()));
    }
  }
  // Taps the button on the canvas as a user would, so the popup has to be showing. The wait covers
  // one transition; where another popup follows, the callers step once more for it to appear.
  void Press(const char* _button) {
    ui_.Tap(std::string(POPUP) + "/Card/Buttons/" + _button);
    ui_.StepFor(0.6);  // the popup's transition
  }

  testsupport::UiHarness ui_;
  fs::path root_;
  std::shared_ptr<LocalizationDataAsset> texts_;
  // These three stay null until Start sets them. They point at components of the scene's objects
  // and are not deleted here.
  Game::DAL::DatabaseHelper* database_ = nullptr;
  Lumo::UI::UIFrame* frame_ = nullptr;
  Game::UI::JournalNotices* notices_ = nullptr;
  std::vector<std::string> opened_;
};

using Game::DAL::JournalNotice;

// A question that records its answers.
JournalNotice Question(JournalNotice::Kind _kind, std::vector<bool>& _answers) {
  JournalNotice notice;
  // The account and the kept file are both filled in whatever the kind, so one helper serves the
  // backup question and the one about an unreadable cloud copy.
  notice.kind = _kind;
  notice.account = "mia@example.org";
  notice.keptFile = "/data/EmotionsData.txt.cloud-unreadable-1";
  // The vector is captured by reference, so it has to outlive the notice and any popup made from
  // it. Each call appends, so a second answer would show as a second element.
  notice.answer = [&_answers](bool _yes) { _answers.push_back(_yes); };
  return notice;
}

// Reads the toast on show now. A waiting toast cannot be seen here until it has taken its place.
std::string ToastText(const testsupport::UiHarness& _ui) {
  return _ui.Get<engine::ui::RichText>("Canvas/PanelLayer/Prioritary/Toast(Clone)/Message")->text();
}

TEST_F(JournalNoticesTest, ASetAsideJournalIsNamedAtTheStartWithAWayToItsFolder) {
  Start("somebody's notes, not a journal");
  ui_.StepFor(0.6);
  ASSERT_TRUE(PopupShown());
  EXPECT_EQ(PopupText("Header"), "Your journal could not be read");
  const std::string content = PopupText("Content");
  // Only the start of the new name is compared, since the test does not fix what follows
  // "unreadable-".
  EXPECT_NE(content.find((root_ / "data" / "EmotionsData.txt.unreadable-").string()),
            std::string::npos)
      << content;
  EXPECT_NE(content.find("<link=folder>"), std::string::npos) << "the file name is a link";
  EXPECT_EQ(PopupText("Buttons/OkButton/Text"), "Open folder");
  Shot("notice-set-aside-en.png");

  Press("OkButton");
  EXPECT_FALSE(PopupShown());
  ASSERT_EQ(opened_.size(), 1u);
  // What is opened is the folder that holds the file, as a file URL, and not the file itself.
  EXPECT_EQ(opened_[0], engine::UrlOpener::FileUrl((root_ / "data").string()));
}

// Without a desktop opener "Open folder" says where the folder is instead of doing nothing.
TEST_F(JournalNoticesTest, OpenFolderWithoutAnOpenerSaysWhereTheFolderIs) {
  // Replaces the fixture's launcher. It still records the URL, so the test can tell a failed
  // attempt from no attempt at all.
  engine::UrlOpener::SetLauncher([this](const std::string& _url) {
    opened_.push_back(_url);
    return false;  // xdg-open missing
  });
  Start("somebody's notes, not a journal");
  ui_.StepFor(0.6);
  ASSERT_TRUE(PopupShown());
  Press("OkButton");
  ASSERT_EQ(opened_.size(), 1u);
  // Press has already waited for the first popup to go; this second wait lets the one about the
  // folder come up.
  ui_.StepFor(0.6);
  ASSERT_TRUE(PopupShown()) << "told, not left guessing";
  EXPECT_EQ(PopupText("Header"), "Couldn't open the folder");
  EXPECT_NE(PopupText("Content").find((root_ / "data").string()), std::string::npos)
      << PopupText("Content");
  Press("OkButton");
  EXPECT_FALSE(PopupShown());
  EXPECT_EQ(opened_.size(), 1u) << "the answer opens nothing";
}

// A journal that can be neither read nor moved aside (a failing disk) is named where it is, and
// the commits refused meanwhile stack no more popups over it.
TEST_F(JournalNoticesTest, AJournalThatCannotBeReadIsNamedWhereItIsAndNothingIsSavedOverIt) {
  // Declared before Start so that the very first read of the journal already fails.
  testsupport::RecordingFileSystem files;
  const std::string journal = Journal().string();
  files.failWith = [&](const std::string& _call, const std::string& _path) {
    // rfind with position 0 is a "starts with" test. A call on two files is matched when its text
    // begins with the journal's path and a space; "EmotionsData.txt.x" matches neither form, so
    // other files beside the journal are left alone.
    const bool itself = _path == journal || _path.rfind(journal + " ", 0) == 0;
    // The conditional binds last: EIO for a read or rename of the journal itself, otherwise 0,
    // which lets the call through. Both have to fail, because a rename that worked would set the
    // file aside.
    return (_call == "read" || _call == "rename") && itself ? EIO : 0;
  };
  const std::string good =
      ResourceHelper::EncryptText(R"({"ProfileData":[{"ProfileName":"Me","IsActive":true}]})");
  Start(good);
  // A change made while the journal is unread; its commit must neither reach the file nor add a
  // second popup.
  database_->gameState->UpdateProfileData("New", 0, 0, true);
  Saved();
  ui_.StepFor(0.6);
  ASSERT_TRUE(PopupShown());
  EXPECT_EQ(PopupsInHistory(), 1u);
  EXPECT_EQ(PopupText("Header"), "Your journal could not be read");
  const std::string content = PopupText("Content");
  EXPECT_NE(content.find(journal), std::string::npos) << content;
  EXPECT_NE(content.find("nothing is saved over it"), std::string::npos) << content;
  Shot("notice-not-read-en.png");

  Press("OkButton");
  EXPECT_FALSE(PopupShown());
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(opened_[0], engine::UrlOpener::FileUrl((root_ / "data").string()));
  // Compares the raw encrypted bytes with those written at the start, so any rewrite of the file
  // that changed it would show.
  std::ifstream in(Journal(), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), good);
}

TEST_F(JournalNoticesTest, AFailedSaveShowsOnePopupWhoseRetryWorksOnceTheCauseIsGone) {
  Start(ResourceHelper::EncryptText(R"({"ProfileData":[{"ProfileName":"Me","IsActive":true}]})"));
  EXPECT_FALSE(PopupShown()) << "a journal that reads is no news";

  testsupport::RecordingFileSystem files;
  // The lambda below captures this by reference, so assigning to it later changes how the next
  // open ends without installing anything again.
  int failure = ENOSPC;
  files.failWith = [&](const std::string& _call, const std::string&) {
    return _call == "open" ? failure : 0;
  };
  database_->gameState->UpdateProfileData("Second", 1, 0, true);
  database_->gameState->UpdateProfileData("Third", 1, 0, true);
  // The wait succeeds although the saves fail: it says that they have ended, not that they were
  // written.
  Saved();
  ui_.StepFor(0.6);
  ASSERT_TRUE(PopupShown());
  EXPECT_EQ(PopupText("Header"), "Your journal could not be saved");
  EXPECT_NE(PopupText("Content").find("the disk is full"), std::string::npos);
  EXPECT_EQ(PopupText("Buttons/OkButton/Text"), "Retry");
  Shot("notice-save-failed-en.png");
  EXPECT_EQ(PopupsInHistory(), 1u) << "two failed saves, one popup";

  Press("OkButton");  // still failing: the popup comes back
  Saved();
  ui_.StepFor(0.6);
  ASSERT_TRUE(PopupShown());
  // A failed retry must leave the changes marked as unsaved, or the next Retry would have nothing
  // to write.
  EXPECT_TRUE(database_->HasUnsavedChanges());

  failure = 0;
  Press("OkButton");
  Saved();
  ui_.StepFor(0.6);
  EXPECT_FALSE(PopupShown());
  EXPECT_FALSE(database_->HasUnsavedChanges());
  EXPECT_TRUE(frame_->IsPanelOpen(ScreenId::Toast));
  EXPECT_EQ(
      ui_.Get<engine::ui::RichText>("Canvas/PanelLayer/Prioritary/Toast(Clone)/Message")->text(),
      "Your journal is saved again.");
  const auto stored =
      ResourceHelper::Read<Game::Model::Metadata::Gamestate>(Journal().string(), true);
  // "Me" from the first file plus "Second" and "Third": the one retry wrote both changes that had
  // failed, not just the last.
  EXPECT_EQ(stored->ProfileData()->size(), 3u);

  // "Later" keeps the change in memory and lets the next failure be told again.
  failure = EACCES;
  database_->gameState->UpdateProfileData("Fourth", 1, 0, true);
  Saved();
  ui_.StepFor(0.6);
  ASSERT_TRUE(PopupShown());
  // The wording follows the error: ENOSPC gave "the disk is full" above, EACCES gives this one.
  EXPECT_NE(PopupText("Content").find("cannot be written to"), std::string::npos);
  Press("CancelButton");
  EXPECT_FALSE(PopupShown());
  database_->gameState->UpdateProfileData("Fifth", 1, 0, true);
  Saved();
  ui_.StepFor(0.6);
  EXPECT_TRUE(PopupShown());
}

TEST_F(JournalNoticesTest, TheNoticesSpeakTheChosenLanguage) {
  engine::PlayerPrefs::SetString(LocalizationDataAsset::LANGUAGE, "Chinese");
  // The second profile has the number 3 where a true or false belongs, so it is the one record
  // that cannot be read. The first still loads, and so the header speaks of some records and not
  // of the whole journal.
  Start(ResourceHelper::EncryptText(
      R"({"ProfileData":[{"ProfileName":"Me","IsActive":true},{"ProfileName":"B","IsActive":3}]})"));
  ui_.StepFor(0.6);
  ASSERT_TRUE(PopupShown());
  EXPECT_EQ(PopupText("Header"), "部分记录无法读取");
  EXPECT_NE(PopupText("Content").find("有 1 条记录无法读取"), std::string::npos);
  Shot("notice-partly-read-zh.png");
}

// The cloud's notices name what they are about (count, time, file, account) in either language:
// the news as a toast, the rest as a popup whose buttons say what they do.
TEST_F(JournalNoticesTest, TheCloudNoticesSayWhatHappenedInBothLanguages) {
  // A case is either a toast, with its full text and the popup fields left empty, or a popup, with
  // an empty toast, fragments of its content and both button texts.
  struct Case {
    const char* name;
    bool chinese;
    JournalNotice::Kind kind;
    std::size_t count;
    const char* toast;  // "": a popup
    std::vector<const char*> content;
    const char* ok;
    const char* cancel;
  };
  using K = JournalNotice::Kind;
  // The popups name the kept file; the link opens its folder.
  const std::string link = "<link=folder><color=#4D73C7>EmotionsData.txt.x</color></link>";
  // The counts 3 and 1 check the English plural and singular, "3 entries" and "1 entry". The
  // Chinese sentence is tried with 3 alone.
  const Case cases[] = {
      {"merged",
       false,
       K::MergedFromCloud,
       3,
       "3 entries came in from your other device.",
       {},
       "",
       ""},
      {"merged one",
       false,
       K::MergedFromCloud,
       1,
       "1 entry came in from your other device.",
       {},
       "",
       ""},
      {"merged, Chinese",
       true,
       K::MergedFromCloud,
       3,
       "从您的另一台设备收到了 3 条记录。",
       {},
       "",
       ""},
      {"behind",
       false,
       K::CloudBehind,
       0,
       "Your cloud backup has been behind since Mon, Mar 16, 2026 09:30 PM; it will be tried "
       "again.",
       {},
       "",
       ""},
      {"behind, Chinese",
       true,
       K::CloudBehind,
       0,
       "云端备份自 2026年3月16日 周一 21:30 起未能更新，稍后会自动重试。",
       {},
       "",
       ""},
      {"caught up",
       false,
       K::CloudCaughtUp,
       0,
       "Your cloud backup is up to date again.",
       {},
       "",
       ""},
      {"caught up, Chinese", true, K::CloudCaughtUp, 0, "云端备份已恢复为最新。", {}, "", ""},
      {"read failed",
       false,
       K::CloudReadFailed,
       0,
       "Your cloud copy could not be read; it will be tried again.",
       {},
       "",
       ""},
      {"read failed, Chinese",
       true,
       K::CloudReadFailed,
       0,
       "无法读取云端副本，稍后会自动重试。",
       {},
       "",
       ""},
      {"conflict",
       false,
       K::ConflictKept,
       2,
       "",
       {"2 records were changed here and on your other device.", "the others are in ",
        link.c_str()},
       "Open folder",
       "Close"},
      {"conflict, Chinese",
       true,
       K::ConflictKept,
       2,
       "",
       {"有 2 条记录在本设备和您的另一台设备上都被修改过。", "另一个在 ", link.c_str()},
       "打开文件夹",
       "关闭"},
      {"unreadable",
       false,
       K::CloudUnreadable,
       0,
       "",
       {"not a journal", "kept as ", link.c_str()},
       "Replace the cloud copy",
       "Leave it"},
      {"unreadable, Chinese",
       true,
       K::CloudUnreadable,
       0,
       "",
       {"不是日记", link.c_str()},
       "替换云端副本",
       "保持不变"},
      {"back up",
       false,
       K::BackUpAsk,
       0,
       "",
       {"Back up this device's journal to mia@example.org?", "cloud copy is empty",
        "uploaded there only if you choose Back up"},
       "Back up",
       "Not now"},
      {"back up, Chinese",
       true,
       K::BackUpAsk,
       0,
       "",
       {"要把本设备的日记备份到 mia@example.org 吗？", "云端副本是空的"},
       "备份",
       "暂不"},
      {"signed out",
       false,
       K::SignedOutNotBackedUp,
       0,
       "",
       {"Your changes since Mon, Mar 16, 2026 09:30 PM could not be backed up before the sign-out",
        "kept on this device", "next time you sign in with this account"},
       "OK",
       "Close"},
      {"signed out, Chinese",
       true,
       K::SignedOutNotBackedUp,
       0,
       "",
       {"自 2026年3月16日 周一 21:30 以来的更改未能在退出登录前备份", "下次用此账户登录时会上传"},
       "好",
       "关闭"},
  };
  // One start serves all the cases, because ToastFor and PopupFor are asked directly and nothing
  // has to be shown or closed in between.
  Start(ResourceHelper::EncryptText(R"({"ProfileData":[{"ProfileName":"Me","IsActive":true}]})"));
  for (const Case& c : cases) {
    // Toggling switches between the two languages, so it is done only when the current one differs
    // from the case's; two Chinese cases in a row toggle nothing.
    if ((texts_->CurrentLanguage() == Game::Model::Metadata::Translations::Chinese) != c.chinese)
      texts_->ToggleTranslation();
    // Every field is filled for every kind, so a text that picked the wrong one would not match.
    JournalNotice notice;
    notice.kind = c.kind;
    notice.count = c.count;
    notice.since = 1773696600000;  // 2026-03-16 21:30 UTC, and the tests run in UTC
    notice.keptFile = "/data/EmotionsData.txt.x";
    notice.account = "mia@example.org";
    notice.answer = [](bool) {};
    EXPECT_EQ(notices_->ToastFor(notice), c.toast) << c.name;
    const auto popup = notices_->PopupFor(notice);
    // A notice has a toast or a popup, not both and not neither. For "merged" the toast begins
    // with '3', so the popup must be null; for "conflict" the toast's first character is the
    // terminator, so there must be a popup.
    ASSERT_EQ(popup == nullptr, *c.toast != 0) << c.name;
    if (!popup) continue;
    EXPECT_FALSE(popup->Header.empty()) << c.name;
    for (const char* part : c.content)
      EXPECT_NE(popup->Content.find(part), std::string::npos) << c.name << ": " << popup->Content;
    EXPECT_EQ(popup->OKButtonText, c.ok) << c.name;
    EXPECT_EQ(popup->CancelButtonText, c.cancel) << c.name;
  }
}

// Whatever ends a question's popup answers it once: OK yes; Cancel, Enter (which presses the safe
// button) and Escape no. Pressing the other button afterwards changes nothing.
TEST_F(JournalNoticesTest, AQuestionIsAnsweredOnceHoweverItsPopupEnds) {
  Start(ResourceHelper::EncryptText(R"({"ProfileData":[{"ProfileName":"Me","IsActive":true}]})"));
  // The end is a function because the popup can close by a tap, by the default button or by the
  // frame itself, and each way has to lead to one answer.
  struct Case {
    const char* name;
    JournalNotice::Kind kind;
    std::function<void()> end;
    bool answer;
  };
  const Case cases[] = {
      {"OK", JournalNotice::Kind::BackUpAsk, [this] { Press("OkButton"); }, true},
      {"Cancel", JournalNotice::Kind::BackUpAsk, [this] { Press("CancelButton"); }, false},
      {"Enter", JournalNotice::Kind::CloudUnreadable,
       [this] { EXPECT_TRUE(engine::ui::DefaultButton::PressIn(ui_.Find(POPUP))); }, false},
      {"Escape", JournalNotice::Kind::CloudUnreadable, [this] { frame_->CloseCurrentWindow(); },
       false},
  };
  for (const Case& c : cases) {
    std::vector<bool> answers;
    notices_->OnNotice(Question(c.kind, answers));
    ui_.StepFor(0.6);
    ASSERT_TRUE(PopupShown()) << c.name;
    c.end();
    // Longer than the 0.6 s transition, so an answer given again while the popup closes would be
    // in the vector by the check below.
    ui_.StepFor(1);
    EXPECT_FALSE(PopupShown()) << c.name;
    // The braces make a vector of one element holding the answer, so this checks the number of
    // answers along with the value.
    EXPECT_EQ(answers, std::vector<bool>{c.answer}) << c.name;
  }

  // The popup's two actions share the one answer.
  std::vector<bool> answers;
  // Calls the callbacks straight from the properties, without a window. OnOK answers yes and
  // OnCancel then adds nothing, so the vector keeps its single true.
  const auto popup = notices_->PopupFor(Question(JournalNotice::Kind::BackUpAsk, answers));
  popup->OnOK();
  popup->OnCancel();
  EXPECT_EQ(answers, std::vector<bool>{true});
}

// Popups wait for the one before, questions included, and one shown over a question (by another
// screen) brings it back when it closes, still unanswered; toasts do not wait for popups, only for
// the toast before them.
TEST_F(JournalNoticesTest, QuestionsWaitTheirTurnAndToastsTheirs) {
  Start("somebody's notes, not a journal");  // the set-aside popup comes first
  // One vector for each question, so the end of the test can tell which popup took which answer.
  std::vector<bool> backUp, replace;
  notices_->OnNotice(Question(JournalNotice::Kind::BackUpAsk, backUp));
  notices_->OnNotice(Question(JournalNotice::Kind::CloudUnreadable, replace));
  JournalNotice merged;
  merged.kind = JournalNotice::Kind::MergedFromCloud;
  merged.count = 2;
  notices_->OnNotice(merged);
  JournalNotice caughtUp;
  caughtUp.kind = JournalNotice::Kind::CloudCaughtUp;
  notices_->OnNotice(caughtUp);
  ui_.StepFor(0.6);
  ASSERT_TRUE(PopupShown());
  EXPECT_EQ(PopupText("Header"), "Your journal could not be read");
  EXPECT_EQ(PopupsInHistory(), 1u) << "one popup at a time";
  EXPECT_EQ(ToastText(ui_), "2 entries came in from your other device.");
  ui_.StepFor(1);
  EXPECT_EQ(ToastText(ui_), "2 entries came in from your other device.") << "not replaced yet";

  // Cancel, since OK on this popup would go on to open the folder.
  Press("CancelButton");
  ui_.StepFor(0.6);
  ASSERT_TRUE(PopupShown());
  EXPECT_EQ(PopupText("Header"), "Cloud backup");
  // By now about 4.3 s have been stepped since the toasts were handed over (0.6 + 1 + 0.6 + 0.6 +
  // 1.5). At 1.6 s the first was still up, and here the second has replaced it while a popup is
  // open.
  ui_.StepFor(1.5);
  EXPECT_EQ(ToastText(ui_), "Your cloud backup is up to date again.");

  // Another screen's popup over the question, and closed again: the question is back.
  frame_->OpenWindow(ScreenId::PopupMesage, std::make_shared<Lumo::UI::PopupMessageProperties>(
                                                "Other", "", "OK", "Cancel", nullptr, nullptr));
  // This popup went straight to the frame, past the notices' own queue, and has no callbacks.
  ui_.StepFor(0.6);
  EXPECT_EQ(PopupText("Header"), "Other");
  // An OK meant for the other popup must not count as a yes to the question beneath it, which the
  // empty vector below confirms.
  Press("OkButton");
  ui_.StepFor(0.6);
  ASSERT_TRUE(PopupShown());
  EXPECT_EQ(PopupText("Header"), "Cloud backup");
  EXPECT_TRUE(backUp.empty()) << "still waiting for the user";

  // Answering the first question is what lets the second one, held back until now, come up.
  Press("OkButton");
  ui_.StepFor(0.6);
  ASSERT_TRUE(PopupShown());
  EXPECT_EQ(PopupText("Header"), "Your cloud copy cannot be read");
  Press("CancelButton");
  ui_.StepFor(0.6);
  EXPECT_FALSE(PopupShown());
  // The two answers differ on purpose: yes to the first and no to the second, so a mix-up between
  // the questions would fail here.
  EXPECT_EQ(backUp, std::vector<bool>{true});
  EXPECT_EQ(replace, std::vector<bool>{false});
}

}  // namespace
