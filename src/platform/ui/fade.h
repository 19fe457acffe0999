#pragma once

#include "platform/tween/tween.h"

namespace engine::ui {
class CanvasGroup;
class Graphic;
}  // namespace engine::ui

// The alpha tweens of the UI's own types. They live with the widgets, so the tween engine stays
// below the UI and knows nothing of it.
namespace engine::tween {

// Alpha of an alpha group or of a graphic's colour.
TweenPtr Fade(ui::CanvasGroup* _group, float _alpha, float _duration);
TweenPtr Fade(ui::Graphic* _graphic, float _alpha, float _duration);

}  // namespace engine::tween
