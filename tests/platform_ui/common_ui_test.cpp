/*
 * Exercises a component that translates a label or a picture, and two helpers that fade graphics,
 * on a UI harness whose time the tests advance themselves. The fixture supplies a table with one
 * entry in two languages and a small picture for each. Switching the table's language changes no
 * label by itself: a component picks it up when Translate() is called or, if set to, when its
 * object is shown again. The fades progress as StepFor runs frames, so each check depends on the
 * time stepped before it.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "common/ui/ui_extensions.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/prefs.h"
#include "platform/render/png.h"
#include "screens/shared/localize_component.h"
#include "support/log_capture.h"
#include "support/test_folders.h"
#include "support/ui_harness.h"

namespace {

namespace fs = std::filesystem;
using Game::Model::Metadata::LocalizationData;
using Game::Model::Metadata::LocalizationDataAsset;
using Game::Model::Metadata::LocalizationKey;
using Game::Model::Metadata::Translations;
using Game::UI::LocalizeComponent;
using testsupport::UiHarness;

// Own preferences and picture folders, as a fresh installation has.
class CommonUiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path pictures = folders_.root() / "pictures";
    fs::create_directories(pictures);
    // The table names its pictures by bare file name, so the texture root has to point at this
    // folder before a picture is translated.
    ui_.renderer()->textures().SetRoot(pictures);
    for (const char* name : {"en.png", "zh.png"}) {
      engine::render::Image image(4, 4, 4);
      ASSERT_TRUE(engine::render::WritePngFile(pictures / name, image));
    }
    asset_ = std::make_shared<LocalizationDataAsset>();
    asset_->defaultLanguage = Translations::English;
    // One row holds the key, the English and Chinese texts, then the English and Chinese pictures.
    asset_->localizationData = {
        {LocalizationKey::MainMenu_Calender, "Calendar", "日历", "en.png", "zh.png"},
    };
  }

  // All components share the fixture's table, so one ToggleTranslation() changes the language for
  // every one of them. Callers still have to call Translate() to fill the target.
  LocalizeComponent* Localize(engine::GameObject* _o) {
    auto* l = _o->AddComponent<LocalizeComponent>();
    l->localizationAsset = asset_;
    l->localizationKey = LocalizationKey::MainMenu_Calender;
    return l;
  }

  // Members are destroyed in reverse order of declaration, so this has to stay above ui_ for the
  // folders to be there while the engine shuts down.
  testsupport::AppFolders folders_{"mj-common-ui"};  // outlives the engine
  UiHarness ui_;
  std::shared_ptr<LocalizationDataAsset> asset_;
};

TEST_F(CommonUiTest, LocalizeComponentServesOneTargetPreferringRichTextThenTextThenPicture) {
  engine::GameObject* both = engine::GameObject::Create("Both", ui_.canvas());
  auto* rich = both->AddComponent<engine::ui::RichText>();
  auto* bothImage = both->AddComponent<engine::ui::Image>();
  // The object has two possible targets, and only the rich text may change; the image has to stay
  // without a sprite.
  Localize(both)->Translate();
  EXPECT_EQ(rich->text(), "Calendar");
  EXPECT_FALSE(bothImage->sprite()) << "a label wins over a picture";

  engine::GameObject* plain = engine::GameObject::Create("Plain", ui_.canvas());
  auto* text = plain->AddComponent<engine::ui::Text>();
  Localize(plain)->Translate();
  EXPECT_EQ(text->text(), "Calendar");

  asset_->ToggleTranslation();
  engine::GameObject* picture = engine::GameObject::Create("Picture", ui_.canvas());
  auto* image = picture->AddComponent<engine::ui::Image>();
  Localize(picture)->Translate();
  ASSERT_TRUE(image->sprite());
  // The sprite is named after its file without the extension, so "zh" shows that the Chinese
  // picture was taken.
  EXPECT_EQ(image->sprite().name, "zh");

  engine::GameObject* none = engine::GameObject::Create("None", ui_.canvas());
  Localize(none)->Translate();  // no target: nothing happens
}

TEST_F(CommonUiTest, ShownLabelsKeepTheirTextUntilTheyAreShownAgain) {
  engine::GameObject* panel = engine::GameObject::Create("Panel", ui_.canvas());
  engine::GameObject* a = engine::GameObject::Create("A", panel);
  engine::GameObject* b = engine::GameObject::Create("B", panel);
  auto* automatic = a->AddComponent<engine::ui::Text>();
  auto* manual = b->AddComponent<engine::ui::Text>();
  Localize(a)->Translate();
  auto* manualLocalize = Localize(b);
  // Set before the panel is hidden and shown again, as that is the moment at which the flag
  // matters.
  manualLocalize->autoOnEnable = false;
  manualLocalize->Translate();

  asset_->ToggleTranslation();
  // The label is on screen while the language changes, and it must not change under the reader's
  // eyes.
  EXPECT_EQ(automatic->text(), "Calendar");
  // Only the parent is switched, which shows that a component reacts when it becomes visible
  // through its parent too.
  panel->SetActive(false);
  panel->SetActive(true);
  EXPECT_EQ(automatic->text(), "日历");
  EXPECT_EQ(manual->text(), "Calendar") << "autoOnEnable off: only Translate() changes it";
  manualLocalize->Translate();
  EXPECT_EQ(manual->text(), "日历");
  // The choice is also kept in the preferences, under the language's name.
  EXPECT_EQ(engine::PlayerPrefs::GetString("Language"), "Chinese");
}

TEST_F(CommonUiTest, CrossFadeAlphaWithCallBackShowsWhiteFadesThenHidesAndCallsBack) {
  engine::GameObject* owner = engine::GameObject::Create("Capture", ui_.canvas());
  auto* runner = owner->AddComponent<engine::ui::Image>();
  engine::GameObject* flash = engine::GameObject::Create("Flash", ui_.canvas());
  auto* image = flash->AddComponent<engine::ui::Image>();
  // A starting colour that differs from white in every channel, so that the reset to white can be
  // seen.
  image->SetColor({0.2f, 0.3f, 0.4f, 0.5f});
  flash->SetActive(false);
  int calls = 0;
  // Fades to alpha 0 in one second. The runner sits on another object that stays active, while the
  // flash is hidden before and after the fade.
  Lumo::Common::Extensions::CrossFadeAlphaWithCallBack(runner, image, 0, 1, [&] { ++calls; });
  EXPECT_TRUE(flash->activeSelf());
  EXPECT_EQ(image->color(), (engine::Color{1, 1, 1, 1}));
  ui_.StepFor(0.5, 0.05);
  // Half of the second has passed, so alpha is near 0.5; the wide band leaves room for the length
  // of a frame.
  EXPECT_GT(image->color().a, 0.3f);
  EXPECT_LT(image->color().a, 0.7f);
  EXPECT_EQ(calls, 0);
  // This makes 1.1 seconds in all, just past the end of the fade.
  ui_.StepFor(0.6, 0.05);
  EXPECT_FALSE(flash->activeSelf());
  EXPECT_FLOAT_EQ(image->color().a, 0);
  EXPECT_EQ(calls, 1);
  // Another second shows that the callback runs once and is not repeated on later frames.
  ui_.StepFor(1, 0.05);
  EXPECT_EQ(calls, 1);
}

TEST_F(CommonUiTest, SetActiveAnimatedFadesInTwentyStepsAndFadesOutToHidden) {
  testsupport::LogCapture log;
  engine::GameObject* line = engine::GameObject::Create("Line", ui_.canvas());
  auto* graphic = line->AddComponent<engine::ui::Image>();
  // Alpha starts at 0, so the fade in has the whole way to go.
  graphic->SetColor({1, 0, 0, 0});
  line->SetActive(false);

  Lumo::Common::Extensions::SetActiveAnimated(line, true);
  EXPECT_TRUE(line->activeSelf());
  ui_.StepFor(1.2, 0.01);
  EXPECT_GE(graphic->color().a, 1.0f);
  // The fade logs its colour at each step, so counting lines with this prefix counts the steps.
  // Changing the log text would break the count.
  EXPECT_EQ(log.CountStartingWith("meshColor > RGBA("), 20);

  // Fading out, interrupted by a fade in: the later call wins and the object stays shown.
  Lumo::Common::Extensions::SetActiveAnimated(line, false);
  // After 0.3 seconds the fade out is still under way, so the next call has to take over from it.
  ui_.StepFor(0.3, 0.01);
  Lumo::Common::Extensions::SetActiveAnimated(line, true);
  // Long enough for a whole fade: had the earlier fade out gone on, the object would be hidden by
  // now.
  ui_.StepFor(1.5, 0.01);
  EXPECT_TRUE(line->activeSelf());

  Lumo::Common::Extensions::SetActiveAnimated(line, false);
  ui_.StepFor(1.5, 0.01);
  EXPECT_FALSE(line->activeSelf());
  EXPECT_LE(graphic->color().a, 0.0f);

  // Fading out an object that is already hidden does nothing.
  Lumo::Common::Extensions::SetActiveAnimated(line, false);
  ui_.StepFor(0.2, 0.01);
  EXPECT_FALSE(line->activeSelf());
}

}  // namespace
