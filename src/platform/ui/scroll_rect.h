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

  void SetContent(GameObject* _content) { content_ = _content; }
  void SetViewport(GameObject* _viewport) { viewport_ = _viewport; }
  GameObject* content() const { return content_.get(); }
  bool vertical() const { return vertical_; }
  bool horizontal() const { return horizontal_; }
  void SetVertical(bool _value) { vertical_ = _value; }
  void SetHorizontal(bool _value) { horizontal_ = _value; }
  // Canvas units per wheel line.
  void SetScrollSensitivity(float _units) { sensitivity_ = _units; }

  // 0 = top (left), 1 = bottom (right); 0 when the content fits.
  Vector2 normalizedPosition() const;
  void SetNormalizedPosition(Vector2 _position);
  float verticalNormalizedPosition() const { return normalizedPosition().y; }
  void SetVerticalNormalizedPosition(float _value);

  bool WantsDrag() const override { return true; }
  bool WantsScroll() const override { return true; }
  void OnBeginDrag(PointerEventData&) override;
  void OnDrag(PointerEventData& _data) override;
  void OnScroll(PointerEventData& _data) override;

 private:
  Vector2 Overflow() const;  // how far the content can move on each axis
  void MoveTo(Vector2 _offset);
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
