/*
 * Drives the main menu on a headless canvas and checks what a user would see: which buttons
 * respond, what the profile card shows, how long the loading cover stays and how labels follow the
 * language. A test makes a journal, hands it to Build, steps time past the loading cover, then
 * taps and reads objects by path. The test and the database component share one journal object, so
 * an edit made by the test is what the menu finds when it next looks. Build has to run before
 * anything is looked up, because it creates the windows those paths lead to.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "journal/catalog/day_mood_asset.h"
#include "journal/localization/localization_data_asset.h"
#include "journal/records/gamestate.h"
#include "plain_window.h"
#include "platform/core/prefs.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "screen_test_support.h"
#include "screens/main_menu/main_menu_controller.h"
#include "screens/main_menu/main_menu_layout.h"
#include "storage/manager/database_helper.h"
#include "storage/manager/game_manager.h"
#include "support/test_folders.h"
#include "support/ui_harness.h"
#include "uiframe/frame/ui_frame.h"
#include "uiframe/layers/panel_ui_layer.h"
#include "uiframe/layers/window_ui_layer.h"
#include "uiframe/messages/message_templates.h"

namespace {

using Game::Model::Metadata::DayMoodAsset;
using Game::Model::Metadata::Gamestate;
using Game::Model::Metadata::LocalizationDataAsset;
using Game::Model::Metadata::LocalizationKey;
using Lumo::UI::ScreenId;

// Windows are instances of registered templates, hence the "(Clone)" ending. The middle part is
// the "Windows" object that Build creates, so renaming it there breaks the lookups that start from
// this path.
constexpr const char* MENU = "Canvas/Windows/MainMenu(Clone)";

// The real main menu in a frame on the headless canvas, with plain windows for the areas it opens
// and a composition root whose journal the test controls.
class MainMenuTest : public ::testing::Test {
 protected:
  // Loaded ahead of Build because the menu template is made from both. The same texts object also
  // goes to the manager, so a language switch in the menu shows up in texts_ as well.
  MainMenuTest() {
    catalog_ = DayMoodAsset::LoadShipped();
    texts_ = LocalizationDataAsset::LoadShipped();
  }

  // `_journal` null: the data manager has not loaded a journal yet.
  void Build(std::shared_ptr<Gamestate> _journal) {
    auto* managerObject = engine::GameObject::Create("GameManager");
    auto* manager = managerObject->AddComponent<Game::Common::Managers::GameManager>();
    manager->localizationAsset = texts_;
    // The data manager stays inactive so it never loads a file over the test's journal.
    auto* databaseObject = engine::GameObject::Create("Database", managerObject);
    // Has to come before AddComponent: a component added to an active object could start at once
    // and begin loading.
    databaseObject->SetActive(false);
    database_ = databaseObject->AddComponent<Game::DAL::DatabaseHelper>();
    manager->databaseHelper = database_;
    // The parameter is taken by value, so moving it leaves the caller's own pointer intact. A test
    // that kept one can go on editing the journal the menu reads.
    database_->gameState = std::move(_journal);

    engine::Resources::Register("test/MainMenuUI", Game::UI::MainMenuTemplate(catalog_, texts_));
    // The resource names made here, such as "test/ProfileUI", must equal the ones the settings
    // list below builds from its string ids, or the frame would not find the window.
    for (auto [id, key] : {std::pair{ScreenId::ProfileUI, LocalizationKey::EmotionView_Profile},
                           std::pair{ScreenId::CalenderUI, LocalizationKey::MainMenu_Calender},
                           std::pair{ScreenId::StatisticsUI, LocalizationKey::MainMenu_Statistics},
                           std::pair{ScreenId::SettingsUI, LocalizationKey::MainMenu_Settings}})
      engine::Resources::Register(
          "test/" + Lumo::UI::ToString(id),
          screentest::PlainWindowTemplate(Lumo::UI::ToString(id), key, texts_));

    engine::GameObject* canvas = ui_.canvas();
    // Kept inactive while layers, frame and settings are put together, so nothing starts half
    // wired. Turning it on again near the end starts them, which is why the settings are assigned
    // before that.
    canvas->SetActive(false);
    auto* windows = engine::GameObject::Create("Windows", canvas);
    windows->rect().Stretch();
    windows->AddComponent<Lumo::UI::WindowUILayer>();
    engine::GameObject::Create("Panels", canvas)->AddComponent<Lumo::UI::PanelUILayer>();
    Lumo::UI::RegisterMessageTemplates();
    frame_ = canvas->AddComponent<Lumo::UI::UIFrame>();
    Lumo::UI::UISettings settings;
    for (const char* id : {"MainMenuUI", "ProfileUI", "CalenderUI", "StatisticsUI", "SettingsUI"})
      settings.screens.push_back({id, std::string("test/") + id});
    settings.screens.push_back({"Toast", Lumo::UI::TOAST_TEMPLATE});
    frame_->settings = settings;
    canvas->SetActive(true);
    ui_.Step();
  }

  // Person i gets picture i + 1, so Journal(2, true) holds "Person 0" with picture 1 and "Person
  // 1" with picture 2, the latter current. `_anyActive` needs at least one profile, because the
  // last one is chosen. Passing false only skips that choice; tests that need no active profile
  // clear the flags themselves.
  static std::shared_ptr<Gamestate> Journal(int _profiles, bool _anyActive) {
    auto journal = std::make_shared<Gamestate>();
    journal->InitializeData();
    for (int i = 0; i < _profiles; ++i)
      journal->UpdateProfileData("Person " + std::to_string(i), i + 1, 0, false);
    if (_anyActive) journal->SetCurrentProfile(journal->ProfileData()->back()->ProfileID(), false);
    return journal;
  }

  Game::UI::MainMenuController* Menu() const { return ui_.Get<Game::UI::MainMenuController>(MENU); }
  bool Interactable(const std::string& _button) const {
    return ui_.Get<engine::ui::Button>(std::string(MENU) + "/" + _button)->interactable();
  }
  // Looks at the whole chain of parents, so a child that is switched on still counts as hidden
  // under a hidden parent.
  bool Shown(const std::string& _child) const {
    return ui_.Find(std::string(MENU) + "/" + _child)->activeInHierarchy();
  }
  std::string Picture() const {
    return ui_.Get<engine::ui::Image>(std::string(MENU) + "/ProfileCard/ProfileButton/Picture")
        ->sprite()
        .name;
  }
  std::string Label(const std::string& _button) const {
    return ui_.Get<engine::ui::Text>(std::string(MENU) + "/" + _button + "/Label")->text();
  }

  // Declaration order sets the lifetimes: members are destroyed in reverse, so ui_ goes before
  // folders_.
  testsupport::AppFolders folders_{"mj-menu"};  // outlives the engine
  testsupport::UiHarness ui_;
  std::shared_ptr<const DayMoodAsset> catalog_;
  std::shared_ptr<LocalizationDataAsset> texts_;
  // These two stay null until Build sets them. They point to components that belong to their game
  // objects, so the fixture does not delete them.
  Game::DAL::DatabaseHelper* database_ = nullptr;
  Lumo::UI::UIFrame* frame_ = nullptr;
};

// No profile at all, and profiles of which none is active, look the same.
class MainMenuNoActiveProfileTest : public MainMenuTest,
                                    public ::testing::WithParamInterface<int> {};

TEST_P(MainMenuNoActiveProfileTest, OnlyTheProfileButtonLeadsOn) {
  auto journal = Journal(GetParam(), false);
  // Makes sure no profile is active, whatever adding one did to its flag. With 0 profiles the loop
  // does nothing.
  for (const auto& profile : *journal->ProfileData()) profile->MakeActive(false);
  Build(journal);
  // Long enough for the loading cover to go when a journal is present: the cover tests below find
  // it up at 0.25 s and gone by 0.35 s.
  ui_.StepFor(0.4);
  EXPECT_FALSE(Shown("Loading"));
  EXPECT_TRUE(Shown("ProfileCard/Hint"));
  EXPECT_EQ(Picture(), catalog_->notSelectedImage);
  for (const char* button : {"CalenderButton", "StatisticsButton", "SettingsButton"})
    EXPECT_FALSE(Interactable(button)) << button;

  EXPECT_EQ(ui_.Get<engine::ui::Text>(std::string(MENU) + "/ProfileCard/Hint/Text")->text(),
            "Add a profile to begin");
  EXPECT_FALSE(Shown("ProfileCard/ProfileName")) << "the hint takes the empty name's place";

  // Taken before the tap, so the toast found afterwards can only come from the tap.
  EXPECT_EQ(screentest::ShownToast(ui_.canvas()), "");
  ui_.Tap(std::string(MENU) + "/CalenderButton");
  EXPECT_EQ(frame_->CurrentWindow(), ScreenId::MainMenuUI) << "a disabled button opens nothing";
  EXPECT_EQ(screentest::ShownToast(ui_.canvas()), "Tap the picture to add a profile first")
      << "but says what comes first";
  ui_.Tap(std::string(MENU) + "/ProfileCard/ProfileButton");
  ui_.Step();
  EXPECT_EQ(frame_->CurrentWindow(), ScreenId::ProfileUI);
}

INSTANTIATE_TEST_SUITE_P(Profiles, MainMenuNoActiveProfileTest, ::testing::Values(0, 2));

// WCAG contrast of two sRGB colours.
double Contrast(const std::array<int, 3>& _a, const std::array<int, 3>& _b) {
  auto luminance = [](const std::array<int, 3>& _c) {
    double l = 0;
    const double weights[] = {0.2126, 0.7152, 0.0722};
    for (int i = 0; i < 3; ++i) {
      const double v = _c[i] / 255.0;
      // Turns a channel into linear light before weighting it. Values 0 to 10 take the straight
      // branch, since 10 / 255 is about 0.039; from 11 on, about 0.043, the power curve applies.
      l += weights[i] * (v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
    }
    return l;
  };
  const double x = luminance(_a), y = luminance(_b);
  // Ordering by max and min makes the result the same whichever colour comes first. Equal colours
  // give 1; black and white give 1.05 / 0.05 = 21.
  return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

TEST_F(MainMenuTest, DisabledAreasLookDisabledAndStayLegible) {
  auto journal = Journal(1, false);
  journal->ProfileData()->front()->MakeActive(false);
  Build(journal);
  ui_.StepFor(0.4);
  struct Look {
    std::array<int, 3> fill;
    double contrast;  // the label's ink against the button's fill
  };
  // Measures a button from its pixels. The capture drops 8 rows at the top and bottom of the
  // label, so a label 96 high gives 80 rows and the fill is read at row 40, 4 pixels in from the
  // left, where no ink is expected. The ink is taken as the pixel that contrasts most with the
  // fill, so blended glyph edges do not lower the figure.
  auto look = [&](const std::string& _button) {
    const engine::Rect label =
        ui_.Find(std::string(MENU) + "/" + _button + "/Label")->rect().WorldRect();
    const engine::render::Image shot =
        ui_.Capture({int(label.x), int(label.y) + 8, int(label.width), int(label.height) - 16});
    auto at = [&](int _x, int _y) {
      return std::array<int, 3>{shot.At(_x, _y, 0), shot.At(_x, _y, 1), shot.At(_x, _y, 2)};
    };
    // Contrast starts at 1, the value for equal colours, so a label with no visible ink fails both
    // limits below.
    Look result{at(4, shot.height / 2), 1};
    for (int y = 0; y < shot.height; ++y)
      for (int x = 0; x < shot.width; ++x)
        result.contrast = std::max(result.contrast, Contrast(at(x, y), result.fill));
    return result;
  };
  const std::array<int, 3> background{0xF7, 0xF5, 0xF2};
  for (const char* button : {"CalenderButton", "StatisticsButton", "SettingsButton"}) {
    SCOPED_TRACE(button);
    const Look off = look(button);
    EXPECT_EQ(off.fill, background) << "a disabled button has no fill";
    EXPECT_GE(off.contrast, 3.0);
  }
  journal->SetCurrentProfile(journal->ProfileData()->front()->ProfileID(), false);
  // The menu is already on screen, so it is told to look at the journal again instead of being
  // left and reopened.
  Menu()->CheckForActiveProfiles();
  for (const char* button : {"CalenderButton", "StatisticsButton", "SettingsButton"}) {
    SCOPED_TRACE(button);
    const Look on = look(button);
    EXPECT_NE(on.fill, background);
    EXPECT_GE(on.contrast, 4.5);
  }
}

TEST_F(MainMenuTest, ReturningWithAnActiveProfileShowsItAndEnablesTheAreas) {
  auto journal = Journal(0, false);
  Build(journal);
  ui_.StepFor(0.4);
  ui_.Tap(std::string(MENU) + "/ProfileCard/ProfileButton");
  ui_.Step();
  // An assertion that ends the test, because the taps below need this window to be open.
  ASSERT_EQ(frame_->CurrentWindow(), ScreenId::ProfileUI);

  // What the profile screen does for a first profile.
  journal->UpdateProfileData("Mia", 3, 0, false);
  journal->SetCurrentProfile(journal->ProfileData()->back()->ProfileID(), false);
  ui_.Tap("Canvas/Windows/ProfileUI(Clone)/Header/BackButton");
  ui_.Step();
  ASSERT_EQ(frame_->CurrentWindow(), ScreenId::MainMenuUI);

  // Picture 3 was given to the profile above, so the card has to show the catalog's image for 3.
  EXPECT_EQ(Picture(), catalog_->GetImage(3)->image);
  EXPECT_FALSE(Shown("ProfileCard/Hint"));
  EXPECT_EQ(ui_.Get<engine::ui::Text>(std::string(MENU) + "/ProfileCard/ProfileName")->text(),
            "Mia");
  for (const char* button : {"CalenderButton", "StatisticsButton", "SettingsButton"})
    EXPECT_TRUE(Interactable(button)) << button;
  ui_.Tap(std::string(MENU) + "/StatisticsButton");
  ui_.Step();
  EXPECT_EQ(frame_->CurrentWindow(), ScreenId::StatisticsUI);
}

TEST_F(MainMenuTest, LoadingCoverWaitsForTheJournalAtLeastOnePoll) {
  Build(nullptr);
  EXPECT_TRUE(Shown("Loading"));
  ui_.StepFor(1.0);
  EXPECT_TRUE(Shown("Loading")) << "no journal yet";
  // A missing journal counts as having no active profile, so the hint is already there beneath the
  // cover.
  EXPECT_TRUE(Shown("ProfileCard/Hint"));

  // Nothing tells the menu about the new journal; it has to notice by polling. The journal arrives
  // at about 1.0 s, the cover must still be up at 1.1 s and be gone by 1.35 s.
  database_->gameState = Journal(1, true);
  ui_.StepFor(0.1);
  EXPECT_TRUE(Shown("Loading")) << "the next poll has not come yet";
  ui_.StepFor(0.25);
  EXPECT_FALSE(Shown("Loading"));
  EXPECT_FALSE(Shown("ProfileCard/Hint"));
  EXPECT_TRUE(Interactable("CalenderButton"));
}

TEST_F(MainMenuTest, LoadingCoverStaysOnePollEvenWhenTheJournalIsThere) {
  Build(Journal(1, true));
  ui_.StepFor(0.25);
  EXPECT_TRUE(Shown("Loading"));
  ui_.StepFor(0.1);
  EXPECT_FALSE(Shown("Loading"));
}

TEST_F(MainMenuTest, LanguageButtonSwitchesTheMenuAtOnceAndBack) {
  Build(Journal(1, true));
  ui_.StepFor(0.4);
  ASSERT_EQ(texts_->CurrentLanguage(), Game::Model::Metadata::Translations::English);
  EXPECT_EQ(Label("CalenderButton"), "Calendar");

  // No step follows this tap, so the labels have to change within the tap itself.
  ui_.Tap(std::string(MENU) + "/LanguageButton");
  EXPECT_EQ(Label("CalenderButton"), "日历");
  EXPECT_EQ(Label("StatisticsButton"), "统计");
  EXPECT_EQ(Label("SettingsButton"), "设置");
  EXPECT_EQ(engine::PlayerPrefs::GetString("Language"), "Chinese");
  // Another window picks the language up when it is next shown.
  ui_.Tap(std::string(MENU) + "/SettingsButton");
  ui_.Step();
  // The plain settings window was registered with the same text key as the menu's settings button,
  // so its title must match that label.
  EXPECT_EQ(ui_.Get<engine::ui::Text>("Canvas/Windows/SettingsUI(Clone)/Header/Title")->text(),
            "设置");
  ui_.Tap("Canvas/Windows/SettingsUI(Clone)/Header/BackButton");
  ui_.Step();

  ui_.Tap(std::string(MENU) + "/LanguageButton");
  EXPECT_EQ(Label("CalenderButton"), "Calendar");
  EXPECT_EQ(engine::PlayerPrefs::GetString("Language"), "English");
}

TEST_F(MainMenuTest, WindowAskedToCloseClosesItselfWhenShownAgain) {
  Build(Journal(1, true));
  ui_.StepFor(0.4);
  ui_.Tap(std::string(MENU) + "/CalenderButton");
  ui_.Step();
  // This pointer is used after the window has closed, so the test relies on the frame keeping the
  // instance and showing it again.
  auto* calendar = ui_.Get<screentest::PlainWindow>("Canvas/Windows/CalenderUI(Clone)");
  ASSERT_EQ(frame_->CurrentWindow(), ScreenId::CalenderUI);
  ui_.Tap("Canvas/Windows/CalenderUI(Clone)/Header/BackButton");
  ui_.Step();
  ASSERT_EQ(frame_->CurrentWindow(), ScreenId::MainMenuUI);

  calendar->shouldClose = true;
  frame_->OpenWindow(ScreenId::CalenderUI);
  EXPECT_EQ(frame_->CurrentWindow(), ScreenId::CalenderUI) << "it closes after the frame ends";
  // The flag is cleared as soon as the window is shown, before it closes. Otherwise the last
  // opening below would close as well.
  EXPECT_FALSE(calendar->shouldClose);
  ui_.Step();
  EXPECT_EQ(frame_->CurrentWindow(), ScreenId::MainMenuUI);
  // Shown once more, it stays: the request was used up.
  frame_->OpenWindow(ScreenId::CalenderUI);
  ui_.Step();
  EXPECT_EQ(frame_->CurrentWindow(), ScreenId::CalenderUI);
}

}  // namespace
