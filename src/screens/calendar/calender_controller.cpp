#include "screens/calendar/calender_controller.h"

#include <utility>

#include "common/game_logger.h"
#include "common/utility.h"
#include "journal/catalog/day_mood_asset.h"
#include "journal/localization/localization_data_asset.h"
#include "platform/ui/date_picker.h"
#include "screens/calendar/day_cell_mood.h"
#include "screens/shared/edit_countdown.h"
#include "screens/shared/emotion_view_properties.h"
#include "screens/shared/feedback.h"
#include "screens/shared/loaded_journal.h"
#include "screens/shared/statistics_properties.h"
#include "screens/shared/theme.h"
#include "storage/manager/game_manager.h"
#include "uiframe/frame/ui_frame.h"

namespace Game::UI {

using Game::Common::Managers::GameManager;
using Lumo::Common::GameLogger;
using Lumo::Common::Utilities::Utility;
using Lumo::UI::ScreenId;

namespace {

// Today's outline: the text colour, inside the cell, so it never reads as the keyboard's ring (the
// accent, a little outside the focused control). Its number is bold too.
constexpr float TODAY_OUTLINE_WIDTH = 3;

// A day opens its record, or the editor when it has come; a day still to come without a record
// opens nothing and so is not picked.
bool DayCanBeOpened(const engine::DateTime& _day) {
  const auto* state = LoadedJournal();
  return Utility::DateIsNotInFuture(_day) || (state && state->ExpressionOfDayExists(_day));
}

}  // namespace

void CalenderController::Awake() {
  BaseWindow<>::Awake();
  auto* picker = datePicker.get();
  if (!picker) return;
  picker->SetDayFilter(DayCanBeOpened);
  picker->onDaySelected.AddListener(this,
                                    [this](engine::DateTime _date) { OnDateSelected(_date); });
  picker->onDayRefused.AddListener(this, [this](engine::DateTime _date) { OnDateRefused(_date); });
  picker->cellRedrawn.AddListener(this, [this](engine::ui::DayCell& _cell) { MarkDay(_cell); });
  picker->onMonthChanged.AddListener(this, [this](engine::DateTime) { OnMonthChange(); });
}

void CalenderController::OnEnable() {
  BaseWindow<>::OnEnable();
  StartCoroutine(Activate(), "Activate");
}

void CalenderController::OnApplicationPause(bool _paused) {
  if (!_paused && isActiveAndEnabled()) ShowRemainingTime();
}

engine::Routine CalenderController::Activate() {
  if (auto* label = remainingTimeInModification.get()) label->SetText("");
  auto* picker = datePicker.get();
  if (picker) {
    ApplyLanguage();
    picker->SetEnabled(true);
    picker->SetInteractable(true);
    // Back from a window it opened, the calendar keeps the day picked; opened anew, it is on
    // today.
    if (!std::exchange(childWindowOpen_, false)) {
      if (picker->HasSelectedDate()) picker->ClearSelectedDate();
      const engine::DateTime today = engine::DateTime::Today();
      if (picker->VisibleDate() != today) picker->SetVisibleDate(today);
    }
    GameLogger::Log(this, "Today: " + picker->VisibleDate().ToString());
  }
  if (!LoadedJournal()) co_return;
  ShowRemainingTime();
  co_await engine::WaitForSeconds{0.1};
  ShowRemainingTime();
  // The journal may have changed while the window was away (editor, profile switch, sign-in).
  dayIndex_.Invalidate();
  if (auto* shown = datePicker.get()) shown->Redraw();
}

void CalenderController::ApplyLanguage() {
  auto* picker = datePicker.get();
  if (!picker || !localizationDataAsset) return;
  // MarkDay reads the current language for the month title, so the selection is loaded before the
  // grid is redrawn.
  localizationDataAsset->LoadLanguageSelection();
  if (localizationDataAsset->CurrentLanguage() == Game::Model::Metadata::Translations::Chinese) {
    picker->SetWeekdayNames({"一", "二", "三", "四", "五", "六", "日"});
  } else {
    picker->SetWeekdayNames({"Mo", "Tu", "We", "Th", "Fr", "Sa", "Su"});
  }
}

void CalenderController::MarkDay(engine::ui::DayCell& _cell) {
  auto* picker = datePicker.get();
  if (picker && !picker->cells().empty() && picker->cells().front() == &_cell) {
    // The first cell of a redraw: bring the day index up to date once for the 42 cells.
    dayIndex_.Refresh(LoadedJournal());
  }
  if (auto* marker = _cell.GetComponent<DayCellMood>(); marker && GameManager::HasInstance())
    marker->MoodIsSetForThisDate(LoadedJournal() && dayIndex_.HasRecord(_cell.date));
  if (auto* label = _cell.label())
    label->SetFontStyle(_cell.isToday ? engine::FontStyle::Bold : engine::FontStyle::Normal);
  if (auto* background = _cell.background(); background && _cell.isToday && !_cell.isSelected) {
    background->SetColor(Theme::TEXT);
    background->SetOutlineThickness(TODAY_OUTLINE_WIDTH);
  }
  // The last cell: the grid is complete. Chinese writes the year first ("2026年12月").
  if (picker && !picker->cells().empty() && picker->cells().back() == &_cell && picker->title() &&
      localizationDataAsset &&
      localizationDataAsset->CurrentLanguage() == Game::Model::Metadata::Translations::Chinese) {
    const engine::DateTime month = picker->VisibleDate();
    picker->title()->SetText(std::to_string(month.Year()) + "年" + std::to_string(month.Month()) +
                             "月");
  }
}

void CalenderController::OnMonthChange() {
  if (auto* picker = datePicker.get())
    GameLogger::Log(this, "OnMonthChange: " + picker->VisibleDate().ToString());
  onMonthlyEmotionUpdate.Invoke();
}

void CalenderController::AddMoodClicked() {
  OpenMoodWindow(ScreenId::EmotionModify, ShownDay(datePicker.get()));
}

void CalenderController::ModifyTodaysMood() {
  OpenMoodWindow(ScreenId::EmotionModify, engine::DateTime::Today());
}

void CalenderController::MoodsReportClicked() {
  // The whole record of the active profile, drawn at once.
  auto* frame = Frame();
  if (!frame) return;
  childWindowOpen_ = true;
  frame->OpenWindow(ScreenId::StatisticsUI, std::make_shared<StatisticsProperties>(true));
}

void CalenderController::OnDateSelected(const engine::DateTime& _selectedDate) {
  GameLogger::Log(this, "Selected Date: " + engine::ui::DatePicker::DateText(_selectedDate));
  auto* state = LoadedJournal();
  if (!state) return;
  // A future day without a record never gets here: the picker's filter refuses it.
  if (state->ExpressionOfDayExists(_selectedDate)) {
    OpenMoodWindow(ScreenId::EmotionView, _selectedDate);
  } else if (Utility::DateIsNotInFuture(_selectedDate)) {
    OpenMoodWindow(ScreenId::EmotionModify, _selectedDate);
  }
}

void CalenderController::OnDateRefused(const engine::DateTime& _refusedDate) {
  GameLogger::Log(this, "Refused Date: " + engine::ui::DatePicker::DateText(_refusedDate));
  // Say so rather than ignore the tap.
  ShowToast(Frame(), localizationDataAsset.get(),
            Game::Model::Metadata::LocalizationKey::Calender_FutureDay);
}

void CalenderController::OpenMoodWindow(ScreenId _id, const engine::DateTime& _date) {
  auto* frame = Frame();
  if (!frame) return;
  const engine::DateTime day(_date.Year(), _date.Month(), _date.Day());
  childWindowOpen_ = true;
  frame->OpenWindow(_id, std::make_shared<EmotionViewProperties>(day));
}

// `counting` becomes true only where the timer is started. A missing journal, catalog, record or
// timer, or an expired edit time, therefore all end with the button hidden.
void CalenderController::ShowRemainingTime() {
  bool counting = false;
  auto* state = LoadedJournal();
  auto* timer = countDownUpdate.get();
  if (state && dayMoodAsset) {
    if (const auto today = state->ExpressionOfDay(engine::DateTime::Now(), 0)) {
      // Read once, so that the check and the remaining seconds refer to the same moment.
      const uint64_t now = Utility::GetCurrentUnixTimestampMilliseconds();
      if (dayMoodAsset->CanEdit(today->AddedAt(), now) && timer) {
        // Activate calls this method twice in a row, so a countdown may already be running and is
        // ended before the new one starts.
        timer->StopCounting();
        timer->StartCounting(
            static_cast<double>(dayMoodAsset->RemainingEditSeconds(today->AddedAt(), now)), 0,
            false, [this](bool _isCounting, std::string _timeInText) {
              OnTimeEnd(_isCounting, std::move(_timeInText));
            });
        counting = true;
      }
    }
  }
  // Ends a countdown from an earlier call whose record no longer counts, for example after a
  // profile switch.
  if (!counting && timer && timer->keepCounting) timer->StopCounting();
  if (auto* button = modifyTodaysMood.get()) button->SetActive(counting);
}

void CalenderController::OnTimeEnd(bool _isCounting, std::string _timeInText) {
  if (!_isCounting) {
    ShowRemainingTime();
    return;
  }
  // The button edits today's record: beside the cards of another day it says so.
  const engine::DateTime shown = ShownDay(datePicker.get());
  const bool otherDay = shown != engine::DateTime::Today();
  if (auto* label = remainingTimeInModification.get())
    label->SetText(EditButtonText(localizationDataAsset, _timeInText, otherDay));
}

engine::Routine CalenderController::CloseCoroutine() {
  return CloseAtEndOfFrame(ScreenId::CalenderUI);
}

}  // namespace Game::UI
