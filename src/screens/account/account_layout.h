#pragma once

#include <memory>

#include "cloud/project_configuration.h"
#include "journal/localization/localization_data_asset.h"
#include "platform/core/scene.h"

namespace Game::UI {

// The resource path the account window's template is registered under.
inline constexpr const char* ACCOUNT_TEMPLATE = "screens/AccountUI";

// "Account and connection": the way back and the title, the help line, the Google account's five
// buttons, the status card with the panel's last messages and the connection card, in a column
// that scrolls. The sign-in panel takes its client's settings from `_configuration`.
engine::Prefab AccountTemplate(
    std::shared_ptr<const Game::Common::ProjectConfiguration> _configuration,
    std::shared_ptr<Game::Model::Metadata::LocalizationDataAsset> _localization);

// Registers the template under ACCOUNT_TEMPLATE, to be listed for ScreenId AccountUI.
void RegisterAccountTemplate(
    std::shared_ptr<const Game::Common::ProjectConfiguration> _configuration,
    std::shared_ptr<Game::Model::Metadata::LocalizationDataAsset> _localization);

}  // namespace Game::UI
