#pragma once

#include "uiframe/transitions/tween_transition.h"

namespace Lumo::UI {

// Shows a screen by opening it sideways and then upwards from a thin line, or hides it by
// shrinking it to nothing.
class ScaleScreenTransition : public TweenTransition {
 public:
  bool isOutAnimation = false;
  float duration = 0.5f;
  bool doFade = false;
  float fadeDurationPercent = 0.5f;
  engine::tween::Ease ease = engine::tween::Ease::Linear;
  // Seconds of the sideways step; the upward step takes duration - xYSplit.
  float xYSplit = 0.25f;

 protected:
  void AnimateRoutine(engine::GameObject* _target,
                      std::function<void()> _callWhenFinished) override;
};

}  // namespace Lumo::UI
