#pragma once

#include <cstdint>

#include "uiframe/transitions/tween_transition.h"

namespace Lumo::UI {

// Slides a screen in from one screen size beside its place, or out to there.
class SlideScreenTransition : public TweenTransition {
 public:
  enum class Position : std::int32_t { None = 0, Left = 1, Right = 2, Top = 3, Bottom = 4 };

  Position Origin() const { return origin; }
  void SetOrigin(Position _value) { origin = _value; }

  Position origin = Position::Left;
  bool isOutAnimation = false;
  float duration = 0.5f;
  bool doFade = false;
  float fadeDurationPercent = 0.5f;
  engine::tween::Ease ease = engine::tween::Ease::Linear;

 protected:
  void AnimateRoutine(engine::GameObject* _target,
                      std::function<void()> _callWhenFinished) override;
};

}  // namespace Lumo::UI
