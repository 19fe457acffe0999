#pragma once

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/slider.h"

namespace Game::Common {

// A marker that blinks to point at an input the user left empty.
class HighligtOnNoData : public engine::Component {
 public:
  float delay = 4;  // seconds the marker stays before it fades out
  engine::Ref<engine::ui::Image> image;
  bool flag = false;
  engine::Ref<engine::ui::Slider> slider;          // optional: blinks while at exactly 0
  engine::Ref<engine::ui::InputField> inputField;  // optional: blinks while blank

  // Blinks once for a slider at 0 and once more for a blank text.
  void CheckData();
  void HighlightComponent();

 private:
  engine::Routine FadeOutLater(float _d);
};

}  // namespace Game::Common
