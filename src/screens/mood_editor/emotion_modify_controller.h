#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "journal/catalog/day_mood_asset.h"
#include "journal/localization/localization_data_asset.h"
#include "platform/core/object.h"
#include "platform/format/date_time.h"
#include "screens/mood_editor/emotion_modify_data.h"
#include "screens/mood_editor/mood_draft_store.h"
#include "screens/shared/back_guard.h"
#include "screens/shared/base_window.h"
#include "screens/shared/emotion_view_properties.h"

namespace engine::ui {
class Button;
class TextBase;
}  // namespace engine::ui

namespace Game::Common {
class HighligtOnNoData;
}

namespace Game::UI {

class MoodDraftStore;

// The mood editor: writes or changes one day's record of the active profile. Confirm needs at
// least one emotion on each half; strength and story are only pointed at when missing. Nothing
// typed is lost without a word: going back from a changed form asks first, and a form the app
// closes on is kept as a draft that the same profile's day offers when it is opened again.
class EmotionModifyController : public BaseWindow<EmotionViewProperties>, public IBackGuard {
 public:
  // Seconds the loading overlay stays over a day whose record was loaded.
  static constexpr double LOADING_SECONDS = 2.5;

  engine::Ref<engine::GameObject> loading;
  engine::Ref<EmotionModifyData> positiveMood;
  engine::Ref<EmotionModifyData> negativeMood;
  engine::Ref<engine::ui::Button> submitButton;
  engine::Ref<Game::Common::HighligtOnNoData> positiveMoodCheck;
  engine::Ref<Game::Common::HighligtOnNoData> negativeMoodCheck;
  engine::DateTime dateTimeOfEmotionData;
  // Layout extras: the header shows the day being edited in the catalog's date form.
  std::shared_ptr<const Game::Model::Metadata::DayMoodAsset> dayMoodAsset;
  engine::Ref<engine::ui::TextBase> dateLabel;
  // The texts of the toasts: saved, and why a tap was refused.
  std::shared_ptr<Game::Model::Metadata::LocalizationDataAsset> localizationDataAsset;
  // Where a form the app closed on waits for its day; without one nothing is kept.
  std::shared_ptr<const MoodDraftStore> drafts;

  void ResetFields();
  engine::Routine LoadDateData(engine::DateTime _date);
  void OnMoodDataChange();
  void ConfirmClicked();
  void CancelClicked();
  // Cancel and Escape: an unchanged form leaves at once, a changed one asks whether to discard
  // the changes (keeping them is the default answer).
  void GoBack() override;
  // Whether the form differs from the day as it was loaded (as a save would store it).
  bool HasChanges();
  // A tap on the confirm button while a half has no emotion.
  void ConfirmRefused();
  // An emotion refused past the selection limit.
  void SelectionRefused();

 protected:
  void OnEnable() override;
  void OnPropertiesSet() override;
  // The app closes: a changed form is kept as the day's draft.
  void OnApplicationQuit() override;
  void OnDisable() override;

 private:
  // The popup over the form, whose closing shows the editor again (and sets its properties).
  enum class Question { None, Discard, Discarded, Draft };

  // The form is ready: the keyboard starts in its first text field, the positive story.
  void FocusFirstField();
  // The day is in the form: what it shows now is what counts as unchanged.
  void TakeLoadedState();
  // The draft kept for this profile's day, if there is one that reads.
  std::optional<MoodDraft> FindDraft() const;
  // Asks whether to take the draft back into the form.
  void OfferDraft(const MoodDraft& _draft);
  // Takes the keyboard from the form while a question is out; it comes back to the first story.
  void LetGoOfTheKeyboard();
  void TakeDraft(const MoodDraft& _draft);
  void DropDraft();
  // Leaves once the frame has made the editor current again after the question.
  engine::Routine LeaveAfterQuestion();

  struct FormState {
    EmotionModifyData::Shown positive, negative;
    bool operator==(const FormState&) const = default;
  };
  std::optional<FormState> CurrentState();

  std::optional<FormState> loaded_;
  // The profile whose day is in the form.
  std::uint64_t profileID_ = 0;
  Question question_ = Question::None;
};

}  // namespace Game::UI
