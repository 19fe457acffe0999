#include "platform/ui/button.h"

namespace engine::ui {

void Button::Press() {
  if (!IsInteractable()) return;
  onClick.Invoke();
}

bool Button::OnKey(const KeyEventData& _key) {
  if (_key.repeat || (_key.key != Key::Enter && _key.key != Key::Space)) return false;
  Press();
  return true;
}

}  // namespace engine::ui
