/*
 * Plays the splash on the first enable only: firstShow is shared by all instances, so later
 * enables hide the object at once.
 */
#include "screens/shared/splash.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace Game::Common {

namespace {
bool firstShow = true;
}

bool Splash::FirstShowPending() {
  return firstShow;
}

void Splash::ResetForNewRun() {
  firstShow = true;
}

void Splash::OnEnable() {
  if (!firstShow) {
    HideSplash();
    return;
  }
  const float d = delay;
  for (auto& image : images)
    if (image) image->CrossFadeAlpha(0, d / 20, true);
  engine::Debug::Log("Splash Start");
  for (auto it = images.rbegin(); it != images.rend(); ++it)
    if (*it) (*it)->CrossFadeAlpha(1, d / 6, true);
  StartCoroutine(FadeOutLater(d));
  firstShow = false;
}

// With _d = 4 this waits 4 s, starts a 1 s fade and hides the object about 1.33 s later, after the
// fade has ended.
engine::Routine Splash::FadeOutLater(float _d) {
  co_await engine::WaitForSeconds{_d};
  for (auto& image : images)
    if (image) image->CrossFadeAlpha(0, _d * 0.25f, true);
  co_await engine::WaitForSeconds{_d / 3};
  HideSplash();
}

void Splash::HideSplash() {
  gameObject()->SetActive(false);
}

}  // namespace Game::Common
