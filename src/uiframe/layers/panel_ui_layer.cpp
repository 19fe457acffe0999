#include "uiframe/layers/panel_ui_layer.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace Lumo::UI {

namespace {
const char* PriorityName(PanelPriority priority) {
  switch (priority) {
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
  if (lookup.empty()) CacheLookup();
  return lookup;
}

void PanelPriorityLayerList::CacheLookup() {
  lookup.clear();
  for (const auto& entry : paraLayers) {
    if (!lookup.emplace(entry.Priority(), entry.targetParent).second)
      engine::Debug::LogError(std::string("[PanelPriorityLayerList] Priority ") +
                              PriorityName(entry.Priority()) +
                              " is listed twice; the first parent is used.");
  }
}

void PanelUILayer::ShowScreen(IPanelController* screen) {
  if (screen) screen->Show(nullptr);
}

void PanelUILayer::ShowScreen(IPanelController* screen,
                              std::shared_ptr<IScreenProperties> properties) {
  if (screen) screen->Show(std::move(properties));
}

void PanelUILayer::HideScreen(IPanelController* screen) {
  if (screen) screen->Hide(true);
}

bool PanelUILayer::IsPanelVisible(ScreenId id) const {
  IPanelController* panel = Find(id);
  return panel && panel->IsVisible();
}

void PanelUILayer::ReparentScreen(IUIScreenController* controller,
                                  engine::GameObject* screenTransform) {
  if (auto* panel = dynamic_cast<IPanelController*>(controller)) {
    ReparentToParaLayer(panel->Priority(), screenTransform);
    return;
  }
  AUILayer::ReparentScreen(controller, screenTransform);
}

void PanelUILayer::ReparentToParaLayer(PanelPriority priority,
                                       engine::GameObject* screenTransform) {
  if (!screenTransform) return;
  const auto& lookup = priorityLayers.ParaLayerLookup();
  auto it = lookup.find(priority);
  engine::GameObject* parent = it != lookup.end() && it->second ? it->second.get() : gameObject();
  screenTransform->SetParent(parent, false);
}

}  // namespace Lumo::UI
