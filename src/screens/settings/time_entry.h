#pragma once

#include <memory>
#include <string>
#include <vector>

#include "journal/localization/localization_data_asset.h"
#include "journal/timetable/time_data.h"
#include "notifications/notification_channel.h"
#include "notifications/notification_helper.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/format/date_time.h"
#include "platform/ui/button.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

namespace Game::Model::Metadata {
class Gamestate;
}

namespace Game::UI {

// One reminder slot of the settings window: a switch, a time from the fixed list, and the date
// and time of the next reminder. Slot N reminds N days after today at the chosen time; the choice
// is kept in the journal for the active profile and scheduled through the NotificationHelper.
class TimeEntry : public engine::Component {
 public:
  std::shared_ptr<const Game::Model::Metadata::TimeData> timeData;
  // The interface's texts, for the language times and dates are written in.
  std::shared_ptr<Game::Model::Metadata::LocalizationDataAsset> texts;
  engine::Ref<Game::Common::Managers::NotificationHelper> notificationHelper;
  Game::Common::Managers::NotificationChannel dayNotifier =
      Game::Common::Managers::NotificationChannel::None;
  engine::Ref<engine::ui::Dropdown> dropdown;
  engine::Ref<engine::GameObject> dropdownGO;
  engine::Ref<engine::ui::Toggle> enableNotification;
  engine::Ref<engine::ui::Text> label;
  // A separate select button; this layout has none, as picking a time schedules it at once.
  engine::Ref<engine::ui::Button> timeSelect;
  engine::Ref<engine::ui::Text> timeText;
  engine::Ref<engine::GameObject> timeTextGO;
  int notifyID = 0;  // the scheduler's id of the slot's reminder; 0 until one is scheduled

  // "Day1" ... "Day7": the slot's key in the journal.
  std::string SlotName() const;

  // The switch's handler: on shows the time, off hides it and cancels the reminder.
  void NotificationEnabled(engine::ui::Toggle* _toggle);
  void ShowTime() { ShowTime(true); }
  void HideTime();
  void SelectTime();
  void CheckNotification();
  // Schedules the slot's reminder a minute from now, to try the notification path.
  void TestSendNotification();

  // What the layout connects: the switch (a user's switching on also schedules the shown time)
  // and the time list (a pick schedules it).
  void SwitchChanged(engine::ui::Toggle* _toggle);
  void TimeChanged();

  // Shows the active profile's stored setting of the slot.
  void SetTimeValue();
  // Today at midnight + the slot's days + the chosen time.
  engine::DateTime GenerateDateTime() const;
  // "Mon, Jan 04, 2027 09:00 PM"; in Chinese "2027年1月4日 周一 21:00".
  static std::string TimeFormatToShow(const engine::DateTime& _dateTime, bool _chinese);
  // The time list's texts: the table's ("9:00 PM"), in Chinese the 24-hour clock ("21:00").
  std::vector<std::string> TimeOptions(bool _chinese) const;
  void ShowTime(bool _show);

 protected:
  void OnEnable() override;

 private:
  void SendNotification();
  void CancelNotification();
  Game::Common::Managers::NotificationData DataFor(const engine::DateTime& _at) const;
  // The active profile's journal, or null (the slot then changes nothing in it).
  Game::Model::Metadata::Gamestate* Journal() const;
  bool Chinese() const;
  // Writes the time list in the shown language, keeping the chosen time.
  void ShowTimeOptions();
  std::string Shown(const engine::DateTime& _at) const { return TimeFormatToShow(_at, Chinese()); }

  bool showingStored_ = false;  // SetTimeValue is moving the controls, not the user
};

}  // namespace Game::UI
