#include "uiframe/messages/toast_message_controller.h"

#include <cmath>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "uiframe/frame/ui_frame.h"
#include "uiframe/layers/window_ui_layer.h"

namespace Lumo::UI {

namespace {
// Room kept between the toast and a control, and to the canvas's edges.
constexpr float CLEARANCE = 16;
constexpr float EDGE = 48;
}  // namespace

void ToastMessageController::AddListeners() {
  EnsureHideOnAppear();
}

void ToastMessageController::OnPropertiesSet() {
  if (messageText && Properties()) messageText->SetText(Properties()->Message);
  EnsureHideOnAppear();
  KeepClearOfControls();
  SetWantsUpdate(true);
}

void ToastMessageController::Update() {
  if (!gameObject()->activeInHierarchy()) {
    SetWantsUpdate(false);
    return;
  }
  // A window that opens while the toast shows (a form closing after a save) brings buttons of
  // its own.
  if (Frame() && Frame()->CurrentWindow() != placedFor_) KeepClearOfControls();
}

void ToastMessageController::KeepClearOfControls() {
  engine::RectTransform& rect = gameObject()->rect();
  if (!home_) home_ = rect.anchoredPosition();
  rect.SetAnchoredPosition(*home_);
  UIFrame* frame = Frame();
  WindowUILayer* windows = frame ? frame->windowLayer() : nullptr;
  engine::GameObject* parent = gameObject()->parent();
  if (!windows || !parent) return;
  placedFor_ = frame->CurrentWindow();
  const engine::Rect toast = rect.WorldRect();
  const engine::Rect area = parent->rect().WorldRect();
  const float scale = rect.WorldScale().y;
  if (toast.height <= 0 || scale <= 0) return;
  const float clearance = CLEARANCE * scale;
  const float edge = EDGE * scale;

  // Every control of the open windows that shares the toast's columns.
  std::vector<engine::Rect> controls;
  for (auto* control : windows->gameObject()->GetComponentsInChildren<engine::ui::Selectable>()) {
    const engine::Rect r = control->gameObject()->rect().WorldRect();
    if (r.width <= 0 || r.height <= 0) continue;
    if (r.x + r.width <= toast.x || r.x >= toast.x + toast.width) continue;
    controls.push_back(r);
  }
  auto fits = [&](float _top) {
    if (_top < area.y + edge || _top + toast.height > area.y + area.height - edge) return false;
    for (const engine::Rect& r : controls)
      if (_top < r.y + r.height + clearance && _top + toast.height + clearance > r.y) return false;
    return true;
  };
  if (fits(toast.y)) return;
  // The nearest free height: just above or just below one of the controls.
  std::optional<float> best;
  for (const engine::Rect& r : controls) {
    for (const float top : {r.y - clearance - toast.height, r.y + r.height + clearance}) {
      if (!fits(top)) continue;
      if (!best || std::fabs(top - toast.y) < std::fabs(*best - toast.y)) best = top;
    }
  }
  // Where every height covers something, the template's place it keeps.
  if (!best) return;
  rect.SetAnchoredPosition({home_->x, home_->y + (*best - toast.y) / scale});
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
