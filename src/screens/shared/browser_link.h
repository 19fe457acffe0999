#pragma once

#include <functional>
#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/ui/text.h"

namespace Game::Common {

// Opens the link a user taps in the rich text label on its object (an about text, say).
class BrowserLink : public engine::Component {
 public:
  engine::Ref<engine::ui::RichText> textMeshPro;
  // Told, with the link, when a tapped link did not open (no desktop opener, or it failed), so
  // the user hears of it instead of nothing happening.
  std::function<void(const std::string& _url)> onOpenFailed;

  // What a tap at a canvas point does: opens the link there, if any.
  void OnPointerClick(engine::Vector2 _canvasPoint);

 protected:
  void Awake() override;

 private:
  void OpenLink(const std::string& _id);
};

}  // namespace Game::Common
