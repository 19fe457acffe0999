#pragma once

#include <memory>

#include "journal/catalog/day_mood_asset.h"
#include "journal/localization/localization_data_asset.h"
#include "platform/core/object.h"
#include "platform/format/date_time.h"
#include "screens/shared/base_window.h"
#include "screens/shared/emotion_view_properties.h"

namespace engine::ui {
class Button;
class TextBase;
}  // namespace engine::ui

namespace Game::Common {
class HighligtOnNoData;
}

namespace Game::UI {

class EmotionModifyData;

// The mood editor: writes or changes one day's record of the active profile. Confirm needs at
// least one emotion on each half; strength and story are only pointed at when missing.
class EmotionModifyController : public BaseWindow<EmotionViewProperties> {
 public:
  // Seconds the loading overlay stays over a day whose record was loaded.
  static constexpr double LOADING_SECONDS = 2.5;

  engine::Ref<engine::GameObject> loading;
  engine::Ref<EmotionModifyData> positiveMood;
  engine::Ref<EmotionModifyData> negativeMood;
  engine::Ref<engine::ui::Button> submitButton;
  engine::Ref<Game::Common::HighligtOnNoData> positiveMoodCheck;
  engine::Ref<Game::Common::HighligtOnNoData> negativeMoodCheck;
  engine::DateTime dateTimeOfEmotionData;
  // Layout extras: the header shows the day being edited in the catalog's date form.
  std::shared_ptr<const Game::Model::Metadata::DayMoodAsset> dayMoodAsset;
  engine::Ref<engine::ui::TextBase> dateLabel;
  // The texts of the toasts: saved, and why a tap was refused.
  std::shared_ptr<Game::Model::Metadata::LocalizationDataAsset> localizationDataAsset;

  void ResetFields();
  engine::Routine LoadDateData(engine::DateTime _date);
  void OnMoodDataChange();
  void ConfirmClicked();
  void CancelClicked();
  // A tap on the confirm button while a half has no emotion.
  void ConfirmRefused();
  // An emotion refused past the selection limit.
  void SelectionRefused();

 protected:
  void OnEnable() override;
  void OnPropertiesSet() override;

 private:
  // The form is ready: the keyboard starts in its first text field, the positive story.
  void FocusFirstField();
};

}  // namespace Game::UI
