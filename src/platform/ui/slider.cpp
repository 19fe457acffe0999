/*
 * Keeps a number within a range and shows it through the anchors of a fill and a handle. Pointer,
 * keys and public setters all lead to Set, which clamps, stores, moves the visuals and then
 * notifies, so a listener sees the slider already up to date. Changing the range or the
 * whole-number mode passes the present value through Set again.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"

namespace engine::ui {

float Slider::ClampValue(float _v) const {
  // NaN would pass through std::clamp unchanged, so it becomes the minimum.
  if (std::isnan(_v)) _v = min_;
  // std::clamp needs its bounds in order, and the minimum may be set above the maximum.
  const float lo = std::min(min_, max_), hi = std::max(min_, max_);
  _v = std::clamp(_v, lo, hi);
  if (wholeNumbers_) _v = std::clamp(std::round(_v), std::ceil(lo), std::floor(hi));
  return _v;
}

void Slider::Set(float _v, bool _notify) {
  _v = ClampValue(_v);
  if (_v == value_) {
    // The range may have changed around the same value: with 5 in 0 to 10, raising the maximum to
    // 20 moves the handle from 0.5 to 0.25, without an event.
    UpdateVisuals();
    return;
  }
  value_ = _v;
  UpdateVisuals();
  if (_notify) onValueChanged.Invoke(value_);
}

void Slider::SetValue(float _v) {
  Set(_v, true);
}
void Slider::SetValueWithoutNotify(float _v) {
  Set(_v, false);
}
void Slider::SetMinValue(float _v) {
  min_ = wholeNumbers_ ? std::round(_v) : _v;
  Set(value_, true);
}
void Slider::SetMaxValue(float _v) {
  max_ = wholeNumbers_ ? std::round(_v) : _v;
  Set(value_, true);
}
void Slider::SetWholeNumbers(bool _v) {
  wholeNumbers_ = _v;
  if (_v) {
    min_ = std::round(min_);
    max_ = std::round(max_);
  }
  Set(value_, true);
}

float Slider::normalizedValue() const {
  // Avoids a division by zero.
  if (max_ == min_) return 0;
  return std::clamp((value_ - min_) / (max_ - min_), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float _t) {
  SetValue(min_ + (max_ - min_) * std::clamp(_t, 0.0f, 1.0f));
}

void Slider::SetFillRect(GameObject* _fill) {
  fill_ = _fill;
  UpdateVisuals();
}
void Slider::SetHandleRect(GameObject* _handle) {
  handle_ = _handle;
  UpdateVisuals();
}

void Slider::UpdateVisuals() {
  const float t = normalizedValue();
  if (GameObject* fill = fill_.get()) {
    RectTransform& r = fill->rect();
    r.SetAnchors({0, 0}, {t, 1});
  }
  if (GameObject* handle = handle_.get()) {
    RectTransform& r = handle->rect();
    r.SetAnchors({t, 0.5f}, {t, 0.5f});
    r.SetPivot({0.5f, 0.5f});  // centred on the value
    r.SetAnchoredPosition({0, 0});
  }
  Graphic::SetDirty();
}

void Slider::SetFromPointer(Vector2 _p) {
  const Rect area = gameObject()->rect().WorldRect();
  // A rectangle without width cannot be mapped to a value, so the value stays.
  if (area.width <= 0) return;
  SetNormalizedValue((_p.x - area.x) / area.width);
}

void Slider::OnPointerDown(PointerEventData& _data) {
  Selectable::OnPointerDown(_data);
  if (IsInteractable()) SetFromPointer(_data.position);
}

void Slider::OnDrag(PointerEventData& _data) {
  if (IsInteractable()) SetFromPointer(_data.position);
}

bool Slider::OnKey(const KeyEventData& _key) {
  if (!IsInteractable()) return false;
  // A tenth of the range, so 5 for 0 to 50; Set stops the step at the ends.
  const float step = wholeNumbers_ ? 1.0f : (max_ - min_) * 0.1f;
  if (_key.key == Key::Left || _key.key == Key::Down) {
    SetValue(value_ - step);
    return true;
  }
  if (_key.key == Key::Right || _key.key == Key::Up) {
    SetValue(value_ + step);
    return true;
  }
  return false;
}

}  // namespace engine::ui
