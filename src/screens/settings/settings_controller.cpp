/*
 * Drives the backup button and its state lines: it signs the cloud account in or out and reports
 * how the backup stands. A press starts work in the database helper; Poll then looks at the helper
 * at intervals and updates the window when an account arrives or the sign-in ends.
 * waitingForSignIn_ tells Poll whether an answer is due, and busyUntil_ keeps a settling sign-out
 * from being cut short when the window is reopened. Wording comes partly from the localization
 * asset and partly from the English and Chinese texts here.
 */
#include "screens/settings/settings_controller.h"

#include "common/game_logger.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "screens/shared/layout_kit.h"
#include "screens/shared/local_time_text.h"
#include "storage/manager/database_helper.h"
#include "storage/manager/game_manager.h"
#include "uiframe/frame/ui_frame.h"

namespace Game::UI {

using Game::Common::Managers::GameManager;
using Game::Model::Metadata::LocalizationKey;
using Lumo::Common::GameLogger;
using Lumo::UI::ScreenId;

namespace {

constexpr const char* POLL = "Poll";

// An account counts once its e-mail is known too, since the button's text shows it. A login whose
// address is still empty is treated as not signed in.
bool SignedIn(const Game::DAL::DatabaseHelper* _database) {
  return _database && _database->FirebaseUserLoggedIn() && !_database->FirebaseEmail().empty();
}

// The text must contain {time}; without it find gives npos and replace throws. Each language can
// put the mark where its sentence needs it.
std::string WithTime(std::string _text, std::uint64_t _milliseconds, bool _chinese) {
  const std::string mark = "{time}";
  _text.replace(_text.find(mark), mark.size(), LocalTimeText(_milliseconds, _chinese));
  return _text;
}

std::string LastBackupText(std::uint64_t _confirmed, bool _chinese) {
  // Zero stands for no confirmed backup, not for a moment in time.
  if (_confirmed == 0) return _chinese ? "尚未备份" : "Not backed up yet";
  return WithTime(_chinese ? "上次备份：{time}" : "Last backed up: {time}", _confirmed, _chinese);
}

std::string BehindText(std::uint64_t _since, bool _chinese) {
  return WithTime(_chinese ? "自 {time} 起的更改尚未备份，连接恢复后会自动上传。"
                           : "Changes since {time} are not backed up yet; they go up when the "
                             "connection is back.",
                  _since, _chinese);
}

// Why the button is usable again although nobody signed in.
std::string SignInEndedText(Game::Firebase::SignInFailure _failure, bool _chinese) {
  using Game::Firebase::SignInFailure;
  switch (_failure) {
    case SignInFailure::TimedOut:
      return _chinese ? "登录超时：浏览器没有及时返回。可以再试一次。"
                      : "The sign-in timed out: the browser did not come back in time. You can "
                        "try again.";
    case SignInFailure::Declined:
      return _chinese ? "登录已取消。可以再试一次。"
                      : "The sign-in was cancelled. You can try again.";
    // Both share the general text below, so a sign-in that ended without a recorded cause still
    // gets an answer.
    case SignInFailure::Failed:
    case SignInFailure::None:
      break;
  }
  return _chinese ? "登录没有完成。请检查网络连接后再试一次。"
                  : "The sign-in did not complete. Check the connection and try again.";
}

}  // namespace

Game::DAL::DatabaseHelper* SettingsController::Database() {
  return GameManager::HasInstance() ? GameManager::Instance()->Database() : nullptr;
}

std::string SettingsController::Localized(LocalizationKey _key) const {
  return localizationDataAsset ? localizationDataAsset->GetLocalizedText(_key) : std::string();
}

// Loads the selection before asking for it, so the answer follows a language chosen since the last
// call. Without the asset the texts are English.
bool SettingsController::Chinese() const {
  if (!localizationDataAsset) return false;
  localizationDataAsset->LoadLanguageSelection();
  return localizationDataAsset->CurrentLanguage() == Game::Model::Metadata::Translations::Chinese;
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
  // Clears what the last visit left, since the routine that would have cleared it may have stopped
  // with the window.
  ShowInfo("", false);
  ShowBackupState();
  auto* database = Database();
  // Before the data is loaded, the button's text and usability are left alone and no poll starts.
  if (!database || !database->AllDataLoaded()) return;
  if (SignedIn(database)) {
    ShowSignedIn(database->FirebaseEmail());
    StartPoll();
  } else {
    ResetButtonText();
  }
  // The steps that would free the button stopped when the window was left; unless a sign-out is
  // still settling, the button is usable again so a sign-in can be retried.
  if (engine::Time::time() >= busyUntil_) SetButtonUsable(true);
}

void SettingsController::OnDisable() {
  StopCoroutine(POLL);
  // The wait is dropped on leaving; a sign-in that finishes meanwhile is found by SignedIn at the
  // next OnEnable.
  waitingForSignIn_ = false;
  BaseWindow<>::OnDisable();
}

void SettingsController::ResetButtonText() {
  if (auto* label = backupEmailText.get())
    label->SetText(Localized(LocalizationKey::Settings_BackupYourProgress));
}

void SettingsController::ShowInfo(const std::string& _message, bool _show) {
  if (auto* line = info.get()) line->SetText(_message);
  // ClearInfoLater calls back with _show false, so clearing the line does not start another round.
  if (_show) StartCoroutine(ClearInfoLater());
}

engine::Routine SettingsController::ClearInfoLater() {
  co_await engine::WaitForSeconds{INFO_SHOWN_SECONDS};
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
      // The note appears after 1 s and is cleared 10 s later, so a sign-out pressed at time 100
      // keeps the button unusable until 111, even if the window is reopened in between.
      busyUntil_ = engine::Time::time() + SIGN_OUT_INFO_SECONDS + INFO_SHOWN_SECONDS;
      StartCoroutine(SignOutSteps());
    } else if (!signedIn) {
      database->LogInViaFirebase();
      waitingForSignIn_ = true;
      StartPoll();
    }
  } catch (const std::exception& e) {
    GameLogger::LogError(this, "BackupEmailClicked-Exception: " + std::string(e.what()) +
                                   "   StackTrace: " + engine::StackTrace() + "\n\n");
  }
}

void SettingsController::OpenFromHere(ScreenId _window) {
  if (auto* frame = Frame()) frame->OpenWindow(_window);
}

engine::Routine SettingsController::SignOutSteps() {
  co_await engine::WaitForSeconds{SIGN_OUT_INFO_SECONDS};
  ShowInfo(Localized(LocalizationKey::Settings_ProcessingKindlyWaitBeforeSigningInAgain), true);
  // Both times count from the press: 1 s has passed, so 4 - 1 = 3 s remain. The text changes then,
  // but the button stays unusable until ClearInfoLater frees it.
  co_await engine::WaitForSeconds{SIGN_OUT_RESET_SECONDS - SIGN_OUT_INFO_SECONDS};
  ResetButtonText();
}

void SettingsController::StartPoll() {
  // Stops a loop already running, so that a new sign-in does not leave two of them polling side by
  // side.
  StopCoroutine(POLL);
  StartCoroutine(Poll(), POLL);
}

engine::Routine SettingsController::Poll() {
  for (;;) {
    co_await engine::WaitForSeconds{SIGN_IN_POLL_SECONDS};
    auto* database = Database();
    const bool signedIn = SignedIn(database);
    // A login whose e-mail is still missing meets neither branch, so the wait goes on until the
    // address arrives or the login is gone.
    if (waitingForSignIn_ && signedIn) {
      waitingForSignIn_ = false;
      SetButtonUsable(true);
      ShowSignedIn(database->FirebaseEmail());
    } else if (waitingForSignIn_ && database && !database->SignInUnderWay() &&
               !database->FirebaseUserLoggedIn()) {
      // The sign-in ended without an account (timed out, declined, failed): the button comes
      // back, and the line says why.
      waitingForSignIn_ = false;
      SetButtonUsable(true);
      ShowInfo(SignInEndedText(database->LastSignInFailure(), Chinese()), true);
    }
    // Runs before the exit test, so the last round after a sign-out still hides the backup lines.
    ShowBackupState();
    if (!signedIn && !waitingForSignIn_) co_return;
  }
}

void SettingsController::ShowBackupState() {
  auto* database = Database();
  const bool signedIn = SignedIn(database);
  const bool chinese = Chinese();
  if (auto* line = lastBackup.get()) {
    line->gameObject()->SetActive(signedIn);
    if (signedIn) line->SetText(LastBackupText(database->LastCloudBackup(), chinese));
  }
  if (auto* line = behind.get()) {
    // Zero means nothing is behind and is also used when signed out, so one test hides the line in
    // both cases.
    const std::uint64_t since = signedIn ? database->CloudBehindSince() : 0;
    line->gameObject()->SetActive(since != 0);
    if (since != 0) line->SetText(BehindText(since, chinese));
  }
}

engine::Routine SettingsController::CloseCoroutine() {
  return CloseAtEndOfFrame(ScreenId::SettingsUI);
}

}  // namespace Game::UI
