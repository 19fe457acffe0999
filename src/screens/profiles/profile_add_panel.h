#pragma once

#include <memory>

#include "journal/catalog/day_mood_asset.h"
#include "journal/records/profile_data.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace engine::ui {
class Button;
class Dropdown;
class InputField;
}  // namespace engine::ui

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

  // Adding: an empty form. Delete and Cancel need more than one profile; a negative count (the
  // Add button) still allows Cancel.
  void SetData(int _count);
  // Editing `_profile`.
  void SetData(std::shared_ptr<Game::Model::Metadata::ProfileData> _profile, int _count);

  void SaveClicked();
  void DeleteClicked();
  void CancelClicked();
  void OnDropDownChange();
  void ImageClicked();
  void OnProfileNameChange() {}

 protected:
  void OnEnable() override;

 private:
  void SetButtons(int _count);
  // The form is ready: the keyboard starts in the name.
  void FocusName();

  std::shared_ptr<Game::Model::Metadata::ProfileData> profileData_;
};

}  // namespace Game::UI
