#pragma once

#include "platform/core/routine.h"
#include "uiframe/controllers/screen_properties.h"
#include "uiframe/controllers/window_controller.h"

namespace Game::UI {

// A window of the app shown with properties of type TProps. Close asks the frame through the
// window's close request, so the window layer decides what comes back.
template <class TProps = Lumo::UI::WindowProperties>
class BaseWindow : public Lumo::UI::AWindowController<TProps> {
 public:
  virtual void Close() { this->UI_Close(); }
};

// A window of the app with plain window properties. A window that sets shouldClose closes itself
// the next time it is shown, after the frame in which it was shown has ended.
template <>
class BaseWindow<Lumo::UI::WindowProperties>
    : public Lumo::UI::AWindowController<Lumo::UI::WindowProperties> {
 public:
  bool shouldClose = false;

  // Closes whichever window is current.
  virtual void Close();

 protected:
  void OnPropertiesSet() override;
  // Each window closes itself here; see CloseAtEndOfFrame.
  virtual engine::Routine CloseCoroutine() = 0;

  // The usual close: wait for the end of the frame, then close the window with `_id`.
  engine::Routine CloseAtEndOfFrame(Lumo::UI::ScreenId _id);
};

}  // namespace Game::UI
