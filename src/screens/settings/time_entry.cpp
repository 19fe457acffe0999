/*
 * Keeps one reminder's switch, time list, journal entry and scheduled notification in step.
 * Enabling the component refreshes the list's texts, recovers the scheduler's id and then shows
 * the stored setting. User changes arrive through SwitchChanged and TimeChanged, and both lead to
 * SendNotification, which computes the moment from the controls, replaces the old reminder, writes
 * the journal and schedules. The flag showingStored_ separates those changes from the ones
 * SetTimeValue makes itself.
 */
#include "screens/settings/time_entry.h"

#include "common/game_logger.h"
#include "common/utility.h"
#include "journal/records/gamestate.h"
#include "journal/records/notifier_data.h"
#include "platform/core/scene.h"
#include "platform/format/culture.h"
#include "platform/format/date_format.h"
#include "screens/shared/loaded_journal.h"

namespace Game::UI {

using Game::Common::Managers::NotificationData;
using Lumo::Common::GameLogger;
using Lumo::Common::Utilities::Utility;

std::string TimeEntry::SlotName() const {
  return Game::Common::Managers::ToString(dayNotifier);
}

// Journal writes go through here, so without an active profile they are skipped while scheduling
// still goes ahead.
Game::Model::Metadata::Gamestate* TimeEntry::Journal() const {
  auto* state = LoadedJournal();
  return state && state->ActiveProfile() ? state : nullptr;
}

// Reads the language selection again on each call, so a change made elsewhere is picked up;
// without texts the slot uses English.
bool TimeEntry::Chinese() const {
  if (!texts) return false;
  texts->LoadLanguageSelection();
  return texts->CurrentLanguage() == Game::Model::Metadata::Translations::Chinese;
}

// List positions double as time table indexes, because GenerateDateTime passes the list's value to
// GetTimeEntry. Both languages must therefore keep the table's order.
std::vector<std::string> TimeEntry::TimeOptions(bool _chinese) const {
  if (!timeData) return {};
  if (!_chinese) return timeData->TimeInWords();
  std::vector<std::string> words;
  for (const auto& entry : timeData->timeEntries)
    words.push_back(
        engine::TimeOfDayText(entry.hours, entry.minutes, engine::Culture::ChineseSimplified()));
  return words;
}

void TimeEntry::ShowTimeOptions() {
  auto* list = dropdown.get();
  if (!list || !timeData) return;
  const std::vector<std::string> words = TimeOptions(Chinese());
  // Rebuilds only when the number of texts or one of them differs, so an unchanged list is left
  // alone.
  bool same = list->options().size() == words.size();
  for (size_t i = 0; same && i < words.size(); ++i) same = list->options()[i].text == words[i];
  if (same) return;
  // Read before the options are cleared, then restored without notifying, so that a mere language
  // change doesn't count as a pick and schedule a reminder.
  const int chosen = list->value();
  list->ClearOptions();
  list->AddOptions(words);
  list->SetValueWithoutNotify(chosen);
}

void TimeEntry::OnEnable() {
  // The language may have changed while the window was away.
  ShowTimeOptions();
  if (!notificationHelper)
    notificationHelper = engine::FindObjectOfType<Game::Common::Managers::NotificationHelper>();
  // The id is run-time state; after a restart it comes back from the scheduler's table.
  if (notifyID <= 0) {
    if (auto* helper = notificationHelper.get()) notifyID = helper->ScheduledIdFor(dayNotifier);
  }
  // Comes last: it selects an index in the list filled above, and a switch-off it causes needs the
  // helper and id to cancel.
  SetTimeValue();
}

void TimeEntry::SetTimeValue() {
  auto* state = LoadedJournal();
  if (!state) return;
  const auto slots = state->NotifierDataActiveProfile();
  if (!slots || slots->empty()) return;

  // While this is set, the handlers show the time without scheduling it again. It doesn't hold
  // back the switch-off path, which still cancels.
  showingStored_ = true;
  const auto setting = state->GetNotifierData(SlotName());
  bool on = false;
  if (setting) {
    const auto at = setting->NotifyAt();
    // A stored moment that is missing or already past shows the slot as off.
    if (at && !Utility::DateIsNotInFuture(at)) {
      on = true;
      if (auto* list = dropdown.get()) {
        list->SetValueWithoutNotify(
            timeData ? timeData->GetTimeEntryIndex(setting->Hours(), setting->Minutes()) : -1);
      }
    } else {
      GameLogger::Log(this, "TimeEntry-SendNotification-" + SlotName() + "-NOT sent: " +
                                (at ? at->ToString() : std::string()) + "   Already passed!");
    }
  }
  if (auto* toggle = enableNotification.get()) toggle->SetIsOn(on);
  // Called directly as well, so the display is right even if the switch already had this value and
  // its handler didn't run.
  ShowTime(on);
  showingStored_ = false;
}

// A null toggle counts as switched off, so it also cancels.
void TimeEntry::NotificationEnabled(engine::ui::Toggle* _toggle) {
  if (_toggle && _toggle->isOn()) {
    ShowTime(true);
  } else {
    ShowTime(false);
    CancelNotification();
  }
}

void TimeEntry::SwitchChanged(engine::ui::Toggle* _toggle) {
  NotificationEnabled(_toggle);
  if (_toggle && _toggle->isOn() && !showingStored_) SelectTime();
}

void TimeEntry::TimeChanged() {
  if (showingStored_) {
    ShowTime(true);
  } else {
    SelectTime();
  }
}

void TimeEntry::HideTime() {
  ShowTime(false);
  CancelNotification();
}

// With today at 1 January 2027, a slot value of 3 and 21:00 chosen, this gives 4 January 2027
// 21:00. Without a matching time entry the result stays at midnight of that day.
engine::DateTime TimeEntry::GenerateDateTime() const {
  engine::DateTime at = engine::DateTime::Today().AddDays(static_cast<int>(dayNotifier));
  const auto* list = dropdown.get();
  const auto* entry = timeData && list ? timeData->GetTimeEntry(list->value()) : nullptr;
  if (entry) at = at.AddHours(entry->hours).AddMinutes(entry->minutes);
  return at;
}

std::string TimeEntry::TimeFormatToShow(const engine::DateTime& _dateTime, bool _chinese) {
  return engine::MomentText(_dateTime, _chinese ? engine::Culture::ChineseSimplified()
                                                : engine::Culture::EnglishUnitedStates());
}

// The text is built from the current controls, not from the journal, so the list must hold the
// right choice before this is called.
void TimeEntry::ShowTime(bool _show) {
  if (auto* object = dropdownGO.get()) object->SetActive(_show);
  if (auto* object = timeTextGO.get()) object->SetActive(_show);
  if (_show) {
    if (auto* text = timeText.get()) text->SetText(Shown(GenerateDateTime()));
  }
}

void TimeEntry::SelectTime() {
  const auto* list = dropdown.get();
  const int index = list ? list->value() : -1;
  const auto* entry = timeData ? timeData->GetTimeEntry(index) : nullptr;
  GameLogger::Log(this, "TimeEntry-" + SlotName() + "-SelectTime called: " + std::to_string(index) +
                            "   Time: " + (entry ? entry->timeInWords : std::string()));
  SendNotification();
}

NotificationData TimeEntry::DataFor(const engine::DateTime& _at) const {
  auto* helper = notificationHelper.get();
  return NotificationData(helper ? helper->Title() : "", helper ? helper->Message() : "", 0, _at,
                          dayNotifier, "");
}

void TimeEntry::SendNotification() {
  const engine::DateTime at = GenerateDateTime();
  if (Utility::DateIsNotInFuture(at)) {
    GameLogger::Log(this, "TimeEntry-SendNotification-" + SlotName() +
                              "-NOT sent: " + at.ToString() + "   Already passed!");
    ShowTime(false);
    CancelNotification();
    return;
  }
  auto* helper = notificationHelper.get();
  // CancelNotification leaves notifyID unchanged, so a positive id doesn't prove that a reminder
  // is pending; the helper is asked as well.
  if (notifyID > 0 && helper && helper->IsNotificationKeyExists(notifyID)) {
    GameLogger::Log(this, "TimeEntry-SendNotification-" + SlotName() +
                              "-Cancel old one and send on: " + at.ToString());
    // Must precede SetNotifierData below: cancelling also removes the slot's journal entry and
    // would erase the newly stored time.
    CancelNotification();
  }
  GameLogger::Log(this, "TimeEntry-SendNotification-" + SlotName() + "-Sent: " + at.ToString());
  if (auto* text = timeText.get()) text->SetText(Shown(at));
  if (auto* state = Journal()) state->SetNotifierData(SlotName(), at.Hour(), at.Minute(), true);
  if (helper) notifyID = helper->SendNotification(DataFor(at));
}

// Drops the journal entry even when no id is known or the helper is gone.
void TimeEntry::CancelNotification() {
  if (notifyID > 0) {
    if (auto* helper = notificationHelper.get()) helper->CancelNotification(notifyID);
  }
  if (auto* state = Journal()) state->RemoveNotifierData(SlotName(), true);
}

// Passes the helper the known id with data rebuilt from the controls; the journal isn't touched.
void TimeEntry::CheckNotification() {
  const engine::DateTime at = GenerateDateTime();
  if (auto* helper = notificationHelper.get())
    helper->CheckNotificationStatus(notifyID, DataFor(at));
  if (auto* text = timeText.get()) text->SetText(Shown(at));
}

// Replaces the slot's real reminder and stored time: run at 14:05, it stores hour 14 and minute 6.
// The time list keeps its choice, so the text and the list can differ afterwards.
void TimeEntry::TestSendNotification() {
  const engine::DateTime at = engine::DateTime::Now().AddMinutes(1);
  if (auto* text = timeText.get()) text->SetText(Shown(at));
  if (auto* object = timeTextGO.get()) object->SetActive(true);
  if (Utility::DateIsNotInFuture(at)) {
    GameLogger::Log(this, "TimeEntry-TestSendNotification-Test-" + SlotName() +
                              "NOT sent: " + at.ToString() + "   Already passed!");
    return;
  }
  auto* helper = notificationHelper.get();
  if (notifyID > 0 && helper && helper->IsNotificationKeyExists(notifyID)) {
    GameLogger::Log(this, "TimeEntry-TestSendNotification-" + SlotName() +
                              "-Cancel old one and send on: " + at.ToString());
    CancelNotification();
  }
  GameLogger::Log(this, "TimeEntry-TestSendNotification-" + SlotName() + "-Sent: " + at.ToString());
  if (auto* state = Journal()) state->SetNotifierData(SlotName(), at.Hour(), at.Minute(), true);
  if (helper) notifyID = helper->SendNotification(DataFor(at));
}

}  // namespace Game::UI
