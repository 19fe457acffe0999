#pragma once

#include <functional>

#include "platform/core/component.h"

namespace engine {
class GameObject;
}

namespace Lumo::UI {

// A screen's show or hide animation. Contract: animate the target and call callWhenFinished
// once when done.
class ATransitionComponent : public engine::Component {
 public:
  virtual void Animate(engine::GameObject* _target, std::function<void()> _callWhenFinished) = 0;
};

}  // namespace Lumo::UI
