#include "platform/ui/graphic.h"

#include <algorithm>

#include "platform/core/time.h"

namespace engine::ui {

namespace {
unsigned visualVersion = 0;
constexpr const char* kFadeRoutine = "CrossFadeAlpha";

Routine FadeRoutine(Graphic* graphic, float from, float to, float duration, bool unscaled) {
  double elapsed = 0;
  while (elapsed < duration) {
    co_await NextFrame{};
    elapsed += unscaled ? Time::unscaledDeltaTime() : Time::deltaTime();
    const float t = static_cast<float>(std::min(1.0, elapsed / duration));
    graphic->SetFadeAlpha(from + (to - from) * t);
  }
}
}  // namespace

void Graphic::SetDirty() {
  ++visualVersion;
}
unsigned Graphic::VisualVersion() {
  return visualVersion;
}

void Graphic::SetColor(Color value) {
  if (color_ == value) return;
  color_ = value;
  SetDirty();
}

void Graphic::SetStateTint(Color tint) {
  if (stateTint_ == tint) return;
  stateTint_ = tint;
  SetDirty();
}

void Graphic::SetFadeAlpha(float alpha) {
  alpha = std::clamp(alpha, 0.0f, 1.0f);
  if (fadeAlpha_ == alpha) return;
  fadeAlpha_ = alpha;
  SetDirty();
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
  StopCoroutine(kFadeRoutine);
  if (duration <= 0 || !isActiveAndEnabled()) {
    SetFadeAlpha(alpha);
    return;
  }
  StartCoroutine(
      FadeRoutine(this, fadeAlpha_, std::clamp(alpha, 0.0f, 1.0f), duration, ignoreTimeScale),
      kFadeRoutine);
}

bool Graphic::isFading() const {
  return IsCoroutineRunning(kFadeRoutine);
}

}  // namespace engine::ui
