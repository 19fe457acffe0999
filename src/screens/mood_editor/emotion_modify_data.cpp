/*
 * Holds one half of the mood form: pooled emotion toggles, a strength slider and a story field.
 * Showing it creates or reuses a toggle for each catalog emotion of its side, then puts a stored
 * record back in. Toggle changes and filled-in records pass through one method that informs the
 * parent, points at missing input and enforces the selection limit. The clearing_ flag tells the
 * form's own changes from the user's, and selectingStored_ keeps a record cut to the limit from
 * being reported as a refused tap.
 */
#include "screens/mood_editor/emotion_modify_data.h"

#include <cmath>
#include <exception>
#include <utility>

#include "common/game_logger.h"
#include "common/utility.h"
#include "journal/localization/localization_data.h"
#include "journal/records/mood_score.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/toggle.h"
#include "screens/shared/emotion_entry.h"
#include "screens/shared/highligt_on_no_data.h"
#include "screens/shared/slider_with_plus_minus.h"

namespace Game::UI {

using Game::Model::Metadata::MoodData;
using Game::Model::Metadata::MoodIdList;
using Lumo::Common::GameLogger;
using Lumo::Common::Utilities::Utility;

void EmotionModifyData::OnEnable() {
  if (bg && dayMoodAsset) bg->SetColor(dayMoodAsset->SideColor(isPositive));
  if (oldMoodData && sliderWithPlusMinus && sliderWithPlusMinus->SliderValue() == 0.0f)
    LoadEmotionData(oldMoodData);
  // Filled on every show, so the pictures follow a language changed since the last show.
  Populate();
}

// Returns null, not an empty list, when nothing is selected. The ids follow the pool's order, not
// the order of the taps, so tapping the same emotions in another order gives the same list.
MoodIdList EmotionModifyData::EmotionIDs() {
  try {
    MoodIdList ids;
    for (EmotionEntry* entry : emotionEntriesPooled) {
      if (!entry || !entry->toggle || !entry->toggle->isOn()) continue;
      if (!ids) ids = std::make_shared<std::vector<std::int32_t>>();
      ids->push_back(entry->EmotionID());
    }
    return ids;
  } catch (const std::exception& error) {
    GameLogger::LogError(this, error.what());
    return nullptr;
  }
}

float EmotionModifyData::MoodStrength() const {
  return sliderWithPlusMinus ? sliderWithPlusMinus->SliderValue() : 0.0f;
}

std::string EmotionModifyData::MoodStory() const {
  return Game::Model::Metadata::TrimWhiteSpace(moodStory ? moodStory->text() : std::string());
}

bool EmotionModifyData::HasData() {
  if (emotionEntriesPooled.empty()) return false;
  const auto ids = EmotionIDs();
  return ids && !ids->empty();
}

EmotionModifyData::Shown EmotionModifyData::WhatIsShown() {
  Shown shown;
  if (const auto ids = EmotionIDs()) shown.emotions = *ids;
  // Strength is compared in tenths, so tiny float differences are no change: 6.04 and 6.0 both
  // give 60, while 6.1 gives 61.
  shown.strength = std::lround(MoodStrength() * 10);
  shown.story = MoodStory();
  return shown;
}

std::shared_ptr<MoodData> EmotionModifyData::AsDraft() {
  return std::make_shared<MoodData>(EmotionIDs(), MoodStrength(),
                                    moodStory ? moodStory->text() : std::string());
}

int EmotionModifyData::TogglesOn() const {
  int on = 0;
  for (const EmotionEntry* entry : emotionEntriesPooled)
    if (entry && entry->toggle && entry->toggle->isOn()) ++on;
  return on;
}

void EmotionModifyData::Populate() {
  if (!gameObject() || !gameObject()->activeInHierarchy() || !dayMoodAsset) return;
  Utility::DisableChildren(content.get());
  for (const auto& mood : dayMoodAsset->dayMoodData) {
    if (mood.isPositive != isPositive) continue;
    EmotionEntry* entry = Utility::GetActiveObjectCreateIfNone<EmotionEntry>(
        emotionEntriesPooled, content.get(), &prefab, "", true);
    if (!entry) continue;
    entry->SetData(this, mood.imageID, toggleGroup.get());
    const bool wasClearing = std::exchange(clearing_, true);
    if (entry->toggle) entry->toggle->SetIsOn(false);
    clearing_ = wasClearing;
  }
  // Catches up on a record loaded before the toggles existed, when ShowMood had to skip the
  // emotions.
  if (oldMoodData && !HasData()) LoadEmotionData(oldMoodData);
}

// With a limit of 3, a fourth toggle makes the count 4 and is switched off again; the nested run
// finds it off and goes no deeper.
void EmotionModifyData::InformParentOnMoodDataChange(engine::ui::Toggle* _toggle) {
  onMoodDataChange.Invoke();
  if (!clearing_) {
    if (TogglesOn() == 0 && toggleCheck) toggleCheck->HighlightComponent();
    for (const auto& check : checkData)
      if (check) check->CheckData();
  }
  if (_toggle && _toggle->isOn() && dayMoodAsset &&
      TogglesOn() > dayMoodAsset->totalSelectionCount) {
    // The emotion pressed last is the one refused; switching it off runs this rule again.
    _toggle->SetIsOn(false);
    if (!selectingStored_) onSelectionRefused.Invoke();
  }
}

void EmotionModifyData::LoadEmotionData(std::shared_ptr<MoodData> _mood) {
  oldMoodData = std::move(_mood);
  if (oldMoodData) ShowMood(*oldMoodData);
}

void EmotionModifyData::ShowMood(const MoodData& _mood) {
  // Filling the form from a record or a draft is the form's own doing, like clearing it.
  const bool wasClearing = std::exchange(clearing_, true);
  // Goes first because it clears the whole half, slider and story included; values set earlier
  // would be lost.
  if (!emotionEntriesPooled.empty()) SelectEmotions(_mood);
  if (sliderWithPlusMinus)
    sliderWithPlusMinus->SetValue(Game::Model::Metadata::ShownScore(_mood.MoodScore()));
  if (moodStory) moodStory->SetText(_mood.MoodText().value_or(""));
  InformParentOnMoodDataChange();
  clearing_ = wasClearing;
}

void EmotionModifyData::UnselectEmotion() {
  // The previous value is restored at the end, not false: ShowMood reaches this through
  // SelectEmotions and must still count as clearing afterwards.
  const bool wasClearing = std::exchange(clearing_, true);
  for (EmotionEntry* entry : emotionEntriesPooled)
    if (entry && entry->toggle) entry->toggle->SetIsOn(false);
  if (sliderWithPlusMinus) sliderWithPlusMinus->ResetSliderToMinValue();
  if (moodStory) moodStory->SetText(std::string());
  clearing_ = wasClearing;
}

void EmotionModifyData::SelectEmotions(const MoodData& _mood) {
  UnselectEmotion();
  if (!_mood.MoodID()) return;
  // A stored record over the limit loads cut to it; that is no tap of the user's to answer.
  selectingStored_ = true;
  const auto& ids = *_mood.MoodID();
  // Going backwards, a record over the limit keeps its last ids: with ids 1 to 4 and a limit of 3,
  // the toggles for 4, 3 and 2 stay on and 1 is refused.
  for (auto id = ids.rbegin(); id != ids.rend(); ++id) {
    for (auto entry = emotionEntriesPooled.rbegin(); entry != emotionEntriesPooled.rend();
         ++entry) {
      if (*entry && (*entry)->toggle && (*entry)->EmotionID() == *id)
        (*entry)->toggle->SetIsOn(true);
    }
  }
  selectingStored_ = false;
}

}  // namespace Game::UI
