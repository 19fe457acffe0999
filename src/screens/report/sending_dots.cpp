/*
 * Pulses the alpha of a row of images as a travelling sine wave, updating only while enabled.
 */
#include "screens/report/sending_dots.h"

#include <cmath>
#include <numbers>

#include "platform/core/time.h"

namespace Game::UI {

namespace {
constexpr double CYCLE_SECONDS = 1.2;
}

void SendingDots::OnEnable() {
  SetWantsUpdate(true);
  Update();
}

void SendingDots::OnDisable() {
  SetWantsUpdate(false);
}

void SendingDots::Update() {
  const double phase = engine::Time::unscaledTime() / CYCLE_SECONDS;
  for (std::size_t i = 0; i < dots.size(); ++i) {
    auto* dot = dots[i].get();
    if (!dot) continue;
    // Each dot trails its neighbour by a third of a cycle, 0.4 s; alpha stays between 0.3 and 1.0.
    const double wave =
        0.5 + 0.5 * std::sin(2 * std::numbers::pi * (phase - static_cast<double>(i) / 3.0));
    dot->SetColor(color.WithAlpha(static_cast<float>(0.3 + 0.7 * wave)));
  }
}

}  // namespace Game::UI
