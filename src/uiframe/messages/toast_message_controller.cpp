#include "uiframe/messages/toast_message_controller.h"

#include "platform/ui/text.h"
#include "uiframe/frame/ui_frame.h"

namespace Lumo::UI {

void ToastMessageController::AddListeners() {
  EnsureHideOnAppear();
}

void ToastMessageController::OnPropertiesSet() {
  if (messageText && Properties()) messageText->SetText(Properties()->Message);
  EnsureHideOnAppear();
}

void ToastMessageController::EnsureHideOnAppear() {
  // One handler for the toast's life: every appearance starts one hide routine. It is attached
  // at creation too, so a toast without an in-transition hides after its first appearance.
  if (appeared_.connected()) return;
  appeared_ = InTransitionFinished().AddListener([this](IUIScreenController*) {
    if (isActiveAndEnabled()) StartCoroutine(HideRoutine(), "HideRoutine");
  });
}

engine::Routine ToastMessageController::HideRoutine() {
  co_await engine::WaitForSeconds{HIDE_DELAY};
  if (Frame()) Frame()->HidePanel(ScreenId::Toast);
}

}  // namespace Lumo::UI
