#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "journal/catalog/day_mood_asset.h"
#include "journal/localization/localization_data_asset.h"
#include "journal/records/gamestate.h"
#include "platform/format/date_time.h"
#include "screen_test_support.h"
#include "screens/shared/base_window.h"
#include "screens/shared/emotion_view_properties.h"
#include "storage/manager/database_helper.h"
#include "storage/manager/game_manager.h"
#include "support/log_capture.h"
#include "support/test_folders.h"
#include "support/ui_harness.h"
#include "uiframe/frame/ui_frame.h"

// Days in failure messages as dates rather than bytes.
namespace engine {
inline void PrintTo(const DateTime& _date, std::ostream* _out) {
  *_out << _date.ToString();
}
}  // namespace engine

namespace calendartest {

using Game::Model::Metadata::DayMood;
using Game::Model::Metadata::Gamestate;
using Game::Model::Metadata::MoodData;
using Lumo::UI::ScreenId;

// Stands in for the mood editor: remembers the day it was opened for and, when asked, saves a
// record for that day the way the editor's confirm does and closes.
class EditorStandIn : public Game::UI::BaseWindow<Game::UI::EmotionViewProperties> {
 public:
  std::vector<engine::DateTime> openedFor;
  void Save(float _positive, float _negative, std::string _story);

 protected:
  void OnPropertiesSet() override {
    if (Properties()) openedFor.push_back(Properties()->SelectedDate);
  }
};

// The calendar and the mood view in a real UI frame on the headless canvas and the stepped clock,
// with a journal held by the composition root and a clock for "now" that moves with the frames.
class CalendarScreenTest : public ::testing::Test {
 protected:
  explicit CalendarScreenTest(bool _render = false);
  ~CalendarScreenTest() override;

  // Starts the clocks at this local wall time.
  void StartAt(const engine::DateTime& _localNow);
  // Builds the frame with the main menu stand-in, the calendar, the view and the editor stand-in.
  void BuildScreens();
  void OpenCalendar();
  // The exports' scene: 21:30 on 18 March 2026, Mia with twelve days from the 1st, and the
  // statistics window opened by the calendar's report.
  void OpenStatisticsOfTwelveDays();
  void Step(double _dt = 1.0 / 60) { ui_.Step(_dt); }
  void StepFor(double _seconds, double _dt = 1.0 / 60) { ui_.StepFor(_seconds, _dt); }

  // Journal helpers: a profile (active when asked) and a record stamped `_addedAt` ms.
  std::uint64_t AddProfile(const std::string& _name, bool _active);
  std::shared_ptr<DayMood> AddRecord(std::uint64_t _profile, const engine::DateTime& _day,
                                     float _positive, float _negative,
                                     std::vector<int> _positiveIds = {0},
                                     std::vector<int> _negativeIds = {10},
                                     std::optional<std::string> _story = std::string("a day"),
                                     std::optional<std::uint64_t> _addedAt = std::nullopt);
  static std::uint64_t NowMs();
  engine::DateTime Today() const { return engine::DateTime::Today(); }

  ScreenId Current() const { return frame_->CurrentWindow(); }
  EditorStandIn* Editor() const;
  engine::GameObject* Screen(const std::string& _name) const;
  std::string LabelText(const std::string& _path) const;

  testsupport::AppFolders folders_{"mj-calendar"};  // outlives the engine, which writes on teardown
  testsupport::LogCapture log_;
  testsupport::UiHarness ui_;
  screentest::LocalNow localNow_{ui_.engine().clock()};
  std::shared_ptr<Game::Model::Metadata::DayMoodAsset> catalog_;
  std::shared_ptr<Game::Model::Metadata::LocalizationDataAsset> texts_;
  std::shared_ptr<Gamestate> state_;
  bool journalLoaded_ = true;  // false: the data manager has not read the journal yet
  Game::Common::Managers::GameManager* manager_ = nullptr;
  Lumo::UI::UIFrame* frame_ = nullptr;
};

}  // namespace calendartest
