#pragma once

#include <memory>
#include <string>

#include "common/report_email.h"
#include "journal/localization/localization_data_asset.h"
#include "platform/core/object.h"
#include "screens/shared/base_window.h"

namespace engine::ui {
class Button;
class InputField;
class RichText;
}  // namespace engine::ui

namespace Game::UI {

// "Report a problem": the user's question, sent with the device description and the captured log
// to the developers. Progress shows while it is on its way; a sent report closes the form with a
// toast, a failure stays in the form with the question kept. Without mail settings the form says
// so as it opens; the same report can always be saved as a text file in the documents folder or
// copied to the clipboard.
class ReportWindow : public BaseWindow<> {
 public:
  static constexpr int QUESTION_LIMIT = 1000;

  std::shared_ptr<Game::Model::Metadata::LocalizationDataAsset> localizationDataAsset;
  engine::Ref<engine::ui::InputField> questionField;
  engine::Ref<engine::ui::Button> sendButton;
  engine::Ref<engine::GameObject> sendingRow;
  engine::Ref<engine::GameObject> errorCard;
  engine::Ref<engine::GameObject> errorMessage;
  engine::Ref<engine::GameObject> errorDetail;
  engine::Ref<engine::ui::Button> saveButton;
  engine::Ref<engine::ui::Button> copyButton;
  // Where the saved file went, with its folder's link; hidden until a save.
  engine::Ref<engine::ui::RichText> savedNote;
  // Who sends; the composition root's report e-mail when none is set.
  engine::Ref<Lumo::Common::Utilities::ReportEmail> reportEmail;

  void SendClicked();
  // Writes the report to <Documents>/<product>/<local time>.txt, never over a file.
  void SaveClicked();
  void CopyClicked();
  // The saved note's "Open folder" found no program to show the folder.
  void OnOpenFolderFailed();
  void OnQuestionChanged();
  void Back() { Close(); }
  bool IsSending() const { return sending_; }

 protected:
  void OnPropertiesSet() override;
  engine::Routine CloseCoroutine() override { return CloseAtEndOfFrame(GetScreenId()); }

 private:
  Lumo::Common::Utilities::ReportEmail* Sender() const;
  void OnResult(bool _sent, const Lumo::Common::Utilities::ReportOutcome& _outcome);
  void ShowSending(bool _sending);
  void ShowFailure(const Lumo::Common::Utilities::ReportOutcome& _outcome);
  void Toast(const std::string& _text);
  void RefreshSend();
  // The question typed, trimmed; "" when none.
  std::string Question() const;
  void ShowNote(const std::string& _richText);

  bool sending_ = false;
  std::string savedFolder_;
};

}  // namespace Game::UI
