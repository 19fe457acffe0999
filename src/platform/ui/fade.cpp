#include "platform/ui/fade.h"

#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"

namespace engine::tween {

namespace {
float Lerp(float a, float b, float t) {
  return a + (b - a) * t;
}
}  // namespace

TweenPtr Fade(ui::CanvasGroup* group, float alpha, float duration) {
  auto from = std::make_shared<float>(0);
  return Start(std::make_shared<CallbackTween>(
      group, duration, [group, from] { *from = group->alpha(); },
      [group, from, alpha](float t) { group->SetAlpha(Lerp(*from, alpha, t)); }));
}

TweenPtr Fade(ui::Graphic* graphic, float alpha, float duration) {
  auto from = std::make_shared<float>(0);
  return Start(std::make_shared<CallbackTween>(
      graphic, duration, [graphic, from] { *from = graphic->color().a; },
      [graphic, from, alpha](float t) {
        graphic->SetColor(graphic->color().WithAlpha(Lerp(*from, alpha, t)));
      }));
}

}  // namespace engine::tween
