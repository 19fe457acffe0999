#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"

namespace engine::ui {

float Slider::ClampValue(float v) const {
  if (std::isnan(v)) v = min_;
  const float lo = std::min(min_, max_), hi = std::max(min_, max_);
  v = std::clamp(v, lo, hi);
  if (wholeNumbers_) v = std::clamp(std::round(v), std::ceil(lo), std::floor(hi));
  return v;
}

void Slider::Set(float v, bool notify) {
  v = ClampValue(v);
  if (v == value_) {
    UpdateVisuals();
    return;
  }
  value_ = v;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(value_);
}

void Slider::SetValue(float v) {
  Set(v, true);
}
void Slider::SetValueWithoutNotify(float v) {
  Set(v, false);
}
void Slider::SetMinValue(float v) {
  min_ = wholeNumbers_ ? std::round(v) : v;
  Set(value_, true);
}
void Slider::SetMaxValue(float v) {
  max_ = wholeNumbers_ ? std::round(v) : v;
  Set(value_, true);
}
void Slider::SetWholeNumbers(bool v) {
  wholeNumbers_ = v;
  if (v) {
    min_ = std::round(min_);
    max_ = std::round(max_);
  }
  Set(value_, true);
}

float Slider::normalizedValue() const {
  if (max_ == min_) return 0;
  return std::clamp((value_ - min_) / (max_ - min_), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) {
  SetValue(min_ + (max_ - min_) * std::clamp(t, 0.0f, 1.0f));
}

void Slider::SetFillRect(GameObject* fill) {
  fill_ = fill;
  UpdateVisuals();
}
void Slider::SetHandleRect(GameObject* handle) {
  handle_ = handle;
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

void Slider::SetFromPointer(Vector2 p) {
  const Rect area = gameObject()->rect().WorldRect();
  if (area.width <= 0) return;
  SetNormalizedValue((p.x - area.x) / area.width);
}

void Slider::OnPointerDown(PointerEventData& data) {
  Selectable::OnPointerDown(data);
  if (IsInteractable()) SetFromPointer(data.position);
}

void Slider::OnDrag(PointerEventData& data) {
  if (IsInteractable()) SetFromPointer(data.position);
}

bool Slider::OnKey(const KeyEventData& key) {
  if (!IsInteractable()) return false;
  const float step = wholeNumbers_ ? 1.0f : (max_ - min_) * 0.1f;
  if (key.key == Key::Left || key.key == Key::Down) {
    SetValue(value_ - step);
    return true;
  }
  if (key.key == Key::Right || key.key == Key::Up) {
    SetValue(value_ + step);
    return true;
  }
  return false;
}

}  // namespace engine::ui
