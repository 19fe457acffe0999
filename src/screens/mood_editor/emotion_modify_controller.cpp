#include "screens/mood_editor/emotion_modify_controller.h"

#include <memory>

#include "common/game_logger.h"
#include "journal/records/gamestate.h"
#include "platform/ui/button.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "screens/mood_editor/emotion_modify_data.h"
#include "screens/shared/feedback.h"
#include "screens/shared/highligt_on_no_data.h"
#include "screens/shared/loaded_journal.h"
#include "screens/shared/slider_with_plus_minus.h"
#include "uiframe/frame/ui_frame.h"

namespace Game::UI {

using Game::Model::Metadata::Gamestate;
using Game::Model::Metadata::LocalizationKey;
using Game::Model::Metadata::MoodData;
using Lumo::Common::GameLogger;

void EmotionModifyController::OnEnable() {
  BaseWindow::OnEnable();
  Gamestate* gamestate = LoadedJournal();
  if (gamestate && loading)
    loading->SetActive(gamestate->ExpressionOfDayExists(engine::DateTime::Now()));
}

void EmotionModifyController::OnPropertiesSet() {
  BaseWindow::OnPropertiesSet();
  ResetFields();
  const engine::DateTime date =
      Properties() ? Properties()->SelectedDate : engine::DateTime::Today();
  StartCoroutine(LoadDateData(date), "LoadDateData");
}

void EmotionModifyController::ResetFields() {
  if (positiveMood) positiveMood->UnselectEmotion();
  if (negativeMood) negativeMood->UnselectEmotion();
}

engine::Routine EmotionModifyController::LoadDateData(engine::DateTime _date) {
  dateTimeOfEmotionData = _date;
  if (dateLabel && dayMoodAsset)
    dateLabel->SetText(dayMoodAsset->WriteDate(_date.Year(), _date.Month(), _date.Day()));
  Gamestate* gamestate = LoadedJournal();
  const auto record = gamestate ? gamestate->ExpressionOfDay(_date, 0) : nullptr;
  if (!record) {
    if (positiveMood) positiveMood->oldMoodData = nullptr;
    if (negativeMood) negativeMood->oldMoodData = nullptr;
    if (loading) loading->SetActive(false);
    FocusFirstField();
    co_return;
  }
  if (positiveMood) positiveMood->LoadEmotionData(record->PositiveMood());
  if (negativeMood) negativeMood->LoadEmotionData(record->NegativeMood());
  co_await engine::WaitForSeconds{LOADING_SECONDS};
  if (loading) loading->SetActive(false);
  OnMoodDataChange();
  FocusFirstField();
}

void EmotionModifyController::FocusFirstField() {
  engine::ui::InputField* story = positiveMood ? positiveMood->moodStory.get() : nullptr;
  if (story && story->isActiveAndEnabled()) story->ActivateInputField();
}

void EmotionModifyController::OnMoodDataChange() {
  const bool positive = positiveMood && positiveMood->HasData();
  const bool negative = negativeMood && negativeMood->HasData();
  if (submitButton) submitButton->SetInteractable(positive && negative);
  if (!positive && positiveMoodCheck) positiveMoodCheck->HighlightComponent();
  if (!negative && negativeMoodCheck) negativeMoodCheck->HighlightComponent();
}

void EmotionModifyController::ConfirmClicked() {
  GameLogger::Log(this, "ConfirmClicked-Date: " + dateTimeOfEmotionData.ToString());
  Gamestate* gamestate = LoadedJournal();
  if (!gamestate || !positiveMood || !negativeMood) return;
  auto positive = std::make_shared<MoodData>(
      positiveMood->EmotionIDs(), positiveMood->MoodStrength(), positiveMood->MoodStory());
  auto negative = std::make_shared<MoodData>(
      negativeMood->EmotionIDs(), negativeMood->MoodStrength(), negativeMood->MoodStory());
  const bool saved = gamestate->UpdateExpression(positive, negative, dateTimeOfEmotionData, true);
  auto* frame = Frame();
  // Confirmed once the writer has the day on the disk; a failed save is told by its popup alone.
  if (saved)
    WhenJournalSaved(
        [frame = engine::Ref<Lumo::UI::UIFrame>(frame), texts = localizationDataAsset] {
          ShowToast(frame.get(), texts.get(), LocalizationKey::EmotionModify_Saved);
        });
  if (frame) frame->CloseCurrentWindow();
}

void EmotionModifyController::ConfirmRefused() {
  ShowToast(Frame(), localizationDataAsset.get(), LocalizationKey::EmotionModify_ChooseOnEachSide);
}

void EmotionModifyController::SelectionRefused() {
  if (!localizationDataAsset || !dayMoodAsset) return;
  const std::string limit = std::to_string(dayMoodAsset->totalSelectionCount);
  ShowToast(
      Frame(),
      FillIn(localizationDataAsset->GetLocalizedText(LocalizationKey::EmotionModify_SelectionLimit),
             {limit}));
}

void EmotionModifyController::CancelClicked() {
  if (auto* frame = Frame()) frame->CloseCurrentWindow();
}

}  // namespace Game::UI
