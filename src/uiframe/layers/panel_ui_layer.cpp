/*
 * Shows and hides panels one by one and places each under the parent object for its priority. The
 * parents come from a list that is turned into a map on first use, and ReparentScreen looks the
 * panel's priority up there. Showing one panel leaves the others as they are.
 */
#include "uiframe/layers/panel_ui_layer.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace Lumo::UI {

namespace {
// Used for the log text; a value outside the enum gives "?".
const char* PriorityName(PanelPriority _priority) {
  switch (_priority) {
    case PanelPriority::None:
      return "None";
    case PanelPriority::Prioritary:
      return "Prioritary";
    case PanelPriority::Tutorial:
      return "Tutorial";
    case PanelPriority::Blocker:
      return "Blocker";
  }
  return "?";
}
}  // namespace

const std::map<PanelPriority, engine::Ref<engine::GameObject>>&
PanelPriorityLayerList::ParaLayerLookup() {
  // Once filled, the map is not refreshed by itself, so call CacheLookup after changing
  // paraLayers.
  if (lookup_.empty()) CacheLookup();
  return lookup_;
}

void PanelPriorityLayerList::CacheLookup() {
  lookup_.clear();
  for (const auto& entry : paraLayers) {
    // emplace does not overwrite: with two entries for Tutorial, the first parent stays and the
    // second is only reported.
    if (!lookup_.emplace(entry.Priority(), entry.targetParent).second)
      engine::Debug::LogError(std::string("[PanelPriorityLayerList] Priority ") +
                              PriorityName(entry.Priority()) +
                              " is listed twice; the first parent is used.");
  }
}

void PanelUILayer::ShowScreen(IPanelController* _screen) {
  // Null properties make AUIScreenController skip SetProperties, so the panel is shown with those
  // it already holds.
  if (_screen) _screen->Show(nullptr);
}

void PanelUILayer::ShowScreen(IPanelController* _screen,
                              std::shared_ptr<IScreenProperties> _properties) {
  if (_screen) _screen->Show(std::move(_properties));
}

void PanelUILayer::HideScreen(IPanelController* _screen) {
  if (_screen) _screen->Hide(true);
}

bool PanelUILayer::IsPanelVisible(ScreenId _id) const {
  IPanelController* panel = Find(_id);
  return panel && panel->IsVisible();
}

void PanelUILayer::ReparentScreen(IUIScreenController* _controller,
                                  engine::GameObject* _screenTransform) {
  if (auto* panel = dynamic_cast<IPanelController*>(_controller)) {
    ReparentToParaLayer(panel->Priority(), _screenTransform);
    return;
  }
  AUILayer::ReparentScreen(_controller, _screenTransform);
}

void PanelUILayer::ReparentToParaLayer(PanelPriority _priority,
                                       engine::GameObject* _screenTransform) {
  if (!_screenTransform) return;
  const auto& lookup = priorityLayers.ParaLayerLookup();
  auto it = lookup.find(_priority);
  // Falls back to the layer's own object when the priority is not listed or its parent reference
  // is empty, so the panel still ends up under this layer.
  engine::GameObject* parent = it != lookup.end() && it->second ? it->second.get() : gameObject();
  _screenTransform->SetParent(parent, false);
}

}  // namespace Lumo::UI
