#pragma once

#include <memory>

#include "platform/core/scene.h"

namespace Game::Model::Metadata {
class DayMoodAsset;
class LocalizationDataAsset;
}  // namespace Game::Model::Metadata

namespace Game::UI {

// The resource path the calendar's template is registered under.
inline constexpr const char* CALENDER_TEMPLATE = "screens/CalenderUI";

// The calendar window's template for the screen list: the month grid with its day markers, the
// two summary cards, the modify button with its countdown and the report button, wired to a
// CalenderController. The catalog and the text table outlive every copy.
engine::Prefab CalenderTemplate(
    std::shared_ptr<const Game::Model::Metadata::DayMoodAsset> _catalog,
    const std::shared_ptr<Game::Model::Metadata::LocalizationDataAsset>& _texts);

// Registers the template under CALENDER_TEMPLATE, to be listed for ScreenId CalenderUI.
void RegisterCalenderTemplate(
    std::shared_ptr<const Game::Model::Metadata::DayMoodAsset> _catalog,
    const std::shared_ptr<Game::Model::Metadata::LocalizationDataAsset>& _texts);

}  // namespace Game::UI
