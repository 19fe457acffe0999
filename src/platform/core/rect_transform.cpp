#include "platform/core/rect_transform.h"

#include "platform/core/game_object.h"

namespace engine {

void RectTransform::Changed() {
  ++version_;
  if (owner_) owner_->NotifyTransformChanged();
}

void RectTransform::SetAnchorMin(Vector2 v) {
  anchorMin_ = v;
  Changed();
}
void RectTransform::SetAnchorMax(Vector2 v) {
  anchorMax_ = v;
  Changed();
}
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
  anchorMin_ = min;
  anchorMax_ = max;
  Changed();
}
void RectTransform::SetPivot(Vector2 v) {
  pivot_ = v;
  Changed();
}
void RectTransform::SetAnchoredPosition(Vector2 v) {
  if (anchoredPosition_ == v) return;
  anchoredPosition_ = v;
  Changed();
}
void RectTransform::SetSizeDelta(Vector2 v) {
  if (sizeDelta_ == v) return;
  sizeDelta_ = v;
  Changed();
}
void RectTransform::SetLocalScale(Vector3 v) {
  if (localScale_ == v) return;
  localScale_ = v;
  Changed();
}

void RectTransform::Place(Vector2 anchor, Vector2 pivot, Vector2 position, Vector2 size) {
  anchorMin_ = anchorMax_ = anchor;
  pivot_ = pivot;
  anchoredPosition_ = position;
  sizeDelta_ = size;
  Changed();
}

void RectTransform::Stretch(float left, float top, float right, float bottom) {
  anchorMin_ = {0, 0};
  anchorMax_ = {1, 1};
  pivot_ = {0.5f, 0.5f};
  sizeDelta_ = {-(left + right), -(top + bottom)};
  anchoredPosition_ = {(left - right) / 2, (top - bottom) / 2};
  Changed();
}

void RectTransform::SetSizeWithCurrentAnchors(Vector2 size) {
  const Rect parent = ParentRect();
  const Vector2 anchorSize = (anchorMax_ - anchorMin_).Scale(parent.size());
  sizeDelta_ = size - anchorSize;
  Changed();
}

Rect RectTransform::ParentRect() const {
  if (owner_ && owner_->parent()) return owner_->parent()->rect().rect();
  return {};
}

Rect RectTransform::rect() const {
  const Rect parent = ParentRect();
  const Vector2 size = (anchorMax_ - anchorMin_).Scale(parent.size()) + sizeDelta_;
  return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Vector2 RectTransform::localPosition() const {
  const Rect parent = ParentRect();
  const Vector2 parentMin{parent.x, parent.y};
  const Vector2 aMin = parentMin + anchorMin_.Scale(parent.size());
  const Vector2 aMax = parentMin + anchorMax_.Scale(parent.size());
  const Vector2 reference = aMin + (aMax - aMin).Scale(pivot_);
  return reference + anchoredPosition_;
}

void RectTransform::SetLocalPosition(Vector2 p) {
  SetAnchoredPosition(anchoredPosition_ + (p - localPosition()));
}

Vector2 RectTransform::WorldOrigin() const {
  const Vector2 local = localPosition();
  if (owner_ && owner_->parent()) return owner_->parent()->rect().LocalToWorld(local);
  return local;
}

Vector2 RectTransform::WorldScale() const {
  const Vector2 own{localScale_.x, localScale_.y};
  if (owner_ && owner_->parent()) return owner_->parent()->rect().WorldScale().Scale(own);
  return own;
}

Vector2 RectTransform::WorldToLocal(Vector2 world) const {
  const Vector2 origin = WorldOrigin();
  const Vector2 scale = WorldScale();
  return {scale.x != 0 ? (world.x - origin.x) / scale.x : 0,
          scale.y != 0 ? (world.y - origin.y) / scale.y : 0};
}

std::array<Vector2, 4> RectTransform::GetWorldCorners() const {
  const Rect r = rect();
  return {LocalToWorld({r.xMin(), r.yMin()}), LocalToWorld({r.xMax(), r.yMin()}),
          LocalToWorld({r.xMax(), r.yMax()}), LocalToWorld({r.xMin(), r.yMax()})};
}

Rect RectTransform::WorldRect() const {
  const auto c = GetWorldCorners();
  const float x0 = std::min(c[0].x, c[2].x), x1 = std::max(c[0].x, c[2].x);
  const float y0 = std::min(c[0].y, c[2].y), y1 = std::max(c[0].y, c[2].y);
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace engine
