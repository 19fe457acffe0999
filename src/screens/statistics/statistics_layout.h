#pragma once

#include <memory>

#include "platform/core/scene.h"

namespace Game::Model::Metadata {
class DayMoodAsset;
class LocalizationDataAsset;
}  // namespace Game::Model::Metadata

namespace Game::UI {

// The resource path the statistics window's template is registered under.
inline constexpr const char* STATISTICS_TEMPLATE = "screens/StatisticsUI";

// The chart the window makes at first use: a line chart with the negative series "line1" and the
// positive series "line2" in the catalog's side colours, its legend buttons above the plot.
engine::Prefab StatisticsChartTemplate(
    std::shared_ptr<const Game::Model::Metadata::DayMoodAsset> _catalog,
    const std::shared_ptr<Game::Model::Metadata::LocalizationDataAsset>& _texts);

// The statistics window's template for the screen list: the header, the date-range picker, Draw,
// the chart card with its PNG and PDF buttons and the export notice, wired to a
// StatisticsController with its ScreenshotHandler.
engine::Prefab StatisticsTemplate(
    std::shared_ptr<const Game::Model::Metadata::DayMoodAsset> _catalog,
    const std::shared_ptr<Game::Model::Metadata::LocalizationDataAsset>& _texts);

// Registers the template under STATISTICS_TEMPLATE, to be listed for ScreenId StatisticsUI.
void RegisterStatisticsTemplate(
    std::shared_ptr<const Game::Model::Metadata::DayMoodAsset> _catalog,
    const std::shared_ptr<Game::Model::Metadata::LocalizationDataAsset>& _texts);

}  // namespace Game::UI
