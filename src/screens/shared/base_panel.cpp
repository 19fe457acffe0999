/*
 * Hides the panel through its frame; a set shouldClose is cleared before CloseCoroutine starts, so
 * one request closes one showing.
 */
#include "screens/shared/base_panel.h"

#include "uiframe/frame/ui_frame.h"

namespace Game::UI {

void BasePanel<Lumo::UI::PanelProperties>::Close() {
  if (auto* frame = Frame()) frame->HidePanel(GetScreenId());
}

void BasePanel<Lumo::UI::PanelProperties>::OnPropertiesSet() {
  APanelController::OnPropertiesSet();
  if (shouldClose) {
    shouldClose = false;
    StartCoroutine(CloseCoroutine(), "CloseCoroutine");
  }
}

}  // namespace Game::UI
