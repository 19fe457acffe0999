#include "platform/ui/button.h"

namespace engine::ui {

void Button::Press() {
  if (!IsInteractable()) return;
  onClick.Invoke();
}

bool Button::OnKey(const KeyEventData& key) {
  if (key.repeat || (key.key != Key::Enter && key.key != Key::Space)) return false;
  Press();
  return true;
}

}  // namespace engine::ui
