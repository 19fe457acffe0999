/*
 * Sets up the profile and mood editor screens in a working frame, with a journal, clock and save
 * folder that tests control. The constructor prepares language, assets and time; Build then wires
 * the composition root, templates, layers and frame, and has to run before a screen is opened or
 * tapped. AddProfile and AddRecord change the journal in memory through `state`, while WrittenText
 * and WrittenJournal read back what reached the file. Comparing the two sides shows whether a
 * change was really saved.
 */
#include "mood_editor_fixture.h"

#include <fstream>
#include <sstream>

#include "platform/core/prefs.h"
#include "platform/ui/image.h"
#include "screens/mood_editor/emotion_modify_layout.h"
#include "screens/profiles/profile_layout.h"
#include "screens/shared/base_window.h"
#include "screens/shared/emotion_view_properties.h"
#include "screens/shared/journal_notices.h"
#include "storage/files/resource_helper.h"
#include "storage/manager/database_helper.h"
#include "uiframe/layers/panel_ui_layer.h"
#include "uiframe/layers/window_para_layer.h"
#include "uiframe/layers/window_ui_layer.h"
#include "uiframe/messages/message_templates.h"

namespace journalscreens {

using Game::Model::Metadata::DayMoodAsset;
using Game::Model::Metadata::LocalizationDataAsset;
using Game::Model::Metadata::MoodData;
using Lumo::Common::Utilities::ResourceHelper;

JournalScreens::JournalScreens(Options _options)
    : ui(testsupport::UiHarness::Options{_options.render, {1080, 1920}}) {
  // Stored before the texts are loaded and any screen exists, so code that reads the preference at
  // its start finds the requested language.
  engine::PlayerPrefs::SetString("Language", _options.language);
  // A copy instead of the loaded object itself, so replacing a field in `catalog` does not alter
  // the shipped asset.
  catalog = std::make_shared<DayMoodAsset>(*DayMoodAsset::LoadShipped());
  texts = LocalizationDataAsset::LoadShipped();
  // A fixed evening keeps results that depend on the day independent of the machine's clock. Tests
  // can choose another moment with StartAt.
  StartAt(engine::DateTime(2026, 3, 18, 20, 0, 0));
}

JournalScreens::~JournalScreens() = default;

void JournalScreens::StartAt(const engine::DateTime& _localNow) {
  localNow.StartAt(_localNow);
}

void JournalScreens::Build() {
  manager = screentest::MakeCompositionRoot(state);

  screentest::RegisterMenuStandIn();
  Game::UI::RegisterProfileTemplate(catalog, texts);
  Game::UI::RegisterEmotionModifyTemplate(catalog, texts, folders.data().string());
  Lumo::UI::RegisterMessageTemplates();

  engine::GameObject* canvas = ui.canvas();
  // Stays off until the layers are linked and the frame and notices have their fields, so none of
  // them starts with something unset.
  canvas->SetActive(false);
  auto* windows = engine::GameObject::Create("Windows", canvas);
  windows->rect().Stretch();
  auto* windowLayer = windows->AddComponent<Lumo::UI::WindowUILayer>();
  // The delete question comes up over the darkened form, as in the app.
  auto* popups = engine::GameObject::Create("Popups", canvas);
  popups->rect().Stretch();
  auto* popupLayer = popups->AddComponent<Lumo::UI::WindowParaLayer>();
  auto* darken = engine::GameObject::Create("DarkenBG", popups);
  darken->rect().Stretch();
  darken->AddComponent<engine::ui::Image>()->SetColor({0, 0, 0, 0.5f});
  // Begins hidden, since no popup is open yet; the popup layer receives it on the next line.
  darken->SetActive(false);
  popupLayer->SetDarkenBgObject(darken);
  windowLayer->SetPriorityParaLayer(popupLayer);
  auto* panels = engine::GameObject::Create("Panels", canvas);
  panels->rect().Stretch();
  panels->AddComponent<Lumo::UI::PanelUILayer>();
  frame = canvas->AddComponent<Lumo::UI::UIFrame>();
  Lumo::UI::UISettings settings;
  // Pairs screen ids with template resource names. The registrations at the top of Build come
  // first so that these names can be resolved once the canvas is active.
  settings.screens = {{"MainMenuUI", "test/MainMenu"},
                      {"ProfileUI", Game::UI::PROFILE_TEMPLATE},
                      {"EmotionModify", Game::UI::EMOTION_MODIFY_TEMPLATE},
                      {"PopupMesage", Lumo::UI::POPUP_TEMPLATE},
                      {"Toast", Lumo::UI::TOAST_TEMPLATE}};
  frame->settings = settings;
  // As in the app: what the data manager says about the file reaches the user in popups.
  auto* notices = canvas->AddComponent<Game::UI::JournalNotices>();
  notices->frame = frame;
  notices->localization = texts;
  canvas->SetActive(true);
  Step();
}

void JournalScreens::OpenProfiles() {
  frame->OpenWindow(ScreenId::ProfileUI);
  Step();
}

// The day travels to the editor in a properties object, the way the frame passes data to a window
// it opens.
void JournalScreens::OpenEditor(const engine::DateTime& _day) {
  frame->OpenWindow(ScreenId::EmotionModify,
                    std::make_shared<Game::UI::EmotionViewProperties>(_day));
  Step();
}

std::uint64_t JournalScreens::AddProfile(const std::string& _name, int _picture) {
  state->UpdateProfileData(_name, _picture, 0, false);
  // Profile ids are creation times in milliseconds; keep them apart.
  localNow.JumpAhead(5);
  // The new profile sits at the end of the list. The clock moved only after it was made, so its id
  // keeps the earlier time and the next profile gets a later one.
  return state->ProfileData()->back()->ProfileID();
}

// Each half of the record has its own list, score and story. An empty list is still passed as a
// pointer to an empty vector, not as null.
void JournalScreens::AddRecord(const engine::DateTime& _day, std::vector<int> _positive,
                               float _positiveScore, std::string _positiveStory,
                               std::vector<int> _negative, float _negativeScore,
                               std::string _negativeStory) {
  state->UpdateExpression(
      std::make_shared<MoodData>(std::make_shared<std::vector<int>>(std::move(_positive)),
                                 _positiveScore, std::move(_positiveStory)),
      std::make_shared<MoodData>(std::make_shared<std::vector<int>>(std::move(_negative)),
                                 _negativeScore, std::move(_negativeStory)),
      _day, false);
}

// Returns at once when there is no manager or database. A failed wait is recorded as a test
// failure, but the test carries on.
void JournalScreens::WaitForSaves() const {
  if (manager && manager->Database()) {
    EXPECT_TRUE(manager->Database()->WaitForSaves());
  }
}

std::string JournalScreens::WrittenText() const {
  // Without this wait the file could be read before a pending save has reached it.
  WaitForSaves();
  std::ifstream in(folders.data() / "EmotionsData.txt", std::ios::binary);
  // A missing file gives an empty string, which WrittenJournal turns into null.
  if (!in) return {};
  std::stringstream buffer;
  buffer << in.rdbuf();
  return ResourceHelper::DecryptText(buffer.str());
}

std::shared_ptr<Gamestate> JournalScreens::WrittenJournal() const {
  const std::string text = WrittenText();
  if (text.empty()) return nullptr;
  // Decodes a separate object from the file, so later edits to `state` do not show in it.
  return ResourceHelper::DecodeObject<Gamestate>(text);
}

// Searches the window layer only; popups live under "Popups" and are not found this way.
engine::GameObject* JournalScreens::Screen(const std::string& _name) const {
  return ui.canvas()->FindChild("Windows/" + _name + "(Clone)");
}

// Records a test failure when either the screen or the child is missing, naming the path that was
// asked for.
engine::GameObject* JournalScreens::Find(const std::string& _screen,
                                         const std::string& _path) const {
  engine::GameObject* screen = Screen(_screen);
  engine::GameObject* found = screen ? screen->FindChild(_path) : nullptr;
  EXPECT_NE(found, nullptr) << _screen << "/" << _path;
  return found;
}

void JournalScreens::Tap(const std::string& _screen, const std::string& _path) {
  ui.Tap(Find(_screen, _path)->Path());
}

// False without a recorded failure means the object exists but is hidden. A missing object fails
// the test through Find, so this cannot be used to check that something is absent.
bool JournalScreens::Shown(const std::string& _screen, const std::string& _path) const {
  engine::GameObject* object = Find(_screen, _path);
  return object && object->activeInHierarchy();
}

}  // namespace journalscreens
