/*
 * Runs the form that edits one day's moods. Setting the properties clears the form and starts a
 * routine that fills both halves from the journal and remembers what they show; later comparisons
 * with that snapshot decide whether leaving needs a question and whether quitting keeps a draft. A
 * popup over the form makes the frame show the editor again when it closes, so question_ carries
 * across what was asked or answered. Confirming writes to the journal, removes the draft if the
 * save was accepted, and closes the window.
 */
#include "screens/mood_editor/emotion_modify_controller.h"

#include <memory>
#include <utility>

#include "common/game_logger.h"
#include "journal/records/gamestate.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_system.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "screens/mood_editor/emotion_modify_data.h"
#include "screens/mood_editor/mood_draft_store.h"
#include "screens/shared/feedback.h"
#include "screens/shared/highligt_on_no_data.h"
#include "screens/shared/loaded_journal.h"
#include "screens/shared/slider_with_plus_minus.h"
#include "uiframe/frame/ui_frame.h"
#include "uiframe/messages/popup_message.h"

namespace Game::UI {

using Game::Model::Metadata::Gamestate;
using Game::Model::Metadata::LocalizationKey;
using Game::Model::Metadata::MoodData;
using Lumo::Common::GameLogger;
using Lumo::UI::PopupMessageProperties;
using Lumo::UI::ScreenId;

void EmotionModifyController::OnEnable() {
  BaseWindow::OnEnable();
  Gamestate* gamestate = LoadedJournal();
  if (gamestate && loading)
    loading->SetActive(gamestate->ExpressionOfDayExists(engine::DateTime::Now()));
}

// Reading question_ also resets it, so each outcome is handled once. A value other than None means
// this show comes from a closing popup, and resetting or loading here would wipe the user's input.
void EmotionModifyController::OnPropertiesSet() {
  BaseWindow::OnPropertiesSet();
  // Shown again as its question closes: the form stays as the user left it.
  switch (std::exchange(question_, Question::None)) {
    case Question::None:
      break;
    case Question::Discarded:
      StartCoroutine(LeaveAfterQuestion(), "LeaveAfterQuestion");
      return;
    case Question::Discard:
    case Question::Draft:
      FocusFirstField();
      return;
  }
  ResetFields();
  const engine::DateTime date =
      Properties() ? Properties()->SelectedDate : engine::DateTime::Today();
  StartCoroutine(LoadDateData(date), "LoadDateData");
}

void EmotionModifyController::ResetFields() {
  if (positiveMood) positiveMood->UnselectEmotion();
  if (negativeMood) negativeMood->UnselectEmotion();
}

// Loads the day in one of two ways. With no record the cleared form is the starting state; with a
// record both halves are filled and the overlay stays for 2.5 seconds. Either way a kept draft is
// offered last, over a finished form.
engine::Routine EmotionModifyController::LoadDateData(engine::DateTime _date) {
  dateTimeOfEmotionData = _date;
  // Until a new snapshot is taken HasChanges answers false, so leaving or quitting before that
  // neither asks nor keeps a draft.
  loaded_.reset();
  if (dateLabel && dayMoodAsset)
    dateLabel->SetText(dayMoodAsset->WriteDate(_date.Year(), _date.Month(), _date.Day()));
  Gamestate* gamestate = LoadedJournal();
  const auto profile = gamestate ? gamestate->ActiveProfile() : nullptr;
  profileID_ = profile ? profile->ProfileID() : 0;
  const auto record = gamestate ? gamestate->ExpressionOfDay(_date, 0) : nullptr;
  if (!record) {
    // The halves load oldMoodData again when they are shown or populated, so a previous day's
    // record left here could come back into an empty day.
    if (positiveMood) positiveMood->oldMoodData = nullptr;
    if (negativeMood) negativeMood->oldMoodData = nullptr;
    TakeLoadedState();
    if (loading) loading->SetActive(false);
    auto draft = FindDraft();
    if (!draft) {
      FocusFirstField();
      co_return;
    }
    // The frame makes the editor its current window once this show is done; a question opened
    // before that would end up under it.
    co_await engine::NextFrame{};
    OfferDraft(*draft);
    co_return;
  }
  if (positiveMood) positiveMood->LoadEmotionData(record->PositiveMood());
  if (negativeMood) negativeMood->LoadEmotionData(record->NegativeMood());
  TakeLoadedState();
  co_await engine::WaitForSeconds{LOADING_SECONDS};
  if (loading) loading->SetActive(false);
  // ShowMood reports its changes while Clearing() is true, which holds back the highlights; this
  // call runs without it and points at a half that was stored without an emotion.
  OnMoodDataChange();
  if (auto draft = FindDraft())
    OfferDraft(*draft);
  else
    FocusFirstField();
}

std::optional<EmotionModifyController::FormState> EmotionModifyController::CurrentState() {
  if (!positiveMood || !negativeMood) return std::nullopt;
  return FormState{positiveMood->WhatIsShown(), negativeMood->WhatIsShown()};
}

void EmotionModifyController::TakeLoadedState() {
  loaded_ = CurrentState();
}

// Compares contents, not edits: a strength moved from 5 to 6 and back to 5 counts as unchanged.
bool EmotionModifyController::HasChanges() {
  return loaded_ && CurrentState() != loaded_;
}

void EmotionModifyController::GoBack() {
  Lumo::UI::UIFrame* frame = Frame();
  if (!frame) return;
  if (!HasChanges()) {
    frame->CloseCurrentWindow();
    return;
  }
  auto* texts = localizationDataAsset.get();
  if (!texts || !frame->IsScreenRegistered(ScreenId::PopupMesage)) {
    // Without a way to ask, the changes stay on the screen rather than go without a word.
    GameLogger::LogWarning(this, "EmotionModify-GoBack: changes and no popup to ask; staying");
    return;
  }
  // The answer comes after this call has returned, so the callback holds a Ref and checks it
  // before touching the editor.
  engine::Ref<EmotionModifyController> self(this);
  // Discarding loses work: the button wears the warning colour, as deleting a profile does.
  auto question = DestructiveQuestion(
      texts->GetLocalizedText(LocalizationKey::EmotionModify_DiscardTitle),
      texts->GetLocalizedText(LocalizationKey::EmotionModify_DiscardText),
      texts->GetLocalizedText(LocalizationKey::EmotionModify_Discard),
      texts->GetLocalizedText(LocalizationKey::EmotionModify_KeepEditing), [self] {
        // Only marks the answer; leaving happens in OnPropertiesSet when the editor is shown
        // again. That needs this to run before the closing popup brings the editor back.
        if (EmotionModifyController* editor = self.get()) editor->question_ = Question::Discarded;
      });
  // Keeping the work is what Enter (and Escape, closing the question) does.
  question->CancelIsDefault = true;
  // Set before the popup opens, so a close by any way other than discarding reads as keeping the
  // edits.
  question_ = Question::Discard;
  LetGoOfTheKeyboard();
  frame->OpenWindow(ScreenId::PopupMesage, std::move(question));
}

engine::Routine EmotionModifyController::LeaveAfterQuestion() {
  // The frame makes a window current only after showing it; the close waits for that.
  co_await engine::NextFrame{};
  Lumo::UI::UIFrame* frame = Frame();
  // If another window became current in the meantime, closing would hit that one instead.
  if (frame && frame->CurrentWindow() == GetScreenId()) frame->CloseCurrentWindow();
}

std::optional<MoodDraft> EmotionModifyController::FindDraft() const {
  // A profileID_ of 0 stands for no active profile, as set in LoadDateData; drafts belong to a
  // profile, so there is nothing to look up.
  if (!drafts || profileID_ == 0) return std::nullopt;
  return drafts->Find(profileID_, dateTimeOfEmotionData);
}

void EmotionModifyController::LetGoOfTheKeyboard() {
  // Keys go to the focused field even under a popup: the question takes them instead.
  if (engine::ui::CanvasSystem* canvas = engine::ui::CanvasSystem::Current())
    canvas->SetFocus(nullptr);
}

void EmotionModifyController::OnDisable() {
  // Closed with a question still out (all windows closed under it): the next show starts afresh.
  question_ = Question::None;
  BaseWindow::OnDisable();
}

void EmotionModifyController::OfferDraft(const MoodDraft& _draft) {
  Lumo::UI::UIFrame* frame = Frame();
  auto* texts = localizationDataAsset.get();
  if (!frame || !texts || !frame->IsScreenRegistered(ScreenId::PopupMesage)) {
    FocusFirstField();
    return;
  }
  LetGoOfTheKeyboard();
  engine::Ref<EmotionModifyController> self(this);
  // The answer comes when the caller's draft may already be gone, so the restore callback owns a
  // copy.
  auto kept = std::make_shared<const MoodDraft>(_draft);
  // Closed without an answer (Escape), the draft stays for the next visit.
  question_ = Question::Draft;
  frame->OpenWindow(ScreenId::PopupMesage,
                    std::make_shared<PopupMessageProperties>(
                        texts->GetLocalizedText(LocalizationKey::EmotionModify_DraftTitle),
                        texts->GetLocalizedText(LocalizationKey::EmotionModify_DraftText),
                        texts->GetLocalizedText(LocalizationKey::EmotionModify_DraftRestore),
                        texts->GetLocalizedText(LocalizationKey::EmotionModify_Discard),
                        [self, kept] {
                          if (EmotionModifyController* editor = self.get())
                            editor->TakeDraft(*kept);
                        },
                        [self] {
                          if (EmotionModifyController* editor = self.get()) editor->DropDraft();
                        }));
}

// loaded_ keeps the journal's state, so a restored form that differs from it counts as changed.
// That is why the stored draft can go: quitting again writes a new one from the form.
void EmotionModifyController::TakeDraft(const MoodDraft& _draft) {
  if (positiveMood && _draft.positiveMood) positiveMood->ShowMood(*_draft.positiveMood);
  if (negativeMood && _draft.negativeMood) negativeMood->ShowMood(*_draft.negativeMood);
  OnMoodDataChange();
  GameLogger::Log(this, "EmotionModify-TakeDraft-Date: " + dateTimeOfEmotionData.ToString());
  DropDraft();
}

void EmotionModifyController::DropDraft() {
  if (drafts) drafts->Remove(profileID_, dateTimeOfEmotionData);
}

void EmotionModifyController::OnApplicationQuit() {
  // A hidden editor can still hold the contents of its last visit, which must not become a draft.
  if (!drafts || profileID_ == 0 || !gameObject()->activeInHierarchy() || !HasChanges()) return;
  MoodDraft draft;
  draft.profileID = profileID_;
  draft.year = dateTimeOfEmotionData.Year();
  draft.month = dateTimeOfEmotionData.Month();
  draft.day = dateTimeOfEmotionData.Day();
  // AsDraft keeps the story as typed, while the comparison in HasChanges uses the trimmed text.
  draft.positiveMood = positiveMood->AsDraft();
  draft.negativeMood = negativeMood->AsDraft();
  if (drafts->Keep(draft))
    GameLogger::Log(this, "EmotionModify-Quit: the unsaved form is kept as a draft of " +
                              dateTimeOfEmotionData.ToString());
}

void EmotionModifyController::FocusFirstField() {
  engine::ui::InputField* story = positiveMood ? positiveMood->moodStory.get() : nullptr;
  if (story && story->isActiveAndEnabled()) story->ActivateInputField();
}

// Confirm needs both halves: with two emotions on the positive side and none on the negative, the
// button is disabled and only the negative check is highlighted.
void EmotionModifyController::OnMoodDataChange() {
  const bool positive = positiveMood && positiveMood->HasData();
  const bool negative = negativeMood && negativeMood->HasData();
  if (submitButton) submitButton->SetInteractable(positive && negative);
  // The form clearing itself for a new show asks nothing of the user yet.
  if ((positiveMood && positiveMood->Clearing()) || (negativeMood && negativeMood->Clearing()))
    return;
  if (!positive && positiveMoodCheck) positiveMoodCheck->HighlightComponent();
  if (!negative && negativeMoodCheck) negativeMoodCheck->HighlightComponent();
}

void EmotionModifyController::ConfirmClicked() {
  GameLogger::Log(this, "ConfirmClicked-Date: " + dateTimeOfEmotionData.ToString());
  Gamestate* gamestate = LoadedJournal();
  if (!gamestate || !positiveMood || !negativeMood) return;
  // The record is built anew from the form and stored under the date the form was loaded for, so
  // editing past midnight does not move it to another day.
  auto positive = std::make_shared<MoodData>(
      positiveMood->EmotionIDs(), positiveMood->MoodStrength(), positiveMood->MoodStory());
  auto negative = std::make_shared<MoodData>(
      negativeMood->EmotionIDs(), negativeMood->MoodStrength(), negativeMood->MoodStory());
  const bool saved = gamestate->UpdateExpression(positive, negative, dateTimeOfEmotionData, true);
  // The day is in the journal (and stays there through a failed save's Retry): its draft is done.
  if (saved) DropDraft();
  auto* frame = Frame();
  // Confirmed once the writer has the day on the disk; a failed save is told by its popup alone.
  if (saved)
    WhenJournalSaved(
        [frame = engine::Ref<Lumo::UI::UIFrame>(frame), texts = localizationDataAsset] {
          // This may run after the editor has closed, so the lambda holds the frame and the texts,
          // not the editor.
          ShowToast(frame.get(), texts.get(), LocalizationKey::EmotionModify_Saved);
        });
  // Closes directly and not through GoBack, which would still see changes against loaded_ and ask
  // about them.
  if (frame) frame->CloseCurrentWindow();
}

void EmotionModifyController::ConfirmRefused() {
  ShowToast(Frame(), localizationDataAsset.get(), LocalizationKey::EmotionModify_ChooseOnEachSide);
}

void EmotionModifyController::SelectionRefused() {
  if (!localizationDataAsset || !dayMoodAsset) return;
  // The limit comes from the catalog, so the toast names the same number that the halves enforce.
  const std::string limit = std::to_string(dayMoodAsset->totalSelectionCount);
  ShowToast(
      Frame(),
      FillIn(localizationDataAsset->GetLocalizedText(LocalizationKey::EmotionModify_SelectionLimit),
             {limit}));
}

void EmotionModifyController::CancelClicked() {
  GoBack();
}

}  // namespace Game::UI
