/*
 * Keeps the tree of game objects and drives the life cycle of their components. A parent owns its
 * children and a scene owns its roots, through unique_ptr; the other links are raw pointers.
 * Changes to activity, parent or enabled state end in Activate, Deactivate or the Run methods,
 * whose flags decide whether a hook such as Awake or OnEnable really runs. Destroy only marks and
 * queues with the Engine, whereas DestroyImmediate runs the hooks and frees at once. Two global
 * counters record changes to the tree and to the set of components.
 */
#include "platform/core/game_object.h"

#include <algorithm>

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"

namespace engine {

namespace {
// Compare these for inequality with a remembered value, not for order, since an unsigned counter
// wraps to 0. They have no locking, so change the tree from one thread.
unsigned hierarchyVersion = 0;
unsigned componentsVersion = 0;
}  // namespace

unsigned GameObject::HierarchyVersion() {
  return hierarchyVersion;
}

unsigned GameObject::ComponentsVersion() {
  return componentsVersion;
}

GameObject::GameObject(std::string _name) : name_(std::move(_name)) {}

GameObject::~GameObject() {
  // Children and components go first, while this object is still whole.
  children_.clear();
  components_.clear();
  ++componentsVersion;
}

GameObject* GameObject::Create(std::string _name, GameObject* _parent) {
  std::unique_ptr<GameObject> owned(new GameObject(std::move(_name)));
  GameObject* raw = owned.get();
  ++hierarchyVersion;
  if (_parent) {
    raw->parent_ = _parent;
    _parent->children_.push_back(std::move(owned));
  } else {
    Scene& scene = Engine::Current().activeScene();
    // Only a root carries scene_; a child leaves it null and scene() finds it by walking up. Code
    // that moves objects has to keep this so.
    raw->scene_ = &scene;
    scene.roots_.push_back(std::move(owned));
  }
  return raw;
}

bool GameObject::activeInHierarchy() const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (!o->activeSelf_) return false;
  return true;
}

void GameObject::SetActive(bool _value) {
  if (activeSelf_ == _value) return;
  const bool parentActive = !parent_ || parent_->activeInHierarchy();
  activeSelf_ = _value;
  ++hierarchyVersion;
  // Under an inactive parent only the flag changes. The hooks run later, when the parent's
  // Activate reaches this child and finds activeSelf_ set.
  if (!parentActive) return;
  if (_value)
    Activate();
  else
    Deactivate();
}

void GameObject::Activate() {
  if (!activeInHierarchy() || pendingDestroy_) return;
  // Hooks may attach components, which can reallocate components_, so the loop walks a copy. A
  // component added meanwhile gets its own Awake and OnEnable in AttachComponent.
  std::vector<Component*> snapshot;
  for (auto& c : components_) snapshot.push_back(c.get());
  for (Component* c : snapshot) {
    if (!activeInHierarchy()) return;  // a hook switched us off again
    if (c->destroyed_ || c->pendingDestroy_) continue;
    // Awake runs for a disabled component too; only OnEnable depends on enabled_.
    c->RunAwake();
    if (c->enabled_ && activeInHierarchy()) c->RunEnable();
  }
  for (GameObject* child : children())
    if (child->activeSelf_ && activeInHierarchy()) child->Activate();
}

void GameObject::Deactivate() {
  std::vector<Component*> snapshot;
  for (auto& c : components_) snapshot.push_back(c.get());
  for (Component* c : snapshot) c->RunDisable();
  for (GameObject* child : children())
    if (child->activeSelf_) child->Deactivate();
}

std::vector<GameObject*> GameObject::children() const {
  std::vector<GameObject*> out;
  out.reserve(children_.size());
  for (const auto& c : children_) out.push_back(c.get());
  return out;
}

Scene* GameObject::scene() const {
  const GameObject* root = this;
  while (root->parent_) root = root->parent_;
  return root->scene_;
}

std::unique_ptr<GameObject> GameObject::Detach() {
  std::unique_ptr<GameObject> self;
  auto take = [&](std::vector<std::unique_ptr<GameObject>>& _list) {
    auto it = std::find_if(_list.begin(), _list.end(), [&](auto& _p) { return _p.get() == this; });
    if (it != _list.end()) {
      self = std::move(*it);
      _list.erase(it);
    }
  };
  if (parent_)
    take(parent_->children_);
  else if (scene_)
    take(scene_->roots_);
  parent_ = nullptr;
  scene_ = nullptr;
  ++hierarchyVersion;
  return self;
}

void GameObject::SetParent(GameObject* _newParent, bool _worldPositionStays) {
  // Setting the same parent again does nothing, so the sibling position stays as it is.
  if (_newParent == parent_) return;
  for (GameObject* o = _newParent; o; o = o->parent_)
    if (o == this) return;  // would make a cycle
  // Position, activity and scene are read before Detach, which clears parent_ and scene_ and so
  // would lose all three.
  const Vector2 worldPivot = rect_.WorldOrigin();
  const bool wasActive = activeInHierarchy();
  Scene* homeScene = scene();
  std::unique_ptr<GameObject> self = Detach();
  if (!self) return;
  if (_newParent) {
    parent_ = _newParent;
    _newParent->children_.push_back(std::move(self));
  } else {
    Scene* target = homeScene ? homeScene : &Engine::Current().activeScene();
    scene_ = target;
    target->roots_.push_back(std::move(self));
  }
  if (_worldPositionStays) {
    const Vector2 parentOrigin = parent_ ? parent_->rect_.LocalToWorld({0, 0}) : Vector2{};
    const Vector2 parentScale = parent_ ? parent_->rect_.WorldScale() : Vector2{1, 1};
    // Undoes the parent's offset and scale: world 30 under a parent at 10 with scale 2 gives (30 -
    // 10) / 2 = 10. A zero scale has no inverse, so that axis becomes 0.
    const Vector2 local{parentScale.x != 0 ? (worldPivot.x - parentOrigin.x) / parentScale.x : 0,
                        parentScale.y != 0 ? (worldPivot.y - parentOrigin.y) / parentScale.y : 0};
    rect_.SetLocalPosition(local);
  }
  NotifyTransformChanged();
  // Hooks run only when the effective state differs, so a move between two active parents triggers
  // none.
  const bool nowActive = activeInHierarchy();
  if (wasActive && !nowActive) Deactivate();
  if (!wasActive && nowActive) Activate();
}

int GameObject::GetSiblingIndex() const {
  // A detached object has neither list and falls back to its own children, where it cannot be
  // found, so the result is 0.
  const auto& list = parent_ ? parent_->children_ : (scene_ ? scene_->roots_ : children_);
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return static_cast<int>(i);
  return 0;
}

void GameObject::SetSiblingIndex(int _index) {
  auto* list = parent_ ? &parent_->children_ : (scene_ ? &scene_->roots_ : nullptr);
  if (!list) return;
  const int current = GetSiblingIndex();
  _index = std::clamp(_index, 0, static_cast<int>(list->size()) - 1);
  if (_index == current) return;
  auto owned = std::move((*list)[current]);
  // Removing before inserting makes _index the final position: A moved to 2 in [A, B, C] leaves
  // [B, C], then gives [B, C, A]. An index of 9 would have been clamped to 2.
  list->erase(list->begin() + current);
  list->insert(list->begin() + _index, std::move(owned));
  ++hierarchyVersion;
  NotifyTransformChanged();
}

void GameObject::SetAsLastSibling() {
  const auto* list = parent_ ? &parent_->children_ : (scene_ ? &scene_->roots_ : nullptr);
  if (list) SetSiblingIndex(static_cast<int>(list->size()) - 1);
}

GameObject* GameObject::FindChild(std::string_view _path) const {
  // An empty path returns this object. Each step takes the first live child of that name and never
  // goes back to try a later namesake; inactive children count as well.
  const GameObject* node = this;
  while (!_path.empty()) {
    const size_t slash = _path.find('/');
    const std::string_view part = _path.substr(0, slash);
    const GameObject* next = nullptr;
    for (const auto& child : node->children_)
      if (child->name_ == part && !child->pendingDestroy_) {
        next = child.get();
        break;
      }
    if (!next) return nullptr;
    node = next;
    _path = slash == std::string_view::npos ? std::string_view{} : _path.substr(slash + 1);
  }
  return const_cast<GameObject*>(node);
}

std::string GameObject::Path() const {
  // The root's own name is included, whereas FindChild starts below the object it is called on.
  return parent_ ? parent_->Path() + "/" + name_ : name_;
}

bool GameObject::IsChildOf(const GameObject* _ancestor) const {
  for (const GameObject* o = parent_; o; o = o->parent_)
    if (o == _ancestor) return true;
  return false;
}

void GameObject::AttachComponent(std::unique_ptr<Component> _component) {
  Component* raw = _component.get();
  raw->gameObject_ = this;
  components_.push_back(std::move(_component));
  ++componentsVersion;
  // On an inactive object nothing runs yet; Awake waits for Activate.
  if (activeInHierarchy() && !pendingDestroy_) {
    raw->RunAwake();
    if (raw->enabled_ && activeInHierarchy() && !raw->destroyed_) raw->RunEnable();
  }
}

bool GameObject::IsPendingDestroy(const Component* _c) {
  return _c->pendingDestroy_ || _c->destroyed_;
}

void GameObject::Destroy(GameObject* _object) {
  if (!_object || _object->pendingDestroy_) return;
  // The mark keeps a second call from queueing the object twice, and hides it from FindChild while
  // it is still in the tree.
  _object->pendingDestroy_ = true;
  Engine::Current().QueueDestroy(_object);
}

void GameObject::Destroy(Component* _component) {
  if (!_component || _component->pendingDestroy_ || _component->destroyed_) return;
  _component->pendingDestroy_ = true;
  ++componentsVersion;
  Engine::Current().QueueDestroy(_component);
}

void GameObject::DestroyImmediate(GameObject* _object) {
  if (!_object) return;
  _object->pendingDestroy_ = true;
  // Hooks run while the object is still attached, so they can reach its parent and scene. Detach
  // then hands over ownership, and the memory goes last.
  _object->Teardown();
  std::unique_ptr<GameObject> owned = _object->Detach();
  _object->MarkSubtreeDestroyed();
  owned.reset();
}

void GameObject::Teardown() {
  // Disables the whole subtree before the first OnDestroy. The children repeat this call, but
  // RunDisable ignores components already disabled. Children are destroyed before this object's
  // own components.
  if (activeInHierarchy()) Deactivate();
  for (GameObject* child : children()) child->Teardown();
  std::vector<Component*> snapshot;
  for (auto& c : components_) snapshot.push_back(c.get());
  for (Component* c : snapshot) c->RunDestroy();
}

void GameObject::MarkSubtreeDestroyed() {
  MarkDestroyed();
  for (auto& c : components_) c->MarkDestroyed();
  for (auto& child : children_) child->MarkSubtreeDestroyed();
}

void GameObject::DontDestroyOnLoad(GameObject* _object) {
  if (!_object) return;
  // Scenes own whole trees, so passing a child moves its root and everything below it.
  GameObject* root = _object;
  while (root->parent_) root = root->parent_;
  Scene& kept = Engine::Current().keptScene();
  if (root->scene_ == &kept) return;
  std::unique_ptr<GameObject> owned = root->Detach();
  if (!owned) return;
  root->scene_ = &kept;
  kept.roots_.push_back(std::move(owned));
}

void GameObject::NotifyTransformChanged() {
  ++hierarchyVersion;
}

// ---- Component ----

Component::~Component() {
  ++componentsVersion;
  // A component can also be freed when no engine is current; otherwise its routines and update
  // request must not outlast it.
  if (Engine::HasCurrent()) {
    Engine::Current().StopRoutines(this);
    Engine::Current().SetWantsUpdate(this, false);
  }
}

RectTransform& Component::transform() const {
  return gameObject_->rect();
}

std::string Component::GetName() const {
  return gameObject_ ? gameObject_->name() : std::string();
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && gameObject_ && gameObject_->activeInHierarchy();
}

void Component::SetEnabled(bool _value) {
  if (enabled_ == _value) return;
  enabled_ = _value;
  ++hierarchyVersion;
  if (!gameObject_ || !gameObject_->activeInHierarchy() || destroyed_) return;
  if (_value) {
    RunAwake();
    RunEnable();
  } else {
    RunDisable();
  }
}

void Component::RunAwake() {
  if (awoken_ || destroyed_) return;
  // Set before the hook, so a call that comes back here from inside Awake does not run it again.
  awoken_ = true;
  Awake();
}

void Component::RunEnable() {
  if (enabledState_ || destroyed_ || pendingDestroy_) return;
  enabledState_ = true;
  OnEnable();
  // Start is queued rather than called. If the component is off when its turn comes, RunStart
  // leaves started_ false and the next enable queues it again.
  if (!started_ && Engine::HasCurrent()) Engine::Current().QueueStart(this);
}

void Component::RunDisable() {
  if (!enabledState_) return;
  // enabledState_ says OnEnable has run without its OnDisable, which keeps the two paired.
  // Routines stop after the hook, so those begun in OnDisable go too, and none resume on
  // re-enabling.
  enabledState_ = false;
  OnDisable();
  if (Engine::HasCurrent()) Engine::Current().StopRoutines(this);
}

void Component::RunStart() {
  if (started_ || destroyed_ || !isActiveAndEnabled()) return;
  started_ = true;
  Start();
}

void Component::RunDestroy() {
  if (destroyed_) return;
  // Must come before destroyed_ is set, so OnDisable precedes OnDestroy. A component that never
  // woke gets no OnDestroy.
  RunDisable();
  destroyed_ = true;
  if (awoken_) OnDestroy();
  if (Engine::HasCurrent()) {
    Engine::Current().StopRoutines(this);
    Engine::Current().SetWantsUpdate(this, false);
  }
}

void Component::WakeUpdateIn(double _seconds) {
  // At time 12, a delay of 0.5 gives 12.5, and a negative delay gives 12.
  updateWakeAt_ = Time::time() + std::max(0.0, _seconds);
}

void Component::SetWantsUpdate(bool _value) {
  if (wantsUpdate_ == _value) return;
  wantsUpdate_ = _value;
  if (Engine::HasCurrent()) Engine::Current().SetWantsUpdate(this, _value);
}

RoutineHandle Component::StartCoroutine(Routine _routine, std::string _name) {
  // A routine started while disabled would escape the stop in RunDisable, which returns early in
  // that state. The caller gets an empty handle instead.
  if (!isActiveAndEnabled()) {
    Debug::LogWarning("Routine '" + _name + "' could not start: " + ToString() +
                      " is inactive or disabled.");
    return {};
  }
  return Engine::Current().StartRoutine(this, std::move(_routine), std::move(_name));
}

void Component::StopCoroutine(const RoutineHandle& _handle) {
  if (_handle.valid()) Engine::Current().StopRoutine(_handle.id);
}

void Component::StopCoroutine(std::string_view _name) {
  Engine::Current().StopRoutines(this, _name);
}

void Component::StopAllCoroutines() {
  Engine::Current().StopRoutines(this);
}

bool Component::IsCoroutineRunning(std::string_view _name) const {
  return Engine::Current().IsRoutineRunning(this, _name);
}

}  // namespace engine
