/*
 * Switches the profile window between its list and its form and keeps the list in step with the
 * journal. Populate is the central step: it reads the profiles, opens an empty form if there are
 * none, and otherwise refills pooled rows. A tap on a row arrives in OnProfileChange, where
 * isEditMode decides between opening the form and making that profile active.
 */
#include "screens/profiles/profile_controller.h"

#include "common/utility.h"
#include "platform/core/game_object.h"
#include "screens/profiles/profile_add_panel.h"
#include "screens/profiles/profile_entry.h"
#include "screens/shared/loaded_journal.h"
#include "storage/manager/game_manager.h"

namespace Game::UI {

using Game::Common::Managers::GameManager;
using Game::Model::Metadata::Gamestate;
using Lumo::Common::Utilities::Utility;

void ProfileController::OnPropertiesSet() {
  BaseWindow::OnPropertiesSet();
  Populate();
  // Shown again from under the delete question: back to the form unless the profile went.
  if (profileAddPanel) profileAddPanel->RestoreAfterQuestion();
}

engine::Routine ProfileController::CloseCoroutine() {
  return CloseAtEndOfFrame(Lumo::UI::ScreenId::ProfileUI);
}

void ProfileController::ShowEditPanels() {
  for (ProfileEntry* entry : profileEntriesPooled)
    if (entry) entry->ShowEditPanel(isEditMode);
}

// Edit mode follows the form: opening it turns the rows' edit panels on, closing it turns them
// off. The flag is set first because ShowEditPanels reads it.
void ProfileController::ShowAddPanel(bool _show) {
  if (addPanel) addPanel->SetActive(_show);
  if (editPanel) editPanel->SetActive(!_show);
  isEditMode = _show;
  ShowEditPanels();
}

void ProfileController::AddClicked() {
  ShowAddPanel(true);
  // A count of -1 lets the user cancel but not delete, since nothing is stored yet.
  if (profileAddPanel) profileAddPanel->SetData(-1);
}

void ProfileController::EditClicked() {
  isEditMode = !isEditMode;
  ShowEditPanels();
}

void ProfileController::ModifyClicked(std::uint64_t _profileID) {
  Gamestate* gamestate = LoadedJournal();
  if (!gamestate) return;
  ShowAddPanel(true);
  // The 2 enables both buttons whatever the real number of profiles; DeleteClicked checks the
  // actual count itself.
  if (profileAddPanel) profileAddPanel->SetData(gamestate->GetProfileData(_profileID), 2);
}

void ProfileController::Populate() {
  Gamestate* gamestate = LoadedJournal();
  if (!gamestate) return;
  const auto& profiles = gamestate->ProfileData();
  const bool none = !profiles || profiles->empty();
  ShowAddPanel(none);
  if (none) {
    // A count of 0 disables Cancel, as there is no list to go back to.
    if (profileAddPanel) profileAddPanel->SetData(0);
    return;
  }
  isEditMode = false;
  const auto active = gamestate->ActiveProfile();
  // Switching the old rows off first frees them for reuse. Profiles stored as A, B, C then fill
  // the rows as C, B, A.
  Utility::DisableChildren(content.get());
  // Rows are taken in pool order and new ones go last, so walking backwards lists the newest
  // profile first.
  for (auto it = profiles->rbegin(); it != profiles->rend(); ++it) {
    const auto& profile = *it;
    if (!profile) continue;
    ProfileEntry* entry = Utility::GetActiveObjectCreateIfNone<ProfileEntry>(
        profileEntriesPooled, content.get(), &prefab, "", true);
    if (!entry) continue;
    entry->SetData(this, profile, false);
    entry->ShowEditPanel(isEditMode);
    entry->ShowProfileCircle(active && profile->ProfileID() == active->ProfileID());
  }
}

void ProfileController::OnProfileChange(std::uint64_t _profileID) {
  if (isEditMode) {
    ModifyClicked(_profileID);
    return;
  }
  // Going through the whole pool also clears the previous mark, so the list need not be rebuilt.
  for (ProfileEntry* entry : profileEntriesPooled) {
    if (entry)
      entry->ShowProfileCircle(entry->profileData && entry->profileData->ProfileID() == _profileID);
  }
  if (Gamestate* gamestate = LoadedJournal()) gamestate->SetCurrentProfile(_profileID, true);
}

}  // namespace Game::UI
