#pragma once

#include <memory>

#include "journal/catalog/day_mood_asset.h"
#include "journal/records/profile_data.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace Game::UI {

class ProfileController;

// One row of the profile list: the profile's picture and name, a ring around the picture of the
// active profile, and an overlay that says a press edits the profile instead of choosing it.
class ProfileEntry : public engine::Component {
 public:
  std::shared_ptr<const Game::Model::Metadata::DayMoodAsset> dayMoodAsset;
  engine::Ref<engine::ui::Image> profileImage;
  engine::Ref<engine::ui::Text> profileName;
  engine::Ref<engine::GameObject> profileImageCircle;
  engine::Ref<engine::GameObject> editPanel;
  std::shared_ptr<Game::Model::Metadata::ProfileData> profileData;
  engine::Ref<ProfileController> profileController;

  void SetData(ProfileController* _controller,
               std::shared_ptr<Game::Model::Metadata::ProfileData> _profile, bool _showEditPanel);
  // Bound to the row.
  void ProfileClicked();
  void ShowEditPanel(bool _show);
  void ShowProfileCircle(bool _show);
};

}  // namespace Game::UI
