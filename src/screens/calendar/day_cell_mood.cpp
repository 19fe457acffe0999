#include "screens/calendar/day_cell_mood.h"

#include "journal/catalog/day_mood_asset.h"
#include "platform/core/game_object.h"
#include "screens/shared/catalog_picture.h"

namespace Game::UI {

void DayCellMood::MoodIsSetForThisDate(bool isSet) {
  engine::ui::Image* marker = image.get();
  if (!dayMoodAsset || !marker) return;
  if (isSet) {
    const auto& indicator =
        isSmallCalender ? dayMoodAsset->forSmallCalender : dayMoodAsset->forBigCalender;
    marker->SetSprite(CatalogPicture(indicator.moodSetSprite));
    marker->SetColor(indicator.moodSetSpriteColor);
  }
  marker->gameObject()->SetActive(isSet);
}

}  // namespace Game::UI
