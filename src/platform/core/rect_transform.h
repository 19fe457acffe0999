#pragma once

#include <array>

#include "platform/core/math.h"

namespace engine {

class GameObject;

// Placement of an object inside its parent's rectangle, with anchors, pivot, anchored position and
// size delta. Coordinates grow right and down; anchor (0,0) is the parent's top-left corner.
class RectTransform {
 public:
  explicit RectTransform(GameObject* _owner) : owner_(_owner) {}

  Vector2 anchorMin() const { return anchorMin_; }
  Vector2 anchorMax() const { return anchorMax_; }
  Vector2 pivot() const { return pivot_; }
  Vector2 anchoredPosition() const { return anchoredPosition_; }
  Vector2 sizeDelta() const { return sizeDelta_; }
  Vector3 localScale() const { return localScale_; }

  void SetAnchorMin(Vector2 _v);
  void SetAnchorMax(Vector2 _v);
  void SetAnchors(Vector2 _min, Vector2 _max);
  void SetPivot(Vector2 _v);
  void SetAnchoredPosition(Vector2 _v);
  void SetSizeDelta(Vector2 _v);
  void SetLocalScale(Vector3 _v);

  // Convenience: fixed size at a point of the parent (anchors together).
  void Place(Vector2 _anchor, Vector2 _pivot, Vector2 _position, Vector2 _size);
  // Stretch over the parent with margins (left, top, right, bottom).
  void Stretch(float _left = 0, float _top = 0, float _right = 0, float _bottom = 0);
  // Sets the size along an axis without moving the anchors (like sizing a fixed-anchor rect).
  void SetSizeWithCurrentAnchors(Vector2 _size);

  // The rectangle in local space, relative to the pivot.
  Rect rect() const;
  // Pivot position in the parent's local space.
  Vector2 localPosition() const;
  void SetLocalPosition(Vector2 _p);

  // Transform from local to canvas (world) space: world = origin + scale * local.
  Vector2 WorldOrigin() const;
  Vector2 WorldScale() const;
  Vector2 LocalToWorld(Vector2 _local) const { return WorldOrigin() + _local.Scale(WorldScale()); }
  Vector2 WorldToLocal(Vector2 _world) const;
  // Corners in canvas space: top-left, top-right, bottom-right, bottom-left.
  std::array<Vector2, 4> GetWorldCorners() const;
  // The axis-aligned rectangle in canvas space.
  Rect WorldRect() const;
  bool ContainsWorldPoint(Vector2 _p) const { return WorldRect().Contains(_p); }

  // Bumped on every change of this transform; the UI compares it to know when to lay out again.
  unsigned version() const { return version_; }

 private:
  // What the getters derive from this transform and its parents. Kept until anything in the
  // hierarchy or any transform changes (GameObject::HierarchyVersion moves): a frame asks for the
  // world rectangles of every object, and each one otherwise walks all its parents again.
  struct Derived {
    Rect rect;
    Vector2 localPosition;
    Vector2 worldOrigin;
    Vector2 worldScale;
  };

  void Changed();
  Rect ParentRect() const;
  Derived Derive() const;
  const Derived& Geometry() const;

  GameObject* owner_;
  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 anchoredPosition_{};
  Vector2 sizeDelta_{100, 100};
  Vector3 localScale_{1, 1, 1};
  unsigned version_ = 0;
  mutable Derived derived_;
  mutable unsigned derivedAt_ = 0;
  mutable bool hasDerived_ = false;
};

}  // namespace engine
