/*
 * Closes windows through the frame, either the current one or one by id, and turns a set
 * shouldClose into a single run of CloseCoroutine.
 */
#include "screens/shared/base_window.h"

#include "uiframe/frame/ui_frame.h"

namespace Game::UI {

void BaseWindow<Lumo::UI::WindowProperties>::Close() {
  if (auto* frame = Frame()) frame->CloseCurrentWindow();
}

void BaseWindow<Lumo::UI::WindowProperties>::OnPropertiesSet() {
  AWindowController::OnPropertiesSet();
  if (shouldClose) {
    shouldClose = false;
    StartCoroutine(CloseCoroutine(), "CloseCoroutine");
  }
}

engine::Routine BaseWindow<Lumo::UI::WindowProperties>::CloseAtEndOfFrame(Lumo::UI::ScreenId _id) {
  co_await engine::WaitForEndOfFrame{};
  // The frame is looked up only after the wait, as it may be gone by then.
  if (auto* frame = Frame()) frame->CloseWindow(_id);
}

}  // namespace Game::UI
