#pragma once

#include <memory>
#include <string>

#include "journal/catalog/day_mood_asset.h"
#include "journal/localization/localization_data_asset.h"
#include "platform/core/scene.h"

namespace Game::UI {

// The resource path the mood editor's template is registered under.
inline constexpr const char* EMOTION_MODIFY_TEMPLATE = "screens/EmotionModify";

// One emotion as a square toggle with its picture; the mark of a chosen emotion is the toggle's
// graphic and the neutral background its target graphic (the mood view tints that one).
engine::Prefab EmotionEntryTemplate(
    std::shared_ptr<const Game::Model::Metadata::DayMoodAsset> _dayMoodAsset,
    std::shared_ptr<Game::Model::Metadata::LocalizationDataAsset> _localization);

// The mood editor's template: the day in the header, the positive and the negative half (emotions,
// strength, story) in a scrolling column, Cancel and Save at the bottom and the loading cover.
// A form the app closes on is kept as a draft in `draftFolder` (the private data folder); with
// none, nothing is kept. Register it under EmotionModify.
engine::Prefab EmotionModifyTemplate(
    std::shared_ptr<const Game::Model::Metadata::DayMoodAsset> _dayMoodAsset,
    std::shared_ptr<Game::Model::Metadata::LocalizationDataAsset> _localization,
    const std::string& _draftFolder);

// Registers the template under EMOTION_MODIFY_TEMPLATE, to be listed for ScreenId EmotionModify.
void RegisterEmotionModifyTemplate(
    std::shared_ptr<const Game::Model::Metadata::DayMoodAsset> _dayMoodAsset,
    std::shared_ptr<Game::Model::Metadata::LocalizationDataAsset> _localization,
    const std::string& _draftFolder);

}  // namespace Game::UI
