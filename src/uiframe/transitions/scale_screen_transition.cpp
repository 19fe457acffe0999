/*
 * Plays a scale tween on a screen and leaves it at full size and alpha whichever way the run ends.
 * The finish closure is built first, then handed to the tween, or called at once when no tween
 * player runs. BeginRun gets the same restore step for a run that is cut short.
 */
#include "uiframe/transitions/scale_screen_transition.h"

#include "platform/core/game_object.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas.h"

namespace Lumo::UI {

void ScaleScreenTransition::AnimateRoutine(engine::GameObject* _target,
                                           std::function<void()> _callWhenFinished) {
  engine::ui::CanvasGroup* group = nullptr;
  if (doFade) group = StartFade(_target, isOutAnimation, duration * fadeDurationPercent);

  auto rest = [target = engine::Ref<engine::GameObject>(_target),
               group = engine::Ref<engine::ui::CanvasGroup>(group), usedFade = doFade] {
    if (target) target->rect().SetLocalScale({1, 1, 1});
    if (usedFade && group) group->SetAlpha(1);
  };
  // EndRun comes before done, because done may switch this component off and OnDisable must then
  // find no open run. The restore comes last, so a screen that done hides does not flash back at
  // full size.
  auto cleanUp = [self = engine::Ref<ScaleScreenTransition>(this), rest,
                  done = std::move(_callWhenFinished)] {
    if (self) self->EndRun();
    if (done) done();
    rest();
  };

  engine::tween::Kill(_target);
  BeginRun(_target, group, rest);
  if (!CanTween()) {
    cleanUp();
    return;
  }
  if (isOutAnimation) {
    engine::tween::Scale(_target, 0.0f, duration)
        ->SetEase(ease)
        .SetUpdate(true)
        .OnComplete(std::move(cleanUp));
    return;
  }
  _target->rect().SetLocalScale({0, 0.02f, 0});
  auto sequence = engine::tween::MakeSequence(_target);
  auto sideways = engine::tween::ScaleX(_target, 1, duration * xYSplit);
  sideways->SetEase(ease);
  auto upwards = engine::tween::ScaleY(_target, 1, duration - xYSplit);
  upwards->SetEase(ease);
  sequence->Append(sideways).Append(upwards);
  sequence->SetUpdate(true).OnComplete(std::move(cleanUp));
}

}  // namespace Lumo::UI
