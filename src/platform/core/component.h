#pragma once

#include <string>
#include <string_view>

#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace engine {

class GameObject;
class RectTransform;

// Behaviour attached to a GameObject. The engine calls the hooks below in this order over a life:
// Awake (once, when the object is first active) -> OnEnable -> Start (once, before the first
// update)
// -> Update (every frame, only while SetWantsUpdate(true)) -> OnDisable -> OnDestroy.
// Routines started on a component stop when it is disabled or destroyed.
class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject* gameObject() const { return gameObject_; }
  RectTransform& transform() const;
  std::string GetName() const override;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool _value);
  bool isActiveAndEnabled() const;

  template <class T>
  T* GetComponent() const;

  // Runs the routine at once until its first wait; it then resumes from the player's frame loop.
  RoutineHandle StartCoroutine(Routine _routine, std::string _name = {});
  void StopCoroutine(const RoutineHandle& _handle);
  void StopCoroutine(std::string_view _name);
  void StopAllCoroutines();
  bool IsCoroutineRunning(std::string_view _name) const;

  // Per-frame updates cost time every frame, so a component asks for them only while it needs them.
  void SetWantsUpdate(bool _value);
  bool wantsUpdate() const { return wantsUpdate_; }
  // For an update that only has work at a known time (a label that changes once a second): for
  // the next `_seconds` of game time this component does not keep the frame loop awake; the loop
  // sleeps until then unless something else needs a frame, and frames that run anyway still
  // update it. Each call replaces the last; 0 keeps the loop awake again.
  void WakeUpdateIn(double _seconds);

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationQuit() {}

 private:
  friend class GameObject;
  friend class Engine;

  void RunAwake();
  void RunEnable();
  void RunDisable();
  void RunStart();
  void RunDestroy();

  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool enabledState_ = false;  // OnEnable called and OnDisable not yet
  bool started_ = false;
  bool destroyed_ = false;
  bool pendingDestroy_ = false;
  bool wantsUpdate_ = false;
  double updateWakeAt_ = 0;  // game time before which the updates may sleep
};

}  // namespace engine

#include "platform/core/game_object.h"

namespace engine {
template <class T>
T* Component::GetComponent() const {
  return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}
}  // namespace engine
