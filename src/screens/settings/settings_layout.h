#pragma once

#include <memory>

#include "platform/core/scene.h"

namespace Game::Model::Metadata {
class LocalizationDataAsset;
class TimeData;
}  // namespace Game::Model::Metadata

namespace Game::UI {

// The resource path the settings window's template is registered under.
inline constexpr const char* SETTINGS_TEMPLATE = "screens/SettingsUI";

// The settings window's template for the screen list: the seven reminder slots on one card and
// the backup area, in a column that scrolls, wired to a SettingsController. The slots use the
// scene's NotificationHelper.
engine::Prefab SettingsTemplate(
    std::shared_ptr<const Game::Model::Metadata::TimeData> _times,
    const std::shared_ptr<Game::Model::Metadata::LocalizationDataAsset>& _texts);

// Registers the template under SETTINGS_TEMPLATE (with the shipped time table), to be listed for
// ScreenId SettingsUI.
void RegisterSettingsTemplate(
    const std::shared_ptr<Game::Model::Metadata::LocalizationDataAsset>& _texts);

}  // namespace Game::UI
