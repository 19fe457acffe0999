/*
 * Scrolls a content object inside a viewport by dragging, by the wheel or from code. All of these
 * work out a wanted offset and pass it to MoveTo, which limits it, moves the content and raises
 * onValueChanged. The offset is not stored but read from where the rectangles stand, so a move
 * made elsewhere is taken into account.
 */
#include "platform/ui/scroll_rect.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/ui/graphic.h"

namespace engine::ui {

// The content is placed with its top-left corner at the viewport's top-left corner plus the
// offset (offset <= 0 scrolls the content up/left).
Vector2 ScrollRect::Overflow() const {
  GameObject* content = content_.get();
  if (!content) return {0, 0};
  GameObject* viewport = viewport_ ? viewport_.get() : gameObject();
  const Rect v = viewport->rect().WorldRect();
  const Rect c = content->rect().WorldRect();
  // Content smaller than the viewport gives 0 rather than a negative room, which leaves MoveTo a
  // single allowed offset of 0.
  return {std::max(0.0f, c.width - v.width), std::max(0.0f, c.height - v.height)};
}

Vector2 ScrollRect::Offset() const {
  GameObject* content = content_.get();
  if (!content) return {0, 0};
  GameObject* viewport = viewport_ ? viewport_.get() : gameObject();
  const Rect v = viewport->rect().WorldRect();
  const Rect c = content->rect().WorldRect();
  const Vector2 scale = content->rect().WorldScale();
  return {(c.x - v.x) / (scale.x ? scale.x : 1), (c.y - v.y) / (scale.y ? scale.y : 1)};
}

void ScrollRect::MoveTo(Vector2 _offset) {
  GameObject* content = content_.get();
  if (!content) return;
  const Vector2 over = Overflow();
  const Vector2 now = Offset();
  // An axis that is switched off keeps its current offset.
  Vector2 target = now;
  if (horizontal_) target.x = std::clamp(_offset.x, -over.x, 0.0f);
  if (vertical_) target.y = std::clamp(_offset.y, -over.y, 0.0f);
  if (target == now) return;
  // Moving by the difference works whatever the content's anchors and pivot are. It comes before
  // the event, so listeners read the new position.
  content->rect().SetAnchoredPosition(content->rect().anchoredPosition() + (target - now));
  onValueChanged.Invoke(normalizedPosition());
  Graphic::SetDirty();
}

Vector2 ScrollRect::normalizedPosition() const {
  const Vector2 over = Overflow();
  const Vector2 off = Offset();
  // 0 is the top or left end and 1 the far end: at scale 1, content of 500 in a viewport of 300
  // has 200 to scroll, and an offset of -100 gives 0.5. An axis with nothing to scroll reports 0.
  return {over.x > 0 ? std::clamp(-off.x / over.x, 0.0f, 1.0f) : 0,
          over.y > 0 ? std::clamp(-off.y / over.y, 0.0f, 1.0f) : 0};
}

void ScrollRect::SetNormalizedPosition(Vector2 _p) {
  const Vector2 over = Overflow();
  MoveTo({-std::clamp(_p.x, 0.0f, 1.0f) * over.x, -std::clamp(_p.y, 0.0f, 1.0f) * over.y});
}

void ScrollRect::SetVerticalNormalizedPosition(float _value) {
  SetNormalizedPosition({normalizedPosition().x, _value});
}

void ScrollRect::OnBeginDrag(PointerEventData& _data) {
  dragStartOffset_ = Offset();
  // The press position, not the current one, so movement made before the drag began counts too.
  dragStartPointer_ = _data.pressPosition;
}

void ScrollRect::OnDrag(PointerEventData& _data) {
  // Measured from the start of the drag rather than step by step, so after overshooting an end the
  // content waits until the pointer comes back to it.
  MoveTo(dragStartOffset_ + (_data.position - dragStartPointer_));
}

void ScrollRect::OnScroll(PointerEventData& _data) {
  // Wheel up (positive y) shows what is above.
  const Vector2 now = Offset();
  Vector2 delta{-_data.scrollDelta.x * sensitivity_, _data.scrollDelta.y * sensitivity_};
  // In a list that scrolls only vertically, a purely sideways wheel scrolls it up and down
  // instead.
  if (!horizontal_ && vertical_ && delta.y == 0) delta.y = -delta.x;
  MoveTo(now + delta);
}

}  // namespace engine::ui
