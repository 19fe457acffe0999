/*
 * Fills the profile form, hands its name and picture to the loaded journal and asks before a
 * delete. profileData_ holds the mode: null while adding, otherwise the profile being edited, and
 * both SetData overloads set it first. A delete spans two calls: DeleteClicked stores a draft and
 * opens the popup, then either the OK callback drops the draft and removes the profile, or
 * RestoreAfterQuestion refills the form from it. Widget references may be unset, so they are
 * tested before use.
 */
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
#include "screens/shared/feedback.h"
#include "screens/shared/loaded_journal.h"
#include "uiframe/frame/ui_frame.h"
#include "uiframe/messages/popup_message.h"

namespace Game::UI {

using Game::Model::Metadata::LocalizationKey;
using Game::Model::Metadata::ProfileData;
using Lumo::Common::GameLogger;

void ProfileAddPanel::OnEnable() {
  if (!dropdown) return;
  // The picture list is built once per run; the catalog never changes while the app runs.
  if (dropdown->options().empty() && dayMoodAsset) {
    std::vector<engine::ui::Dropdown::OptionData> options;
    options.reserve(dayMoodAsset->imageData.size());
    // Options keep the order of imageData, so a dropdown value is an index into the catalog;
    // SaveClicked passes that index on as the picture.
    for (const auto& picture : dayMoodAsset->imageData)
      options.push_back({std::string(), CatalogPicture(picture.image)});
    dropdown->AddOptions(options);
  }
  // Enabling the form overwrites the chosen picture, so the form has to be shown before SetData
  // fills it, as RestoreAfterQuestion does.
  dropdown->SetValue(1);
}

// With a count of 2 both buttons work, with 1 or 0 neither does, and with -1 only Cancel does.
void ProfileAddPanel::SetButtons(int _count) {
  if (deleteButton) deleteButton->SetInteractable(_count > 1);
  if (cancelButton) cancelButton->SetInteractable(_count > 1 || _count < 0);
}

void ProfileAddPanel::SetData(int _count) {
  profileData_ = nullptr;
  SetButtons(_count);
  if (dropdown) dropdown->SetValue(0);
  if (profileName) profileName->SetText(std::string());
  // Comes after the dropdown is set, because OnDropDownChange hides this image and must not have
  // the last word.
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
  // The ID is 0 when no profile is being edited.
  const bool saved = gamestate->UpdateProfileData(
      name, picture, profileData_ ? profileData_->ProfileID() : 0, true);
  // Confirmed once the writer has the profile on the disk, never under a failure's popup.
  if (saved)
    WhenJournalSaved(
        [frame = engine::Ref<Lumo::UI::UIFrame>(Frame()), texts = localizationDataAsset] {
          // The callback may run after the form has moved on, so it uses its own frame reference
          // and texts and reads nothing from the panel.
          ShowToast(frame.get(), texts.get(), LocalizationKey::EmotionModify_Saved);
        });
  if (profileController) profileController->Populate();
}

void ProfileAddPanel::DeleteClicked() {
  if (!profileData_) return;
  auto* gamestate = LoadedJournal();
  if (!gamestate) return;
  auto* texts = localizationDataAsset.get();
  const auto& profiles = gamestate->ProfileData();
  if (!profiles || profiles->size() <= 1) {
    // The journal keeps its only profile; say so instead of returning to the list in silence.
    ShowToast(Frame(), texts, LocalizationKey::Profile_CannotDeleteOnly);
    // Called for the Populate at its end, which leads back to the list; the journal refuses the
    // removal itself.
    RemoveShownProfile();
    return;
  }
  Lumo::UI::UIFrame* frame = Frame();
  if (!frame || !texts || !frame->IsScreenRegistered(Lumo::UI::ScreenId::PopupMesage)) {
    // Without a way to ask, nothing is deleted: a profile takes all its days with it.
    GameLogger::LogWarning(this, "ProfileAddPanel-DeleteClicked without a popup to confirm");
    return;
  }
  int days = 0;
  if (const auto& records = gamestate->DailyExpressions()) {
    for (const auto& record : *records)
      if (record && record->ProfileID() == profileData_->ProfileID()) ++days;
  }
  const std::string shownName = profileData_->ProfileName().value_or("");
  // Trimming only tests for a blank name: "  " is replaced by the general text, while " Ann " is
  // shown with its spaces.
  const std::string name = Game::Model::Metadata::TrimWhiteSpace(shownName).empty()
                               ? texts->GetLocalizedText(LocalizationKey::Profile_ThisProfile)
                               : shownName;
  const LocalizationKey what = days == 0   ? LocalizationKey::Profile_DeleteNoDays
                               : days == 1 ? LocalizationKey::Profile_DeleteOneDay
                                           : LocalizationKey::Profile_DeleteDays;
  const std::string count = std::to_string(days);
  // The popup keeps the profile it asks about: the form may be filled again before the answer.
  auto profile = profileData_;
  // Stored before the popup opens, and taken from the widgets rather than the profile, so unsaved
  // typing survives a refusal.
  draft_ = Draft{profile, profileName ? profileName->text() : shownName,
                 dropdown ? dropdown->value() : profile->ProfileImageID()};
  engine::Ref<ProfileAddPanel> self(this);
  frame->OpenWindow(
      Lumo::UI::ScreenId::PopupMesage,
      DestructiveQuestion(
          FillIn(texts->GetLocalizedText(LocalizationKey::Profile_DeleteTitle), {name}),
          FillIn(texts->GetLocalizedText(what), {name, count}),
          texts->GetLocalizedText(LocalizationKey::Profile_Delete),
          texts->GetLocalizedText(LocalizationKey::EmotionModify_Cancel), [self, profile] {
            ProfileAddPanel* panel = self.get();
            if (!panel) return;
            // With the draft gone, RestoreAfterQuestion returns at once and cannot bring back the
            // form of a deleted profile.
            panel->draft_.reset();
            // If the form has since been filled with another profile, the pointers differ and
            // nothing is removed.
            if (panel->profileData_ == profile) panel->RemoveShownProfile();
          }));
}

void ProfileAddPanel::RestoreAfterQuestion() {
  if (!draft_) return;
  Draft draft = std::move(*draft_);
  // Moving out of an optional leaves it engaged; the reset makes a second call do nothing.
  draft_.reset();
  auto* gamestate = LoadedJournal();
  if (!gamestate || !draft.profile || !gamestate->GetProfileData(draft.profile->ProfileID()))
    return;
  if (profileController) profileController->ShowAddPanel(true);
  // The 2 stands for "more than one", which DeleteClicked checked before it stored the draft.
  // SetData writes the saved values first, then the draft's name and picture replace them.
  SetData(draft.profile, 2);
  if (profileName) profileName->SetText(draft.name);
  if (dropdown) dropdown->SetValue(draft.picture);
}

void ProfileAddPanel::RemoveShownProfile() {
  auto* gamestate = LoadedJournal();
  if (!gamestate || !profileData_) return;
  gamestate->RemoveProfile(profileData_, true);
  if (profileController) profileController->Populate();
}

Lumo::UI::UIFrame* ProfileAddPanel::Frame() const {
  return profileController ? profileController->Frame() : nullptr;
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
