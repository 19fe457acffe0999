/*
 * Shows one stored day of the journal and keeps its modify button in step with the time left for
 * editing. Opening with properties leads to LoadData, which looks the day up, fills the visible
 * record and starts the countdown. The record held in dayMoodShown is the shared state: filling,
 * editing, exporting and the countdown all read it and do without when it is null. An export fills
 * a second copy of the layout from that same record, and the handler's finished event hides it
 * again.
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
  if (auto* handler = screenshotHandler.get())
    handler->onExportFinished.AddListener(this, [this](const Game::Common::ExportResult& _result) {
      // Drawn by now (or never to be): the copy goes away again.
      HidePictureLayout();
      if (auto* notice = exportNotice.get()) notice->Show(_result);
    });
}

void EmotionViewController::OnPropertiesSet() {
  BaseWindow<EmotionViewProperties>::OnPropertiesSet();
  if (Properties()) LoadData(Properties()->SelectedDate);
}

void EmotionViewController::OnApplicationPause(bool _paused) {
  if (!_paused && isActiveAndEnabled()) ShowRemainingTime();
}

// Fills only the visible copy; the picture's copy is left until ExportAsPNG needs it. The record
// has to be set before ShowRecord and ShowRemainingTime, since both read it from the member.
void EmotionViewController::LoadData(const engine::DateTime& _date) {
  auto* state = LoadedJournal();
  if (!state) return;
  dayMoodShown = state->ExpressionOfDay(_date, 0);
  if (!dayMoodShown) return;  // the window keeps what it showed
  ShowRecord({positiveMoods, negativeMoods, profileName, date});
  HidePictureLayout();
  if (auto* scroll = bodyScroll.get()) scroll->SetVerticalNormalizedPosition(0);
  ShowRemainingTime();
}

// Works on whichever set of parts it is given, so the view and the picture get their content from
// the same code. A part that is not set is skipped.
void EmotionViewController::ShowRecord(const DayRecordParts& _parts) const {
  auto* state = LoadedJournal();
  if (!state || !dayMoodShown) return;
  if (auto* half = _parts.positiveMoods.get()) half->SetData(dayMoodShown->PositiveMood());
  if (auto* half = _parts.negativeMoods.get()) half->SetData(dayMoodShown->NegativeMood());
  if (auto* label = _parts.date.get()) {
    const engine::DateTime& day = dayMoodShown->ExpressionDate();
    // Without a catalog the date falls back to a plain form such as 2024/03/05.
    label->SetText(dayMoodAsset ? dayMoodAsset->WriteDate(day.Year(), day.Month(), day.Day())
                                : day.ToString("yyyy/MM/dd"));
  }
  if (auto* label = _parts.profileName.get()) {
    const auto active = state->ActiveProfile();
    // A missing profile or name clears the label, so no earlier name stays beside this record.
    label->SetText(active && active->ProfileName() ? *active->ProfileName() : std::string());
  }
}

void EmotionViewController::HidePictureLayout() {
  if (auto* layout = pictureLayout.get(); layout && layout->activeSelf()) layout->SetActive(false);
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
  // While an export is running, its notice and its copy of the record are left alone; the click
  // still reaches the handler.
  if (!handler->IsExporting()) {
    // The last notice stands over the record: out of the picture.
    if (auto* notice = exportNotice.get()) notice->Hide();
    // The copy of the record the picture is drawn from, filled with what the view shows.
    if (auto* layout = pictureLayout.get()) {
      layout->SetActive(true);
      ShowRecord(pictureRecord);
    }
  }
  handler->TakeScreenShotClicked();
}

// Chooses between three states: counting shows the button, a record that is not counting shows the
// locked line, and a missing record or catalog hides both. It can be called at any time, as it
// works everything out from the clock again.
void EmotionViewController::ShowRemainingTime() {
  auto* timer = countDownUpdate.get();
  bool counting = false;
  if (dayMoodShown && dayMoodAsset) {
    // One clock reading serves both the check and the remaining seconds, so the two cannot
    // disagree.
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
  if (!counting && timer && timer->keepCounting) timer->StopCounting();
  if (auto* button = modifyShownMood.get()) button->SetActive(counting);
  // Where the button is gone, the rule says why, with the record's first save.
  const bool locked = !counting && dayMoodShown && dayMoodAsset;
  if (auto* note = editLocked.get(); note && locked)
    note->SetText(EditLockedText(dayMoodAsset->editTime, dayMoodShown->AddedAt(),
                                 localizationDataAsset
                                     ? localizationDataAsset->CurrentLanguage()
                                     : Game::Model::Metadata::Translations::English));
  if (auto* line = editLockedLine.get()) line->SetActive(locked);
}

void EmotionViewController::OnTimeEnd(bool _isCounting, std::string _timeInText) {
  if (!_isCounting) {
    // The end of the count is checked against the clock instead of taken as final: if 2 seconds
    // are still left, counting starts again from 2, otherwise the locked line replaces the button.
    ShowRemainingTime();
    return;
  }
  if (auto* label = remainingTimeInModification.get())
    label->SetText(EditButtonText(localizationDataAsset, _timeInText));
}

void EmotionViewController::Close() {
  // With the record gone, a later resume or countdown end finds nothing to count, and
  // ModifyShownMood opens nothing.
  dayMoodShown.reset();
  HidePictureLayout();
  BaseWindow<EmotionViewProperties>::Close();
}

}  // namespace Game::UI
