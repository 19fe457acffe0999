/*
 * Picks the canvas size for the running UI's camera and converts screen rectangles to top-left
 * based pixel rectangles.
 */
#include "platform/ui/camera.h"

#include <cmath>

#include "platform/render/renderer.h"
#include "platform/ui/canvas_system.h"

namespace engine::ui {

Camera Camera::main() {
  CanvasSystem* system = CanvasSystem::Current();
  if (system && system->renderer()) return Camera(system->renderer()->canvasSize());
  return Camera({1080, 1920});
}

render::RectI Camera::ScreenRectToCanvasPixels(float _x, float _y, float _width,
                                               float _height) const {
  const int w = static_cast<int>(std::trunc(_width));
  const int h = static_cast<int>(std::trunc(_height));
  const int left = static_cast<int>(std::lround(_x));
  // Uses the uncut height: with 1920 pixels, y 100 and height 50.5, top is 1769.5 rounded to 1770,
  // while h is 50.
  const int top = static_cast<int>(std::lround(static_cast<float>(pixels_.h) - _y - _height));
  return {left, top, w, h};
}

}  // namespace engine::ui
