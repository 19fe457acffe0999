#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/rect_transform.h"

namespace engine {

class Component;
class Scene;

// A node of the scene: a name, an own active flag, a parent and ordered children, components and a
// rectangle transform. Objects are owned by their parent, or by their scene when they are roots.
class GameObject final : public Object {
 public:
  // Creates an object under parent, or as a root of the active scene when parent is null.
  static GameObject* Create(std::string _name = "GameObject", GameObject* _parent = nullptr);
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string _name) { name_ = std::move(_name); }
  std::string GetName() const override { return name_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool _value);

  GameObject* parent() const { return parent_; }
  // Moves the object under another parent (null: a root of its scene). With worldPositionStays the
  // object keeps its place on the canvas; without, it keeps its local placement.
  void SetParent(GameObject* _newParent, bool _worldPositionStays = false);
  size_t childCount() const { return children_.size(); }
  GameObject* GetChild(size_t _index) const { return children_.at(_index).get(); }
  std::vector<GameObject*> children() const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int _index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  // A descendant by relative path "a/b/c", inactive ones included; null when missing.
  GameObject* FindChild(std::string_view _path) const;
  // The path from the scene root, "Canvas/MainMenu/Button".
  std::string Path() const;
  bool IsChildOf(const GameObject* _ancestor) const;

  RectTransform& rect() { return rect_; }
  const RectTransform& rect() const { return rect_; }

  Scene* scene() const;

  template <class T, class... Args>
  T* AddComponent(Args&&... _args) {
    auto owned = std::make_unique<T>(std::forward<Args>(_args)...);
    T* raw = owned.get();
    AttachComponent(std::move(owned));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !IsPendingDestroy(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !IsPendingDestroy(c.get())) out.push_back(t);
    return out;
  }
  template <class T>
  T* GetComponentInChildren(bool _includeInactive = false) const {
    if (!_includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* own = GetComponent<T>()) return own;
    for (const auto& child : children_)
      if (auto* found = child->GetComponentInChildren<T>(_includeInactive)) return found;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool _includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, _includeInactive);
    return out;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
      if (auto* found = o->GetComponent<T>()) return found;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Removal happens at the end of the current frame (OnDisable, then OnDestroy, then the memory).
  static void Destroy(GameObject* _object);
  static void Destroy(Component* _component);
  // Removal now; only for objects that no hook of theirs is running in.
  static void DestroyImmediate(GameObject* _object);
  bool isPendingDestroy() const { return pendingDestroy_; }

  // Kept alive when the active scene is replaced.
  static void DontDestroyOnLoad(GameObject* _object);

  // Called by RectTransform; tells listeners (layout, drawing) that placement changed.
  void NotifyTransformChanged();
  // Bumped whenever this object's subtree changes shape or activity; the UI watches it to redraw.
  static unsigned HierarchyVersion();
  // Bumped whenever a component is added or marked for removal and whenever an object or a
  // component is freed: what someone found among an object's components stays true until then.
  static unsigned ComponentsVersion();

 private:
  friend class Scene;
  friend class Engine;
  friend class Component;
  explicit GameObject(std::string _name);

  void AttachComponent(std::unique_ptr<Component> _component);
  static bool IsPendingDestroy(const Component* _c);
  template <class T>
  void CollectInChildren(std::vector<T*>& _out, bool _includeInactive) const {
    if (!_includeInactive && !activeInHierarchy()) return;
    for (auto* t : GetComponents<T>()) _out.push_back(t);
    for (const auto& child : children_) child->CollectInChildren<T>(_out, _includeInactive);
  }
  void Activate();    // hooks for a subtree that became active in the hierarchy
  void Deactivate();  // hooks for a subtree that became inactive
  std::unique_ptr<GameObject> Detach();
  void Teardown();  // OnDisable + OnDestroy for the subtree, children first
  void MarkSubtreeDestroyed();

  std::string name_;
  bool activeSelf_ = true;
  bool pendingDestroy_ = false;
  GameObject* parent_ = nullptr;
  Scene* scene_ = nullptr;  // for roots; children ask their root
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  RectTransform rect_{this};
};

}  // namespace engine
