/*
 * Checks what the user is told when the journal cannot be read, is read only in part or cannot be
 * saved, from the file on disk through to the popup or toast. Each test calls Start with the bytes
 * of a journal file, which builds the app around it and steps until the data is loaded. Saves end
 * on another thread, so a test changes the game state, calls Saved to wait, and then steps frames
 * for the notice to appear.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "journal/localization/localization_data_asset.h"
#include "journal/records/gamestate.h"
#include "platform/core/application.h"
#include "platform/core/async_loader.h"
#include "platform/core/prefs.h"
#include "platform/core/scene.h"
#include "platform/render/png.h"
#include "platform/services/url_opener.h"
#include "platform/ui/text.h"
#include "screens/placeholder/placeholder_window.h"
#include "screens/shared/journal_notices.h"
#include "storage/files/resource_helper.h"
#include "storage/manager/database_helper.h"
#include "storage/manager/game_manager.h"
#include "support/recording_file_system.h"
#include "support/ui_harness.h"
#include "uiframe/frame/frame_layout.h"
#include "uiframe/frame/ui_frame.h"

namespace {

namespace fs = std::filesystem;
using Game::Model::Metadata::LocalizationDataAsset;
using Lumo::Common::Utilities::ResourceHelper;
using Lumo::UI::ScreenId;

// The place of the popup's instance in the scene, shared by the text lookups and the button taps.
constexpr const char* POPUP = "Canvas/PopupLayer/PopupMessage(Clone)";

// The real data manager on a temporary data folder, the frame with its popup and toast, and the
// notices between them, on the headless canvas and the stepped clock.
class JournalNoticesTest : public ::testing::Test {
 protected:
  JournalNoticesTest() {
    // A writable array, because mkdtemp replaces the X's in place with the name of the folder it
    // creates. Each test so gets a folder of its own.
    char pattern[] = "/tmp/mj-notices-XXXXXX";
    root_ = mkdtemp(pattern);
    fs::create_directories(root_ / "data");
    fs::create_directories(root_ / "assets");
    engine::Application::SetPersistentDataPath((root_ / "data").string());
    engine::Application::SetConfigPath((root_ / "config").string());
    engine::Application::SetStreamingAssetsPath((root_ / "assets").string());
    // Comes after the config path is set, so that the settings of an earlier test are not carried
    // over.
    engine::PlayerPrefs::Reload();
    texts_ = LocalizationDataAsset::LoadShipped();
    // Records the address instead of launching anything, and reports success.
    engine::UrlOpener::SetLauncher([this](const std::string& _url) {
      opened_.push_back(_url);
      return true;
    });
  }
  ~JournalNoticesTest() override {
    // The launcher holds `this`, so it must be gone before the fixture is.
    engine::UrlOpener::SetLauncher(nullptr);
    engine::AsyncLoader::WaitIdle();
    // With an error code remove_all reports a failure instead of throwing, which would end the
    // program inside a destructor.
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  // Writes the bytes as they are: a test that wants a readable journal encrypts the text first.
  // Settings such as the language must be stored before this call.
  void Start(const std::string& _journalBytes) {
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before the manager reads it.
    std::ofstream(Journal(), std::ios::binary) << _journalBytes;
    texts_->LoadLanguageSelection();
    auto* rootObject = engine::GameObject::Create("GameManager");
    auto* manager = rootObject->AddComponent<Game::Common::Managers::GameManager>();
    database_ = rootObject->AddComponent<Game::DAL::DatabaseHelper>();
    manager->databaseHelper = database_;
    manager->localizationAsset = texts_;

    engine::GameObject* canvas = ui_.canvas();
    // The canvas stays inactive until the frame and the notices have their fields, so that they do
    // not start half wired.
    canvas->SetActive(false);
    Lumo::UI::BuildFrameLayers(canvas);
    frame_ = canvas->AddComponent<Lumo::UI::UIFrame>();
    Lumo::UI::UISettings settings;
    // A plain first window, as the main menu is in the app.
    engine::Resources::Register(
        "test/MainMenuUI",
        Game::UI::PlaceholderTemplate(
            "MainMenuUI", Game::Model::Metadata::LocalizationKey::MainMenu_Calender, texts_));
    // The first path must match the one registered above, and the popup's key keeps the spelling
    // of ScreenId::PopupMesage.
    settings.screens = {{"MainMenuUI", "test/MainMenuUI"},
                        {"PopupMesage", "ui/PopupMessage"},
                        {"Toast", "ui/Toast"}};
    frame_->settings = settings;
    auto* notices = canvas->AddComponent<Game::UI::JournalNotices>();
    notices->frame = frame_;
    notices->localization = texts_;
    canvas->SetActive(true);
    // A frame can ask for more loading, so waiting and stepping take turns instead of waiting just
    // once.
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
  bool PopupShown() const { return frame_->CurrentWindow() == ScreenId::PopupMesage; }
  // Windows in the history above the first one.
  size_t PopupsInHistory() const { return frame_->WindowHistory().size() - 1; }
  std::string PopupText(const char* _label) const {
    return ui_.Get<engine::ui::RichText>(std::string(POPUP) + "/Card/" + _label)->text();
  }
  // With MJ_SCREENSHOT_DIR set, the canvas is written there to be looked at.
  void Shot(const std::string& _name) {
    // An unset or empty variable skips the capture.
    if (const char* dir = std::getenv("MJ_SCREENSHOT_DIR"); dir && *dir) {
      EXPECT_TRUE(engine::render::WritePngFile(fs::path(dir) / _name, ui_.Capture()));
    }
  }
  void Press(const char* _button) {
    ui_.Tap(std::string(POPUP) + "/Card/Buttons/" + _button);
    ui_.StepFor(0.6);  // the popup's transition
  }

  testsupport::UiHarness ui_;
  fs::path root_;
  std::shared_ptr<LocalizationDataAsset> texts_;
  // These two point to components of the scene and are null until Start sets them.
  Game::DAL::DatabaseHelper* database_ = nullptr;
  Lumo::UI::UIFrame* frame_ = nullptr;
  std::vector<std::string> opened_;
};

TEST_F(JournalNoticesTest, ASetAsideJournalIsNamedAtTheStartWithAWayToItsFolder) {
  Start("somebody's notes, not a journal");
  ui_.StepFor(0.6);
  ASSERT_TRUE(PopupShown());
  EXPECT_EQ(PopupText("Header"), "Your journal could not be read");
  const std::string content = PopupText("Content");
  // Only the front of the new name is compared, up to the dash; what follows it is left open.
  EXPECT_NE(content.find((root_ / "data" / "EmotionsData.txt.unreadable-").string()),
            std::string::npos)
      << content;
  EXPECT_NE(content.find("<link=folder>"), std::string::npos) << "the file name is a link";
  EXPECT_EQ(PopupText("Buttons/OkButton/Text"), "Open folder");
  Shot("notice-set-aside-en.png");

  Press("OkButton");
  EXPECT_FALSE(PopupShown());
  ASSERT_EQ(opened_.size(), 1u);
  // The button opens the folder that holds the file, not the file itself.
  EXPECT_EQ(opened_[0], engine::UrlOpener::FileUrl((root_ / "data").string()));
}

TEST_F(JournalNoticesTest, AFailedSaveShowsOnePopupWhoseRetryWorksOnceTheCauseIsGone) {
  Start(ResourceHelper::EncryptText(R"({"ProfileData":[{"ProfileName":"Me","IsActive":true}]})"));
  EXPECT_FALSE(PopupShown()) << "a journal that reads is no news";

  testsupport::RecordingFileSystem files;
  int failure = ENOSPC;
  // Installed after Start, so the journal loads normally. `failure` is captured by reference: the
  // test later changes it to let saves through or to give another cause, without replacing the
  // hook.
  files.failWith = [&](const std::string& _call, const std::string&) {
    return _call == "open" ? failure : 0;
  };
  database_->gameState->UpdateProfileData("Second", 1, 0, true);
  database_->gameState->UpdateProfileData("Third", 1, 0, true);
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
  // The retry failed as well, and the changes must still count as unsaved or a later retry would
  // have nothing to write.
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
  // Me, Second and Third: both changes whose saves failed have reached the disk, read back here
  // from the file and not from memory.
  EXPECT_EQ(stored->ProfileData()->size(), 3u);

  // "Later" keeps the change in memory and lets the next failure be told again.
  failure = EACCES;
  // The cause is now EACCES instead of ENOSPC, so the popup has to give a different reason.
  database_->gameState->UpdateProfileData("Fourth", 1, 0, true);
  Saved();
  ui_.StepFor(0.6);
  ASSERT_TRUE(PopupShown());
  EXPECT_NE(PopupText("Content").find("cannot be written to"), std::string::npos);
  Press("CancelButton");
  EXPECT_FALSE(PopupShown());
  database_->gameState->UpdateProfileData("Fifth", 1, 0, true);
  Saved();
  ui_.StepFor(0.6);
  EXPECT_TRUE(PopupShown());
}

TEST_F(JournalNoticesTest, TheNoticesSpeakTheChosenLanguage) {
  // Has to precede Start, which loads the language selection before the screens are built.
  engine::PlayerPrefs::SetString(LocalizationDataAsset::LANGUAGE, "Chinese");
  // The second profile has the number 3 where a boolean belongs. That one record is dropped and
  // counted, while the first is still read, so the notice speaks of some records and not of the
  // whole journal.
  Start(ResourceHelper::EncryptText(
      R"({"ProfileData":[{"ProfileName":"Me","IsActive":true},{"ProfileName":"B","IsActive":3}]})"));
  ui_.StepFor(0.6);
  ASSERT_TRUE(PopupShown());
  EXPECT_EQ(PopupText("Header"), "部分记录无法读取");
  EXPECT_NE(PopupText("Content").find("有 1 条记录无法读取"), std::string::npos);
  Shot("notice-partly-read-zh.png");
}

}  // namespace
