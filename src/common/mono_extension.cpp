#include "common/mono_extension.h"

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

}  // namespace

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
