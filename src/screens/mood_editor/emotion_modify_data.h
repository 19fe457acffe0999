#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "journal/catalog/day_mood_asset.h"
#include "journal/records/mood_data.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/ui/event.h"
#include "screens/shared/emotion_entry.h"

namespace engine::ui {
class Image;
class InputField;
class Toggle;
class ToggleGroup;
}  // namespace engine::ui

namespace Game::Common {
class HighligtOnNoData;
class SliderWithPlusMinus;
}  // namespace Game::Common

namespace Game::Model::Metadata {
class LocalizationDataAsset;
}

namespace Game::UI {

// One half (positive or negative) of the mood editor: the side's emotions as toggles, a strength
// slider and a story. At most `totalSelectionCount` emotions can be on; a further one is refused.
class EmotionModifyData : public engine::Component, public EmotionEntryOwner {
 public:
  std::shared_ptr<const Game::Model::Metadata::DayMoodAsset> dayMoodAsset;
  engine::ui::Event<> onMoodDataChange;
  // Raised when the change rule turns off an emotion the user pressed past the selection limit
  // (not while a stored record is being selected); the layout connects the editor's toast.
  engine::ui::Event<> onSelectionRefused;
  engine::Ref<engine::GameObject> content;
  engine::Prefab prefab;
  engine::Ref<engine::ui::ToggleGroup> toggleGroup;
  engine::Ref<Game::Common::HighligtOnNoData> toggleCheck;
  std::vector<engine::Ref<Game::Common::HighligtOnNoData>> checkData;
  engine::Ref<engine::ui::Image> bg;
  engine::Ref<Game::Common::SliderWithPlusMinus> sliderWithPlusMinus;
  engine::Ref<engine::ui::InputField> moodStory;
  bool isPositive = false;
  std::shared_ptr<Game::Model::Metadata::MoodData> oldMoodData;
  std::vector<EmotionEntry*> emotionEntriesPooled;

  // The ids of the emotions that are on, in pool order; null when none is on.
  Game::Model::Metadata::MoodIdList EmotionIDs();
  float MoodStrength() const;
  // The story trimmed at both ends.
  std::string MoodStory() const;
  bool HasData();

  // What the half shows as a save would store it: the emotions on, the strength to the tenth the
  // screen shows, the story trimmed. Two equal ones save the same.
  struct Shown {
    std::vector<std::int32_t> emotions;
    long strength = 0;
    std::string story;
    bool operator==(const Shown&) const = default;
  };
  Shown WhatIsShown();
  // The half as it stands, the story as typed: what a draft keeps.
  std::shared_ptr<Game::Model::Metadata::MoodData> AsDraft();

  void Populate();
  void InformParentOnMoodDataChange(engine::ui::Toggle* _toggle) override;
  void InformParentOnMoodDataChange() { InformParentOnMoodDataChange(nullptr); }
  void LoadEmotionData(std::shared_ptr<Game::Model::Metadata::MoodData> _mood);
  // Shows `mood` in the half without taking it as the stored record (a draft taken back).
  void ShowMood(const Game::Model::Metadata::MoodData& _mood);
  void UnselectEmotion();
  // True while the form clears this half itself (see clearing_).
  bool Clearing() const { return clearing_; }

 protected:
  void OnEnable() override;

 private:
  void SelectEmotions(const Game::Model::Metadata::MoodData& _mood);
  int TogglesOn() const;

  bool selectingStored_ = false;
  // Set while the form clears or fills itself (a new show, a record or draft loading): that is
  // no missing choice of the user's, so the "choose one" and "add a strength" markers stay off.
  bool clearing_ = false;
};

}  // namespace Game::UI
