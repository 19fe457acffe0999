#pragma once

#include <optional>
#include <string>

#include "platform/core/connection.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "uiframe/controllers/window_controller.h"

namespace engine::ui {
class RichText;
}

namespace Lumo::UI {

class ToastMessageProperties : public PanelProperties {
 public:
  ToastMessageProperties() = default;
  explicit ToastMessageProperties(std::string _message)
      : PanelProperties(PanelPriority::Prioritary), Message(std::move(_message)) {}

  std::string Message;
};

// One line of text that hides itself two seconds after it has appeared, shown under Toast. It
// stands clear of the buttons and fields of the open windows: from its place near the bottom it
// moves to the nearest height where it covers none.
class ToastMessageController : public APanelController<ToastMessageProperties> {
 public:
  engine::Ref<engine::ui::RichText> messageText;

  static constexpr double HIDE_DELAY = 2.0;  // seconds of scaled time after appearing

 protected:
  void AddListeners() override;
  void OnPropertiesSet() override;
  void Update() override;

 private:
  void EnsureHideOnAppear();
  void KeepClearOfControls();
  engine::Routine HideRoutine();

  engine::Connection appeared_;
  // Where the template put it, and the window it was placed for.
  std::optional<engine::Vector2> home_;
  ScreenId placedFor_ = NO_SCREEN;
};

}  // namespace Lumo::UI
