#pragma once

#include <memory>

#include "journal/catalog/day_mood_asset.h"
#include "journal/localization/localization_data_asset.h"
#include "platform/core/scene.h"

namespace Game::UI {

// The main menu's template: a phone-portrait page with the language switch, the profile card
// (picture, name, and the arrow that points at it while no profile is active), the three area
// buttons and the start-up loading cover.
engine::Prefab MainMenuTemplate(
    std::shared_ptr<const Game::Model::Metadata::DayMoodAsset> _dayMoodAsset,
    std::shared_ptr<Game::Model::Metadata::LocalizationDataAsset> _localization);

}  // namespace Game::UI
