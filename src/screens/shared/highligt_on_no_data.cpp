/*
 * Shows a marker image when a slider stands at 0 or a text is blank, then fades it out and
 * disables it in a routine of its own for each start.
 */
#include "screens/shared/highligt_on_no_data.h"

#include "journal/localization/localization_data.h"

namespace Game::Common {

void HighligtOnNoData::CheckData() {
  if (slider && slider->value() == 0.0f) HighlightComponent();
  if (inputField && Game::Model::Metadata::TrimWhiteSpace(inputField->text()).empty())
    HighlightComponent();
}

void HighligtOnNoData::HighlightComponent() {
  if (flag || !image) return;
  flag = true;
  // One copy of the delay serves the whole blink, so changing the field midway does not upset its
  // timing.
  const float d = delay;
  image->gameObject()->SetActive(true);
  image->SetEnabled(true);
  image->CrossFadeAlpha(0, d / 20, true);
  image->CrossFadeAlpha(1, d / 6, true);
  // Each start keeps its own timeline, so a second start never delays the first switch-off.
  StartCoroutine(FadeOutLater(d));
  flag = false;
}

engine::Routine HighligtOnNoData::FadeOutLater(float _d) {
  co_await engine::WaitForSeconds{_d};
  if (image) image->CrossFadeAlpha(0, _d * 0.25f, true);
  // Longer than the fade, so the image is switched off only once invisible: with a delay of 4 the
  // fade takes 1 second and this wait about 1.33.
  co_await engine::WaitForSeconds{_d / 3};
  if (image) image->SetEnabled(flag);
}

}  // namespace Game::Common
