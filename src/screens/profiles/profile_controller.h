#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "journal/catalog/day_mood_asset.h"
#include "journal/records/gamestate.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "screens/shared/base_window.h"

namespace Game::UI {

class ProfileAddPanel;
class ProfileEntry;

// The profile window: lists the account's profiles (newest first), chooses the active one, and
// opens the form to add, edit or delete a profile. Every change goes into the journal at once.
class ProfileController : public BaseWindow<> {
 public:
  std::shared_ptr<const Game::Model::Metadata::DayMoodAsset> dayMoodAsset;
  engine::Ref<engine::GameObject> content;
  engine::Prefab prefab;
  engine::Ref<engine::GameObject> editPanel;
  engine::Ref<engine::GameObject> addPanel;
  engine::Ref<ProfileAddPanel> profileAddPanel;
  std::vector<ProfileEntry*> profileEntriesPooled;
  bool isEditMode = false;

  void Populate();
  void ShowAddPanel(bool _show);
  void AddClicked();
  void EditClicked();
  void ModifyClicked(std::uint64_t _profileID);
  void OnProfileChange(std::uint64_t _profileID);

 protected:
  void OnPropertiesSet() override;
  engine::Routine CloseCoroutine() override;

 private:
  void ShowEditPanels();
};

}  // namespace Game::UI
