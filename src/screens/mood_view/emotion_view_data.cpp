/*
 * Shows one half of a stored day: title, strength, story and a picture for each chosen emotion
 * that the catalog knows. The texts and the bar are written on every call, while the pictures come
 * from a pool that is hidden first and then reused. A missing mood therefore clears the half
 * instead of leaving the previous day in it.
 */
#include "screens/mood_view/emotion_view_data.h"

#include "common/misc_extension.h"
#include "common/utility.h"
#include "journal/catalog/day_mood_asset.h"
#include "journal/localization/localization_data_asset.h"
#include "journal/records/mood_data.h"
#include "journal/records/mood_score.h"
#include "platform/ui/toggle.h"
#include "screens/shared/emotion_entry.h"

namespace Game::UI {

using Game::Model::Metadata::LocalizationKey;
using Lumo::Common::Extensions::MiscExtension;
using Lumo::Common::Utilities::Utility;

void EmotionViewData::SetData(const std::shared_ptr<Game::Model::Metadata::MoodData>& _mood) {
  if (auto* title = emotionTitle.get(); title && localizationDataAsset) {
    // Relies on the negative title's key directly following the positive one in the enum: the
    // positive half adds 0, the negative half 1. A key inserted between them would give the
    // negative half a wrong title.
    const auto key = static_cast<LocalizationKey>(
        static_cast<int>(LocalizationKey::Statistics_Positive) + (isPositive ? 0 : 1));
    title->SetText(localizationDataAsset->GetLocalizedText(key));
  }
  // Bar and text use this same value, so they agree; no mood counts as 0.
  const float score = _mood ? Game::Model::Metadata::ShownScore(_mood->MoodScore()) : 0.0f;
  if (auto* bar = strength.get()) bar->SetValue(score);
  if (auto* label = strengthInText.get())
    label->SetText(MiscExtension::RoundDecimalDigitsInWords(score) + "/10");
  if (auto* story = emotionStory.get())
    story->SetText(_mood && _mood->MoodText() ? *_mood->MoodText() : std::string());

  // Must come before the early return, or a day without emotions would keep the old pictures.
  Utility::DisableChildren(content.get());
  if (!_mood || !_mood->MoodID() || !dayMoodAsset) return;
  const auto& ids = *_mood->MoodID();
  const auto& catalog = dayMoodAsset->dayMoodData;
  // Both lists are walked from the end: ids 3 and 7 are handled as 7, then 3. An id missing from
  // the catalog gets no picture.
  for (auto id = ids.rbegin(); id != ids.rend(); ++id) {
    for (auto entryData = catalog.rbegin(); entryData != catalog.rend(); ++entryData) {
      if (entryData->imageID != *id) continue;
      EmotionEntry* entry = Utility::GetActiveObjectCreateIfNone<EmotionEntry>(
          emotionEntriesPooled, content.get(), &prefab, "", true);
      if (!entry) continue;
      entry->SetData(entryData->imageID);
      engine::ui::Toggle* toggle = entry->toggle.get();
      if (!toggle) continue;
      // A read-only picture: nobody hears its toggle, and it cannot be switched.
      toggle->onValueChanged.RemoveAllListeners();
      toggle->SetIsOnWithoutNotify(false);
      if (engine::ui::Graphic* graphic = toggle->graphic()) {
        graphic->SetColor(dayMoodAsset->SideColorLight(isPositive));
        // The graphic is the picture's tinted backdrop here, not an on-mark, so it stays visible.
        graphic->SetFadeAlpha(1);
      }
      toggle->SetInteractable(false);
    }
  }
}

}  // namespace Game::UI
