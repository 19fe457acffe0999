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

// The parts one copy of the day record is shown with: who and when, and both halves.
struct DayRecordParts {
  engine::Ref<EmotionViewData> positiveMoods;
  engine::Ref<EmotionViewData> negativeMoods;
  engine::Ref<engine::ui::Text> profileName;
  engine::Ref<engine::ui::Text> date;
};

// The mood view: one stored day of the active profile, read-only, with the modify button and its
// countdown while the record is inside its edit window, and a line that says why once it is not.
// It reloads from the journal every time it is shown, so a change saved in the editor is there
// when the view comes back. "Save as picture" draws the record whole from a second copy of its
// layout, whatever part of it the view shows.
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
  // Shown where the modify button is gone, once the record can no longer be changed: why, and
  // since when (the text and the line that holds it).
  engine::Ref<engine::ui::Text> editLocked;
  engine::Ref<engine::GameObject> editLockedLine;
  // The record laid out again at its full height for the picture: shown (invisibly) only while an
  // export runs, and drawn only into the picture.
  engine::Ref<engine::GameObject> pictureLayout;
  DayRecordParts pictureRecord;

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
  // Fills one copy of the record from dayMoodShown.
  void ShowRecord(const DayRecordParts& _parts) const;
  void HidePictureLayout();
  void OnPropertiesSet() override;
  // Frame time stands still in the background; coming back, the countdown is set from the clock.
  void OnApplicationPause(bool _paused) override;
};

}  // namespace Game::UI
