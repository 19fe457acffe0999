#pragma once

#include <memory>
#include <string>

#include "journal/localization/localization_data_asset.h"
#include "platform/core/object.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "screens/settings/time_entry.h"
#include "screens/shared/base_window.h"
#include "uiframe/frame/screen_id.h"

namespace Game::DAL {
class DatabaseHelper;
}

namespace Game::UI {

// The settings window: the seven reminder slots and the backup area, whose button signs in to the
// cloud account (after which the journal is mirrored there) or signs out, and which says while
// signed in when the cloud last confirmed the journal and since when it lacks changes.
class SettingsController : public BaseWindow<> {
 public:
  // How often the window looks at the data manager while a sign-in is under way or an account is
  // signed in: for the account that arrives, and for the backup's times.
  static constexpr double SIGN_IN_POLL_SECONDS = 0.3;
  // After a sign-out press: the processing note shows after 1 s, the button's text is reset after
  // 4 s, and the note stays 10 s, after which the button can be used again.
  static constexpr double SIGN_OUT_INFO_SECONDS = 1;
  static constexpr double SIGN_OUT_RESET_SECONDS = 4;
  static constexpr double INFO_SHOWN_SECONDS = 10;

  std::shared_ptr<Game::Model::Metadata::LocalizationDataAsset> localizationDataAsset;
  engine::Ref<TimeEntry> day1;
  engine::Ref<TimeEntry> day2;
  engine::Ref<TimeEntry> day3;
  engine::Ref<TimeEntry> day4;
  engine::Ref<TimeEntry> day5;
  engine::Ref<TimeEntry> day6;
  engine::Ref<TimeEntry> day7;
  engine::Ref<engine::ui::Button> backupEmail;
  engine::Ref<engine::ui::Text> backupEmailText;
  engine::Ref<engine::ui::Text> info;
  // While signed in: the last backup the cloud confirmed, and (while it lacks changes) since when.
  engine::Ref<engine::ui::Text> lastBackup;
  engine::Ref<engine::ui::Text> behind;

  void BackupEmailClicked();
  // Opens a window reached from the settings (the account window, the problem report); Back
  // there returns here.
  void OpenFromHere(Lumo::UI::ScreenId _window);
  void ResetButtonText();
  // Shows `_message`; with `_show`, clears it 10 s later and makes the button usable again.
  void ShowInfo(const std::string& _message, bool _show);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  engine::Routine CloseCoroutine() override;

 private:
  // Every SIGN_IN_POLL_SECONDS while shown, until neither an account nor a sign-in is left to
  // follow.
  engine::Routine Poll();
  void StartPoll();
  void ShowBackupState();
  engine::Routine SignOutSteps();
  engine::Routine ClearInfoLater();
  static Game::DAL::DatabaseHelper* Database();
  std::string Localized(Game::Model::Metadata::LocalizationKey _key) const;
  bool Chinese() const;
  void SetButtonUsable(bool _usable);
  void ShowSignedIn(const std::string& _email);

  // Until then a sign-out's steps keep the button unusable (frame time).
  double busyUntil_ = 0;
  bool waitingForSignIn_ = false;
};

}  // namespace Game::UI
