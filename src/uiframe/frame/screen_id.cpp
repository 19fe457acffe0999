/*
 * Converts between ScreenId values and their stored names by a linear search of one table, so both
 * directions agree as long as each id and each name occurs once.
 */
#include "uiframe/frame/screen_id.h"

#include <array>
#include <utility>

namespace Lumo::UI {

namespace {
// Raise the size together with the entries. A size of 12 with 11 entries would add a zero id with
// an empty name, and parsing an empty text would then give MainMenuUI.
constexpr std::array<std::pair<ScreenId, std::string_view>, 11> NAMES{{
    {ScreenId::MainMenuUI, "MainMenuUI"},
    {ScreenId::SettingsUI, "SettingsUI"},
    {ScreenId::Toast, "Toast"},
    {ScreenId::PopupMesage, "PopupMesage"},
    {ScreenId::ProfileUI, "ProfileUI"},
    {ScreenId::GameplayUI, "GameplayUI"},
    {ScreenId::EmotionModify, "EmotionModify"},
    {ScreenId::EmotionView, "EmotionView"},
    {ScreenId::StatisticsUI, "StatisticsUI"},
    {ScreenId::CalenderUI, "CalenderUI"},
    {ScreenId::ReportUI, "ReportUI"},
}};
}  // namespace

std::string ToString(ScreenId _id) {
  for (const auto& [value, name] : NAMES)
    if (value == _id) return std::string(name);
  return std::to_string(static_cast<std::int32_t>(_id));
}

std::optional<ScreenId> ParseScreenId(std::string_view _name) {
  for (const auto& [value, text] : NAMES)
    if (text == _name) return value;
  return std::nullopt;
}

}  // namespace Lumo::UI
