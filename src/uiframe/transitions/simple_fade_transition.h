#pragma once

#include <functional>

#include "platform/core/object.h"
#include "uiframe/transitions/transition_component.h"

namespace engine::ui {
class CanvasGroup;
}

namespace Lumo::UI {

// Fades the target's alpha group in or out, stepped once a frame on scaled time.
class SimpleFadeTransition : public ATransitionComponent {
 public:
  void Animate(engine::GameObject* target, std::function<void()> callWhenFinished) override;

  float fadeDuration = 0.5f;
  bool fadeOut = false;

  bool isFading() const { return shouldAnimate; }

 protected:
  void Update() override;
  void OnDisable() override;

 private:
  void Finish();

  engine::Ref<engine::ui::CanvasGroup> canvasGroup;
  float timer = 0;
  std::function<void()> currentAction;
  float startValue = 0;
  float endValue = 1;
  bool shouldAnimate = false;
};

}  // namespace Lumo::UI
