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
}  // namespace engine::ui

namespace Game::UI {

// "Report a problem": the user's question, sent with the device description and the captured log
// to the developers. Progress shows while it is on its way; a sent report closes the form with a
// toast, a failure stays in the form with the question kept.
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
  // Who sends; the composition root's report e-mail when none is set.
  engine::Ref<Lumo::Common::Utilities::ReportEmail> reportEmail;

  void SendClicked();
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

  bool sending_ = false;
};

}  // namespace Game::UI
