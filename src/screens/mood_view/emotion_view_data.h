#pragma once

#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace Game::Model::Metadata {
class DayMoodAsset;
class LocalizationDataAsset;
class MoodData;
}  // namespace Game::Model::Metadata

namespace Game::UI {

class EmotionEntry;

// One half of the mood view, read-only: the emotions as pictures tinted with the half's light
// colour, the strength as a bar and as "x.y/10", and the story.
class EmotionViewData : public engine::Component {
 public:
  std::shared_ptr<Game::Model::Metadata::LocalizationDataAsset> localizationDataAsset;
  std::shared_ptr<const Game::Model::Metadata::DayMoodAsset> dayMoodAsset;
  bool isPositive = false;
  engine::Ref<engine::ui::Text> emotionTitle;
  engine::Ref<engine::GameObject> content;
  engine::Prefab prefab;
  engine::Ref<engine::ui::Slider> strength;
  engine::Ref<engine::ui::Text> strengthInText;
  engine::Ref<engine::ui::Text> emotionStory;
  std::vector<EmotionEntry*> emotionEntriesPooled;

  void SetData(const std::shared_ptr<Game::Model::Metadata::MoodData>& _mood);
};

}  // namespace Game::UI
