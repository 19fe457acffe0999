/*
 * Moves a screen between its resting place and a point one screen size away, then puts back the
 * anchored position it had when the run began. The offset comes from the chosen side and the
 * target's own rectangle, and the direction flag decides whether it is the start or the end. A
 * normal end, the jump without a tween player and a cut-short run share one restore step.
 */
#include "uiframe/transitions/slide_screen_transition.h"

#include "platform/core/game_object.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas.h"

namespace Lumo::UI {

void SlideScreenTransition::AnimateRoutine(engine::GameObject* _target,
                                           std::function<void()> _callWhenFinished) {
  engine::RectTransform& rect = _target->rect();
  const engine::Vector2 orig = rect.anchoredPosition();
  const engine::Rect area = rect.rect();
  engine::Vector2 offset;
  switch (origin) {
    case Position::Left:
      offset = {-area.width, 0};
      break;
    case Position::Right:
      offset = {area.width, 0};
      break;
    // y grows downwards here, so "above" is a negative offset.
    case Position::Top:
      offset = {0, -area.height};
      break;
    case Position::Bottom:
      offset = {0, area.height};
      break;
    case Position::None:
      break;
  }
  // With a width of 1080 and Left, a show starts at x = -1080 and moves to 0, and a hide starts at
  // 0 and moves to -1080.
  rect.SetAnchoredPosition(isOutAnimation ? engine::Vector2{} : offset);
  engine::tween::Kill(_target);

  engine::ui::CanvasGroup* group = nullptr;
  if (doFade) group = StartFade(_target, isOutAnimation, duration * fadeDurationPercent);

  auto rest = [target = engine::Ref<engine::GameObject>(_target),
               group = engine::Ref<engine::ui::CanvasGroup>(group), usedFade = doFade, orig] {
    if (target) target->rect().SetAnchoredPosition(orig);
    if (usedFade && group) group->SetAlpha(1);
  };
  // done runs before the restore, so a screen that it hides is not seen jumping back to its place.
  auto finish = [self = engine::Ref<SlideScreenTransition>(this), rest,
                 done = std::move(_callWhenFinished)] {
    if (self) self->EndRun();
    if (done) done();
    rest();
  };
  BeginRun(_target, group, rest);
  if (!CanTween()) {
    finish();
    return;
  }
  engine::tween::AnchorPos(_target, isOutAnimation ? offset : engine::Vector2{}, duration, true)
      ->SetEase(ease)
      .SetUpdate(true)
      .OnComplete(std::move(finish));
}

}  // namespace Lumo::UI
