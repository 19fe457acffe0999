/*
 * Starts coroutines on a component that call a function once after a delay, or again and again.
 * The public methods check their arguments first, then move the functions into a coroutine that
 * the component runs.
 */
#include "common/mono_extension.h"

namespace Lumo::Common::Extensions {

namespace {

// Parameters are taken by value because the coroutine outlives the call that starts it; references
// could dangle after the first wait.
engine::Routine Delayed(double _delay, std::function<void()> _action,
                        std::function<void()> _callBack) {
  co_await engine::WaitForSeconds{_delay};
  _action();
  if (_callBack) _callBack();
}

engine::Routine Repeated(std::function<void()> _updateTask, double _startDelay,
                         double _updateDelay) {
  if (_startDelay > 0) co_await engine::WaitForSeconds{_startDelay};
  for (;;) {
    // The wait comes before the call, so a start delay of 5 and an update delay of 2 give the
    // first call after about 7 seconds.
    if (_updateDelay > 0) {
      co_await engine::WaitForSeconds{_updateDelay};
    } else {
      co_await engine::WaitForEndOfFrame{};
    }
    _updateTask();
  }
}

}  // namespace

engine::RoutineHandle MonoExtension::InvokeExtension(engine::Component* _component, double _delay,
                                                     std::function<void()> _action,
                                                     std::function<void()> _callBack) {
  if (!_component) throw std::invalid_argument("component");
  // Checked here, since an empty function would otherwise throw only when the delay is over.
  if (!_action) throw std::invalid_argument("action");
  return _component->StartCoroutine(Delayed(_delay, std::move(_action), std::move(_callBack)));
}

engine::RoutineHandle MonoExtension::UpdateExtension(engine::Component* _component,
                                                     std::function<void()> _updateTask,
                                                     double _startDelay, double _updateDelay) {
  if (!_component) throw std::invalid_argument("component");
  if (!_updateTask) throw std::invalid_argument("updateTask");
  return _component->StartCoroutine(Repeated(std::move(_updateTask), _startDelay, _updateDelay));
}

}  // namespace Lumo::Common::Extensions
