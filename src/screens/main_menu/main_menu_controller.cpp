/*
 * Drives the start window from the loaded journal. Each showing refreshes the profile picture,
 * name, area buttons and hint through one method, and until the journal has been seen it also runs
 * a polling routine behind the loading cover. That routine calls the same refresh when the journal
 * arrives, so both paths give the same view. Clicks either switch the language in place or ask the
 * frame to open another screen.
 */
#include "screens/main_menu/main_menu_controller.h"

#include "journal/localization/localization_data_asset.h"
#include "screens/shared/feedback.h"
#include "screens/shared/layout_kit.h"
#include "screens/shared/loaded_journal.h"
#include "screens/shared/localize_component.h"
#include "storage/manager/game_manager.h"
#include "uiframe/frame/ui_frame.h"

namespace Game::UI {

using Game::Common::Managers::GameManager;
using Game::Model::Metadata::LocalizationKey;
using Lumo::UI::ScreenId;

void MainMenuController::OnEnable() {
  BaseWindow::OnEnable();
  // The frame hides the screens once right after creating them, which stops routines: the wait
  // starts again on the next showing until it has seen the journal.
  if (!journalSeen_ && !IsCoroutineRunning("WaitForJournal"))
    StartCoroutine(WaitForJournal(), "WaitForJournal");
  CheckForActiveProfiles();
}

// The first check comes after a full wait, so the cover stays for at least 0.3 seconds even if the
// journal is already there. Setting journalSeen_ ends the polling for later showings.
engine::Routine MainMenuController::WaitForJournal() {
  if (loading) loading->SetActive(true);
  while (true) {
    co_await engine::WaitForSeconds{LOAD_POLL_SECONDS};
    if (LoadedJournal()) {
      journalSeen_ = true;
      CheckForActiveProfiles();
      if (loading) loading->SetActive(false);
      co_return;
    }
  }
}

// Without a journal, with no profiles or with none active, active stays null and everything falls
// back together: placeholder picture, hidden name, disabled buttons, visible arrow.
void MainMenuController::CheckForActiveProfiles() {
  bool flag = false;
  Game::Model::Metadata::Gamestate* journal = LoadedJournal();
  const bool ready = journal && journal->ProfileData() && !journal->ProfileData()->empty();
  std::shared_ptr<Game::Model::Metadata::ProfileData> active =
      ready ? journal->ActiveProfile() : nullptr;
  if (profileImage && dayMoodAsset) {
    const Game::Model::Metadata::ImageData* picture =
        active ? dayMoodAsset->GetImage(active->ProfileImageID()) : nullptr;
    Kit::SetPicture(profileImage.get(), picture ? picture->image : dayMoodAsset->notSelectedImage);
  }
  flag = active != nullptr;
  if (profileName) {
    profileName->SetText(active ? active->ProfileName().value_or("") : "");
    // The hint under the arrow takes the name's place while there is no name to show.
    profileName->gameObject()->SetActive(flag);
  }
  for (auto it = buttonsToDisable.rbegin(); it != buttonsToDisable.rend(); ++it)
    if (*it) Kit::SetInteractable(it->get(), flag);
  if (arrowImage) arrowImage->SetActive(!flag);
}

void MainMenuController::NeedsProfileClicked() {
  ShowToast(Frame(), localizationDataAsset.get(), LocalizationKey::MainMenu_AddProfileFirst);
}

// The language is switched first because the labels are translated again right after it;
// translating them earlier would leave the old language on the screen.
void MainMenuController::ToggleLanguage() {
  if (GameManager::HasInstance()) {
    if (auto* localization = GameManager::Instance()->Localization())
      localization->ToggleTranslation();
  }
  for (auto it = localizeComponents.rbegin(); it != localizeComponents.rend(); ++it)
    if (*it) (*it)->Translate();
}

void MainMenuController::ShowCalenderUI() {
  Open(ScreenId::CalenderUI);
}
void MainMenuController::ShowStatisticsUI() {
  Open(ScreenId::StatisticsUI);
}
void MainMenuController::ShowSettingsUI() {
  Open(ScreenId::SettingsUI);
}
void MainMenuController::ShowProfileUI() {
  Open(ScreenId::ProfileUI);
}

void MainMenuController::Open(ScreenId _id) {
  if (auto* frame = Frame()) frame->OpenWindow(_id);
}

engine::Routine MainMenuController::CloseCoroutine() {
  return CloseAtEndOfFrame(ScreenId::MainMenuUI);
}

}  // namespace Game::UI
