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

std::string PathFor(ScreenId _id) {
  return "screens/" + Lumo::UI::ToString(_id);
}

void RegisterPlaceholder(ScreenId _id, LocalizationKey _title, std::vector<LocalizationKey> _topics,
                         const AppAssets& _assets) {
  engine::Resources::Register(
      PathFor(_id), Game::UI::PlaceholderTemplate(Lumo::UI::ToString(_id), _title,
                                                  _assets.localization, std::move(_topics)));
}

}  // namespace

AppAssets LoadAppAssets() {
  AppAssets assets;
  assets.catalog = Game::Model::Metadata::DayMoodAsset::LoadShipped();
  assets.localization = Game::Model::Metadata::LocalizationDataAsset::LoadShipped();
  std::string notes;
  assets.configuration = Game::Common::ProjectConfiguration::LoadShipped(&notes);
  if (!notes.empty()) engine::Debug::LogWarning("Project configuration: " + notes);
  assets.loginEvent = std::make_shared<Game::Common::GameEvent>();
  return assets;
}

void RegisterScreenTemplates(const AppAssets& _assets) {
  engine::Resources::Register(PathFor(ScreenId::MainMenuUI),
                              Game::UI::MainMenuTemplate(_assets.catalog, _assets.localization));
  Game::UI::RegisterCalenderTemplate(_assets.catalog, _assets.localization);
  Game::UI::RegisterEmotionViewTemplate(_assets.catalog, _assets.localization);
  Game::UI::RegisterProfileTemplate(_assets.catalog, _assets.localization);
  Game::UI::RegisterEmotionModifyTemplate(_assets.catalog, _assets.localization);
  RegisterPlaceholder(
      ScreenId::StatisticsUI, LocalizationKey::MainMenu_Statistics,
      {LocalizationKey::Statistics_ShowDataOnGraph, LocalizationKey::Statistics_SaveInPNG},
      _assets);
  RegisterPlaceholder(
      ScreenId::SettingsUI, LocalizationKey::MainMenu_Settings,
      {LocalizationKey::Settings_SetNotifications, LocalizationKey::Settings_BackupYourProgress},
      _assets);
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
