#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "common/report_email.h"
#include "journal/localization/localization_data_asset.h"
#include "screen_test_support.h"
#include "screens/report/report_window.h"
#include "support/ui_harness.h"
#include "uiframe/frame/ui_frame.h"

namespace reportscreen {

// The report form in a real UI frame (behind a main-menu stand-in, with the toast panel) on the
// headless canvas and the stepped clock. Its sender is a report e-mail component of the test's
// own, with no settings until the test gives some.
class ReportScreen {
 public:
  explicit ReportScreen(const std::string& _language = "English");
  ~ReportScreen();

  void Open();
  void Step(double _dt = 1.0 / 60) { ui.Step(_dt); }
  void StepFor(double _seconds, double _dt = 1.0 / 60) { ui.StepFor(_seconds, _dt); }
  // Steps frames until the sender is done (real I/O on its worker), at most a minute.
  void AwaitSent();

  // Parts of the window by their path under it.
  std::string Under(const std::string& _path) const {
    return ui.canvas()->Path() + "/Windows/ReportUI(Clone)/" + _path;
  }
  engine::GameObject* Find(const std::string& _path) const { return ui.Find(Under(_path)); }
  bool Shown(const std::string& _path) const { return ui.Shown(Under(_path)); }
  std::string TextOf(const std::string& _path) const { return ui.TextOf(Under(_path)); }
  void Tap(const std::string& _path) { ui.Tap(Under(_path)); }
  void TypeQuestion(const std::string& _text);
  bool SendEnabled() const;
  // The toast's text while it is shown, else "".
  std::string ToastText() const;
  Lumo::UI::ScreenId Current() const { return frame->CurrentWindow(); }

  testsupport::UiHarness ui;
  testsupport::AppFolders folders{"mj-report-screen"};
  std::shared_ptr<Game::Model::Metadata::LocalizationDataAsset> texts;
  Lumo::UI::UIFrame* frame = nullptr;
  Game::UI::ReportWindow* window = nullptr;
  Lumo::Common::Utilities::ReportEmail* report = nullptr;
};

}  // namespace reportscreen
