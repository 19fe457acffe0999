#include "calendar_fixture.h"

#include <cstdlib>

#include "common/utility.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/prefs.h"
#include "platform/ui/text.h"
#include "screens/calendar/calendar_layout.h"
#include "screens/mood_view/mood_view_layout.h"
#include "uiframe/layers/panel_ui_layer.h"
#include "uiframe/layers/window_ui_layer.h"
#include "uiframe/messages/message_templates.h"

namespace calendartest {

using Game::Model::Metadata::DayMoodAsset;
using Game::Model::Metadata::LocalizationDataAsset;
using Lumo::Common::Utilities::Utility;

namespace {

class MenuStandIn : public Game::UI::BaseWindow<> {
 protected:
  engine::Routine CloseCoroutine() override { return CloseAtEndOfFrame(ScreenId::MainMenuUI); }
};

class StatisticsStandIn : public Game::UI::BaseWindow<> {
 protected:
  engine::Routine CloseCoroutine() override { return CloseAtEndOfFrame(ScreenId::StatisticsUI); }
};

}  // namespace

void EditorStandIn::Save(float _positive, float _negative, std::string _story) {
  auto* state = Game::Common::Managers::GameManager::Instance()->Database()->gameState.get();
  state->UpdateExpression(
      std::make_shared<MoodData>(std::make_shared<std::vector<int>>(std::vector<int>{1}), _positive,
                                 _story),
      std::make_shared<MoodData>(std::make_shared<std::vector<int>>(std::vector<int>{11}),
                                 _negative, _story),
      openedFor.back(), true);
  Close();
}

CalendarScreenTest::CalendarScreenTest(bool render)
    : ui(testsupport::UiHarness::Options{render, {1080, 1920}}) {
  char pattern[] = "/tmp/mj-calendar-XXXXXX";
  root = mkdtemp(pattern);
  engine::Application::SetPersistentDataPath((root / "data").string());
  engine::Application::SetConfigPath((root / "config").string());
  std::filesystem::create_directories(root / "data");
  engine::PlayerPrefs::Reload();
  listener = engine::Debug::AddListener([this](const std::string& _text, const std::string&,
                                               engine::LogType) { logs.push_back(_text); });

  auto shipped = DayMoodAsset::LoadShipped();
  catalog = std::make_shared<DayMoodAsset>(*shipped);
  texts = LocalizationDataAsset::LoadShipped();
  StartAt(engine::DateTime(2026, 3, 18, 12, 0, 0));
}

CalendarScreenTest::~CalendarScreenTest() {
  engine::Debug::RemoveListener(listener);
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
}

void CalendarScreenTest::StartAt(const engine::DateTime& _localNow) {
  localNow.StartAt(_localNow);
}

void CalendarScreenTest::BuildScreens() {
  if (!state) state = std::make_shared<Gamestate>();
  manager = screentest::MakeCompositionRoot(journalLoaded ? state : nullptr);

  engine::Resources::Register("test/MainMenu",
                              engine::Prefab{"MainMenu", [](engine::GameObject& r) {
                                               r.rect().Stretch();
                                               r.AddComponent<MenuStandIn>();
                                             }});
  engine::Resources::Register("test/Statistics",
                              engine::Prefab{"Statistics", [](engine::GameObject& r) {
                                               r.rect().Stretch();
                                               r.AddComponent<StatisticsStandIn>();
                                             }});
  Lumo::UI::RegisterMessageTemplates();
  engine::Resources::Register("test/Editor", engine::Prefab{"Editor", [](engine::GameObject& r) {
                                                              r.rect().Stretch();
                                                              r.AddComponent<EditorStandIn>();
                                                            }});
  Game::UI::RegisterCalenderTemplate(catalog, texts);
  Game::UI::RegisterEmotionViewTemplate(catalog, texts);

  engine::GameObject* canvas = ui.canvas();
  canvas->SetActive(false);
  for (const char* name : {"Windows", "Panels"}) {
    auto* layer = engine::GameObject::Create(name, canvas);
    layer->rect().Stretch();
    if (std::string(name) == "Windows")
      layer->AddComponent<Lumo::UI::WindowUILayer>();
    else
      layer->AddComponent<Lumo::UI::PanelUILayer>();
  }
  frame = canvas->AddComponent<Lumo::UI::UIFrame>();
  Lumo::UI::UISettings settings;
  settings.screens = {{"MainMenuUI", "test/MainMenu"},
                      {"CalenderUI", Game::UI::CALENDER_TEMPLATE},
                      {"EmotionView", Game::UI::EMOTION_VIEW_TEMPLATE},
                      {"EmotionModify", "test/Editor"},
                      {"StatisticsUI", "test/Statistics"},
                      {"Toast", "ui/Toast"}};
  frame->settings = settings;
  canvas->SetActive(true);
  Step();
}

void CalendarScreenTest::OpenCalendar() {
  frame->OpenWindow(ScreenId::CalenderUI);
  // The activation redraws the grid 0.1 s after the window shows.
  StepFor(0.2);
}

std::uint64_t CalendarScreenTest::AddProfile(const std::string& _name, bool _active) {
  if (!state) state = std::make_shared<Gamestate>();
  state->UpdateProfileData(_name, 1, 0, false);
  const auto& profiles = *state->ProfileData();
  const std::uint64_t id = profiles.back()->ProfileID();
  if (_active) state->SetCurrentProfile(id, false);
  // Profile ids are creation times in milliseconds; keep them apart.
  localNow.JumpAhead(2);
  return id;
}

std::shared_ptr<DayMood> CalendarScreenTest::AddRecord(
    std::uint64_t _profile, const engine::DateTime& _day, float _positive, float _negative,
    std::vector<int> _positiveIds, std::vector<int> _negativeIds, std::optional<std::string> _story,
    std::optional<std::uint64_t> _addedAt) {
  const auto active = state->ActiveProfile();
  const std::uint64_t restore = active ? active->ProfileID() : 0;
  state->SetCurrentProfile(_profile, false);
  state->UpdateExpression(std::make_shared<MoodData>(
                              std::make_shared<std::vector<int>>(_positiveIds), _positive, _story),
                          std::make_shared<MoodData>(
                              std::make_shared<std::vector<int>>(_negativeIds), _negative, _story),
                          _day, false);
  auto record = state->ExpressionOfDay(_day, _profile);
  if (_addedAt) {
    record->SetMoodData(record->PositiveMood(), record->NegativeMood(), _profile, *_addedAt);
  }
  if (restore) state->SetCurrentProfile(restore, false);
  return record;
}

std::uint64_t CalendarScreenTest::NowMs() {
  return Utility::GetCurrentUnixTimestampMilliseconds();
}

EditorStandIn* CalendarScreenTest::Editor() const {
  auto* object = Screen("Editor");
  return object ? object->GetComponent<EditorStandIn>() : nullptr;
}

engine::GameObject* CalendarScreenTest::Screen(const std::string& _name) const {
  return ui.canvas()->FindChild("Windows/" + _name + "(Clone)");
}

std::string CalendarScreenTest::LabelText(const std::string& _path) const {
  engine::GameObject* object = ui.canvas()->FindChild(_path);
  EXPECT_NE(object, nullptr) << _path;
  auto* text = object ? object->GetComponent<engine::ui::Text>() : nullptr;
  EXPECT_NE(text, nullptr) << _path;
  return text ? text->text() : std::string();
}

}  // namespace calendartest
