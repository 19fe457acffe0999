/*
 * Drives the backup button of the settings window: a press signs the cloud account in or out
 * through the DatabaseHelper, and coroutines follow up on the result. Sign-in is polled until an
 * e-mail address is known, while sign-out runs on fixed delays. The paths share one button and one
 * info line, so the button is disabled on a press and freed again by the poll, by the clearing of
 * the info line or by the next OnEnable.
 */
#include "screens/settings/settings_controller.h"

#include "common/game_logger.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "screens/shared/layout_kit.h"
#include "storage/manager/database_helper.h"
#include "storage/manager/game_manager.h"

namespace Game::UI {

using Game::Common::Managers::GameManager;
using Game::Model::Metadata::LocalizationKey;
using Lumo::Common::GameLogger;
using Lumo::UI::ScreenId;

namespace {
constexpr const char* SIGN_IN_WAIT = "SignInWait";
}  // namespace

Game::DAL::DatabaseHelper* SettingsController::Database() {
  return GameManager::HasInstance() ? GameManager::Instance()->Database() : nullptr;
}

std::string SettingsController::Localized(LocalizationKey _key) const {
  return localizationDataAsset ? localizationDataAsset->GetLocalizedText(_key) : std::string();
}

void SettingsController::SetButtonUsable(bool _usable) {
  Kit::SetInteractable(backupEmail.get(), _usable);
}

void SettingsController::ShowSignedIn(const std::string& _email) {
  if (auto* label = backupEmailText.get())
    label->SetText(Localized(LocalizationKey::Settings_SignOut) + " " + _email);
}

void SettingsController::OnEnable() {
  BaseWindow<>::OnEnable();
  ShowInfo("", false);
  auto* database = Database();
  // Until the data is loaded the signed-in state is not read, and the button keeps the text and
  // state it had.
  if (!database || !database->AllDataLoaded()) return;
  if (database->FirebaseUserLoggedIn() && !database->FirebaseEmail().empty()) {
    ShowSignedIn(database->FirebaseEmail());
  } else {
    ResetButtonText();
  }
  // The steps that would free the button stopped when the window was left; unless a sign-out is
  // still settling, the button is usable again so a sign-in can be retried.
  if (engine::Time::time() >= busyUntil_) SetButtonUsable(true);
}

void SettingsController::OnDisable() {
  // Ends the sign-in poll, which has no time limit of its own.
  StopCoroutine(SIGN_IN_WAIT);
  BaseWindow<>::OnDisable();
}

void SettingsController::ResetButtonText() {
  if (auto* label = backupEmailText.get())
    label->SetText(Localized(LocalizationKey::Settings_BackupYourProgress));
}

void SettingsController::ShowInfo(const std::string& _message, bool _show) {
  if (auto* line = info.get()) line->SetText(_message);
  if (_show) StartCoroutine(ClearInfoLater());
}

engine::Routine SettingsController::ClearInfoLater() {
  co_await engine::WaitForSeconds{INFO_SHOWN_SECONDS};
  // Passing false clears the line without starting another timer; passing true here would repeat
  // for ever.
  ShowInfo("", false);
  SetButtonUsable(true);
}

void SettingsController::BackupEmailClicked() {
  try {
    auto* database = Database();
    const bool signedIn = database && database->FirebaseUserLoggedIn();
    GameLogger::Log(this, std::string("BackupEmailClicked: ") + (signedIn ? "True" : "False"));
    if (database && !signedIn && !database->CloudConfigured()) {
      // No cloud project on this device: nothing would ever answer the sign-in, so say so and
      // leave the button as it is.
      ShowInfo(Localized(LocalizationKey::Settings_NoCloudConfigured), true);
      return;
    }
    SetButtonUsable(false);
    if (!database) return;
    if (signedIn && !database->FirebaseEmail().empty()) {
      database->LogOutViaFirebase();
      // Covers the whole sign-out: pressed at 100 s, the note appears at 101 s and clears at 111
      // s, so OnEnable leaves the button disabled until 111 s.
      busyUntil_ = engine::Time::time() + SIGN_OUT_INFO_SECONDS + INFO_SHOWN_SECONDS;
      StartCoroutine(SignOutSteps());
    } else if (!signedIn) {
      database->LogInViaFirebase();
      // Started under a name so that OnDisable can stop this routine.
      StartCoroutine(SignInWait(), SIGN_IN_WAIT);
    }
  } catch (const std::exception& e) {
    GameLogger::LogError(this, "BackupEmailClicked-Exception: " + std::string(e.what()) +
                                   "   StackTrace: " + engine::StackTrace() + "\n\n");
  }
}

engine::Routine SettingsController::SignOutSteps() {
  co_await engine::WaitForSeconds{SIGN_OUT_INFO_SECONDS};
  ShowInfo(Localized(LocalizationKey::Settings_ProcessingKindlyWaitBeforeSigningInAgain), true);
  // The first second has already passed, so only the remaining 3 s are waited to reach the 4 s
  // mark.
  co_await engine::WaitForSeconds{SIGN_OUT_RESET_SECONDS - SIGN_OUT_INFO_SECONDS};
  ResetButtonText();
}

engine::Routine SettingsController::SignInWait() {
  for (;;) {
    co_await engine::WaitForSeconds{SIGN_IN_POLL_SECONDS};
    auto* database = Database();
    // Both conditions are needed: the login can be reported before the address that ShowSignedIn
    // displays is filled in.
    if (database && database->FirebaseUserLoggedIn() && !database->FirebaseEmail().empty()) {
      SetButtonUsable(true);
      ShowSignedIn(database->FirebaseEmail());
      co_return;
    }
  }
}

engine::Routine SettingsController::CloseCoroutine() {
  return CloseAtEndOfFrame(ScreenId::SettingsUI);
}

}  // namespace Game::UI
