#pragma once

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace Game::UI {

// Keeps the widget with keyboard focus inside its scroll list: after Tab moves the focus to a
// field below the visible part, the list scrolls just far enough to show it. Sits on the object
// with the ScrollRect. Each time the list is shown again it starts at its top.
class ScrollToFocus : public engine::Component {
 public:
  float margin = 24;  // canvas units left between the widget and the list's edge

 protected:
  void OnEnable() override;
  void OnDisable() override { SetWantsUpdate(false); }
  void Update() override;

 private:
  engine::Ref<const engine::Component> shown_;
};

}  // namespace Game::UI
