#pragma once

#include "platform/core/math.h"
#include "platform/render/types.h"

namespace engine::ui {

// Projection between the canvas (world space: y down from the top-left corner) and the screen
// coordinates pixel reads are described in (y up from the bottom-left corner, canvas pixels), as
// a phone's camera gives them. The canvas is drawn one canvas unit per pixel, so the projection is
// a flip of the y axis.
class Camera {
 public:
  explicit Camera(render::SizeI _pixels) : pixels_(_pixels) {}
  // The camera of the running UI (the canvas size of its renderer; 1080x1920 without one).
  static Camera main();

  int pixelWidth() const { return pixels_.w; }
  int pixelHeight() const { return pixels_.h; }

  Vector3 WorldToScreenPoint(Vector3 _world) const {
    return {_world.x, static_cast<float>(pixels_.h) - _world.y, 0};
  }
  Vector3 ScreenToWorldPoint(Vector3 _screen) const {
    return {_screen.x, static_cast<float>(pixels_.h) - _screen.y, 0};
  }
  // The canvas pixels under a screen rectangle given by its bottom-left corner and size; the size
  // is cut to whole pixels toward zero, as a pixel read does.
  render::RectI ScreenRectToCanvasPixels(float _x, float _y, float _width, float _height) const;

 private:
  render::SizeI pixels_;
};

}  // namespace engine::ui
