/*
 * Fills one row of the profile list and passes taps on it to the controller by profile id. The row
 * does not know what a tap means; the controller decides that from its edit mode. Rows are reused,
 * so SetData has to replace what an earlier profile left behind.
 */
#include "screens/profiles/profile_entry.h"

#include "platform/core/game_object.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "screens/profiles/profile_controller.h"
#include "screens/shared/layout_kit.h"

namespace Game::UI {

void ProfileEntry::SetData(ProfileController* _controller,
                           std::shared_ptr<Game::Model::Metadata::ProfileData> _profile,
                           bool _showEditPanel) {
  profileController = _controller;
  profileData = std::move(_profile);
  ShowEditPanel(_showEditPanel);
  if (!profileData) return;
  if (profileImage) {
    // SetPicture is also called when no picture is found, so a reused row does not keep the
    // previous one.
    const auto* picture =
        dayMoodAsset ? dayMoodAsset->GetImage(profileData->ProfileImageID()) : nullptr;
    // An id the catalog no longer has shows no picture rather than someone else's.
    Kit::SetPicture(profileImage.get(), picture ? picture->image : std::string());
  }
  if (profileName) profileName->SetText(profileData->ProfileName().value_or(""));
}

void ProfileEntry::ProfileClicked() {
  if (profileController && profileData)
    profileController->OnProfileChange(profileData->ProfileID());
}

void ProfileEntry::ShowEditPanel(bool _show) {
  if (editPanel) editPanel->SetActive(_show);
}

void ProfileEntry::ShowProfileCircle(bool _show) {
  if (profileImageCircle) profileImageCircle->SetActive(_show);
}

}  // namespace Game::UI
