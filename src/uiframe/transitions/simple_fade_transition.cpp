#include "uiframe/transitions/simple_fade_transition.h"

#include <algorithm>
#include <utility>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/ui/canvas.h"

namespace Lumo::UI {

namespace {
engine::ui::CanvasGroup* GroupOf(engine::GameObject* _target) {
  auto* group = _target->GetComponent<engine::ui::CanvasGroup>();
  return group ? group : _target->AddComponent<engine::ui::CanvasGroup>();
}
}  // namespace

void SimpleFadeTransition::Animate(engine::GameObject* _target,
                                   std::function<void()> _callWhenFinished) {
  // A new fade first completes the one still running.
  if (currentAction_) {
    if (canvasGroup_) canvasGroup_->SetAlpha(endValue_);
    std::exchange(currentAction_, nullptr)();
  }
  canvasGroup_ = GroupOf(_target);
  startValue_ = fadeOut ? 1.0f : 0.0f;
  endValue_ = fadeOut ? 0.0f : 1.0f;
  currentAction_ = std::move(_callWhenFinished);
  timer_ = fadeDuration;
  canvasGroup_->SetAlpha(startValue_);
  shouldAnimate_ = true;
  if (!isActiveAndEnabled()) {
    // Nothing steps a fade whose component is switched off (a hidden screen hidden again): it
    // ends now instead of waiting for a frame that never comes.
    Finish();
    return;
  }
  SetWantsUpdate(true);
}

void SimpleFadeTransition::Update() {
  if (!shouldAnimate_) return;
  if (timer_ > 0) {
    timer_ -= static_cast<float>(engine::Time::deltaTime());
    const float t = fadeDuration > 0 ? std::max(timer_, 0.0f) / fadeDuration : 0.0f;
    if (canvasGroup_) canvasGroup_->SetAlpha(endValue_ + (startValue_ - endValue_) * t);
    return;
  }
  Finish();
}

void SimpleFadeTransition::Finish() {
  // Both directions end fully opaque: a faded-out screen is deactivated right after, and the
  // next fade-in starts again from 0.
  if (canvasGroup_) canvasGroup_->SetAlpha(1);
  shouldAnimate_ = false;
  SetWantsUpdate(false);
  if (auto action = std::exchange(currentAction_, nullptr)) action();
}

void SimpleFadeTransition::OnDisable() {
  // Switched off mid-fade (the screen was hidden without animation): the screen already ended
  // its transition itself, so the pending end is dropped rather than replayed later.
  if (!shouldAnimate_) return;
  shouldAnimate_ = false;
  currentAction_ = nullptr;
  SetWantsUpdate(false);
  if (canvasGroup_) canvasGroup_->SetAlpha(1);
}

}  // namespace Lumo::UI
