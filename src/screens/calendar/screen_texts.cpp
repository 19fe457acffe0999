/*
 * Rewrites the added labels that still exist from their keys, or leaves them alone without a
 * localization asset.
 */
#include "screens/calendar/screen_texts.h"

#include "journal/localization/localization_data_asset.h"

namespace Game::UI {

void ScreenTexts::Translate() {
  if (!localizationAsset) return;
  for (auto& [label, key] : labels_)
    if (auto* text = label.get()) text->SetText(localizationAsset->GetLocalizedText(key));
}

}  // namespace Game::UI
