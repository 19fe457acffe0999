/*
 * Fills a popup from its properties and manages the button and link handlers that live only as
 * long as one showing. Setting properties replaces the handlers, hiding moves them to a second
 * list, and the next update drops that list.
 */
#include "uiframe/messages/popup_message.h"

#include "platform/core/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/default_button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"
#include "uiframe/frame/ui_frame.h"

namespace Lumo::UI {

void PopupMessage::Close() {
  if (Frame()) Frame()->CloseCurrentWindow();
}

void PopupMessage::OnPropertiesSet() {
  const auto& props = Properties();
  // Without properties the popup keeps its earlier texts, colours and handlers.
  if (!props) return;
  if (Header) Header->SetText(props->Header);
  if (Content) Content->SetText(props->Content);
  if (OkText) OkText->SetText(props->OKButtonText);
  if (CancelText) CancelText->SetText(props->CancelButtonText);
  SetDefaultButton(props->CancelIsDefault ? CancelButton.get() : OkButton.get());
  ColorOkButton(props->OkButtonColor);

  // Shown again while already open, the popup replaces its handlers instead of stacking a
  // second set, so one tap never runs an action twice.
  RemoveRuntimeHandlers();
  if (props->OnOK && OkButton) {
    // The handler looks the properties up again at the tap instead of keeping the props reference,
    // which might be outdated by then.
    runtimeHandlers_.push_back(OkButton->onClick.AddListener([this] {
      if (Properties() && Properties()->OnOK) Properties()->OnOK();
    }));
  }
  if (props->OnLink && Content) {
    runtimeHandlers_.push_back(Content->linkClicked.AddListener([this](const std::string& _id) {
      if (Properties() && Properties()->OnLink) Properties()->OnLink(_id);
    }));
  }
  if (props->OnCancel && CancelButton) {
    runtimeHandlers_.push_back(CancelButton->onClick.AddListener([this] {
      if (Properties() && Properties()->OnCancel) Properties()->OnCancel();
    }));
  }
}

void PopupMessage::SetDefaultButton(engine::ui::Button* _button) {
  for (engine::ui::Button* button : {OkButton.get(), CancelButton.get()}) {
    if (!button) continue;
    auto* mark = button->GetComponent<engine::ui::DefaultButton>();
    if (button == _button && !mark) button->gameObject()->AddComponent<engine::ui::DefaultButton>();
    if (button != _button && mark) engine::GameObject::Destroy(mark);
  }
}

void PopupMessage::ColorOkButton(const std::optional<engine::Color>& _color) {
  engine::ui::Graphic* fill = OkButton ? OkButton->targetGraphic() : nullptr;
  if (!fill) return;
  // Captured once, before the first recolouring. If a blue template is shown with red and then
  // with no colour, the second showing gets blue back, not red.
  if (!templateOkColor_) templateOkColor_ = fill->color();
  fill->SetColor(_color.value_or(*templateOkColor_));
}

void PopupMessage::WhileHiding() {
  // Appends instead of assigning, so a second hide before the next update keeps the handlers
  // already set aside.
  for (auto& handler : runtimeHandlers_) closingHandlers_.push_back(std::move(handler));
  runtimeHandlers_.clear();
  SetWantsUpdate(true);
}

void PopupMessage::Update() {
  closingHandlers_.clear();
  SetWantsUpdate(false);
}

void PopupMessage::RemoveRuntimeHandlers() {
  runtimeHandlers_.clear();
  // The set-aside handlers must go too: they read the current properties, so after a quick
  // reopening a leftover one would run the new action a second time.
  closingHandlers_.clear();
}

}  // namespace Lumo::UI
