/*
 * Fills the mood view with the stored record of one day and keeps its edit countdown in step with
 * the clock. Setting the properties leads to LoadData, which remembers the record in dayMoodShown,
 * fills both halves and the labels, and ends in ShowRemainingTime. The timer then reports to
 * OnTimeEnd, which either writes the button's text or has ShowRemainingTime decide again.
 * Modifying also works from dayMoodShown, so without a record it does nothing.
 */
#include "screens/mood_view/emotion_view_controller.h"

#include "common/game_logger.h"
#include "common/utility.h"
#include "journal/catalog/day_mood_asset.h"
#include "journal/localization/localization_data_asset.h"
#include "journal/records/gamestate.h"
#include "screens/shared/edit_countdown.h"
#include "screens/shared/loaded_journal.h"
#include "uiframe/frame/ui_frame.h"

namespace Game::UI {

using Lumo::Common::GameLogger;
using Lumo::Common::Utilities::Utility;
using Lumo::UI::ScreenId;

void EmotionViewController::Awake() {
  BaseWindow<EmotionViewProperties>::Awake();
  // The notice is looked up when an export finishes, not captured now, so a missing notice just
  // means that no message appears.
  if (auto* handler = screenshotHandler.get())
    handler->onExportFinished.AddListener(this, [this](const Game::Common::ExportResult& _result) {
      if (auto* notice = exportNotice.get()) notice->Show(_result);
    });
}

void EmotionViewController::OnPropertiesSet() {
  BaseWindow<EmotionViewProperties>::OnPropertiesSet();
  if (Properties()) LoadData(Properties()->SelectedDate);
}

void EmotionViewController::OnApplicationPause(bool _paused) {
  // A hidden window is skipped: its countdown is worked out again by LoadData when it is next
  // shown.
  if (!_paused && isActiveAndEnabled()) ShowRemainingTime();
}

void EmotionViewController::LoadData(const engine::DateTime& _date) {
  auto* state = LoadedJournal();
  if (!state) return;
  dayMoodShown = state->ExpressionOfDay(_date, 0);
  if (!dayMoodShown) return;  // the window keeps what it showed
  if (auto* half = positiveMoods.get()) half->SetData(dayMoodShown->PositiveMood());
  if (auto* half = negativeMoods.get()) half->SetData(dayMoodShown->NegativeMood());
  if (auto* label = date.get()) {
    // The date comes from the record, not from the argument. Without a catalog a plain
    // year/month/day form is used.
    const engine::DateTime& day = dayMoodShown->ExpressionDate();
    label->SetText(dayMoodAsset ? dayMoodAsset->WriteDate(day.Year(), day.Month(), day.Day())
                                : day.ToString("yyyy/MM/dd"));
  }
  if (auto* label = profileName.get()) {
    const auto active = state->ActiveProfile();
    label->SetText(active && active->ProfileName() ? *active->ProfileName() : std::string());
  }
  if (auto* scroll = bodyScroll.get()) scroll->SetVerticalNormalizedPosition(0);
  ShowRemainingTime();
}

void EmotionViewController::ModifyShownMood() {
  if (!dayMoodShown) return;
  if (auto* frame = Frame())
    frame->OpenWindow(ScreenId::EmotionModify,
                      std::make_shared<EmotionViewProperties>(dayMoodShown->ExpressionDate()));
}

void EmotionViewController::ExportAsPNG() {
  GameLogger::Log(this, "EmotionViewController-ExportAsPNG clicked");
  auto* handler = screenshotHandler.get();
  if (!handler) return;
  // The last notice stands over the record: out of the picture.
  if (auto* notice = exportNotice.get(); notice && !handler->IsExporting()) notice->Hide();
  handler->TakeScreenShotClicked();
}

// Decides from the clock whether the record can still be changed; timer and button follow from
// that. It can be called at any time, since a running count is stopped before a new one starts.
void EmotionViewController::ShowRemainingTime() {
  auto* timer = countDownUpdate.get();
  bool counting = false;
  if (dayMoodShown && dayMoodAsset) {
    // Read once, so the permission check and the remaining seconds refer to the same moment.
    const uint64_t now = Utility::GetCurrentUnixTimestampMilliseconds();
    if (dayMoodAsset->CanEdit(dayMoodShown->AddedAt(), now) && timer) {
      timer->StopCounting();
      timer->StartCounting(
          static_cast<double>(dayMoodAsset->RemainingEditSeconds(dayMoodShown->AddedAt(), now)), 0,
          false, [this](bool _isCounting, std::string _timeInText) {
            OnTimeEnd(_isCounting, std::move(_timeInText));
          });
      counting = true;
    }
  }
  // The button is shown only with a running count. Without a timer it stays hidden even for an
  // editable record.
  if (!counting && timer && timer->keepCounting) timer->StopCounting();
  if (auto* button = modifyShownMood.get()) button->SetActive(counting);
}

void EmotionViewController::OnTimeEnd(bool _isCounting, std::string _timeInText) {
  if (!_isCounting) {
    // The end of the count does not hide the button directly. The clock is asked again, so a timer
    // that ran fast is restarted with the time left.
    ShowRemainingTime();
    return;
  }
  if (auto* label = remainingTimeInModification.get())
    label->SetText(EditButtonText(localizationDataAsset, _timeInText));
}

void EmotionViewController::Close() {
  // Dropped first, so a late end of the count finds no record and hides the button.
  dayMoodShown.reset();
  BaseWindow<EmotionViewProperties>::Close();
}

}  // namespace Game::UI
