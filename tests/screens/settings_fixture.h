#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "journal/localization/localization_data_asset.h"
#include "journal/records/gamestate.h"
#include "notifications/notification_helper.h"
#include "platform/notify/reminder_schedule.h"
#include "platform/ui/button.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "screen_test_support.h"
#include "storage/manager/database_helper.h"
#include "support/log_capture.h"
#include "support/ui_harness.h"
#include "uiframe/frame/ui_frame.h"

namespace settingstest {

// The data manager with a cloud account the test signs in and out by hand, and the backup's times
// (milliseconds since the epoch) it sets.
class CloudStandIn : public Game::DAL::DatabaseHelper {
 public:
  bool signedIn = false;
  bool configured = true;
  std::string email;
  int logIns = 0;
  int logOuts = 0;
  std::uint64_t lastBackup = 0;
  std::uint64_t behindSince = 0;
  // As the cloud session: a press starts a sign-in, which the test ends by hand.
  bool signInUnderWay = false;
  Game::Firebase::SignInFailure failure = Game::Firebase::SignInFailure::None;

  std::uint64_t LastCloudBackup() const override { return lastBackup; }
  std::uint64_t CloudBehindSince() const override { return behindSince; }
  bool FirebaseUserLoggedIn() const override { return signedIn; }
  bool CloudConfigured() const override { return configured; }
  std::string FirebaseEmail() const override { return email; }
  bool SignInUnderWay() const override { return signInUnderWay; }
  Game::Firebase::SignInFailure LastSignInFailure() const override { return failure; }
  void LogInViaFirebase() override {
    ++logIns;
    signInUnderWay = true;
    failure = Game::Firebase::SignInFailure::None;
  }
  void LogOutViaFirebase() override { ++logOuts; }
};

// The settings window in a real UI frame on the headless canvas and the stepped clock, with the
// reminder scheduler on a schedule of its own (no agent is started) and a journal held by the
// composition root.
class SettingsScreenTest : public ::testing::Test {
 protected:
  SettingsScreenTest();
  ~SettingsScreenTest() override;

  void StartAt(const engine::DateTime& _localNow) { localNow_.StartAt(_localNow); }
  std::uint64_t AddProfile(const std::string& _name, bool _active);
  // The scene as the app has it: composition root, scheduler, frame with the settings window.
  void BuildScreens();
  // The app quits and starts again on the same journal and schedule.
  void Restart();
  void OpenSettings();
  void CloseSettings();
  void Step(double _dt = 1.0 / 60) { ui_.Step(_dt); }
  void StepFor(double _seconds) { ui_.StepFor(_seconds); }

  // A slot's parts, by day 1 to 7.
  std::string SlotPath(int _day) const;
  engine::ui::Toggle* Switch(int _day) const;
  engine::ui::Dropdown* Times(int _day) const;
  std::string NextText(int _day) const;
  bool TimeShown(int _day) const;
  void TapSwitch(int _day);
  // Opens the slot's time list and taps the option with this text.
  void ChooseTime(int _day, const std::string& _timeInWords);

  // Scrolls to a button of the window's last group ("AccountButton", "ReportButton") and taps it.
  void TapMore(const std::string& _button);

  engine::ui::Button* BackupButton() const;
  std::string BackupText() const;
  std::string InfoText() const;
  // A line of the backup card under the button ("LastBackup", "Behind"); "" while it is hidden.
  std::string BackupLine(const std::string& _name) const;

  engine::notify::Schedule Stored() const;
  bool Logged(const std::string& _line) const;

  testsupport::UiHarness ui_;
  screentest::LocalNow localNow_{ui_.engine().clock()};
  std::filesystem::path root_;
  std::shared_ptr<Game::Model::Metadata::LocalizationDataAsset> texts_;
  std::shared_ptr<Game::Model::Metadata::Gamestate> state_;
  CloudStandIn* cloud_ = nullptr;
  Game::Common::Managers::NotificationHelper* helper_ = nullptr;
  Lumo::UI::UIFrame* frame_ = nullptr;
  testsupport::LogCapture log_;

 private:
  std::vector<engine::GameObject*> built_;
};

}  // namespace settingstest
