#pragma once

#include <memory>

#include "journal/localization/localization_data_asset.h"
#include "platform/core/scene.h"

namespace Game::UI {

// The resource path the report form's template is registered under.
inline constexpr const char* REPORT_TEMPLATE = "screens/ReportUI";

// The "Report a problem" window: the way back and the title, a card with what is sent and the
// question, the progress row, the failure card and Send, in one column of layout groups.
engine::Prefab ReportTemplate(
    std::shared_ptr<Game::Model::Metadata::LocalizationDataAsset> _localization);

// Registers the template under REPORT_TEMPLATE, to be listed for ScreenId ReportUI.
void RegisterReportTemplate(
    std::shared_ptr<Game::Model::Metadata::LocalizationDataAsset> _localization);

}  // namespace Game::UI
