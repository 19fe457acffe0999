#pragma once

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/log.h"
#include "platform/core/routine.h"

namespace Lumo::Common::Extensions {

// Helpers on components, lists and arrays. Delayed and repeated calls are routines of the given
// component: they stop when it is disabled or destroyed. The widget fades
// (CrossFadeAlphaWithCallBack, SetActiveAnimated) are in common/ui/ui_extensions.h.
class MonoExtension {
 public:
  // A copy one longer with item last; logs the two lengths.
  template <class T>
  static std::vector<T> AddItemToArray(const std::vector<T>& array, T item) {
    std::vector<T> grown(array);
    grown.push_back(std::move(item));
    engine::Debug::Log("Original: " + std::to_string(array.size()) +
                       "   New: " + std::to_string(grown.size()));
    return grown;
  }

  // Calls action with the object seen as a T when it is one.
  template <class T, class U, class Action>
  static void IfType(U* item, Action&& action) {
    if (auto* typed = dynamic_cast<T*>(item)) action(typed);
  }
  template <class T, class U, class Action>
  static void IfIs(U* target, Action&& action) {
    IfType<T>(target, std::forward<Action>(action));
  }
  // The function's result on the object as a T, or the result type's default.
  template <class T, class Result, class U, class Function>
  static Result IfIs(U* target, Function&& function) {
    if (auto* typed = dynamic_cast<T*>(target)) return function(typed);
    return Result{};
  }

  // Whether values holds value; absent values is an argument error naming "values".
  template <class T, class Container>
  static bool In(const T& value, const Container* values) {
    if (!values) throw std::invalid_argument("values");
    return std::find(values->begin(), values->end(), value) != values->end();
  }
  template <class T>
  static bool In(const T& value, std::initializer_list<T> values) {
    return std::find(values.begin(), values.end(), value) != values.end();
  }

  template <class T>
  static bool IsNullOrEmpty(const std::vector<T>* list) {
    return !list || list->empty();
  }

  // Swaps two entries when both indices are inside the list; returns the list.
  template <class T>
  static std::vector<T>& SwapListEntries(std::vector<T>& list, int indexA, int indexB) {
    const int count = static_cast<int>(list.size());
    if (indexA >= 0 && indexA < count && indexB >= 0 && indexB < count) {
      std::swap(list[static_cast<size_t>(indexA)], list[static_cast<size_t>(indexB)]);
    }
    return list;
  }

  // After delay seconds of scaled game time: action, then callBack when given.
  static engine::RoutineHandle InvokeExtension(engine::Component* component, double delay,
                                               std::function<void()> action,
                                               std::function<void()> callBack = nullptr);
  template <class T>
  static engine::RoutineHandle InvokeExtension(engine::Component* component, double delay,
                                               std::function<void(T)> action, T actionParameter,
                                               std::function<void()> callBack = nullptr) {
    return InvokeExtension(
        component, delay,
        [action = std::move(action), p = std::move(actionParameter)]() { action(p); },
        std::move(callBack));
  }
  template <class T, class U>
  static engine::RoutineHandle InvokeExtension(engine::Component* component, double delay,
                                               std::function<void(T)> action, T actionParameter,
                                               std::function<void(U)> callBack,
                                               U callBackParameter) {
    std::function<void()> after;
    if (callBack) {
      after = [callBack = std::move(callBack), p = std::move(callBackParameter)]() { callBack(p); };
    }
    return InvokeExtension(
        component, delay,
        [action = std::move(action), p = std::move(actionParameter)]() { action(p); },
        std::move(after));
  }

  // After startDelay (when > 0), calls updateTask every updateDelay seconds, or at every frame end
  // when updateDelay <= 0, until the component stops its routines.
  static engine::RoutineHandle UpdateExtension(engine::Component* component,
                                               std::function<void()> updateTask, double startDelay,
                                               double updateDelay);
};

}  // namespace Lumo::Common::Extensions
