#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/ui/image.h"

namespace Game::UI {

// Three dots that brighten in turn while a report is on its way: shows the app is working
// without a number it could not honestly give.
class SendingDots : public engine::Component {
 public:
  std::vector<engine::Ref<engine::ui::Image>> dots;
  engine::Color color{0.247f, 0.435f, 0.847f, 1};

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
};

}  // namespace Game::UI
