#pragma once

#include <memory>
#include <optional>
#include <string>

#include "journal/catalog/day_mood_asset.h"
#include "journal/localization/localization_data_asset.h"
#include "journal/records/profile_data.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace engine::ui {
class Button;
class Dropdown;
class InputField;
}  // namespace engine::ui

namespace Lumo::UI {
class UIFrame;
}

namespace Game::UI {

class ProfileController;

// The form that adds a profile or edits one: a name, a picture from the catalog, and Save, Delete
// and Cancel.
class ProfileAddPanel : public engine::Component {
 public:
  std::shared_ptr<const Game::Model::Metadata::DayMoodAsset> dayMoodAsset;
  engine::Ref<ProfileController> profileController;
  engine::Ref<engine::ui::InputField> profileName;
  engine::Ref<engine::ui::Button> deleteButton;
  engine::Ref<engine::ui::Button> cancelButton;
  engine::Ref<engine::GameObject> notSelectedImage;
  engine::Ref<engine::ui::Dropdown> dropdown;
  // The texts of the delete question and of the toasts.
  std::shared_ptr<Game::Model::Metadata::LocalizationDataAsset> localizationDataAsset;

  // Adding: an empty form. Delete and Cancel need more than one profile; a negative count (the
  // Add button) still allows Cancel.
  void SetData(int _count);
  // Editing `_profile`.
  void SetData(std::shared_ptr<Game::Model::Metadata::ProfileData> _profile, int _count);

  void SaveClicked();
  // Asks first (naming the profile and how many days go with it); the delete runs on OK. The
  // only profile is never deleted: the form says so and returns to the list.
  void DeleteClicked();
  // The window shows again once the question has gone and rebuilds its list; unless the answer
  // was OK this puts the form back as the user left it, typing included.
  void RestoreAfterQuestion();
  void CancelClicked();
  void OnDropDownChange();
  void ImageClicked();
  void OnProfileNameChange() {}

 protected:
  void OnEnable() override;

 private:
  void SetButtons(int _count);
  // The delete itself, once confirmed: the journal refuses the only profile.
  void RemoveShownProfile();
  Lumo::UI::UIFrame* Frame() const;
  // The form is ready: the keyboard starts in the name.
  void FocusName();

  std::shared_ptr<Game::Model::Metadata::ProfileData> profileData_;
  // The form while the delete question is up.
  struct Draft {
    std::shared_ptr<Game::Model::Metadata::ProfileData> profile;
    std::string name;
    int picture = 0;
  };
  std::optional<Draft> draft_;
};

}  // namespace Game::UI
