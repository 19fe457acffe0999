#pragma once

#include <memory>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/ui/image.h"

namespace Game::Model::Metadata {
class DayMoodAsset;
}

namespace Game::UI {

// What this app adds to a day cell of the month grid: the marker shown on a day that has a record.
// Every such day looks the same, whatever its moods or scores.
class DayCellMood : public engine::Component {
 public:
  std::shared_ptr<const Game::Model::Metadata::DayMoodAsset> dayMoodAsset;
  bool isSmallCalender = false;
  engine::Ref<engine::ui::Image> image;

  // Shows the marker exactly when `isSet`, with the sprite and tint of the calendar's size.
  void MoodIsSetForThisDate(bool _isSet);
};

}  // namespace Game::UI
