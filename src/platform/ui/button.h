#pragma once

#include "platform/ui/event.h"
#include "platform/ui/selectable.h"

namespace engine::ui {

// Raises `onClick` when tapped (press and release over it) or, with keyboard focus, on Enter or
// Space; nothing while not interactable.
class Button : public Selectable {
 public:
  Event<> onClick;
  // A tap on the button while it is switched off, so a screen can say why nothing happens.
  Event<> onClickRefused;

  // What a tap does, for scripts and tests that press it without a pointer.
  void Press();

  void OnPointerClick(PointerEventData&) override { Press(); }
  bool OnKey(const KeyEventData& _key) override;
};

}  // namespace engine::ui
