#pragma once

#include <mutex>
#include <string>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"

namespace Lumo::Common::Utilities {

// Base of the components that exist once for the whole run. The one instance is found in the loaded
// scenes or created on demand, duplicates remove themselves when they are created, and the
// instance's object survives scene changes.
//
//   class GameManager : public Singleton<GameManager> { ... };
//
// Subclasses that override Awake, Start, OnApplicationQuit or OnDestroy call the base step too.
template <class T>
class Singleton : public engine::Component {
 public:
  // The engine's instance number of the registered object, as text; empty on duplicates.
  std::string InstanceID;

  // The registered instance, found or created on demand.
  static T* Instance() {
    std::lock_guard lock(mutex_);
    if (T* registered = instance_.get()) return registered;
    const std::string typeName = engine::TypeName<T>();
    const auto found = engine::FindObjectsOfType<T>();
    instance_ = found.empty() ? nullptr : found.front();
    if (found.size() > 1) {
      engine::Debug::LogError("[Singleton] Something went really wrong " + typeName +
                              " - there should never be more than 1 singleton! Reopenning the "
                              "scene might fix it.");
      return instance_.get();
    }
    if (T* existing = instance_.get()) {
      // The component being created by the branch below finds itself here; that is no news.
      if (!creating_) {
        engine::Debug::LogWarning(
            "[Singleton] " + typeName +
            " - Using instance already created: " + existing->gameObject()->name());
      }
      return existing;
    }
    engine::GameObject* object = engine::GameObject::Create("(Singleton) " + typeName);
    creating_ = true;
    T* created = nullptr;
    try {
      created = object->AddComponent<T>();
    } catch (...) {
      creating_ = false;
      throw;
    }
    creating_ = false;
    instance_ = created;
    engine::Debug::LogWarning("[Singleton] An instance of " + typeName +
                              " is needed in the scene, so '" + object->name() + "' was created.");
    return created;
  }

  // Whether an instance is registered; never searches or creates.
  static bool HasInstance() {
    std::lock_guard lock(mutex_);
    return static_cast<bool>(instance_);
  }

 protected:
  // The creation step: a newcomer for an already registered type removes its object.
  void Awake() override {
    {
      std::lock_guard lock(mutex_);
      T* registered = instance_.get();
      if (registered && registered != static_cast<T*>(this)) {
        engine::GameObject::Destroy(gameObject());
        return;
      }
    }
    Instance();
    engine::GameObject::DontDestroyOnLoad(gameObject());
    InstanceID = std::to_string(GetInstanceID());
  }
  void Start() override {}
  void OnApplicationQuit() override { Unregister(); }
  void OnDestroy() override {
    std::lock_guard lock(mutex_);
    if (instance_.get() == static_cast<T*>(this)) instance_ = nullptr;
  }

  // Whether this object is the registered one (false for a duplicate that removed itself).
  bool IsRegisteredInstance() const {
    std::lock_guard lock(mutex_);
    return instance_.get() == static_cast<const T*>(this);
  }

 private:
  static void Unregister() {
    std::lock_guard lock(mutex_);
    instance_ = nullptr;
  }

  static inline engine::Ref<T> instance_;
  static inline std::recursive_mutex mutex_;
  static inline bool creating_ = false;
};

}  // namespace Lumo::Common::Utilities
