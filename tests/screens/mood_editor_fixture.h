#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "journal/catalog/day_mood_asset.h"
#include "journal/localization/localization_data_asset.h"
#include "journal/records/gamestate.h"
#include "platform/format/date_time.h"
#include "screen_test_support.h"
#include "storage/manager/game_manager.h"
#include "support/log_capture.h"
#include "support/test_folders.h"
#include "support/ui_harness.h"
#include "uiframe/frame/ui_frame.h"

namespace journalscreens {

using Game::Model::Metadata::Gamestate;
using Lumo::UI::ScreenId;

// The profile window and the mood editor in a real UI frame (behind a main-menu stand-in) on the
// headless canvas and the stepped clock. The journal is held by a real composition root whose data
// manager writes every commit to EmotionsData.txt in a private temporary folder.
class JournalScreens {
 public:
  struct Options {
    bool render = false;
    std::string language = "English";
  };
  JournalScreens() : JournalScreens(Options{}) {}
  explicit JournalScreens(Options _options);
  ~JournalScreens();

  // Starts "now" at this local wall time; it moves on with the stepped clock.
  void StartAt(const engine::DateTime& _localNow);
  // The composition root, the frame and the screens; the stand-in menu is shown first.
  void Build();
  void Step(double _dt = 1.0 / 60) { ui.Step(_dt); }
  void StepFor(double _seconds, double _dt = 1.0 / 60) { ui.StepFor(_seconds, _dt); }

  void OpenProfiles();
  void OpenEditor(const engine::DateTime& _day);

  // Journal set-up without commits. Profile ids are creation times, kept apart by the clock.
  std::uint64_t AddProfile(const std::string& _name, int _picture);
  void AddRecord(const engine::DateTime& _day, std::vector<int> _positive, float _positiveScore,
                 std::string _positiveStory, std::vector<int> _negative, float _negativeScore,
                 std::string _negativeStory);

  // Waits for the saves handed to the data manager's writer thread and takes in how they ended
  // (a failure shows from the next frame on).
  void WaitForSaves() const;
  // The journal as the data manager last wrote it; null when nothing was written.
  std::shared_ptr<Gamestate> WrittenJournal() const;
  // The written file's text, unscrambled.
  std::string WrittenText() const;

  ScreenId Current() const { return frame->CurrentWindow(); }
  engine::GameObject* Screen(const std::string& _name) const;
  // A descendant of a screen ("ProfileUI", "List/Add").
  engine::GameObject* Find(const std::string& _screen, const std::string& _path) const;
  template <class T>
  T* Get(const std::string& _screen, const std::string& _path) const {
    engine::GameObject* object = Find(_screen, _path);
    return object ? object->GetComponent<T>() : nullptr;
  }
  void Tap(const std::string& _screen, const std::string& _path);
  bool Shown(const std::string& _screen, const std::string& _path) const;

  testsupport::AppFolders folders{"mj-journal-screens"};  // outlives the engine
  testsupport::LogCapture log;
  testsupport::UiHarness ui;
  screentest::LocalNow localNow{ui.engine().clock()};
  std::shared_ptr<Game::Model::Metadata::DayMoodAsset> catalog;
  std::shared_ptr<Game::Model::Metadata::LocalizationDataAsset> texts;
  std::shared_ptr<Gamestate> state = std::make_shared<Gamestate>();
  Game::Common::Managers::GameManager* manager = nullptr;
  Lumo::UI::UIFrame* frame = nullptr;
};

}  // namespace journalscreens
