#pragma once

#include <memory>
#include <string>

#include "common/count_down.h"
#include "platform/core/object.h"
#include "platform/format/date_time.h"
#include "platform/ui/event.h"
#include "platform/ui/text.h"
#include "screens/calendar/day_mood_index.h"
#include "screens/calendar/emotion_data.h"
#include "screens/shared/base_window.h"

namespace engine::ui {
class DatePicker;
class DayCell;
}  // namespace engine::ui

namespace Game::UI {

// The calendar window: a month grid with a marker on every day of the active profile that has a
// record, the two summary cards of one day with their add buttons, today's modify button with the
// edit countdown, and the way into the editor, the mood view and the statistics. The cards' day is
// the day picked on the grid (today when the calendar opens); a day that cannot be opened is not
// picked.
class CalenderController : public BaseWindow<> {
 public:
  std::shared_ptr<Game::Model::Metadata::LocalizationDataAsset> localizationDataAsset;
  std::shared_ptr<const Game::Model::Metadata::DayMoodAsset> dayMoodAsset;
  engine::Ref<EmotionData> positiveEmotion;
  engine::Ref<EmotionData> negativeEmotion;
  engine::Ref<engine::ui::DatePicker> datePicker;
  // Raised when the shown month changes; the layout connects both cards' UpdateMonthlyEmotionData.
  engine::ui::Event<> onMonthlyEmotionUpdate;
  engine::Ref<engine::GameObject> modifyTodaysMood;
  engine::Ref<engine::ui::Text> remainingTimeInModification;
  engine::Ref<Lumo::Common::Utilities::CountDownUpdate> countDownUpdate;

  // The cards' add buttons: the editor for the cards' day.
  void AddMoodClicked();
  void ModifyTodaysMood();
  void MoodsReportClicked();
  // The picker's day-selected event.
  void OnDateSelected(const engine::DateTime& _selectedDate);
  // A tap on a day still to come without a record: the picker keeps its day, the toast says why.
  void OnDateRefused(const engine::DateTime& _refusedDate);
  void OnMonthChange();

  // Starts the countdown while today's record can still be changed; shows the modify button
  // exactly then.
  void ShowRemainingTime();
  void OnTimeEnd(bool _isCounting, std::string _timeInText);

  // Marks one cell after the picker redrew it (the picker's cellRedrawn event): the record's
  // marker, and today's outline, kept apart from the keyboard's accent ring.
  void MarkDay(engine::ui::DayCell& _cell);

 protected:
  void Awake() override;
  void OnEnable() override;
  // The countdown runs on frame time, which stands still while the app is in the background:
  // coming back, it is set again from the clock so the button never outlives the edit window.
  void OnApplicationPause(bool _paused) override;
  engine::Routine CloseCoroutine() override;

 private:
  engine::Routine Activate();
  // Month and weekday names of the grid in the interface's language.
  void ApplyLanguage();
  void OpenMoodWindow(Lumo::UI::ScreenId _id, const engine::DateTime& _date);

  DayMoodIndex dayIndex_;
  // Set while a window the calendar opened is in front: coming back keeps the day picked, where
  // any other opening starts on today.
  bool childWindowOpen_ = false;
};

}  // namespace Game::UI
