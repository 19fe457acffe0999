#include "calendar_fixture.h"

#include "common/utility.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "screens/calendar/calendar_layout.h"
#include "screens/mood_view/mood_view_layout.h"
#include "screens/statistics/statistics_layout.h"
#include "uiframe/layers/panel_ui_layer.h"
#include "uiframe/layers/window_ui_layer.h"
#include "uiframe/messages/message_templates.h"

namespace calendartest {

using Game::Model::Metadata::DayMoodAsset;
using Game::Model::Metadata::LocalizationDataAsset;
using Lumo::Common::Utilities::Utility;

// Saves fixed mood ids, 1 for the positive and 11 for the negative side, with the same story on
// both. The day is the last one in openedFor, so the editor must have been opened for a day before
// this is called.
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

CalendarScreenTest::CalendarScreenTest(bool _render)
    : ui_(testsupport::UiHarness::Options{_render, {1080, 1920}}) {
  // Exports land in the test's own folder, never in a real Pictures folder.
  setenv("XDG_PICTURES_DIR", (folders_.root() / "Pictures").string().c_str(), 1);
  auto shipped = DayMoodAsset::LoadShipped();
  // A copy, unlike texts_, so a test that sets fields of the catalogue does not set them on the
  // loaded asset.
  catalog_ = std::make_shared<DayMoodAsset>(*shipped);
  texts_ = LocalizationDataAsset::LoadShipped();
  StartAt(engine::DateTime(2026, 3, 18, 12, 0, 0));
}

CalendarScreenTest::~CalendarScreenTest() = default;

void CalendarScreenTest::StartAt(const engine::DateTime& _localNow) {
  localNow_.StartAt(_localNow);
}

// Call this after the clock and journal are set up, and before opening a screen.
void CalendarScreenTest::BuildScreens() {
  if (!state_) state_ = std::make_shared<Gamestate>();
  // With journalLoaded_ false the composition root gets null, even if the test has filled state_.
  manager_ = screentest::MakeCompositionRoot(journalLoaded_ ? state_ : nullptr);

  screentest::RegisterMenuStandIn();
  Lumo::UI::RegisterMessageTemplates();
  // The prefab's root is called "Editor", so its instance is found as "Editor(Clone)" although the
  // frame knows the screen as "EmotionModify".
  engine::Resources::Register("test/Editor", engine::Prefab{"Editor", [](engine::GameObject& _r) {
                                                              _r.rect().Stretch();
                                                              _r.AddComponent<EditorStandIn>();
                                                            }});
  Game::UI::RegisterCalenderTemplate(catalog_, texts_);
  Game::UI::RegisterEmotionViewTemplate(catalog_, texts_);
  Game::UI::RegisterStatisticsTemplate(catalog_, texts_);

  engine::GameObject* canvas = ui_.canvas();
  // Kept inactive until the layers are in place and the frame has its settings; the step after
  // activation lets the frame run with all of them.
  canvas->SetActive(false);
  for (const char* name : {"Windows", "Panels"}) {
    auto* layer = engine::GameObject::Create(name, canvas);
    layer->rect().Stretch();
    // The name is a char pointer, so it is turned into a string to compare the text and not the
    // address.
    if (std::string(name) == "Windows")
      layer->AddComponent<Lumo::UI::WindowUILayer>();
    else
      layer->AddComponent<Lumo::UI::PanelUILayer>();
  }
  frame_ = canvas->AddComponent<Lumo::UI::UIFrame>();
  Lumo::UI::UISettings settings;
  settings.screens = {{"MainMenuUI", "test/MainMenu"},
                      {"CalenderUI", Game::UI::CALENDER_TEMPLATE},
                      {"EmotionView", Game::UI::EMOTION_VIEW_TEMPLATE},
                      {"EmotionModify", "test/Editor"},
                      {"StatisticsUI", Game::UI::STATISTICS_TEMPLATE},
                      {"Toast", "ui/Toast"}};
  frame_->settings = settings;
  canvas->SetActive(true);
  Step();
}

void CalendarScreenTest::OpenCalendar() {
  frame_->OpenWindow(ScreenId::CalenderUI);
  // The activation redraws the grid 0.1 s after the window shows.
  StepFor(0.2);
}

// Fills 1 to 12 March and opens the statistics through the calendar's report button. The positive
// values climb from 3 to 8 and start again on the seventh day; the negative ones jump about
// between 1 and 7 (1, 6, 4, 2, ...), so the two curves differ. The clock is set first because a
// profile's id comes from it.
void CalendarScreenTest::OpenStatisticsOfTwelveDays() {
  StartAt(engine::DateTime(2026, 3, 18, 21, 30, 0));
  const auto me = AddProfile("Mia", true);
  for (int d = 0; d < 12; ++d)
    AddRecord(me, engine::DateTime(2026, 3, 1).AddDays(d), static_cast<float>(3 + d % 6),
              static_cast<float>(1 + (d * 5) % 7));
  BuildScreens();
  OpenCalendar();
  Screen("CalenderUI")->FindChild("Header/Report")->GetComponent<engine::ui::Button>()->Press();
  StepFor(0.5);
}

std::uint64_t CalendarScreenTest::AddProfile(const std::string& _name, bool _active) {
  if (!state_) state_ = std::make_shared<Gamestate>();
  state_->UpdateProfileData(_name, 1, 0, false);
  const auto& profiles = *state_->ProfileData();
  // A new profile is appended, so the last one is the one just made.
  const std::uint64_t id = profiles.back()->ProfileID();
  if (_active) state_->SetCurrentProfile(id, false);
  // Profile ids are creation times in milliseconds; keep them apart.
  localNow_.JumpAhead(2);
  return id;
}

// Stores a record for any profile, active or not. UpdateExpression takes no profile, so the given
// one is made active for the write and the earlier one is put back afterwards. The state must
// exist already, which AddProfile sees to.
std::shared_ptr<DayMood> CalendarScreenTest::AddRecord(
    std::uint64_t _profile, const engine::DateTime& _day, float _positive, float _negative,
    std::vector<int> _positiveIds, std::vector<int> _negativeIds, std::optional<std::string> _story,
    std::optional<std::uint64_t> _addedAt) {
  const auto active = state_->ActiveProfile();
  // Here 0 means that no profile was active; in that case there is nothing to restore and _profile
  // stays active.
  const std::uint64_t restore = active ? active->ProfileID() : 0;
  state_->SetCurrentProfile(_profile, false);
  state_->UpdateExpression(std::make_shared<MoodData>(
                               std::make_shared<std::vector<int>>(_positiveIds), _positive, _story),
                           std::make_shared<MoodData>(
                               std::make_shared<std::vector<int>>(_negativeIds), _negative, _story),
                           _day, false);
  auto record = state_->ExpressionOfDay(_day, _profile);
  if (_addedAt) {
    // Sets the same moods again, only to give the record the requested time instead of the one it
    // got from the clock.
    record->SetMoodData(record->PositiveMood(), record->NegativeMood(), _profile, *_addedAt);
  }
  if (restore) state_->SetCurrentProfile(restore, false);
  return record;
}

std::uint64_t CalendarScreenTest::NowMs() {
  return Utility::GetCurrentUnixTimestampMilliseconds();
}

// Gives null while no editor instance exists, so a test can also check that none was opened.
EditorStandIn* CalendarScreenTest::Editor() const {
  auto* object = Screen("Editor");
  return object ? object->GetComponent<EditorStandIn>() : nullptr;
}

// Looks in the Windows layer only and takes the prefab root's name, without the "(Clone)" suffix.
engine::GameObject* CalendarScreenTest::Screen(const std::string& _name) const {
  return ui_.canvas()->FindChild("Windows/" + _name + "(Clone)");
}

// The path starts at the canvas, so it includes the layer, unlike the name given to Screen. A
// missing object is reported as two failures, since its text is then null as well, and the empty
// result lets the test go on.
std::string CalendarScreenTest::LabelText(const std::string& _path) const {
  engine::GameObject* object = ui_.canvas()->FindChild(_path);
  EXPECT_NE(object, nullptr) << _path;
  auto* text = object ? object->GetComponent<engine::ui::Text>() : nullptr;
  EXPECT_NE(text, nullptr) << _path;
  return text ? text->text() : std::string();
}

}  // namespace calendartest
