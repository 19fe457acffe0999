#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cloud/game_google_sign_in.h"
#include "journal/localization/localization_data_asset.h"
#include "platform/services/ping.h"
#include "screen_test_support.h"
#include "screens/account/account_window.h"
#include "support/log_capture.h"
#include "support/ui_harness.h"
#include "uiframe/frame/ui_frame.h"

namespace accountscreen {

// An echo the test answers by hand.
struct Echo {
  bool done = false;
  int time = -1;
};

// "Account and connection" in a real UI frame (behind a main-menu stand-in) on the headless
// canvas and the stepped clock. The network counts as a local-area one and every ping is
// scripted: nothing leaves the machine. The user's configuration names 127.0.0.1 as the address
// to ping; unless the test gives a project configuration, no Google client id is set, so a
// sign-in is refused at once.
class AccountScreen {
 public:
  explicit AccountScreen(
      const std::string& _language = "English",
      std::shared_ptr<const Game::Common::ProjectConfiguration> _configuration = nullptr);
  ~AccountScreen();

  void Open();
  void Step(double _dt = 1.0 / 60) { ui.Step(_dt); }
  void StepFor(double _seconds, double _dt = 1.0 / 60) { ui.StepFor(_seconds, _dt); }

  // Parts of the window by their path under it.
  std::string Under(const std::string& _path) const {
    return ui.canvas()->Path() + "/Windows/AccountUI(Clone)/" + _path;
  }
  engine::GameObject* Find(const std::string& _path) const { return ui.Find(Under(_path)); }
  bool Shown(const std::string& _path) const { return ui.Shown(Under(_path)); }
  std::string TextOf(const std::string& _path) const { return ui.TextOf(Under(_path)); }
  void Tap(const std::string& _path) { ui.Tap(Under(_path)); }
  bool Enabled(const std::string& _path) const { return ui.Interactable(Under(_path)); }
  // Answers the last ping after `_milliseconds` (-1: no echo).
  void Answer(int _milliseconds);
  // Puts this address in the user's configuration (the window reads it when it opens).
  void WritePingAddress(const std::string& _address);
  Lumo::UI::ScreenId Current() const { return frame->CurrentWindow(); }

  testsupport::LogCapture log;
  testsupport::UiHarness ui;
  testsupport::AppFolders folders{"mj-account-screen"};
  std::shared_ptr<Game::Model::Metadata::LocalizationDataAsset> texts;
  Lumo::UI::UIFrame* frame = nullptr;
  Game::UI::AccountWindow* window = nullptr;
  Game::Google::SignIn::GameGoogleSignIn* panel = nullptr;
  std::vector<std::string> pinged;
  std::vector<std::shared_ptr<Echo>> echoes;
};

}  // namespace accountscreen
