#pragma once

#include "platform/core/component.h"
#include "platform/ui/handlers.h"

namespace engine::ui {

// Arrow keys move the keyboard focus between the focusable widgets inside this object (a grid of
// toggles, a list of buttons): left and right along the row, up and down to the same column of the
// next row or the nearest widget there. At the edge nothing moves.
class ArrowNavigation : public Component, public PointerHandler {
 public:
  bool OnChildKey(Component* _focused, const KeyEventData& _key) override;

  // The focusable widget inside `root` nearest to `from` in the direction (dx, dy), or null.
  static Component* Nearest(GameObject* _root, Component* _from, int _dx, int _dy);
};

}  // namespace engine::ui
