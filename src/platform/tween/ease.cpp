/*
 * Maps linear progress to eased progress with a formula for each curve, keeping no state between
 * calls. The input is clamped first, but the result of the Back curves leaves the range 0 to 1 on
 * the way.
 */
#include "platform/tween/ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::tween {

namespace {
// Sets how far the Back curves overshoot: InBack dips to about -0.1.
constexpr float BACK = 1.70158f;

// Four parabolic arcs that reach 1 where they meet; the last three dip to 0.75, 0.9375 and
// 0.984375.
float OutBounce(float _t) {
  constexpr float N = 7.5625f, D = 2.75f;
  if (_t < 1 / D) return N * _t * _t;
  if (_t < 2 / D) {
    _t -= 1.5f / D;
    return N * _t * _t + 0.75f;
  }
  if (_t < 2.5f / D) {
    _t -= 2.25f / D;
    return N * _t * _t + 0.9375f;
  }
  _t -= 2.625f / D;
  return N * _t * _t + 0.984375f;
}
}  // namespace

float Evaluate(Ease _ease, float _t) {
  _t = std::clamp(_t, 0.0f, 1.0f);
  // The ends are returned exactly, without rounding from cos, sin or pow.
  if (_t == 0 || _t == 1) return _t;
  constexpr float PI = std::numbers::pi_v<float>;
  switch (_ease) {
    case Ease::Linear:
      return _t;
    case Ease::InSine:
      return 1 - std::cos(_t * PI / 2);
    case Ease::OutSine:
      return std::sin(_t * PI / 2);
    case Ease::InOutSine:
      return -(std::cos(PI * _t) - 1) / 2;
    case Ease::InQuad:
      return _t * _t;
    case Ease::OutQuad:
      return 1 - (1 - _t) * (1 - _t);
    case Ease::InOutQuad:
      return _t < 0.5f ? 2 * _t * _t : 1 - std::pow(-2 * _t + 2, 2.0f) / 2;
    case Ease::InCubic:
      return _t * _t * _t;
    case Ease::OutCubic:
      return 1 - std::pow(1 - _t, 3.0f);
    case Ease::InOutCubic:
      return _t < 0.5f ? 4 * _t * _t * _t : 1 - std::pow(-2 * _t + 2, 3.0f) / 2;
    case Ease::InBack:
      return (BACK + 1) * _t * _t * _t - BACK * _t * _t;
    case Ease::OutBack:
      return 1 + (BACK + 1) * std::pow(_t - 1, 3.0f) + BACK * std::pow(_t - 1, 2.0f);
    case Ease::InOutBack: {
      constexpr float C = BACK * 1.525f;
      return _t < 0.5f ? (std::pow(2 * _t, 2.0f) * ((C + 1) * 2 * _t - C)) / 2
                       : (std::pow(2 * _t - 2, 2.0f) * ((C + 1) * (_t * 2 - 2) + C) + 2) / 2;
    }
    case Ease::OutBounce:
      return OutBounce(_t);
  }
  // Reached only for a value that is no enumerator, which is treated as linear.
  return _t;
}

}  // namespace engine::tween
