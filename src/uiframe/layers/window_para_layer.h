#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace Lumo::UI {

// The parent of every popup window, with the object that darkens what lies behind them.
class WindowParaLayer : public engine::Component {
 public:
  engine::GameObject* darkenBgObject() const { return darkenBgObject_.get(); }
  void SetDarkenBgObject(engine::GameObject* _object) { darkenBgObject_ = _object; }

  // Places a popup here, keeping its local placement.
  void AddScreen(engine::GameObject* _screenTransform);
  // The darkening stays on while any popup placed here is still active.
  void RefreshDarken();
  // Switches the darkening on in front of the popups already shown.
  void DarkenBG();

  std::vector<engine::GameObject*> containedScreens() const;

 private:
  engine::Ref<engine::GameObject> darkenBgObject_;
  std::vector<engine::Ref<engine::GameObject>> containedScreens_;
};

}  // namespace Lumo::UI
