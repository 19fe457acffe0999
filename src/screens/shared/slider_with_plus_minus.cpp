/*
 * Keeps a slider, its two step buttons and its text labels in step. Bind routes button clicks
 * through OnButtonDown to the slider, and the slider's change event through OnSliderValueChange to
 * the value label and the owner's callback. The slider holds the unscaled value; the multiplier
 * affects only what the labels show.
 */
#include "screens/shared/slider_with_plus_minus.h"

#include "common/misc_extension.h"
#include "platform/format/format.h"

namespace Game::Common {

using Lumo::Common::Extensions::MiscExtension;

float SliderWithPlusMinus::SliderValue() const {
  return slider ? slider->value() : 0.0f;
}

bool SliderWithPlusMinus::IsMinLess() const {
  return slider && slider->minValue() < slider->maxValue();
}

void SliderWithPlusMinus::OnButtonDown(bool _plus) {
  if (!slider) return;
  slider->SetValue(slider->value() + (_plus ? plusMinusValue : -plusMinusValue));
}

void SliderWithPlusMinus::OnSliderValueChange() {
  if (slider && sliderValue) {
    const float shown = multiplier > 0 ? multiplier * slider->value() : slider->value();
    sliderValue->SetText(MiscExtension::RoundDecimalDigitsInWords(shown));
  }
  if (onValueChange) onValueChange();
}

void SliderWithPlusMinus::ResetSliderToMinValue() {
  if (slider) slider->SetValue(slider->minValue());
}

void SliderWithPlusMinus::SetValue(float _v) {
  if (slider) slider->SetValue(_v);
  if (sliderValue) sliderValue->SetText(MiscExtension::RoundDecimalDigitsInWords(_v));
}

void SliderWithPlusMinus::SetValue(const std::string& _text) {
  if (sliderValue) sliderValue->SetText(_text);
}

void SliderWithPlusMinus::SetLabel(const std::string& _label) {
  if (!_label.empty() && sliderLabel) sliderLabel->SetText(_label);
}

void SliderWithPlusMinus::SetDefaultValues(bool _isWholeNumbers, float _minValue, float _maxValue,
                                           float _value, std::function<void()> _onValueChange,
                                           float _multiplier, const std::string& _label,
                                           float _plusMinusValue) {
  // Set before the slider, so that a change event raised by the setters below already formats with
  // the new factor. With a range of 0 to 1 and a factor of 10, the end labels read 0 and 10 while
  // the slider still runs from 0 to 1.
  multiplier = _multiplier;
  if (slider) {
    slider->SetWholeNumbers(_isWholeNumbers);
    slider->SetMinValue(_minValue);
    slider->SetMaxValue(_maxValue);
    slider->SetValue(_value);
  }
  plusMinusValue = _plusMinusValue;
  SetLabel(_label);
  const float factor = multiplier > 0 ? multiplier : 1.0f;
  if (sliderMinValue) sliderMinValue->SetText(engine::ToText(_minValue * factor));
  if (sliderMaxValue) sliderMaxValue->SetText(engine::ToText(_maxValue * factor));
  if (sliderValue && slider)
    sliderValue->SetText(MiscExtension::RoundDecimalDigitsInWords(factor * slider->value()));
  // An empty function leaves the earlier callback in place. A new one is stored only here, so
  // changes made during this setup do not reach it.
  if (_onValueChange) onValueChange = std::move(_onValueChange);
  // A range such as 3 to 3 leaves nothing to choose, so slider and buttons are switched off
  // together.
  EnableInteraction(IsMinLess());
}

void SliderWithPlusMinus::EnableInteraction(bool _enable) {
  if (slider) slider->SetInteractable(_enable);
  for (auto& button : buttons)
    if (button) button->SetInteractable(_enable);
}

void SliderWithPlusMinus::Bind(engine::ui::Slider* _slider, engine::ui::Button* _plus,
                               engine::ui::Button* _minus) {
  // All three pointers are dereferenced below and must not be null.
  slider = _slider;
  buttons = {_plus, _minus};
  // Dropping the old connections first keeps one click from stepping twice after a second Bind.
  bindings_.clear();
  bindings_.push_back(
      _slider->onValueChanged.AddListener([this](float) { OnSliderValueChange(); }));
  bindings_.push_back(_plus->onClick.AddListener([this] { OnButtonDown(true); }));
  bindings_.push_back(_minus->onClick.AddListener([this] { OnButtonDown(false); }));
}

}  // namespace Game::Common
