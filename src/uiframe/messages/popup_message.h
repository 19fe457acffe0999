#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/connection.h"
#include "platform/core/object.h"
#include "platform/render/types.h"
#include "uiframe/controllers/window_controller.h"

namespace engine::ui {
class Button;
class RichText;
}  // namespace engine::ui

namespace Lumo::UI {

// What a popup says and does. The window settings stay at their defaults, so the popup
// template's own settings apply when it is shown.
class PopupMessageProperties : public WindowProperties {
 public:
  PopupMessageProperties() = default;
  PopupMessageProperties(std::string _header, std::string _content, std::string _okBtnText,
                         std::string _cancelBtnText, std::function<void()> _onOk,
                         std::function<void()> _onCancel)
      : Header(std::move(_header)),
        Content(std::move(_content)),
        OKButtonText(std::move(_okBtnText)),
        CancelButtonText(std::move(_cancelBtnText)),
        OnCancel(std::move(_onCancel)),
        OnOK(std::move(_onOk)) {}

  std::string Header;
  std::string Content;
  std::string OKButtonText;
  std::string CancelButtonText;
  std::function<void()> OnCancel;
  std::function<void()> OnOK;
  // A tap on a <link=id> of the content, with the link's id; may be none.
  std::function<void(const std::string&)> OnLink;
  // Enter presses Cancel instead of OK: for a question whose yes should never be given by habit.
  bool CancelIsDefault = false;
  // The OK button's fill instead of the template's (a warning colour for a question whose yes
  // destroys something); none keeps the template's.
  std::optional<engine::Color> OkButtonColor;
};

// A message window with a header, a text and OK and Cancel buttons, opened under PopupMesage.
// Enter presses its default button, OK unless the properties name Cancel.
class PopupMessage : public AWindowController<PopupMessageProperties> {
 public:
  engine::Ref<engine::ui::RichText> Header;
  engine::Ref<engine::ui::RichText> Content;
  engine::Ref<engine::ui::RichText> OkText;
  engine::Ref<engine::ui::RichText> CancelText;
  engine::Ref<engine::ui::Button> OkButton;
  engine::Ref<engine::ui::Button> CancelButton;

  // Closes the current window; meant for the buttons of the template.
  void Close();

 protected:
  void OnPropertiesSet() override;
  void WhileHiding() override;
  void Update() override;

 private:
  void RemoveRuntimeHandlers();
  // Moves the mark Enter looks for onto _button.
  void SetDefaultButton(engine::ui::Button* _button);
  void ColorOkButton(const std::optional<engine::Color>& _color);

  // Handlers added while shown; the template's own bindings are never touched.
  std::vector<engine::Connection> runtimeHandlers_;
  // Handlers set aside by the hide, kept until the next frame: the tap that closes the popup runs
  // the template's Close first and must still reach its action.
  std::vector<engine::Connection> closingHandlers_;
  // The template's own fill of the OK button, put back for a question that sets none.
  std::optional<engine::Color> templateOkColor_;
};

}  // namespace Lumo::UI
