#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Lumo::UI {

// Every screen the frame knows. The member names are the names the UI settings list uses, so
// they are spelled exactly as stored.
enum class ScreenId : std::int32_t {
  MainMenuUI = 0,
  SettingsUI = 1,
  Toast = 2,
  PopupMesage = 3,
  ProfileUI = 4,
  GameplayUI = 5,  // reserved, no screen of its own
  EmotionModify = 6,
  EmotionView = 7,
  StatisticsUI = 8,
  CalenderUI = 9,
  ReportUI = 10,  // the "Report a problem" form, opened from the settings window
};

// Where a ScreenId is answered, this stands for "no window".
inline constexpr ScreenId NO_SCREEN = static_cast<ScreenId>(-1);

// The member name, or the number for a value that is no member ("-1").
std::string ToString(ScreenId _id);
// By exact member name (case matters); none for anything else.
std::optional<ScreenId> ParseScreenId(std::string_view _name);

}  // namespace Lumo::UI
