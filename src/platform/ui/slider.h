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
  void SetValue(float _value);
  void SetValueWithoutNotify(float _value);
  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  void SetMinValue(float _value);
  void SetMaxValue(float _value);
  bool wholeNumbers() const { return wholeNumbers_; }
  void SetWholeNumbers(bool _value);
  // 0 at the minimum, 1 at the maximum (0 for an empty range).
  float normalizedValue() const;
  void SetNormalizedValue(float _value);

  void SetFillRect(GameObject* _fill);
  void SetHandleRect(GameObject* _handle);

  bool WantsDrag() const override { return true; }
  void OnPointerDown(PointerEventData& _data) override;
  void OnDrag(PointerEventData& _data) override;
  bool OnKey(const KeyEventData& _key) override;

 protected:
  void Start() override { UpdateVisuals(); }

 private:
  void Set(float _value, bool _notify);
  float ClampValue(float _value) const;
  void UpdateVisuals();
  void SetFromPointer(Vector2 _canvasPoint);

  float min_ = 0, max_ = 1, value_ = 0;
  bool wholeNumbers_ = false;
  Ref<GameObject> fill_;
  Ref<GameObject> handle_;
};

}  // namespace engine::ui
