#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/core/object.h"
#include "uiframe/layers/ui_layer.h"

namespace Lumo::UI {

// One parent object for the panels of one priority.
class PanelPriorityLayerListEntry {
 public:
  PanelPriorityLayerListEntry(PanelPriority prio, engine::GameObject* parent)
      : priority(prio), targetParent(parent) {}
  PanelPriority Priority() const { return priority; }
  engine::GameObject* TargetParent() const { return targetParent.get(); }

  PanelPriority priority;
  engine::Ref<engine::GameObject> targetParent;
};

// Which parent object a panel of each priority is placed under.
class PanelPriorityLayerList {
 public:
  PanelPriorityLayerList() = default;
  explicit PanelPriorityLayerList(std::vector<PanelPriorityLayerListEntry> entries)
      : paraLayers(std::move(entries)) {}

  // Built from paraLayers on first use (and again while it is empty).
  const std::map<PanelPriority, engine::Ref<engine::GameObject>>& ParaLayerLookup();
  void CacheLookup();

  std::vector<PanelPriorityLayerListEntry> paraLayers;

 private:
  std::map<PanelPriority, engine::Ref<engine::GameObject>> lookup;
};

// Shows and hides panels independently of each other and of the windows.
class PanelUILayer : public AUILayer<IPanelController> {
 public:
  PanelPriorityLayerList priorityLayers;

  void ShowScreen(IPanelController* screen) override;
  void ShowScreen(IPanelController* screen, std::shared_ptr<IScreenProperties> properties) override;
  void HideScreen(IPanelController* screen) override;
  bool IsPanelVisible(ScreenId id) const;
  void ReparentScreen(IUIScreenController* controller,
                      engine::GameObject* screenTransform) override;
  void ReparentToParaLayer(PanelPriority priority, engine::GameObject* screenTransform);
};

}  // namespace Lumo::UI
