/*
 * Runs the problem report form: it takes the typed question, hands it to the report e-mail, and
 * shows progress, failure or thanks. A send goes from SendClicked through ShowSending to the
 * sender, whose callback comes back into OnResult. sending_ is the state the parts share; it locks
 * the field and Send, and lets a reopened form pick up a report still under way. Saving and
 * copying go round the mail and take the report's text from the same sender.
 */
#include "screens/report/report_window.h"

#include "common/user_configuration.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/path_text.h"
#include "platform/format/date_time.h"
#include "platform/services/gallery.h"
#include "platform/services/url_opener.h"
#include "platform/ui/button.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/input_field.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/text.h"
#include "screens/report/report_label.h"
#include "screens/report/report_texts.h"
#include "screens/shared/export_notice.h"
#include "screens/shared/feedback.h"
#include "screens/shared/layout_kit.h"
#include "screens/shared/theme.h"
#include "storage/manager/game_manager.h"
#include "uiframe/frame/ui_frame.h"
#include "uiframe/messages/toast_message_controller.h"

namespace Game::UI {

using Game::Common::Managers::GameManager;
using Lumo::Common::Utilities::ReportEmail;
using Lumo::Common::Utilities::ReportOutcome;
using Lumo::UI::ScreenId;

namespace {

// Input made of blanks alone has no first character to keep and comes back empty. For two spaces,
// "hi" and a space, first is 2 and last is 3, so substr takes 3 - 2 + 1 = 2 characters.
std::string Trimmed(const std::string& _text) {
  const auto first = _text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = _text.find_last_not_of(" \t\r\n");
  return _text.substr(first, last - first + 1);
}

using engine::ui::RichText;

constexpr const char* LINK_COLOR = "#3F6FD8";

}  // namespace

// A sender set on the window wins over the game manager's. The result can be null, so callers
// check it before use.
ReportEmail* ReportWindow::Sender() const {
  if (auto* own = reportEmail.get()) return own;
  return GameManager::HasInstance() ? GameManager::Instance()->reportEmail.get() : nullptr;
}

void ReportWindow::OnPropertiesSet() {
  BaseWindow::OnPropertiesSet();
  // A report still on its way keeps its progress; otherwise the form starts clean but keeps a
  // question that was not sent.
  if (auto* card = errorCard.get(); card && !sending_) card->SetActive(false);
  if (auto* note = savedNote.get(); note && !sending_) note->gameObject()->SetActive(false);
  // Applied even when sending_ has not changed, because the row, the field and the buttons must
  // match it whenever the form opens.
  ShowSending(sending_);
  // Mail that cannot go is said as the form opens, before a question is typed for nothing.
  if (ReportEmail* sender = Sender(); !sending_ && (!sender || !sender->HasSettings()))
    ShowFailure(ReportOutcome{Lumo::Common::Utilities::ReportFailure::MissingSettings, ""});
}

std::string ReportWindow::Question() const {
  auto* field = questionField.get();
  return field ? Trimmed(field->text()) : std::string();
}

void ReportWindow::OnQuestionChanged() {
  RefreshSend();
}

// Sets the three buttons from the question and sending_, on a change of the question and from
// ShowSending. Blanks count as no question, the same test the click handlers make. Saving and
// copying stay possible during a send.
void ReportWindow::RefreshSend() {
  auto* button = sendButton.get();
  auto* field = questionField.get();
  const bool asked = field && !Trimmed(field->text()).empty();
  if (button) Kit::SetInteractable(button, !sending_ && asked);
  // Saving and copying need no mail, only something to tell.
  for (auto* offline : {saveButton.get(), copyButton.get()})
    if (offline) Kit::SetInteractable(offline, asked && Sender());
}

void ReportWindow::SaveClicked() {
  ReportEmail* sender = Sender();
  const std::string query = Question();
  if (!sender || query.empty()) return;
  const auto language = CurrentLanguage(localizationDataAsset);
  const std::string album = engine::Application::productName();
  const std::string folder = engine::UserDocuments::SubFolder(album);
  std::string error;
  // The local time makes a fourteen-digit file name. An empty return means failure: the reason
  // goes to the log, while the user is told the folder.
  const std::string written =
      engine::UserDocuments::SaveNewFile(album, engine::DateTime::Now().ToString("yyyyMMddHHmmss"),
                                         ".txt", sender->ReportAsText(query), &error);
  if (written.empty()) {
    engine::Debug::LogWarning("The report could not be saved: " + error);
    // Forgotten so that a later OnOpenFolderFailed cannot name the folder of an earlier save.
    savedFolder_.clear();
    ShowNote(FillIn(ReportTextFor(ReportText::SaveFailed, language),
                    {RichText::Literal(ExportNotice::ShortPath(folder))}));
    return;
  }
  savedFolder_ = folder;
  // The note's link may open this folder and nothing else.
  engine::UrlOpener::AllowFileFolder(folder);
  const std::string name = engine::FileName(written);
  // The values filled in pass through RichText::Literal because the note is read as rich text, to
  // which this code adds its own color and link tags.
  ShowNote(FillIn(ReportTextFor(ReportText::Saved, language),
                  {RichText::Literal(name), RichText::Literal(ExportNotice::ShortPath(folder))}) +
           "\n<color=" + LINK_COLOR + "><link=\"" + engine::UrlOpener::FileUrl(folder) + "\">" +
           ReportTextFor(ReportText::OpenFolder, language) + "</link></color>");
}

void ReportWindow::CopyClicked() {
  ReportEmail* sender = Sender();
  const std::string query = Question();
  if (!sender || query.empty()) return;
  engine::ui::Clipboard::SetText(sender->ReportAsText(query));
  Toast(ReportTextFor(ReportText::Copied, CurrentLanguage(localizationDataAsset)));
}

void ReportWindow::OnOpenFolderFailed() {
  if (savedFolder_.empty()) return;
  ShowNote(ExportNotice::NoOpenerText(
      savedFolder_,
      CurrentLanguage(localizationDataAsset) == Game::Model::Metadata::Translations::Chinese));
}

void ReportWindow::ShowNote(const std::string& _richText) {
  auto* note = savedNote.get();
  if (!note) return;
  note->SetText(_richText);
  note->gameObject()->SetActive(true);
  // The height depends on how the text wraps at the content width, so it is measured after SetText
  // and handed to the layout, making room for one line or several.
  if (auto* element = note->GetComponent<engine::ui::LayoutElement>())
    element->preferredHeight = note->PreferredSizeAt(Theme::CONTENT_WIDTH).y;
}

void ReportWindow::SendClicked() {
  auto* field = questionField.get();
  // A second press during a send, or a blank question, ends in these first checks before anything
  // on the form changes.
  if (sending_ || !field) return;
  const std::string query = Trimmed(field->text());
  if (query.empty()) return;
  if (auto* card = errorCard.get()) card->SetActive(false);
  ReportEmail* sender = Sender();
  if (!sender) {
    ShowFailure(ReportOutcome{Lumo::Common::Utilities::ReportFailure::MissingSettings, ""});
    return;
  }
  // Comes before Report, so that a callback made during that very call would still end with
  // sending_ false.
  ShowSending(true);
  // The answer may come after the window is gone; the Ref then gives null and the result is
  // dropped.
  engine::Ref<ReportWindow> self(this);
  sender->Report(query, [self](bool _sent, const ReportOutcome& _outcome) {
    if (auto* window = self.get()) window->OnResult(_sent, _outcome);
  });
}

void ReportWindow::OnResult(bool _sent, const ReportOutcome& _outcome) {
  // Comes first so that success and failure alike free the form, and a question that failed can be
  // sent again at once.
  ShowSending(false);
  const auto language = CurrentLanguage(localizationDataAsset);
  if (_sent) {
    // Only a sent question is cleared. The toast is shown whether or not the form is still open,
    // but a form already left is not closed a second time.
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
    // Both translations of NotSetUpWhere must contain {0}, because replace throws when find has no
    // match. The 3 is the length of that mark.
    detailText.replace(detailText.find("{0}"), 3,
                       Lumo::Common::Utilities::UserConfiguration::DefaultPath());
    detailText += "\n" + ReportTextFor(ReportText::OfflineHint, language);
  }
  if (auto* detail = errorDetail.get()) {
    // A failure that brings no message hides the detail line rather than leaving it empty.
    detail->SetActive(!detailText.empty());
    SetWrappedText(detail, detailText);
  }
  if (auto* card = errorCard.get()) card->SetActive(true);
}

// Without a frame or a registered toast screen the message is dropped, so callers need not check
// for either.
void ReportWindow::Toast(const std::string& _text) {
  auto* frame = Frame();
  if (!frame || !frame->IsScreenRegistered(ScreenId::Toast)) return;
  frame->ShowPanel(ScreenId::Toast, std::make_shared<Lumo::UI::ToastMessageProperties>(_text));
}

}  // namespace Game::UI
