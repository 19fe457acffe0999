#pragma once

#include <functional>

#include "platform/tween/ease.h"
#include "uiframe/transitions/transition_component.h"

namespace engine::ui {
class CanvasGroup;
}

namespace Lumo::UI {

// A transition made of tweens. Its movement runs on unscaled time, so a paused game still
// animates its screens; an optional fade runs on scaled time.
class TweenTransition : public ATransitionComponent {
 public:
  void Animate(engine::GameObject* target, std::function<void()> callWhenFinished) override;

 protected:
  virtual void AnimateRoutine(engine::GameObject* target,
                              std::function<void()> callWhenFinished) = 0;

  // Whether a tween player runs; without one a transition jumps to its end.
  static bool CanTween();
  // Gets or adds the target's alpha group, sets it to the start alpha and fades it to the end
  // over `seconds` of scaled time.
  static engine::ui::CanvasGroup* StartFade(engine::GameObject* target, bool out, float seconds);
};

}  // namespace Lumo::UI
