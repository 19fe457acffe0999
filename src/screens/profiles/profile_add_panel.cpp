#include "screens/profiles/profile_add_panel.h"

#include <string>
#include <vector>

// dropdown.h holds references to labels and images, so they come complete first.
#include "platform/ui/image.h"
#include "platform/ui/text.h"

#include "common/game_logger.h"
#include "journal/localization/localization_data.h"
#include "platform/ui/button.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/input_field.h"
#include "screens/profiles/profile_controller.h"
#include "screens/shared/catalog_picture.h"
#include "screens/shared/loaded_journal.h"

namespace Game::UI {

using Game::Model::Metadata::ProfileData;
using Lumo::Common::GameLogger;

void ProfileAddPanel::OnEnable() {
  if (!dropdown) return;
  // The picture list is built once per run; the catalog never changes while the app runs.
  if (dropdown->options().empty() && dayMoodAsset) {
    std::vector<engine::ui::Dropdown::OptionData> options;
    options.reserve(dayMoodAsset->imageData.size());
    for (const auto& picture : dayMoodAsset->imageData)
      options.push_back({std::string(), CatalogPicture(picture.image)});
    dropdown->AddOptions(options);
  }
  dropdown->SetValue(1);
}

void ProfileAddPanel::SetButtons(int _count) {
  if (deleteButton) deleteButton->SetInteractable(_count > 1);
  if (cancelButton) cancelButton->SetInteractable(_count > 1 || _count < 0);
}

void ProfileAddPanel::SetData(int _count) {
  profileData_ = nullptr;
  SetButtons(_count);
  if (dropdown) dropdown->SetValue(0);
  if (profileName) profileName->SetText(std::string());
  if (notSelectedImage) notSelectedImage->SetActive(true);
  FocusName();
}

void ProfileAddPanel::SetData(std::shared_ptr<ProfileData> _profile, int _count) {
  profileData_ = std::move(_profile);
  SetButtons(_count);
  if (profileData_) {
    if (dropdown) dropdown->SetValue(profileData_->ProfileImageID());
    if (profileName) profileName->SetText(profileData_->ProfileName().value_or(""));
  }
  if (notSelectedImage) notSelectedImage->SetActive(false);
  FocusName();
}

void ProfileAddPanel::FocusName() {
  if (profileName && profileName->isActiveAndEnabled()) profileName->ActivateInputField();
}

void ProfileAddPanel::SaveClicked() {
  auto* gamestate = LoadedJournal();
  if (!gamestate) return;
  const std::string name =
      Game::Model::Metadata::TrimWhiteSpace(profileName ? profileName->text() : std::string());
  const int picture = dropdown ? dropdown->value() : 0;
  gamestate->UpdateProfileData(name, picture, profileData_ ? profileData_->ProfileID() : 0, true);
  if (profileController) profileController->Populate();
}

void ProfileAddPanel::DeleteClicked() {
  if (!profileData_) return;
  auto* gamestate = LoadedJournal();
  if (!gamestate) return;
  gamestate->RemoveProfile(profileData_, true);
  if (profileController) profileController->Populate();
}

void ProfileAddPanel::CancelClicked() {
  if (profileController) profileController->ShowAddPanel(false);
}

void ProfileAddPanel::OnDropDownChange() {
  if (notSelectedImage) notSelectedImage->SetActive(false);
}

void ProfileAddPanel::ImageClicked() {
  GameLogger::Log(this, "ProfileAddPanel-ImageClicked to load image from Gallery");
}

}  // namespace Game::UI
