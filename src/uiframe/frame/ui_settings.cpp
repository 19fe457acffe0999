/*
 * Turns a JSON screen list into settings and weeds out entries that cannot build a screen. Load
 * reads the text from the streaming assets and hands it to FromJson, whose reason for a refusal
 * comes back with the path in front. OnValidate works separately on a list already in memory,
 * building each template once to inspect it. Neither loading step calls it, so a loaded list may
 * still name templates that do not exist.
 */
#include "uiframe/frame/ui_settings.h"

#include <nlohmann/json.hpp>

#include "platform/core/application.h"
#include "platform/core/component.h"
#include "platform/core/file_system.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "uiframe/controllers/screen_controller.h"

namespace Lumo::UI {

std::optional<UISettings> UISettings::FromJson(std::string_view _text, std::string _name,
                                               std::string* _error) {
  auto fail = [_error](std::string _why) -> std::optional<UISettings> {
    if (_error) *_error = std::move(_why);
    return std::nullopt;
  };
  // With exceptions switched off, malformed text gives a discarded value instead of a throw, so
  // the check below handles it like any other wrong root.
  nlohmann::json root = nlohmann::json::parse(_text, nullptr, false);
  if (root.is_discarded() || !root.is_object()) return fail("not a JSON object");
  UISettings settings;
  settings.name = std::move(_name);
  // This key is optional: when absent, the member's default of true stands. The screens key below
  // is required, though an empty list passes.
  if (auto it = root.find("deactivateScreenGOs"); it != root.end()) {
    if (!it->is_boolean()) return fail("deactivateScreenGOs is not true or false");
    settings.deactivateScreenGOs = it->get<bool>();
  }
  auto list = root.find("screens");
  if (list == root.end() || !list->is_array()) return fail("screens is not a list");
  for (size_t i = 0; i < list->size(); ++i) {
    const auto& entry = (*list)[i];
    // Names the entry by its zero-based position, so a bad second entry is reported as
    // "screens[1].Prefab is not a text". One bad entry rejects the whole list.
    const std::string where = "screens[" + std::to_string(i) + "]";
    if (!entry.is_object()) return fail(where + " is not an object");
    auto id = entry.find("ScreenId");
    auto prefab = entry.find("Prefab");
    if (id == entry.end() || !id->is_string()) return fail(where + ".ScreenId is not a text");
    if (prefab == entry.end() || !prefab->is_string()) return fail(where + ".Prefab is not a text");
    settings.screens.push_back({id->get<std::string>(), prefab->get<std::string>()});
  }
  return settings;
}

engine::Result<UISettings> UISettings::Load(const std::string& _relativePath) {
  const std::string path =
      engine::JoinPath(engine::Application::streamingAssetsPath(), _relativePath);
  std::string text;
  if (!engine::ReadSmallFile(path, text))
    return engine::Result<UISettings>::Failure("cannot read " + path);
  std::string error;
  auto settings = FromJson(text, _relativePath, &error);
  if (!settings) return engine::Result<UISettings>::Failure(path + ": " + error);
  return std::move(*settings);
}

namespace {
// Builds the template off-scene-view (inactive, so no hook runs) to look at its root.
bool BuildsController(const std::string& _prefabName) {
  const engine::Prefab* prefab = engine::Resources::Load(_prefabName);
  if (!prefab) return false;
  engine::GameObject* probe = engine::GameObject::Create("UISettingsProbe");
  probe->SetActive(false);
  engine::GameObject* copy = engine::Instantiate(*prefab, probe);
  const bool found = copy->GetComponent<IUIScreenController>() != nullptr;
  engine::GameObject::DestroyImmediate(probe);
  return found;
}
}  // namespace

void UISettings::OnValidate() {
  // Bad entries are copied out first, because erasing from screens inside the loop over it would
  // invalidate the iteration.
  std::vector<UIData> invalid;
  for (const auto& entry : screens)
    if (!BuildsController(entry.Prefab)) invalid.push_back(entry);
  if (invalid.empty()) return;
  engine::Debug::LogError(
      "[UISettings] Some GameObjects that were added to the Screen Prefab List didn't have "
      "ScreenControllers attached to them! Removing.");
  for (const auto& entry : invalid) {
    engine::Debug::LogError("[UISettings] Removed " + entry.ScreenId + " from " + name +
                            " as it has no Screen Controller attached!");
    // Both fields must match, so another entry with the same ScreenId but a different Prefab
    // stays. Identical duplicates all go in the first pass.
    std::erase_if(screens, [&](const UIData& _d) {
      return _d.ScreenId == entry.ScreenId && _d.Prefab == entry.Prefab;
    });
  }
}

}  // namespace Lumo::UI
