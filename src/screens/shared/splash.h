#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/ui/image.h"

namespace Game::Common {

// The start-up fader: shows its images once per run of the program, then hides itself.
class Splash : public engine::Component {
 public:
  float delay = 4;  // seconds the splash stays before it fades out
  std::vector<engine::Ref<engine::ui::Image>> images;

  // True until the first splash of the run has started.
  static bool FirstShowPending();
  // For tests that start a new "run".
  static void ResetForNewRun();

 protected:
  void OnEnable() override;

 private:
  engine::Routine FadeOutLater(float _d);
  void HideSplash();
};

}  // namespace Game::Common
