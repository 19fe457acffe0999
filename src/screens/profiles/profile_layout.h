#pragma once

#include <memory>

#include "journal/catalog/day_mood_asset.h"
#include "journal/localization/localization_data_asset.h"
#include "platform/core/scene.h"

namespace Game::UI {

// The resource path the profile window's template is registered under.
inline constexpr const char* PROFILE_TEMPLATE = "screens/ProfileUI";

// One row of the profile list: picture with the active ring, name, and the edit overlay.
engine::Prefab ProfileEntryTemplate(
    std::shared_ptr<const Game::Model::Metadata::DayMoodAsset> _dayMoodAsset);

// The profile window's template: a header with the back button, the list with its Edit and Add
// buttons, and the form (picture, name, Delete, Cancel, Save). Register it under ProfileUI.
engine::Prefab ProfileScreenTemplate(
    std::shared_ptr<const Game::Model::Metadata::DayMoodAsset> _dayMoodAsset,
    std::shared_ptr<Game::Model::Metadata::LocalizationDataAsset> _localization);

// Registers the template under PROFILE_TEMPLATE, to be listed for ScreenId ProfileUI.
void RegisterProfileTemplate(
    std::shared_ptr<const Game::Model::Metadata::DayMoodAsset> _dayMoodAsset,
    std::shared_ptr<Game::Model::Metadata::LocalizationDataAsset> _localization);

}  // namespace Game::UI
