#pragma once

#include <memory>
#include <string>

#include "common/count_down.h"
#include "export/screenshot_handler.h"
#include "platform/core/object.h"
#include "platform/format/date_time.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"
#include "screens/mood_view/emotion_view_data.h"
#include "screens/shared/base_window.h"
#include "screens/shared/emotion_view_properties.h"
#include "screens/shared/export_notice.h"

namespace Game::Model::Metadata {
class DayMood;
}

namespace Game::UI {

// The mood view: one stored day of the active profile, read-only, with the modify button and its
// countdown while the record is inside its edit window. It reloads from the journal every time it
// is shown, so a change saved in the editor is there when the view comes back.
class EmotionViewController : public BaseWindow<EmotionViewProperties> {
 public:
  std::shared_ptr<Game::Model::Metadata::LocalizationDataAsset> localizationDataAsset;
  std::shared_ptr<const Game::Model::Metadata::DayMoodAsset> dayMoodAsset;
  engine::Ref<EmotionViewData> positiveMoods;
  engine::Ref<EmotionViewData> negativeMoods;
  engine::Ref<engine::ui::Text> profileName;
  engine::Ref<engine::ui::Text> date;
  engine::Ref<Game::Common::ScreenshotHandler> screenshotHandler;
  engine::Ref<engine::GameObject> modifyShownMood;
  engine::Ref<engine::ui::Text> remainingTimeInModification;
  engine::Ref<Lumo::Common::Utilities::CountDownUpdate> countDownUpdate;
  std::shared_ptr<Game::Model::Metadata::DayMood> dayMoodShown;
  // The scrolling column of the layout; each shown day starts at its top.
  engine::Ref<engine::ui::ScrollRect> bodyScroll;
  // Where the picture went, or what went wrong.
  engine::Ref<ExportNotice> exportNotice;

  void LoadData(const engine::DateTime& _date);
  void ModifyShownMood();
  void ExportAsPNG();
  // The mood view offers no PDF; the statistics window has the PDF export.
  void ExportAsPDF() {}
  void ShowRemainingTime();
  void OnTimeEnd(bool _isCounting, std::string _timeInText);
  void Close() override;

 protected:
  void Awake() override;
  void OnPropertiesSet() override;
  // Frame time stands still in the background; coming back, the countdown is set from the clock.
  void OnApplicationPause(bool _paused) override;
};

}  // namespace Game::UI
