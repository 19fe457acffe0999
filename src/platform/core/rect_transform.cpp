/*
 * Computes where an object lies from its anchors, pivot, offset, size and scale together with its
 * parent's geometry. Setters store the inputs and call Changed, which bumps the local version and
 * notifies the owner. Getters go through Geometry, which reruns Derive when the hierarchy version
 * has moved and otherwise returns the kept result.
 */
#include "platform/core/rect_transform.h"

#include "platform/core/game_object.h"

namespace engine {

void RectTransform::Changed() {
  ++version_;
  if (owner_) owner_->NotifyTransformChanged();
}

void RectTransform::SetAnchorMin(Vector2 _v) {
  anchorMin_ = _v;
  Changed();
}
void RectTransform::SetAnchorMax(Vector2 _v) {
  anchorMax_ = _v;
  Changed();
}
void RectTransform::SetAnchors(Vector2 _min, Vector2 _max) {
  anchorMin_ = _min;
  anchorMax_ = _max;
  Changed();
}
void RectTransform::SetPivot(Vector2 _v) {
  pivot_ = _v;
  Changed();
}
void RectTransform::SetAnchoredPosition(Vector2 _v) {
  // An unchanged value returns early, so writing the same position every frame does not trigger
  // new layout.
  if (anchoredPosition_ == _v) return;
  anchoredPosition_ = _v;
  Changed();
}
void RectTransform::SetSizeDelta(Vector2 _v) {
  if (sizeDelta_ == _v) return;
  sizeDelta_ = _v;
  Changed();
}
void RectTransform::SetLocalScale(Vector3 _v) {
  if (localScale_ == _v) return;
  localScale_ = _v;
  Changed();
}

void RectTransform::Place(Vector2 _anchor, Vector2 _pivot, Vector2 _position, Vector2 _size) {
  anchorMin_ = anchorMax_ = _anchor;
  pivot_ = _pivot;
  anchoredPosition_ = _position;
  sizeDelta_ = _size;
  Changed();
}

void RectTransform::Stretch(float _left, float _top, float _right, float _bottom) {
  anchorMin_ = {0, 0};
  anchorMax_ = {1, 1};
  pivot_ = {0.5f, 0.5f};
  // With a parent 200 wide, left 10 and right 30, the size delta is -40 and the width 160. The
  // offset of -10 puts the pivot at 90 from the left, so the left edge lands at 10.
  sizeDelta_ = {-(_left + _right), -(_top + _bottom)};
  anchoredPosition_ = {(_left - _right) / 2, (_top - _bottom) / 2};
  Changed();
}

void RectTransform::SetSizeWithCurrentAnchors(Vector2 _size) {
  const Rect parent = ParentRect();
  const Vector2 anchorSize = (anchorMax_ - anchorMin_).Scale(parent.size());
  // Derive adds the anchor span back. For full-width anchors in a parent 200 wide, a size of 150
  // stores -50, which holds only until the parent is resized.
  sizeDelta_ = _size - anchorSize;
  Changed();
}

Rect RectTransform::ParentRect() const {
  if (owner_ && owner_->parent()) return owner_->parent()->rect().rect();
  // A root has no parent rectangle, so its anchors contribute nothing and its size is the size
  // delta alone.
  return {};
}

RectTransform::Derived RectTransform::Derive() const {
  const RectTransform* parent = owner_ && owner_->parent() ? &owner_->parent()->rect() : nullptr;
  // Recurses up to the root, but each parent keeps its own result, so siblings share that work.
  const Derived* above = parent ? &parent->Geometry() : nullptr;
  const Rect parentRect = above ? above->rect : Rect{};
  Derived d;
  const Vector2 size = (anchorMax_ - anchorMin_).Scale(parentRect.size()) + sizeDelta_;
  // The pivot is the local origin: a width of 100 with pivot 0.5 runs from -50 to 50.
  d.rect = {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
  const Vector2 parentMin{parentRect.x, parentRect.y};
  const Vector2 aMin = parentMin + anchorMin_.Scale(parentRect.size());
  const Vector2 aMax = parentMin + anchorMax_.Scale(parentRect.size());
  // The anchored position is measured from this point, which lies between the anchors at the
  // pivot's fraction.
  const Vector2 reference = aMin + (aMax - aMin).Scale(pivot_);
  d.localPosition = reference + anchoredPosition_;
  const Vector2 own{localScale_.x, localScale_.y};
  d.worldScale = above ? above->worldScale.Scale(own) : own;
  // Only the scales above apply to the position; this object's own scale acts on its content and
  // children.
  d.worldOrigin =
      above ? above->worldOrigin + d.localPosition.Scale(above->worldScale) : d.localPosition;
  return d;
}

const RectTransform::Derived& RectTransform::Geometry() const {
  // Without an owner no change is announced, so nothing can be kept.
  const unsigned now = GameObject::HierarchyVersion();
  // Inputs must therefore change through Changed, or a stale result would be returned.
  if (!owner_ || !hasDerived_ || derivedAt_ != now) {
    derived_ = Derive();
    derivedAt_ = now;
    hasDerived_ = owner_ != nullptr;
  }
  return derived_;
}

Rect RectTransform::rect() const {
  return Geometry().rect;
}

Vector2 RectTransform::localPosition() const {
  return Geometry().localPosition;
}

void RectTransform::SetLocalPosition(Vector2 _p) {
  // The local position is a fixed reference plus the offset, so adding the difference is enough:
  // offset 10, position 60 and target 75 give offset 25.
  SetAnchoredPosition(anchoredPosition_ + (_p - localPosition()));
}

Vector2 RectTransform::WorldOrigin() const {
  return Geometry().worldOrigin;
}

Vector2 RectTransform::WorldScale() const {
  return Geometry().worldScale;
}

Vector2 RectTransform::WorldToLocal(Vector2 _world) const {
  const Vector2 origin = WorldOrigin();
  const Vector2 scale = WorldScale();
  // A zero scale flattens the axis and cannot be inverted, so the result there is 0.
  return {scale.x != 0 ? (_world.x - origin.x) / scale.x : 0,
          scale.y != 0 ? (_world.y - origin.y) / scale.y : 0};
}

std::array<Vector2, 4> RectTransform::GetWorldCorners() const {
  const Rect r = rect();
  return {LocalToWorld({r.xMin(), r.yMin()}), LocalToWorld({r.xMax(), r.yMin()}),
          LocalToWorld({r.xMax(), r.yMax()}), LocalToWorld({r.xMin(), r.yMax()})};
}

Rect RectTransform::WorldRect() const {
  const auto c = GetWorldCorners();
  // A negative scale swaps opposite corners; ordering them keeps width and height from going
  // negative, which Contains depends on.
  const float x0 = std::min(c[0].x, c[2].x), x1 = std::max(c[0].x, c[2].x);
  const float y0 = std::min(c[0].y, c[2].y), y1 = std::max(c[0].y, c[2].y);
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace engine
