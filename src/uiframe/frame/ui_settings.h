#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/result.h"

namespace Lumo::UI {

// One entry of the screen list: the ScreenId member name and the name of the template (a
// registered engine::Prefab) that builds the screen.
struct UIData {
  std::string ScreenId;
  std::string Prefab;
};

// The screen list. The order is the creation order; the first entry is opened at start-up.
class UISettings {
 public:
  std::string name = "UISettings";
  std::vector<UIData> screens;
  bool deactivateScreenGOs = true;

  // The shipped list, "ui/ui_settings.json" in the asset area.
  static constexpr const char* FILE_NAME = "ui/ui_settings.json";

  // Parses {"screens":[{"ScreenId":..,"Prefab":..}], "deactivateScreenGOs":bool}. On failure
  // gives none and the reason in `error`.
  static std::optional<UISettings> FromJson(std::string_view _text, std::string _name,
                                            std::string* _error = nullptr);
  // Reads a list from the asset area, or says why it cannot.
  static engine::Result<UISettings> Load(const std::string& _relativePath = FILE_NAME);

  // The edit-time check: drops every entry whose template does not build a screen controller on
  // its root (or is not registered at all), with the reports a designer sees.
  void OnValidate();
};

}  // namespace Lumo::UI
