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
constexpr const char* kAlphaFade = "AlphaFade";

// The component a fade runs on when the object has none of its own.
class AnimatedActivation : public engine::Component {};

engine::Routine FadeImage(engine::Ref<engine::ui::Image> image, float alpha, float duration,
                          std::function<void()> action) {
  const engine::Color from{1, 1, 1, 1};
  const engine::Color to = from.WithAlpha(alpha);
  double counter = 0;
  while (counter < duration) {
    counter += engine::Time::deltaTime();
    if (auto* i = image.get())
      i->SetColor(engine::Color::Lerp(from, to, static_cast<float>(counter / duration)));
    co_await engine::NextFrame{};
  }
  if (auto* i = image.get()) i->gameObject()->SetActive(false);
  if (action) action();
}

engine::Routine Fade(engine::Ref<engine::GameObject> object, bool in) {
  engine::GameObject* o = object.get();
  auto* graphic = o ? o->GetComponent<engine::ui::Graphic>() : nullptr;
  if (!graphic) {
    // Nothing to fade: the object only changes its visibility.
    if (o && !in) o->SetActive(false);
    co_return;
  }
  engine::Color color = graphic->color();
  if (in) {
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
    if (auto* still = object.get()) still->SetActive(false);
  }
}
}  // namespace

std::string ColorText(const engine::Color& c) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "RGBA(%.3f, %.3f, %.3f, %.3f)", c.r, c.g, c.b, c.a);
  return buf;
}

engine::RoutineHandle CrossFadeAlphaWithCallBack(engine::Component* component,
                                                 engine::ui::Image* image, float alpha,
                                                 float duration, std::function<void()> action) {
  if (!component || !image) return {};
  image->gameObject()->SetActive(true);
  image->SetColor({1, 1, 1, 1});
  if (!component->isActiveAndEnabled()) return {};
  return component->StartCoroutine(FadeImage(image, alpha, duration, std::move(action)));
}

void SetActiveAnimated(engine::GameObject* object, bool yesNo) {
  if (!object) return;
  engine::Component* runner = nullptr;
  for (const auto& c : object->components())
    if (!dynamic_cast<engine::ui::Graphic*>(c.get())) runner = c.get();
  if (!runner) runner = object->AddComponent<AnimatedActivation>();
  runner->StopCoroutine(kAlphaFade);
  if (!object->activeSelf() && !yesNo) return;
  if (yesNo && !object->activeSelf()) object->SetActive(true);
  if (!runner->isActiveAndEnabled()) return;
  runner->StartCoroutine(Fade(object, yesNo), kAlphaFade);
}

}  // namespace Lumo::Common::Extensions
