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
  PanelPriorityLayerListEntry(PanelPriority _prio, engine::GameObject* _parent)
      : priority(_prio), targetParent(_parent) {}
  PanelPriority Priority() const { return priority; }
  engine::GameObject* TargetParent() const { return targetParent.get(); }

  PanelPriority priority;
  engine::Ref<engine::GameObject> targetParent;
};

// Which parent object a panel of each priority is placed under.
class PanelPriorityLayerList {
 public:
  PanelPriorityLayerList() = default;
  explicit PanelPriorityLayerList(std::vector<PanelPriorityLayerListEntry> _entries)
      : paraLayers(std::move(_entries)) {}

  // Built from paraLayers on first use (and again while it is empty).
  const std::map<PanelPriority, engine::Ref<engine::GameObject>>& ParaLayerLookup();
  void CacheLookup();

  std::vector<PanelPriorityLayerListEntry> paraLayers;

 private:
  std::map<PanelPriority, engine::Ref<engine::GameObject>> lookup_;
};

// Shows and hides panels independently of each other and of the windows.
class PanelUILayer : public AUILayer<IPanelController> {
 public:
  PanelPriorityLayerList priorityLayers;

  void ShowScreen(IPanelController* _screen) override;
  void ShowScreen(IPanelController* _screen,
                  std::shared_ptr<IScreenProperties> _properties) override;
  void HideScreen(IPanelController* _screen) override;
  bool IsPanelVisible(ScreenId _id) const;
  void ReparentScreen(IUIScreenController* _controller,
                      engine::GameObject* _screenTransform) override;
  void ReparentToParaLayer(PanelPriority _priority, engine::GameObject* _screenTransform);
};

}  // namespace Lumo::UI
