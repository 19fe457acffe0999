#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/ui/button.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace Game::Common {

// A slider with a plus and a minus button and labels for its value, range and caption.
class SliderWithPlusMinus : public engine::Component {
 public:
  engine::Ref<engine::ui::Slider> slider;
  std::vector<engine::Ref<engine::ui::Button>> buttons;  // plus and minus
  engine::Ref<engine::ui::TextBase> sliderValue;
  engine::Ref<engine::ui::TextBase> sliderMinValue;
  engine::Ref<engine::ui::TextBase> sliderMaxValue;
  engine::Ref<engine::ui::TextBase> sliderLabel;
  float plusMinusValue = 0.1f;
  // Display factor; values are shown unscaled while it is not above 0.
  float multiplier = 0;
  std::function<void()> onValueChange;

  float SliderValue() const;
  void SetInteractable(bool _value) { EnableInteraction(_value); }
  bool IsMinLess() const;

  // One step up (plus) or down; the slider keeps the result in its range.
  void OnButtonDown(bool _plus);
  void OnSliderValueChange();
  void ResetSliderToMinValue();
  void SetValue(float _v);
  void SetValue(const std::string& _text);
  void SetLabel(const std::string& _label);
  void SetDefaultValues(bool _isWholeNumbers, float _minValue, float _maxValue, float _value,
                        std::function<void()> _onValueChange, float _multiplier,
                        const std::string& _label, float _plusMinusValue);
  void EnableInteraction(bool _enable);

  // Binds the slider's change event and the two buttons (plus first) to this widget, in place of
  // any earlier binding.
  void Bind(engine::ui::Slider* _slider, engine::ui::Button* _plus, engine::ui::Button* _minus);

 private:
  std::vector<engine::Connection> bindings_;
};

}  // namespace Game::Common
