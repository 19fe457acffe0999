#pragma once

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/ui/text.h"

namespace Game::Common {

// Opens the link a user taps in the rich text label on its object (an about text, say).
class BrowserLink : public engine::Component {
 public:
  engine::Ref<engine::ui::RichText> textMeshPro;

  // What a tap at a canvas point does: opens the link there, if any.
  void OnPointerClick(engine::Vector2 _canvasPoint);

 protected:
  void Awake() override;
};

}  // namespace Game::Common
