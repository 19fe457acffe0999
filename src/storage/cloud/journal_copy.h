#pragma once

#include <memory>
#include <tuple>
#include <type_traits>
#include <vector>

#include "common/json/json_record.h"

namespace Game::DAL {

// A deep copy of a record: every nested record and list is new, so the copy can be read on another
// thread while the original goes on changing on the main thread. It walks the same member lists
// the JSON form does, so it copies exactly what is stored.
template <class T>
struct RecordCopy {
  static T Copy(const T& _value) { return _value; }
};

template <Lumo::Common::Json::Record R>
struct RecordCopy<std::shared_ptr<R>> {
  static std::shared_ptr<R> Copy(const std::shared_ptr<R>& _value) {
    if (!_value) return nullptr;
    std::shared_ptr<R> copy = R::JsonCreate();
    std::apply(
        [&](const auto&... _field) {
          ((((*copy).*(_field.member)) =
                RecordCopy<std::remove_cvref_t<decltype((*_value).*(_field.member))>>::Copy(
                    (*_value).*(_field.member))),
           ...);
        },
        R::JsonFields());
    return copy;
  }
};

template <class E>
struct RecordCopy<std::shared_ptr<std::vector<E>>> {
  static std::shared_ptr<std::vector<E>> Copy(const std::shared_ptr<std::vector<E>>& _value) {
    if (!_value) return nullptr;
    auto copy = std::make_shared<std::vector<E>>();
    copy->reserve(_value->size());
    for (const E& item : *_value) copy->push_back(RecordCopy<E>::Copy(item));
    return copy;
  }
};

template <class R>
std::shared_ptr<R> DeepCopy(const std::shared_ptr<R>& _record) {
  return RecordCopy<std::shared_ptr<R>>::Copy(_record);
}

}  // namespace Game::DAL
