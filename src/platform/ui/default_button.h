#pragma once

#include "platform/core/component.h"
#include "platform/ui/button.h"

namespace engine::ui {

// Marks the button that Enter presses in its window (the one confirming button of a form or a
// message). Enter reaches it only when no focused widget used the key and the button can be used.
class DefaultButton : public Component {
 public:
  // Presses the first usable default button under `window`; false when there is none.
  static bool PressIn(GameObject* _window) {
    if (!_window || !_window->activeInHierarchy()) return false;
    for (DefaultButton* marker : _window->GetComponentsInChildren<DefaultButton>()) {
      auto* button = marker->GetComponent<Button>();
      if (button && button->isActiveAndEnabled() && button->IsInteractable()) {
        button->Press();
        return true;
      }
    }
    return false;
  }
};

}  // namespace engine::ui
