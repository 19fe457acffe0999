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
  void Animate(engine::GameObject* _target, std::function<void()> _callWhenFinished) override;

  float fadeDuration = 0.5f;
  bool fadeOut = false;

  bool isFading() const { return shouldAnimate_; }

 protected:
  void Update() override;
  void OnDisable() override;

 private:
  void Finish();

  engine::Ref<engine::ui::CanvasGroup> canvasGroup_;
  float timer_ = 0;
  std::function<void()> currentAction_;
  float startValue_ = 0;
  float endValue_ = 1;
  bool shouldAnimate_ = false;
};

}  // namespace Lumo::UI
