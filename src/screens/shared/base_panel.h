#pragma once

#include "platform/core/routine.h"
#include "uiframe/controllers/screen_properties.h"
#include "uiframe/controllers/window_controller.h"

namespace Game::UI {

// A panel of the app shown with properties of type T.
template <class T = Lumo::UI::PanelProperties>
class BasePanel : public Lumo::UI::APanelController<T> {};

// A panel of the app with plain panel properties. A panel that sets shouldClose hides itself the
// next time it is shown.
template <>
class BasePanel<Lumo::UI::PanelProperties>
    : public Lumo::UI::APanelController<Lumo::UI::PanelProperties> {
 public:
  bool shouldClose = false;

  // Hides this panel.
  virtual void Close();

 protected:
  void OnPropertiesSet() override;
  virtual engine::Routine CloseCoroutine() = 0;
};

}  // namespace Game::UI
