#include "uiframe/transitions/tween_transition.h"

#include "platform/core/game_object.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas.h"

namespace Lumo::UI {

void TweenTransition::Animate(engine::GameObject* target, std::function<void()> callWhenFinished) {
  AnimateRoutine(target, std::move(callWhenFinished));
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
