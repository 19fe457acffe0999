#pragma once

#include <memory>
#include <vector>

#include "journal/catalog/day_mood_asset.h"
#include "platform/core/object.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "screens/shared/base_window.h"

namespace Game::Model::Metadata {
class LocalizationDataAsset;
}  // namespace Game::Model::Metadata

namespace Game::UI {

class LocalizeComponent;

// The first window: the active profile's picture, the way to the other areas of the app and the
// language switch. Until a profile is active it keeps the buttons that need one disabled and
// points at the profile button.
class MainMenuController : public BaseWindow<> {
 public:
  // Seconds between the checks for the loaded journal at start-up.
  static constexpr double LOAD_POLL_SECONDS = 0.3;

  std::shared_ptr<const Game::Model::Metadata::DayMoodAsset> dayMoodAsset;
  engine::Ref<engine::GameObject> loading;
  std::vector<engine::Ref<engine::ui::Button>> buttonsToDisable;
  engine::Ref<engine::ui::Image> profileImage;
  engine::Ref<engine::GameObject> arrowImage;
  // Shows the active profile's name under its picture (empty while none is active).
  engine::Ref<engine::ui::Text> profileName;
  std::vector<engine::Ref<Game::UI::LocalizeComponent>> localizeComponents;
  // The texts of the toast a disabled area button shows.
  std::shared_ptr<Game::Model::Metadata::LocalizationDataAsset> localizationDataAsset;

  void ShowCalenderUI();
  void ShowStatisticsUI();
  void ShowSettingsUI();
  void ShowProfileUI();

  // Refreshes the picture, the buttons and the arrow from the journal.
  void CheckForActiveProfiles();
  // A tap on an area button while it is disabled: says that a profile comes first.
  void NeedsProfileClicked();
  void ToggleLanguage();

 protected:
  void OnEnable() override;
  engine::Routine CloseCoroutine() override;

 private:
  engine::Routine WaitForJournal();
  void Open(Lumo::UI::ScreenId _id);

  bool journalSeen_ = false;
};

}  // namespace Game::UI
