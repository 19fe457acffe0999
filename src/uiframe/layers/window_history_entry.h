#pragma once

#include <memory>

#include "platform/core/object.h"
#include "uiframe/controllers/screen_controller.h"

namespace Lumo::UI {

// A window and the properties it was, or is to be, shown with.
class WindowHistoryEntry {
 public:
  WindowHistoryEntry(IWindowController* _screen, std::shared_ptr<IWindowProperties> _properties)
      : screen_(_screen), properties_(std::move(_properties)) {}

  // Null once the window's object is gone.
  IWindowController* Screen() const { return screen_.get(); }
  const std::shared_ptr<IWindowProperties>& Properties() const { return properties_; }

  void Show() const {
    if (IWindowController* screen = Screen()) screen->Show(properties_);
  }

 private:
  engine::Ref<IWindowController> screen_;
  std::shared_ptr<IWindowProperties> properties_;
};

}  // namespace Lumo::UI
