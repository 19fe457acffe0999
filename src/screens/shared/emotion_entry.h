#pragma once

#include <memory>

#include "journal/catalog/day_mood_asset.h"
#include "journal/localization/localization_data_asset.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace engine::ui {
class Image;
class Toggle;
class ToggleGroup;
}  // namespace engine::ui

namespace Game::UI {

// The half of the editor an entry reports its switches to; the read-only mood view sets none.
class EmotionEntryOwner {
 public:
  virtual void InformParentOnMoodDataChange(engine::ui::Toggle* _toggle) = 0;

 protected:
  ~EmotionEntryOwner() = default;
};

// One emotion of the catalog as a toggle showing its picture. The mood editor fills it with an
// owner that hears every switch; the mood view fills it read-only.
class EmotionEntry : public engine::Component {
 public:
  std::shared_ptr<Game::Model::Metadata::LocalizationDataAsset> localizationDataAsset;
  std::shared_ptr<const Game::Model::Metadata::DayMoodAsset> dayMoodAsset;
  engine::Ref<engine::ui::Image> image;
  engine::Ref<engine::ui::Toggle> toggle;
  engine::Ref<EmotionEntryOwner> emotionModifyData;
  const Game::Model::Metadata::DayMoodData* dayMoodData = nullptr;

  // The catalog id shown; -1 while the entry shows nothing.
  int EmotionID() const { return dayMoodData ? dayMoodData->imageID : -1; }

  void SetData(EmotionEntryOwner* _owner, int _emotionID, engine::ui::ToggleGroup* _group);
  void SetData(int _emotionID);
  // Bound to the entry's toggle.
  void OnToggleValueChange(engine::ui::Toggle* _toggle);
};

}  // namespace Game::UI
