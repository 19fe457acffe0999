#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

namespace engine {

// The readable, dotted name of a C++ type: "Game::DAL::DatabaseHelper" ->
// "Game.DAL.DatabaseHelper".
std::string DemangledTypeName(const std::type_info& _info);

template <class T>
std::string TypeName() {
  return DemangledTypeName(typeid(T));
}

// Base of everything that lives in a scene. Each object gets a process-unique instance id and an
// alive token, so weak references (Ref<T>) can tell when it has been destroyed.
class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  int GetInstanceID() const { return instanceId_; }
  virtual std::string GetName() const = 0;
  // "Name (Full.Type.Name)", the text a log line shows for a sender.
  virtual std::string ToString() const;
  std::string FullTypeName() const { return DemangledTypeName(typeid(*this)); }

  // Expired once the object is destroyed (or marked for destruction).
  std::weak_ptr<const bool> AliveToken() const { return alive_; }

  // Used by the engine when it removes the object.
  void MarkDestroyed() { *alive_ = false; }

 private:
  int instanceId_;
  std::shared_ptr<bool> alive_;
};

// A non-owning reference that reads as null once its object is destroyed. T may also be an
// interface that scene objects implement; a pointer to anything else reads as null.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}             // NOLINT(google-explicit-constructor)
  Ref(T* _object) : ptr_(_object) {  // NOLINT(google-explicit-constructor)
    if constexpr (std::is_base_of_v<Object, T>) {
      if (_object) alive_ = _object->AliveToken();
    } else {
      static_assert(std::is_polymorphic_v<T>, "Ref<T> needs a scene object or an interface");
      if (const auto* object = dynamic_cast<const Object*>(_object)) alive_ = object->AliveToken();
    }
  }
  template <class U>
  Ref(const Ref<U>& _other) : Ref(_other.get()) {}  // NOLINT(google-explicit-constructor)

  T* get() const {
    auto token = alive_.lock();
    return token && *token ? ptr_ : nullptr;
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& _other) const { return get() == _other.get(); }
  bool operator==(const T* _other) const { return get() == _other; }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<const bool> alive_;
};

}  // namespace engine
