#pragma once

namespace engine::tween {

enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InBack,
  OutBack,
  InOutBack,
  OutBounce,
};

// The eased progress for t in [0, 1]; every curve gives 0 at 0 and 1 at 1.
float Evaluate(Ease _ease, float _t);

}  // namespace engine::tween
