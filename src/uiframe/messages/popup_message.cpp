#include "uiframe/messages/popup_message.h"

#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "uiframe/frame/ui_frame.h"

namespace Lumo::UI {

void PopupMessage::Close() {
  if (Frame()) Frame()->CloseCurrentWindow();
}

void PopupMessage::OnPropertiesSet() {
  const auto& props = Properties();
  if (!props) return;
  if (Header) Header->SetText(props->Header);
  if (Content) Content->SetText(props->Content);
  if (OkText) OkText->SetText(props->OKButtonText);
  if (CancelText) CancelText->SetText(props->CancelButtonText);

  // Shown again while already open, the popup replaces its handlers instead of stacking a
  // second set, so one tap never runs an action twice.
  RemoveRuntimeHandlers();
  auto self = engine::Ref<PopupMessage>(this);
  if (props->OnOK && OkButton) {
    okHandlers_.push_back(OkButton->onClick.AddListener([self] {
      if (self && self->Properties() && self->Properties()->OnOK) self->Properties()->OnOK();
    }));
  }
  if (props->OnLink && Content) {
    linkHandler_ = Content->linkClicked.AddListener([self](const std::string& _id) {
      if (self && self->Properties() && self->Properties()->OnLink) self->Properties()->OnLink(_id);
    });
  }
  if (props->OnCancel && CancelButton) {
    cancelHandlers_.push_back(CancelButton->onClick.AddListener([self] {
      if (self && self->Properties() && self->Properties()->OnCancel)
        self->Properties()->OnCancel();
    }));
  }
}

void PopupMessage::WhileHiding() {
  RemoveRuntimeHandlers();
}

void PopupMessage::RemoveRuntimeHandlers() {
  if (OkButton)
    for (int id : okHandlers_) OkButton->onClick.RemoveListener(id);
  if (CancelButton)
    for (int id : cancelHandlers_) CancelButton->onClick.RemoveListener(id);
  okHandlers_.clear();
  cancelHandlers_.clear();
  if (Content && linkHandler_) Content->linkClicked.RemoveListener(linkHandler_);
  linkHandler_ = 0;
}

}  // namespace Lumo::UI
