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
  static std::vector<T> AddItemToArray(const std::vector<T>& _array, T _item) {
    std::vector<T> grown(_array);
    grown.push_back(std::move(_item));
    engine::Debug::Log("Original: " + std::to_string(_array.size()) +
                       "   New: " + std::to_string(grown.size()));
    return grown;
  }

  // Calls action with the object seen as a T when it is one.
  template <class T, class U, class Action>
  static void IfType(U* _item, Action&& _action) {
    if (auto* typed = dynamic_cast<T*>(_item)) _action(typed);
  }
  template <class T, class U, class Action>
  static void IfIs(U* _target, Action&& _action) {
    IfType<T>(_target, std::forward<Action>(_action));
  }
  // The function's result on the object as a T, or the result type's default.
  template <class T, class Result, class U, class Function>
  static Result IfIs(U* _target, Function&& _function) {
    if (auto* typed = dynamic_cast<T*>(_target)) return _function(typed);
    return Result{};
  }

  // Whether values holds value; absent values is an argument error naming "values".
  template <class T, class Container>
  static bool In(const T& _value, const Container* _values) {
    if (!_values) throw std::invalid_argument("values");
    return std::find(_values->begin(), _values->end(), _value) != _values->end();
  }
  template <class T>
  static bool In(const T& _value, std::initializer_list<T> _values) {
    return std::find(_values.begin(), _values.end(), _value) != _values.end();
  }

  template <class T>
  static bool IsNullOrEmpty(const std::vector<T>* _list) {
    return !_list || _list->empty();
  }

  // Swaps two entries when both indices are inside the list; returns the list.
  template <class T>
  static std::vector<T>& SwapListEntries(std::vector<T>& _list, int _indexA, int _indexB) {
    const int count = static_cast<int>(_list.size());
    if (_indexA >= 0 && _indexA < count && _indexB >= 0 && _indexB < count) {
      std::swap(_list[static_cast<size_t>(_indexA)], _list[static_cast<size_t>(_indexB)]);
    }
    return _list;
  }

  // After delay seconds of scaled game time: action, then callBack when given.
  static engine::RoutineHandle InvokeExtension(engine::Component* _component, double _delay,
                                               std::function<void()> _action,
                                               std::function<void()> _callBack = nullptr);
  template <class T>
  static engine::RoutineHandle InvokeExtension(engine::Component* _component, double _delay,
                                               std::function<void(T)> _action, T _actionParameter,
                                               std::function<void()> _callBack = nullptr) {
    return InvokeExtension(
        _component, _delay,
        [action = std::move(_action), p = std::move(_actionParameter)]() { action(p); },
        std::move(_callBack));
  }
  template <class T, class U>
  static engine::RoutineHandle InvokeExtension(engine::Component* _component, double _delay,
                                               std::function<void(T)> _action, T _actionParameter,
                                               std::function<void(U)> _callBack,
                                               U _callBackParameter) {
    std::function<void()> after;
    if (_callBack) {
      after = [callBack = std::move(_callBack), p = std::move(_callBackParameter)]() {
        callBack(p);
      };
    }
    return InvokeExtension(
        _component, _delay,
        [action = std::move(_action), p = std::move(_actionParameter)]() { action(p); },
        std::move(after));
  }

  // After startDelay (when > 0), calls updateTask every updateDelay seconds, or at every frame end
  // when updateDelay <= 0, until the component stops its routines.
  static engine::RoutineHandle UpdateExtension(engine::Component* _component,
                                               std::function<void()> _updateTask,
                                               double _startDelay, double _updateDelay);
};

}  // namespace Lumo::Common::Extensions
