#include "uiframe/transitions/simple_fade_transition.h"

#include <algorithm>
#include <utility>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/ui/canvas.h"

namespace Lumo::UI {

namespace {
engine::ui::CanvasGroup* GroupOf(engine::GameObject* target) {
  auto* group = target->GetComponent<engine::ui::CanvasGroup>();
  return group ? group : target->AddComponent<engine::ui::CanvasGroup>();
}
}  // namespace

void SimpleFadeTransition::Animate(engine::GameObject* target,
                                   std::function<void()> callWhenFinished) {
  // A new fade first completes the one still running.
  if (currentAction) {
    if (canvasGroup) canvasGroup->SetAlpha(endValue);
    std::exchange(currentAction, nullptr)();
  }
  canvasGroup = GroupOf(target);
  startValue = fadeOut ? 1.0f : 0.0f;
  endValue = fadeOut ? 0.0f : 1.0f;
  currentAction = std::move(callWhenFinished);
  timer = fadeDuration;
  canvasGroup->SetAlpha(startValue);
  shouldAnimate = true;
  if (!isActiveAndEnabled()) {
    // Nothing steps a fade whose component is switched off (a hidden screen hidden again): it
    // ends now instead of waiting for a frame that never comes.
    Finish();
    return;
  }
  SetWantsUpdate(true);
}

void SimpleFadeTransition::Update() {
  if (!shouldAnimate) return;
  if (timer > 0) {
    timer -= static_cast<float>(engine::Time::deltaTime());
    const float t = fadeDuration > 0 ? std::max(timer, 0.0f) / fadeDuration : 0.0f;
    if (canvasGroup) canvasGroup->SetAlpha(endValue + (startValue - endValue) * t);
    return;
  }
  Finish();
}

void SimpleFadeTransition::Finish() {
  // Both directions end fully opaque: a faded-out screen is deactivated right after, and the
  // next fade-in starts again from 0.
  if (canvasGroup) canvasGroup->SetAlpha(1);
  shouldAnimate = false;
  SetWantsUpdate(false);
  if (auto action = std::exchange(currentAction, nullptr)) action();
}

void SimpleFadeTransition::OnDisable() {
  // Switched off mid-fade (the screen was hidden without animation): the screen already ended
  // its transition itself, so the pending end is dropped rather than replayed later.
  if (!shouldAnimate) return;
  shouldAnimate = false;
  currentAction = nullptr;
  SetWantsUpdate(false);
  if (canvasGroup) canvasGroup->SetAlpha(1);
}

}  // namespace Lumo::UI
