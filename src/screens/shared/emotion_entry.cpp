/*
 * Fills a toggle with one emotion's picture and colours, and passes its switches on to an owner if
 * there is one. The longer SetData stores the owner and leaves the rest to the shorter one, which
 * a read-only view can call alone.
 */
#include "screens/shared/emotion_entry.h"

#include "platform/ui/image.h"
#include "platform/ui/toggle.h"
#include "screens/shared/layout_kit.h"
#include "screens/shared/selection_mark.h"

namespace Game::UI {

using Game::Model::Metadata::Translations;

void EmotionEntry::SetData(EmotionEntryOwner* _owner, int _emotionID,
                           engine::ui::ToggleGroup* /*_group*/) {
  // The group is only remembered by the layout: several emotions of a side may be on at once.
  emotionModifyData = _owner;
  SetData(_emotionID);
}

void EmotionEntry::SetData(int _emotionID) {
  // Set before the image check, so EmotionID is right even for an entry without an image.
  dayMoodData = dayMoodAsset ? dayMoodAsset->GetMood(_emotionID) : nullptr;
  if (!image) return;
  if (!dayMoodData) {
    Kit::SetPicture(image.get(), std::string());
    return;
  }
  Translations language = Translations::None;
  if (localizationDataAsset) {
    // The selection is loaded first so that the picture matches the language chosen now.
    localizationDataAsset->LoadLanguageSelection();
    language = localizationDataAsset->CurrentLanguage();
  }
  Kit::SetPicture(image.get(), dayMoodData->GetImage(language));
  if (toggle && dayMoodAsset) {
    // A toggle with another kind of graphic keeps its own colours.
    if (auto* mark = dynamic_cast<SelectionMark*>(toggle->graphic()))
      mark->SetColors(dayMoodAsset->SideColorLight(dayMoodData->isPositive),
                      dayMoodAsset->SideColor(dayMoodData->isPositive));
  }
}

void EmotionEntry::OnToggleValueChange(engine::ui::Toggle* _toggle) {
  if (emotionModifyData) emotionModifyData->InformParentOnMoodDataChange(_toggle);
}

}  // namespace Game::UI
