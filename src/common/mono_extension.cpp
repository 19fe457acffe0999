#include "common/mono_extension.h"

#include <algorithm>

#include "platform/core/time.h"
#include "platform/format/format.h"
#include "platform/ui/mesh_graphic.h"

namespace Lumo::Common::Extensions {

namespace {

engine::Routine Delayed(double delay, std::function<void()> action,
                        std::function<void()> callBack) {
  co_await engine::WaitForSeconds{delay};
  action();
  if (callBack) callBack();
}

engine::Routine Repeated(std::function<void()> updateTask, double startDelay, double updateDelay) {
  if (startDelay > 0) co_await engine::WaitForSeconds{startDelay};
  for (;;) {
    if (updateDelay > 0) {
      co_await engine::WaitForSeconds{updateDelay};
    } else {
      co_await engine::WaitForEndOfFrame{};
    }
    updateTask();
  }
}

engine::Color Lerp(engine::Color a, engine::Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

engine::Routine Flash(engine::Ref<engine::ui::Image> image, float alpha, float duration,
                      std::function<void()> action) {
  const engine::Color from{1, 1, 1, 1};
  const engine::Color to{1, 1, 1, alpha};
  float counter = 0;
  while (counter < duration) {
    counter += static_cast<float>(engine::Time::deltaTime());
    if (!image) co_return;  // the image went away with its screen
    image->SetColor(Lerp(from, to, std::min(counter / duration, 1.0f)));
    co_await engine::NextFrame{};
  }
  if (image && image->gameObject()) image->gameObject()->SetActive(false);
  if (action) action();
}

// The colour as the log shows it: "RGBA(1.000, 1.000, 1.000, 0.050)".
std::string ColorText(const engine::Color& c) {
  return engine::Format("RGBA({0:F3}, {1:F3}, {2:F3}, {3:F3})", c.r, c.g, c.b, c.a);
}

engine::Routine AlphaFade(engine::Ref<engine::GameObject> object,
                          engine::Ref<engine::ui::MeshGraphic> mesh, bool fadeIn) {
  if (!mesh) co_return;
  engine::Color color = mesh->color();
  if (fadeIn) {
    while (color.a < 1) {
      color.a = std::min(color.a + 0.05f, 1.0f);
      mesh->SetColor(color);
      engine::Debug::Log("meshColor > " + ColorText(color));
      co_await engine::WaitForSeconds{0.05};
      if (!mesh) co_return;
    }
  } else {
    while (color.a > 0) {
      color.a = std::max(color.a - 0.05f, 0.0f);
      mesh->SetColor(color);
      co_await engine::WaitForSeconds{0.05};
      if (!mesh) co_return;
    }
    if (object) object->SetActive(false);
  }
}

// Some component of the object to run the fade on; a bare one is added when it has none.
class FadeRunner : public engine::Component {};

}  // namespace

engine::RoutineHandle MonoExtension::CrossFadeAlphaWithCallBack(engine::Component* component,
                                                                engine::ui::Image* image,
                                                                float alpha, float duration,
                                                                std::function<void()> action) {
  if (!component) throw std::invalid_argument("component");
  if (!image || !image->gameObject()) throw std::invalid_argument("image");
  image->gameObject()->SetActive(true);
  image->SetColor({1, 1, 1, 1});
  return component->StartCoroutine(Flash(image, alpha, duration, std::move(action)));
}

void MonoExtension::SetActiveAnimated(engine::GameObject* object, bool yesNo) {
  if (!object) return;
  engine::Component* runner = object->GetComponent<engine::Component>();
  if (!runner) runner = object->AddComponent<FadeRunner>();
  runner->StopCoroutine("AlphaFade");
  if (!object->activeSelf() && !yesNo) return;
  if (yesNo && !object->activeSelf()) object->SetActive(true);
  runner->StartCoroutine(AlphaFade(object, object->GetComponent<engine::ui::MeshGraphic>(), yesNo),
                         "AlphaFade");
}

engine::RoutineHandle MonoExtension::InvokeExtension(engine::Component* component, double delay,
                                                     std::function<void()> action,
                                                     std::function<void()> callBack) {
  if (!component) throw std::invalid_argument("component");
  if (!action) throw std::invalid_argument("action");
  return component->StartCoroutine(Delayed(delay, std::move(action), std::move(callBack)));
}

engine::RoutineHandle MonoExtension::UpdateExtension(engine::Component* component,
                                                     std::function<void()> updateTask,
                                                     double startDelay, double updateDelay) {
  if (!component) throw std::invalid_argument("component");
  if (!updateTask) throw std::invalid_argument("updateTask");
  return component->StartCoroutine(Repeated(std::move(updateTask), startDelay, updateDelay));
}

}  // namespace Lumo::Common::Extensions
