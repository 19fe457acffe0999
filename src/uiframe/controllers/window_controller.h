#pragma once

#include <memory>

#include "platform/core/game_object.h"
#include "uiframe/controllers/ui_screen_controller.h"

namespace Lumo::UI {

// A window: part of the window layer's history and queue. Its popup flag, queue priority and
// foreground behaviour come from the properties it holds, normally its template's.
// AWindowController<> is the window with plain WindowProperties.
template <class TProps = WindowProperties>
class AWindowController : public AUIScreenController<TProps>, public IWindowController {
  static_assert(std::is_base_of_v<IWindowProperties, TProps>);
  using Base = AUIScreenController<TProps>;

 public:
  // Without properties a window answers what a fresh WindowProperties would.
  bool HideOnForegroundLost() const override {
    return this->Properties() ? this->Properties()->HideOnForegroundLost() : true;
  }
  bool IsPopup() const override {
    return this->Properties() ? this->Properties()->IsPopup() : false;
  }
  WindowPriority GetWindowPriority() const override {
    return this->Properties() ? this->Properties()->WindowQueuePriority()
                              : WindowPriority::ForceForeground;
  }

  // Meant for a close button: asks the window layer to close this window.
  virtual void UI_Close() {
    if (this->CloseRequest().listenerCount() > 0) this->CloseRequest().Invoke(this);
  }

 protected:
  // Unless the caller suppresses it, the template's window settings win over the caller's.
  void SetProperties(std::shared_ptr<TProps> _props) override {
    if (!_props) return;
    if (!_props->SuppressPrefabProperties() && this->Properties()) {
      const auto& held = *this->Properties();
      _props->SetHideOnForegroundLost(held.HideOnForegroundLost());
      _props->SetWindowQueuePriority(held.WindowQueuePriority());
      _props->SetIsPopup(held.IsPopup());
    }
    Base::SetProperties(std::move(_props));
  }

  // The shown window is drawn in front of its siblings.
  void HierarchyFixOnShow() override { this->gameObject()->SetAsLastSibling(); }
};

// A panel: shown and hidden independently, placed under the parent its priority selects.
// APanelController<> is the panel with plain PanelProperties.
template <class TProps = PanelProperties>
class APanelController : public AUIScreenController<TProps>, public IPanelController {
  static_assert(std::is_base_of_v<IPanelProperties, TProps>);

 public:
  PanelPriority Priority() const override {
    return this->Properties() ? this->Properties()->Priority() : PanelPriority::None;
  }
};

}  // namespace Lumo::UI
