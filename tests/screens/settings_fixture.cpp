/*
 * Builds the scene for the settings tests on a throwaway folder and drives it as a user would,
 * with taps, wheel turns and reads of the labels. The constructor only prepares paths, texts,
 * journal and clock; BuildScreens has to run before a window is opened, and the slot and backup
 * helpers need the settings window built. The journal and the reminder folder live outside the
 * built objects, so Restart can tear those down and build new ones over the same data. What the
 * window shows can then be compared with the schedule read back from the reminder folder.
 */
#include "settings_fixture.h"

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/prefs.h"
#include "platform/notify/local_notifications.h"
#include "screens/account/account_layout.h"
#include "screens/report/report_layout.h"
#include "screens/settings/settings_layout.h"
#include "screens/shared/base_window.h"
#include "storage/manager/game_manager.h"
#include "uiframe/layers/panel_ui_layer.h"
#include "uiframe/layers/window_ui_layer.h"

namespace settingstest {

SettingsScreenTest::SettingsScreenTest()
    : ui_(testsupport::UiHarness::Options{false, {1080, 1920}}) {
  // A writable array, because mkdtemp puts the folder's real name over the X's in place.
  char pattern[] = "/tmp/mj-settings-XXXXXX";
  root_ = mkdtemp(pattern);
  engine::Application::SetPersistentDataPath((root_ / "data").string());
  engine::Application::SetConfigPath((root_ / "config").string());
  std::filesystem::create_directories(root_ / "data");
  // Comes after both paths are set, so that preferences held from an earlier test are replaced by
  // those of this test's empty folder.
  engine::PlayerPrefs::Reload();
  texts_ = Game::Model::Metadata::LocalizationDataAsset::LoadShipped();
  state_ = std::make_shared<Game::Model::Metadata::Gamestate>();
  // 2026-03-16 is a Monday.
  StartAt(engine::DateTime(2026, 3, 16, 22, 0, 0));
}

SettingsScreenTest::~SettingsScreenTest() {
  // The scheduler is stopped before its folder is deleted beneath it.
  engine::notify::LocalNotifications::Shutdown();
  // With the error code a failed removal is ignored and does not throw out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(root_, ec);
}

std::uint64_t SettingsScreenTest::AddProfile(const std::string& _name, bool _active) {
  state_->UpdateProfileData(_name, 1, 0, false);
  // The id is taken from the last profile in the list, so this relies on a new profile being added
  // at the end.
  const std::uint64_t id = state_->ProfileData()->back()->ProfileID();
  if (_active) state_->SetCurrentProfile(id, false);
  localNow_.JumpAhead(2);  // profile ids are creation times: keep them apart
  return id;
}

void SettingsScreenTest::BuildScreens() {
  engine::notify::LocalNotifications::Options options;
  options.folder = (root_ / "data" / "reminders").string();
  options.watch = false;
  // Configured before the notification helper is created, so the helper finds this test's folder
  // from the start.
  engine::notify::LocalNotifications::Configure(options);

  auto* managerObject = engine::GameObject::Create("GameManager");
  auto* manager = managerObject->AddComponent<Game::Common::Managers::GameManager>();
  auto* databaseObject = engine::GameObject::Create("Database", managerObject);
  databaseObject->SetActive(false);  // its start would read the journal file over ours
  cloud_ = databaseObject->AddComponent<CloudStandIn>();
  manager->databaseHelper = cloud_;
  cloud_->gameState = state_;

  auto* helperObject = engine::GameObject::Create("NotificationHelper");
  helper_ = helperObject->AddComponent<Game::Common::Managers::NotificationHelper>();
  auto settings = std::make_shared<Game::Common::Managers::NotificationPlatformSpecific>();
  settings->title = "How was your day?";
  settings->message = "A minute for the journal";
  helper_->androidSpecific = settings;

  // The templates are registered before the frame gets the list that refers to them by name.
  screentest::RegisterMenuStandIn();
  Game::UI::RegisterSettingsTemplate(texts_);
  Game::UI::RegisterAccountTemplate(std::make_shared<Game::Common::ProjectConfiguration>(), texts_);
  Game::UI::RegisterReportTemplate(texts_);
  engine::GameObject* canvas = ui_.canvas();
  // Inactive while it is put together: the frame component is added first and gets its screen list
  // only afterwards, so it must not start in between.
  canvas->SetActive(false);
  auto* windows = engine::GameObject::Create("Windows", canvas);
  windows->rect().Stretch();
  windows->AddComponent<Lumo::UI::WindowUILayer>();
  auto* panels = engine::GameObject::Create("Panels", canvas);
  panels->rect().Stretch();
  panels->AddComponent<Lumo::UI::PanelUILayer>();
  frame_ = canvas->AddComponent<Lumo::UI::UIFrame>();
  Lumo::UI::UISettings list;
  list.screens = {{"MainMenuUI", "test/MainMenu"},
                  {"SettingsUI", Game::UI::SETTINGS_TEMPLATE},
                  {"AccountUI", Game::UI::ACCOUNT_TEMPLATE},
                  {"ReportUI", Game::UI::REPORT_TEMPLATE}};
  frame_->settings = list;
  canvas->SetActive(true);
  // Only the top objects are listed. The database object goes with its parent, and the canvas
  // belongs to the harness and stays.
  built_ = {managerObject, helperObject, windows, panels};
  Step();
}

void SettingsScreenTest::Restart() {
  for (engine::GameObject* object : built_) engine::GameObject::DestroyImmediate(object);
  // The canvas is kept, so only the frame component is taken off it. The Step below runs before
  // BuildScreens adds a new one to the same canvas.
  engine::GameObject::Destroy(frame_);
  engine::notify::LocalNotifications::Shutdown();
  Step();
  BuildScreens();
}

void SettingsScreenTest::OpenSettings() {
  frame_->OpenWindow(Lumo::UI::ScreenId::SettingsUI);
  // Runs enough frames for the window change to be over before a test reads or taps anything.
  StepFor(0.6);
}

void SettingsScreenTest::CloseSettings() {
  frame_->CloseCurrentWindow();
  StepFor(0.6);
}

std::string SettingsScreenTest::SlotPath(int _day) const {
  // The full path from the canvas down, so day 3 ends in "Reminders/Day3".
  return "Canvas/Windows/SettingsUI(Clone)/Body/Content/Reminders/Day" + std::to_string(_day);
}

engine::ui::Toggle* SettingsScreenTest::Switch(int _day) const {
  return ui_.Get<engine::ui::Toggle>(SlotPath(_day) + "/Row/Switch");
}

engine::ui::Dropdown* SettingsScreenTest::Times(int _day) const {
  return ui_.Get<engine::ui::Dropdown>(SlotPath(_day) + "/Row/TimeSlot/Time");
}

std::string SettingsScreenTest::NextText(int _day) const {
  return ui_.Get<engine::ui::Text>(SlotPath(_day) + "/Next")->text();
}

bool SettingsScreenTest::TimeShown(int _day) const {
  // Both the text and the time list must be visible, parents included; a slot with only one of
  // them showing counts as not shown.
  return ui_.Find(SlotPath(_day) + "/Next")->activeInHierarchy() &&
         ui_.Find(SlotPath(_day) + "/Row/TimeSlot/Time")->activeInHierarchy();
}

void SettingsScreenTest::TapSwitch(int _day) {
  ui_.Tap(SlotPath(_day) + "/Row/Switch");
  Step();
}

void SettingsScreenTest::ChooseTime(int _day, const std::string& _timeInWords) {
  ui_.Tap(SlotPath(_day) + "/Row/TimeSlot/Time");
  engine::ui::Dropdown* list = Times(_day);
  ASSERT_TRUE(list->isExpanded());
  // Stays -1 when no option has this text. If several do, the last one wins.
  int index = -1;
  for (size_t i = 0; i < list->options().size(); ++i)
    if (list->options()[i].text == _timeInWords) index = static_cast<int>(i);
  // A failed assertion leaves only this helper, so the calling test itself runs on.
  ASSERT_GE(index, 0) << _timeInWords;
  // Scroll the option into the open list, then tap it as a user does.
  engine::GameObject* viewport = list->listObject();
  engine::GameObject* item = viewport->FindChild("Content/Item " + std::to_string(index));
  // An option is in view once its centre lies inside the list. The limit of 40 turns keeps a list
  // that does not scroll from hanging the test; the checks at the end then fail instead.
  for (int i = 0;
       i < 40 && !viewport->rect().WorldRect().Contains(testsupport::UiHarness::CentreOf(item));
       ++i) {
    const bool above = testsupport::UiHarness::CentreOf(item).y < viewport->rect().WorldRect().y;
    // Wheel up shows what is above.
    ui_.Wheel(testsupport::UiHarness::CentreOf(viewport), above ? 2.0f : -2.0f);
  }
  ui_.Tap(testsupport::UiHarness::CentreOf(item));
  Step();
  ASSERT_FALSE(list->isExpanded());
  ASSERT_EQ(list->value(), index);
}

engine::ui::Button* SettingsScreenTest::BackupButton() const {
  return ui_.Get<engine::ui::Button>(
      "Canvas/Windows/SettingsUI(Clone)/Body/Content/Backup/BackupButton");
}

std::string SettingsScreenTest::BackupText() const {
  return ui_
      .Get<engine::ui::Text>(
          "Canvas/Windows/SettingsUI(Clone)/Body/Content/Backup/BackupButton/Label")
      ->text();
}

std::string SettingsScreenTest::InfoText() const {
  return ui_.Get<engine::ui::Text>("Canvas/Windows/SettingsUI(Clone)/Body/Content/Backup/Info")
      ->text();
}

std::string SettingsScreenTest::BackupLine(const std::string& _name) const {
  const std::string path = "Canvas/Windows/SettingsUI(Clone)/Body/Content/Backup/" + _name;
  // Looks at visibility first, since a hidden label may still hold its text.
  return ui_.Shown(path) ? ui_.Get<engine::ui::Text>(path)->text() : std::string();
}

void SettingsScreenTest::TapMore(const std::string& _button) {
  const std::string body = "Canvas/Windows/SettingsUI(Clone)/Body";
  engine::GameObject* viewport = ui_.Find(body);
  engine::GameObject* button = ui_.Find(body + "/Content/More/" + _button);
  // Down the page until the button is in view, as a user scrolls.
  for (int i = 0;
       i < 40 && !viewport->rect().WorldRect().Contains(testsupport::UiHarness::CentreOf(button));
       ++i)
    ui_.Wheel(testsupport::UiHarness::CentreOf(viewport), -2.0f);
  // Unlike TapSwitch, no Step follows, so running further frames is left to the caller.
  ui_.Tap(testsupport::UiHarness::CentreOf(button));
}

engine::notify::Schedule SettingsScreenTest::Stored() const {
  // Opens the folder given to the scheduler in BuildScreens anew, so it sees what was stored and
  // not what the window holds. The result is dereferenced unchecked: a schedule must have been
  // stored before.
  return *engine::notify::ReminderSchedule((root_ / "data" / "reminders").string()).Read();
}

bool SettingsScreenTest::Logged(const std::string& _line) const {
  // The whole line has to match; a part of it is not enough.
  for (const auto& line : log_.lines())
    if (line.text == _line) return true;
  return false;
}

}  // namespace settingstest
