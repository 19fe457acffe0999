#pragma once

#include "platform/core/component.h"
#include "platform/ui/event.h"
#include "platform/ui/selectable.h"

namespace engine::ui {

// A value between a minimum and a maximum, set by dragging or tapping along it, or with the arrow
// keys. The value is always clamped to the range and, with whole numbers, rounded. The fill and
// handle objects (optional) are stretched and moved to show the value, left to right.
class Slider : public Selectable {
 public:
  Event<float> onValueChanged;

  float value() const { return value_; }
  void SetValue(float value);
  void SetValueWithoutNotify(float value);
  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  void SetMinValue(float value);
  void SetMaxValue(float value);
  bool wholeNumbers() const { return wholeNumbers_; }
  void SetWholeNumbers(bool value);
  // 0 at the minimum, 1 at the maximum (0 for an empty range).
  float normalizedValue() const;
  void SetNormalizedValue(float value);

  void SetFillRect(GameObject* fill);
  void SetHandleRect(GameObject* handle);

  bool WantsDrag() const override { return true; }
  void OnPointerDown(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  bool OnKey(const KeyEventData& key) override;

 protected:
  void Start() override { UpdateVisuals(); }

 private:
  void Set(float value, bool notify);
  float ClampValue(float value) const;
  void UpdateVisuals();
  void SetFromPointer(Vector2 canvasPoint);

  float min_ = 0, max_ = 1, value_ = 0;
  bool wholeNumbers_ = false;
  Ref<GameObject> fill_;
  Ref<GameObject> handle_;
};

}  // namespace engine::ui
