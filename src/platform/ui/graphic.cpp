/*
 * Keeps the visual state graphics share and runs their alpha fades. The setters return early when
 * the value is unchanged; otherwise they store it and bump one counter common to all graphics,
 * which tells the canvas to redraw.
 */
#include "platform/ui/graphic.h"

#include <algorithm>

#include "platform/core/time.h"

namespace engine::ui {

namespace {
unsigned visualVersion = 0;
constexpr const char* FADE_ROUTINE = "CrossFadeAlpha";

Routine FadeRoutine(Graphic* _graphic, float _from, float _to, float _duration, bool _unscaled) {
  double elapsed = 0;
  while (elapsed < _duration) {
    co_await NextFrame{};
    elapsed += _unscaled ? Time::unscaledDeltaTime() : Time::deltaTime();
    // Capped at 1 so a long last frame still lands exactly on the target. Fading 1 to 0 over 0.5
    // s, 0.2 s in gives t = 0.4 and alpha 0.6.
    const float t = static_cast<float>(std::min(1.0, elapsed / _duration));
    _graphic->SetFadeAlpha(_from + (_to - _from) * t);
  }
}
}  // namespace

void Graphic::SetDirty() {
  ++visualVersion;
}
unsigned Graphic::VisualVersion() {
  return visualVersion;
}

void Graphic::SetColor(Color _value) {
  if (color_ == _value) return;
  color_ = _value;
  SetDirty();
}

void Graphic::SetStateTint(Color _tint) {
  if (stateTint_ == _tint) return;
  stateTint_ = _tint;
  SetDirty();
}

void Graphic::SetStateColor(std::optional<Color> _color) {
  if (stateColor_ == _color) return;
  stateColor_ = _color;
  SetDirty();
}

void Graphic::SetFadeAlpha(float _alpha) {
  _alpha = std::clamp(_alpha, 0.0f, 1.0f);
  if (fadeAlpha_ == _alpha) return;
  fadeAlpha_ = _alpha;
  SetDirty();
}

void Graphic::CrossFadeAlpha(float _alpha, float _duration, bool _ignoreTimeScale) {
  // The running fade stops first, or two routines would write the same multiplier; the new one
  // starts from wherever the old one left it.
  StopCoroutine(FADE_ROUTINE);
  if (_duration <= 0 || !isActiveAndEnabled()) {
    SetFadeAlpha(_alpha);
    return;
  }
  StartCoroutine(
      FadeRoutine(this, fadeAlpha_, std::clamp(_alpha, 0.0f, 1.0f), _duration, _ignoreTimeScale),
      FADE_ROUTINE);
}

bool Graphic::isFading() const {
  return IsCoroutineRunning(FADE_ROUTINE);
}

}  // namespace engine::ui
