#pragma once

#include <memory>

#include "platform/core/scene.h"

namespace Game::Model::Metadata {
class DayMoodAsset;
class LocalizationDataAsset;
}  // namespace Game::Model::Metadata

namespace Game::UI {

// The resource path the mood view's template is registered under.
inline constexpr const char* EMOTION_VIEW_TEMPLATE = "screens/EmotionView";

// The mood view's template for the screen list: profile and date, both halves read-only with
// their pictures, strength bars and stories, the modify button with its countdown and the picture
// export, wired to an EmotionViewController. The catalog and the text table outlive every copy.
engine::Prefab EmotionViewTemplate(
    std::shared_ptr<const Game::Model::Metadata::DayMoodAsset> _catalog,
    const std::shared_ptr<Game::Model::Metadata::LocalizationDataAsset>& _texts);

// Registers the template under EMOTION_VIEW_TEMPLATE, to be listed for ScreenId EmotionView.
void RegisterEmotionViewTemplate(
    std::shared_ptr<const Game::Model::Metadata::DayMoodAsset> _catalog,
    const std::shared_ptr<Game::Model::Metadata::LocalizationDataAsset>& _texts);

}  // namespace Game::UI
