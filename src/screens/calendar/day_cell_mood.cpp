/*
 * Switches a day cell's marker on or off and dresses it from the catalog.
 */
#include "screens/calendar/day_cell_mood.h"

#include "journal/catalog/day_mood_asset.h"
#include "platform/core/game_object.h"
#include "screens/shared/catalog_picture.h"

namespace Game::UI {

// Does nothing without a catalog or an image. A hidden marker keeps its old sprite and colour,
// which are set again before it is next shown.
void DayCellMood::MoodIsSetForThisDate(bool _isSet) {
  engine::ui::Image* marker = image.get();
  if (!dayMoodAsset || !marker) return;
  if (_isSet) {
    const auto& indicator =
        isSmallCalender ? dayMoodAsset->forSmallCalender : dayMoodAsset->forBigCalender;
    marker->SetSprite(CatalogPicture(indicator.moodSetSprite));
    marker->SetColor(indicator.moodSetSpriteColor);
  }
  marker->gameObject()->SetActive(_isSet);
}

}  // namespace Game::UI
