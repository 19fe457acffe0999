#include "uiframe/transitions/tween_transition.h"

#include "platform/core/game_object.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas.h"
#include "platform/ui/fade.h"

namespace Lumo::UI {

void TweenTransition::Animate(engine::GameObject* target, std::function<void()> callWhenFinished) {
  AnimateRoutine(target, std::move(callWhenFinished));
}

void TweenTransition::BeginRun(engine::GameObject* target, engine::ui::CanvasGroup* group,
                               std::function<void()> restore) {
  running = true;
  runTarget = target;
  runGroup = group;
  runRestore = std::move(restore);
}

void TweenTransition::EndRun() {
  running = false;
  runRestore = nullptr;
}

void TweenTransition::OnDisable() {
  if (!running) return;
  running = false;
  if (runTarget) engine::tween::Kill(runTarget.get());
  if (runGroup) engine::tween::Kill(runGroup.get());
  if (auto restore = std::exchange(runRestore, nullptr)) restore();
}

bool TweenTransition::CanTween() {
  return engine::tween::TweenManager::Current() != nullptr;
}

engine::ui::CanvasGroup* TweenTransition::StartFade(engine::GameObject* target, bool out,
                                                    float seconds) {
  auto* group = target->GetComponent<engine::ui::CanvasGroup>();
  if (!group) group = target->AddComponent<engine::ui::CanvasGroup>();
  group->SetAlpha(out ? 1.0f : 0.0f);
  if (CanTween()) engine::tween::Fade(group, out ? 0.0f : 1.0f, seconds);
  return group;
}

}  // namespace Lumo::UI
