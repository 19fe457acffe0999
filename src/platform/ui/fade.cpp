/*
 * Builds tweens that move the alpha of a group or of a graphic's colour to a target. In each, the
 * two lambdas share `from` on the heap: one records the current alpha, the other blends from it,
 * so 1 to 0 gives 0.75 at a quarter.
 */
#include "platform/ui/fade.h"

#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"

namespace engine::tween {

namespace {
float Lerp(float _a, float _b, float _t) {
  return _a + (_b - _a) * _t;
}
}  // namespace

TweenPtr Fade(ui::CanvasGroup* _group, float _alpha, float _duration) {
  auto from = std::make_shared<float>(0);
  return Start(std::make_shared<CallbackTween>(
      _group, _duration, [_group, from] { *from = _group->alpha(); },
      [_group, from, _alpha](float _t) { _group->SetAlpha(Lerp(*from, _alpha, _t)); }));
}

TweenPtr Fade(ui::Graphic* _graphic, float _alpha, float _duration) {
  auto from = std::make_shared<float>(0);
  return Start(std::make_shared<CallbackTween>(
      _graphic, _duration, [_graphic, from] { *from = _graphic->color().a; },
      [_graphic, from, _alpha](float _t) {
        _graphic->SetColor(_graphic->color().WithAlpha(Lerp(*from, _alpha, _t)));
      }));
}

}  // namespace engine::tween
