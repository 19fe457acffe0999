/*
 * Keeps popups as children of this object and turns one background object on or off by whether a
 * popup in its list is still active.
 */
#include "uiframe/layers/window_para_layer.h"

#include "platform/core/game_object.h"

namespace Lumo::UI {

void WindowParaLayer::AddScreen(engine::GameObject* _screenTransform) {
  if (!_screenTransform) return;
  _screenTransform->SetParent(gameObject(), false);
  containedScreens_.emplace_back(_screenTransform);
}

void WindowParaLayer::RefreshDarken() {
  bool anyShown = false;
  for (const auto& screen : containedScreens_) {
    // A popup that was destroyed leaves an empty reference in the list, which counts as not shown.
    if (screen && screen->activeSelf()) {
      anyShown = true;
      break;
    }
  }
  if (darkenBgObject_) darkenBgObject_->SetActive(anyShown);
}

void WindowParaLayer::DarkenBG() {
  if (!darkenBgObject_) return;
  darkenBgObject_->SetActive(true);
  darkenBgObject_->SetAsLastSibling();
}

std::vector<engine::GameObject*> WindowParaLayer::containedScreens() const {
  std::vector<engine::GameObject*> out;
  for (const auto& screen : containedScreens_)
    if (screen) out.push_back(screen.get());
  return out;
}

}  // namespace Lumo::UI
