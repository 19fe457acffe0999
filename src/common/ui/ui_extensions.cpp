/*
 * Fades drawables by running engine coroutines that change a colour's alpha over several frames.
 * One entry point fades an image over a given time and then calls back; the other shows or hides
 * an object in fixed alpha steps, under a routine name that lets a later call stop it. Both make
 * the object active before they check whether the component can run a routine.
 */
#include "common/ui/ui_extensions.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"

namespace Lumo::Common::Extensions {

namespace {
constexpr const char* ALPHA_FADE = "AlphaFade";

// The component a fade runs on when the object has none of its own.
class AnimatedActivation : public engine::Component {};

// The arguments are taken by value because the coroutine outlives the call that started it. The
// image is fetched again after each wait; if it is gone, the time still runs out and the action is
// still called.
engine::Routine FadeImage(engine::Ref<engine::ui::Image> _image, float _alpha, float _duration,
                          std::function<void()> _action) {
  const engine::Color from{1, 1, 1, 1};
  const engine::Color to = from.WithAlpha(_alpha);
  double counter = 0;
  while (counter < _duration) {
    // Time is added before the colour is set: with duration 1, alpha 0 and frames of 0.25 s, the
    // alphas drawn are 0.75, 0.5, 0.25 and 0. A duration of 0 skips the loop and hides the image
    // at once.
    counter += engine::Time::deltaTime();
    if (auto* i = _image.get())
      i->SetColor(engine::Color::Lerp(from, to, static_cast<float>(counter / _duration)));
    co_await engine::NextFrame{};
  }
  if (auto* i = _image.get()) i->gameObject()->SetActive(false);
  if (_action) _action();
}

engine::Routine Fade(engine::Ref<engine::GameObject> _object, bool _in) {
  engine::GameObject* o = _object.get();
  auto* graphic = o ? o->GetComponent<engine::ui::Graphic>() : nullptr;
  if (!graphic) {
    // Nothing to fade: the object only changes its visibility.
    if (o && !_in) o->SetActive(false);
    co_return;
  }
  // Starts from the present alpha, so a fade that replaces a stopped one goes on from there: from
  // 0.4, fading in takes about 12 steps, or 0.6 s.
  engine::Color color = graphic->color();
  if (_in) {
    while (color.a < 1) {
      color.a += 0.05f;
      graphic->SetColor(color);
      engine::Debug::Log("meshColor > " + ColorText(color));
      co_await engine::WaitForSeconds{0.05};
    }
  } else {
    while (color.a > 0) {
      color.a -= 0.05f;
      graphic->SetColor(color);
      co_await engine::WaitForSeconds{0.05};
    }
    if (auto* still = _object.get()) still->SetActive(false);
  }
}
}  // namespace

std::string ColorText(const engine::Color& _c) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "RGBA(%.3f, %.3f, %.3f, %.3f)", _c.r, _c.g, _c.b, _c.a);
  return buf;
}

engine::RoutineHandle CrossFadeAlphaWithCallBack(engine::Component* _component,
                                                 engine::ui::Image* _image, float _alpha,
                                                 float _duration, std::function<void()> _action) {
  if (!_component || !_image) return {};
  // Comes before the isActiveAndEnabled check because the component may sit on the image's own
  // object.
  _image->gameObject()->SetActive(true);
  _image->SetColor({1, 1, 1, 1});
  if (!_component->isActiveAndEnabled()) return {};
  return _component->StartCoroutine(FadeImage(_image, _alpha, _duration, std::move(_action)));
}

void SetActiveAnimated(engine::GameObject* _object, bool _yesNo) {
  if (!_object) return;
  engine::Component* runner = nullptr;
  // There is no break, so the last component that is not a Graphic becomes the runner. One added
  // below is found here by later calls.
  for (const auto& c : _object->components())
    if (!dynamic_cast<engine::ui::Graphic*>(c.get())) runner = c.get();
  if (!runner) runner = _object->AddComponent<AnimatedActivation>();
  runner->StopCoroutine(ALPHA_FADE);
  // An object that is already hidden needs no fade out.
  if (!_object->activeSelf() && !_yesNo) return;
  if (_yesNo && !_object->activeSelf()) _object->SetActive(true);
  if (!runner->isActiveAndEnabled()) return;
  runner->StartCoroutine(Fade(_object, _yesNo), ALPHA_FADE);
}

}  // namespace Lumo::Common::Extensions
