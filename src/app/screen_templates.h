#pragma once

#include <memory>
#include <optional>
#include <string>

#include "cloud/game_event.h"
#include "cloud/project_configuration.h"
#include "journal/catalog/day_mood_asset.h"
#include "journal/localization/localization_data_asset.h"
#include "uiframe/frame/ui_settings.h"

namespace app {

// The designer data the screens are built from; read once and shared by every screen.
struct AppAssets {
  std::shared_ptr<const Game::Model::Metadata::DayMoodAsset> catalog;
  std::shared_ptr<Game::Model::Metadata::LocalizationDataAsset> localization;
  // The cloud settings (the asset overridden by the user's file) and the login event.
  std::shared_ptr<const Game::Common::ProjectConfiguration> configuration;
  std::shared_ptr<Game::Common::GameEvent> loginEvent;
};

// The shipped catalog and text table, every picture the catalog names checked to be there; none,
// and _error says what is missing or broken, when the app could not work with them.
std::optional<AppAssets> LoadAppAssets(std::string* _error);

// Registers the template of every screen the app has under "screens/<ScreenId name>".
void RegisterScreenTemplates(const AppAssets& _assets);

// The screen list shipped in the assets; the built-in list when that file cannot be read.
Lumo::UI::UISettings LoadScreenList();
// The list the app is made of: the main menu first.
Lumo::UI::UISettings DefaultScreenList();

}  // namespace app
