/*
 * Keeps the state of one running transition so that it can be undone midway. A subclass calls
 * BeginRun before it starts its movement, and its finish action calls EndRun; OnDisable acts only
 * between the two. StartFade prepares and starts the optional fade.
 */
#include "uiframe/transitions/tween_transition.h"

#include "platform/core/game_object.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas.h"
#include "platform/ui/fade.h"

namespace Lumo::UI {

void TweenTransition::Animate(engine::GameObject* _target,
                              std::function<void()> _callWhenFinished) {
  AnimateRoutine(_target, std::move(_callWhenFinished));
}

void TweenTransition::BeginRun(engine::GameObject* _target, engine::ui::CanvasGroup* _group,
                               std::function<void()> _restore) {
  running_ = true;
  runTarget_ = _target;
  runGroup_ = _group;
  runRestore_ = std::move(_restore);
}

void TweenTransition::EndRun() {
  running_ = false;
  runRestore_ = nullptr;
}

void TweenTransition::OnDisable() {
  if (!running_) return;
  running_ = false;
  if (runTarget_) engine::tween::Kill(runTarget_.get());
  if (runGroup_) engine::tween::Kill(runGroup_.get());
  // The restore is moved out before it is called, so it runs once and its captures are released.
  if (auto restore = std::exchange(runRestore_, nullptr)) restore();
}

bool TweenTransition::CanTween() {
  return engine::tween::TweenManager::Current() != nullptr;
}

engine::ui::CanvasGroup* TweenTransition::StartFade(engine::GameObject* _target, bool _out,
                                                    float _seconds) {
  auto* group = _target->GetComponent<engine::ui::CanvasGroup>();
  if (!group) group = _target->AddComponent<engine::ui::CanvasGroup>();
  group->SetAlpha(_out ? 1.0f : 0.0f);
  // With no tween player the alpha stays at its start value, 0 for a show, until the finish
  // action's restore sets it to 1.
  if (CanTween()) engine::tween::Fade(group, _out ? 0.0f : 1.0f, _seconds);
  return group;
}

}  // namespace Lumo::UI
