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
  // The windows the frame is made of, the main menu first (assets/ui/ui_settings.json).
  Lumo::UI::UISettings screens;
};

// The shipped catalog, text table and screen list, every picture the catalog names checked to be
// there; none, and _error says what is missing or broken, when the app could not work with them.
std::optional<AppAssets> LoadAppAssets(std::string* _error);

// Registers the template of every screen the app has under "screens/<ScreenId name>".
void RegisterScreenTemplates(const AppAssets& _assets);

}  // namespace app
