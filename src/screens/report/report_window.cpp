/*
 * Runs the report form: SendClicked hands the trimmed question to a ReportEmail, whose callback
 * leads to OnResult, which either clears and closes the form or tells what failed. `sending_` is
 * the state the methods share; ShowSending sets it and brings the progress row, the field and the
 * Send button in line with it.
 */
#include "screens/report/report_window.h"

#include "common/user_configuration.h"
#include "platform/ui/button.h"
#include "platform/ui/input_field.h"
#include "screens/report/report_label.h"
#include "screens/report/report_texts.h"
#include "screens/shared/layout_kit.h"
#include "storage/manager/game_manager.h"
#include "uiframe/frame/ui_frame.h"
#include "uiframe/messages/toast_message_controller.h"

namespace Game::UI {

using Game::Common::Managers::GameManager;
using Lumo::Common::Utilities::ReportEmail;
using Lumo::Common::Utilities::ReportOutcome;
using Lumo::UI::ScreenId;

namespace {

// Cuts blanks and line breaks at both ends, so " a b\n" gives "a b" and a text of blanks alone
// gives an empty string.
std::string Trimmed(const std::string& _text) {
  const auto first = _text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = _text.find_last_not_of(" \t\r\n");
  return _text.substr(first, last - first + 1);
}

}  // namespace

// A sender set on the window comes before the game manager's. Null means there is neither, which
// SendClicked shows as missing settings.
ReportEmail* ReportWindow::Sender() const {
  if (auto* own = reportEmail.get()) return own;
  return GameManager::HasInstance() ? GameManager::Instance()->reportEmail.get() : nullptr;
}

void ReportWindow::OnPropertiesSet() {
  BaseWindow::OnPropertiesSet();
  // A report still on its way keeps its progress; otherwise the form starts clean but keeps a
  // question that was not sent.
  if (auto* card = errorCard.get(); card && !sending_) card->SetActive(false);
  ShowSending(sending_);
}

void ReportWindow::OnQuestionChanged() {
  RefreshSend();
}

void ReportWindow::RefreshSend() {
  auto* button = sendButton.get();
  auto* field = questionField.get();
  if (button) Kit::SetInteractable(button, !sending_ && field && !Trimmed(field->text()).empty());
}

void ReportWindow::SendClicked() {
  auto* field = questionField.get();
  if (sending_ || !field) return;
  const std::string query = Trimmed(field->text());
  if (query.empty()) return;
  if (auto* card = errorCard.get()) card->SetActive(false);
  ReportEmail* sender = Sender();
  if (!sender) {
    ShowFailure(ReportOutcome{Lumo::Common::Utilities::ReportFailure::MissingSettings, ""});
    return;
  }
  // Comes before Report, so that a callback run at once still has the last word on the sending
  // state.
  ShowSending(true);
  // The answer can arrive after the window is gone, so the callback holds a Ref and checks it
  // instead of using `this`.
  engine::Ref<ReportWindow> self(this);
  sender->Report(query, [self](bool _sent, const ReportOutcome& _outcome) {
    if (auto* window = self.get()) window->OnResult(_sent, _outcome);
  });
}

void ReportWindow::OnResult(bool _sent, const ReportOutcome& _outcome) {
  ShowSending(false);
  const auto language = CurrentLanguage(localizationDataAsset);
  if (_sent) {
    // Emptied because OnPropertiesSet keeps whatever is in the field for the next opening.
    if (auto* field = questionField.get()) field->SetText("");
    Toast(ReportTextFor(ReportText::Sent, language));
    if (gameObject()->activeInHierarchy()) Close();
    return;
  }
  // The form shows what went wrong; a form the user has left says it in a toast.
  if (gameObject()->activeInHierarchy()) {
    ShowFailure(_outcome);
  } else {
    Toast(ReportTextFor(ReportTextFor(_outcome.failure), language));
  }
}

void ReportWindow::ShowSending(bool _sending) {
  sending_ = _sending;
  if (auto* row = sendingRow.get()) row->SetActive(_sending);
  if (auto* field = questionField.get()) field->SetInteractable(!_sending);
  RefreshSend();
}

void ReportWindow::ShowFailure(const ReportOutcome& _outcome) {
  const auto language = CurrentLanguage(localizationDataAsset);
  SetWrappedText(errorMessage.get(), ReportTextFor(ReportTextFor(_outcome.failure), language));
  // Missing settings are fixed in a file: say which. Otherwise the sender's own words help
  // whoever looks into it.
  std::string detailText = _outcome.message;
  if (_outcome.failure == Lumo::Common::Utilities::ReportFailure::MissingSettings) {
    detailText = ReportTextFor(ReportText::NotSetUpWhere, language);
    // Both translations must contain "{0}": without it `find` returns npos and `replace` throws
    // std::out_of_range.
    detailText.replace(detailText.find("{0}"), 3,
                       Lumo::Common::Utilities::UserConfiguration::DefaultPath());
  }
  if (auto* detail = errorDetail.get()) {
    // An empty detail is switched off so that it takes no room in the card.
    detail->SetActive(!detailText.empty());
    SetWrappedText(detail, detailText);
  }
  if (auto* card = errorCard.get()) card->SetActive(true);
}

void ReportWindow::Toast(const std::string& _text) {
  auto* frame = Frame();
  if (!frame || !frame->IsScreenRegistered(ScreenId::Toast)) return;
  frame->ShowPanel(ScreenId::Toast, std::make_shared<Lumo::UI::ToastMessageProperties>(_text));
}

}  // namespace Game::UI
