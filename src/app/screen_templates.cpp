#include "app/screen_templates.h"

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "screens/calendar/calendar_layout.h"
#include "screens/main_menu/main_menu_layout.h"
#include "screens/mood_editor/emotion_modify_layout.h"
#include "screens/mood_view/mood_view_layout.h"
#include "screens/placeholder/placeholder_window.h"
#include "screens/profiles/profile_layout.h"

namespace app {

using Game::Model::Metadata::LocalizationKey;
using Lumo::UI::ScreenId;

namespace {

std::string PathFor(ScreenId id) {
  return "screens/" + Lumo::UI::ToString(id);
}

void RegisterPlaceholder(ScreenId id, LocalizationKey title, std::vector<LocalizationKey> topics,
                         const AppAssets& assets) {
  engine::Resources::Register(
      PathFor(id), Game::UI::PlaceholderTemplate(Lumo::UI::ToString(id), title, assets.localization,
                                                 std::move(topics)));
}

}  // namespace

AppAssets LoadAppAssets() {
  AppAssets assets;
  assets.catalog = Game::Model::Metadata::DayMoodAsset::LoadShipped();
  assets.localization = Game::Model::Metadata::LocalizationDataAsset::LoadShipped();
  return assets;
}

void RegisterScreenTemplates(const AppAssets& assets) {
  engine::Resources::Register(PathFor(ScreenId::MainMenuUI),
                              Game::UI::MainMenuTemplate(assets.catalog, assets.localization));
  Game::UI::RegisterCalenderTemplate(assets.catalog, assets.localization);
  Game::UI::RegisterEmotionViewTemplate(assets.catalog, assets.localization);
  Game::UI::RegisterProfileTemplate(assets.catalog, assets.localization);
  Game::UI::RegisterEmotionModifyTemplate(assets.catalog, assets.localization);
  RegisterPlaceholder(
      ScreenId::StatisticsUI, LocalizationKey::MainMenu_Statistics,
      {LocalizationKey::Statistics_ShowDataOnGraph, LocalizationKey::Statistics_SaveInPNG}, assets);
  RegisterPlaceholder(
      ScreenId::SettingsUI, LocalizationKey::MainMenu_Settings,
      {LocalizationKey::Settings_SetNotifications, LocalizationKey::Settings_BackupYourProgress},
      assets);
}

Lumo::UI::UISettings DefaultScreenList() {
  Lumo::UI::UISettings settings;
  for (ScreenId id :
       {ScreenId::MainMenuUI, ScreenId::ProfileUI, ScreenId::CalenderUI, ScreenId::EmotionModify,
        ScreenId::EmotionView, ScreenId::StatisticsUI, ScreenId::SettingsUI})
    settings.screens.push_back({Lumo::UI::ToString(id), PathFor(id)});
  settings.screens.push_back({"PopupMesage", "ui/PopupMessage"});
  settings.screens.push_back({"Toast", "ui/Toast"});
  return settings;
}

Lumo::UI::UISettings LoadScreenList() {
  if (auto shipped = Lumo::UI::UISettings::Load()) return *shipped;
  engine::Debug::LogWarning("Using the built-in screen list");
  return DefaultScreenList();
}

}  // namespace app
