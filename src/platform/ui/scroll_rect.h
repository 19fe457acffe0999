#pragma once

#include "platform/core/component.h"
#include "platform/ui/event.h"
#include "platform/ui/handlers.h"

namespace engine::ui {

// Moves a content object inside a viewport with the mouse wheel or a drag, kept within the
// content's bounds. Put a RectMask on the viewport to clip the rows.
class ScrollRect : public Component, public PointerHandler {
 public:
  Event<Vector2> onValueChanged;  // the normalized position after each move

  void SetContent(GameObject* content) { content_ = content; }
  void SetViewport(GameObject* viewport) { viewport_ = viewport; }
  GameObject* content() const { return content_.get(); }
  bool vertical() const { return vertical_; }
  bool horizontal() const { return horizontal_; }
  void SetVertical(bool value) { vertical_ = value; }
  void SetHorizontal(bool value) { horizontal_ = value; }
  // Canvas units per wheel line.
  void SetScrollSensitivity(float units) { sensitivity_ = units; }

  // 0 = top (left), 1 = bottom (right); 0 when the content fits.
  Vector2 normalizedPosition() const;
  void SetNormalizedPosition(Vector2 position);
  float verticalNormalizedPosition() const { return normalizedPosition().y; }
  void SetVerticalNormalizedPosition(float value);

  bool WantsDrag() const override { return true; }
  bool WantsScroll() const override { return true; }
  void OnBeginDrag(PointerEventData&) override;
  void OnDrag(PointerEventData& data) override;
  void OnScroll(PointerEventData& data) override;

 private:
  Vector2 Overflow() const;  // how far the content can move on each axis
  void MoveTo(Vector2 offset);
  Vector2 Offset() const;

  Ref<GameObject> content_;
  Ref<GameObject> viewport_;
  bool vertical_ = true;
  bool horizontal_ = false;
  float sensitivity_ = 60;
  Vector2 dragStartOffset_;
  Vector2 dragStartPointer_;
};

}  // namespace engine::ui
