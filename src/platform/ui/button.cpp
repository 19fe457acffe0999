#include "platform/ui/button.h"

#include "platform/ui/canvas.h"

namespace engine::ui {

void Button::Press() {
  if (!IsInteractable()) {
    // Only the button's own switch: a window that is fading out refuses taps without a word.
    if (!interactable() && isActiveAndEnabled() &&
        CanvasGroup::GroupsAllowInteraction(gameObject()))
      onClickRefused.Invoke();
    return;
  }
  onClick.Invoke();
}

bool Button::OnKey(const KeyEventData& _key) {
  if (_key.repeat || (_key.key != Key::Enter && _key.key != Key::Space)) return false;
  Press();
  return true;
}

}  // namespace engine::ui
