// Draws what the cloud backup tells the user, in English and Chinese, for docs/screenshots/:
// cloud_backup_shots <folder>. The settings window's backup card (confirmed, behind) and the
// popups that ask before the cloud copy is written or say records were changed on two devices,
// over that window, as they come after a sign-in there, and the toast that says the cloud copy is
// behind. The cloud is a stand-in (the settings
// tests' one): nothing leaves the machine. The times are read in UTC.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "journal/localization/localization_data_asset.h"
#include "platform/core/prefs.h"
#include "platform/render/png.h"
#include "screens/settings/settings_layout.h"
#include "screens/shared/journal_notices.h"
#include "settings_fixture.h"
#include "storage/manager/game_manager.h"
#include "support/test_folders.h"
#include "uiframe/frame/frame_layout.h"

namespace {

using Game::DAL::JournalNotice;
using Game::Model::Metadata::LocalizationDataAsset;

constexpr std::uint64_t CONFIRMED_AT = 1773696600000;  // 2026-03-16 21:30 UTC
constexpr std::uint64_t BEHIND_SINCE = 1773697500000;  // 2026-03-16 21:45 UTC
constexpr const char* DATA = "/home/mia/.local/share/moodjournal/";

// The settings window over the main menu's stand-in, with the popups, the toast and the notices.
struct Scene {
  explicit Scene(const std::string& _language) {
    engine::PlayerPrefs::SetString(LocalizationDataAsset::LANGUAGE, _language);
    texts = LocalizationDataAsset::LoadShipped();
    auto* managerObject = engine::GameObject::Create("GameManager");
    auto* manager = managerObject->AddComponent<Game::Common::Managers::GameManager>();
    auto* databaseObject = engine::GameObject::Create("Database", managerObject);
    databaseObject->SetActive(false);  // its start would read a journal file
    cloud = databaseObject->AddComponent<settingstest::CloudStandIn>();
    manager->databaseHelper = cloud;
    manager->localizationAsset = texts;
    cloud->gameState = std::make_shared<Game::Model::Metadata::Gamestate>();
    cloud->gameState->UpdateProfileData("Mia", 1, 0, false);
    cloud->signedIn = true;
    cloud->email = "mia@example.org";

    screentest::RegisterMenuStandIn();
    Game::UI::RegisterSettingsTemplate(texts);
    engine::GameObject* canvas = ui.canvas();
    canvas->SetActive(false);
    Lumo::UI::BuildFrameLayers(canvas);
    frame = canvas->AddComponent<Lumo::UI::UIFrame>();
    Lumo::UI::UISettings list;
    list.screens = {{"MainMenuUI", "test/MainMenu"},
                    {"SettingsUI", Game::UI::SETTINGS_TEMPLATE},
                    {"PopupMesage", "ui/PopupMessage"},
                    {"Toast", "ui/Toast"}};
    frame->settings = list;
    notices = canvas->AddComponent<Game::UI::JournalNotices>();
    notices->frame = frame;
    notices->localization = texts;
    canvas->SetActive(true);
    ui.StepFor(0.1);
    frame->OpenWindow(Lumo::UI::ScreenId::SettingsUI);
    ui.StepFor(0.6);
  }

  // Down to the end, where the backup card is, as a user scrolls.
  void ScrollDown() {
    engine::GameObject* body = ui.Find("Canvas/WindowLayer/SettingsUI(Clone)/Body");
    ui.Wheel(testsupport::UiHarness::CentreOf(body), -20);
    ui.StepFor(0.4);
  }

  void Ask(JournalNotice _notice) {
    _notice.answer = [](bool) {};
    notices->OnNotice(_notice);
    ui.StepFor(0.8);
  }
  void CloseThePopup() {
    frame->CloseCurrentWindow();
    ui.StepFor(0.8);
  }

  testsupport::AppFolders folders{"mj-cloud-shots"};
  testsupport::UiHarness ui{testsupport::UiHarness::Options{true, {1080, 1920}}};
  std::shared_ptr<LocalizationDataAsset> texts;
  settingstest::CloudStandIn* cloud = nullptr;
  Lumo::UI::UIFrame* frame = nullptr;
  Game::UI::JournalNotices* notices = nullptr;
};

bool Save(Scene& _s, const std::filesystem::path& _folder, const std::string& _name) {
  const auto path = _folder / (_name + ".png");
  if (!engine::render::WritePngFile(path, _s.ui.Capture())) {
    std::fprintf(stderr, "could not write %s\n", path.c_str());
    return false;
  }
  std::printf("%s\n", path.c_str());
  return true;
}

bool Shots(const std::filesystem::path& _folder, const std::string& _language,
           const std::string& _suffix) {
  Scene s(_language);
  bool ok = true;
  s.cloud->lastBackup = CONFIRMED_AT;
  s.ui.StepFor(0.4);  // the window's poll
  s.ScrollDown();
  ok &= Save(s, _folder, "cloud-backup-settings-" + _suffix);
  s.cloud->behindSince = BEHIND_SINCE;
  s.ui.StepFor(0.4);
  s.ScrollDown();
  ok &= Save(s, _folder, "cloud-backup-settings-behind-" + _suffix);

  JournalNotice ask;
  ask.kind = JournalNotice::Kind::BackUpAsk;
  ask.account = "mia@example.org";
  s.Ask(ask);
  ok &= Save(s, _folder, "cloud-backup-ask-" + _suffix);
  s.CloseThePopup();

  JournalNotice unreadable;
  unreadable.kind = JournalNotice::Kind::CloudUnreadable;
  unreadable.keptFile = std::string(DATA) + "CloudCopy.unreadable-20260316214500";
  s.Ask(unreadable);
  ok &= Save(s, _folder, "cloud-backup-unreadable-" + _suffix);
  s.CloseThePopup();

  JournalNotice conflict;
  conflict.kind = JournalNotice::Kind::ConflictKept;
  conflict.count = 2;
  conflict.keptFile = std::string(DATA) + "EmotionsData.txt.conflict-20260316214500";
  s.Ask(conflict);
  ok &= Save(s, _folder, "cloud-backup-conflict-" + _suffix);
  s.CloseThePopup();

  // The longest of the toasts.
  JournalNotice behind;
  behind.kind = JournalNotice::Kind::CloudBehind;
  behind.since = BEHIND_SINCE;
  s.notices->OnNotice(behind);
  s.ui.StepFor(0.6);
  ok &= Save(s, _folder, "cloud-backup-behind-toast-" + _suffix);
  return ok;
}

}  // namespace

int main(int _argc, char** _argv) {
  if (_argc != 2) {
    std::fprintf(stderr, "usage: cloud_backup_shots <folder>\n");
    return 2;
  }
  setenv("TZ", "UTC", 1);
  tzset();
  const std::filesystem::path folder = _argv[1];
  std::filesystem::create_directories(folder);
  bool ok = Shots(folder, "English", "en");
  ok &= Shots(folder, "Chinese", "zh");
  return ok ? 0 : 1;
}
