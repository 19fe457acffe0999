#pragma once

#include <memory>
#include <string>

#include "platform/render/renderer.h"

namespace engine::render {

struct RenderBackendOptions {
  bool headless = false;     // --headless: no window, same pixels
  SizeI canvas{1080, 1920};  // logical portrait canvas
  SizeI window{540, 960};    // initial window size (windowed only)
  std::string title = "Mood Journal";
  Color letterbox = Rgb(0xF7F5F2);  // the bars around the canvas in a window
};

// A Renderer that owns its output: an SDL window (resizable; the canvas is scaled uniformly to the
// window's drawable pixels and letterboxed) or a headless software surface of the canvas size. Both
// rasterise into a canvas-sized offscreen picture with SDL's software renderer, so what tests and
// captures read is the same in both. The window backend is also the source of platform events.
class RenderBackend : public Renderer {
 public:
  static std::unique_ptr<RenderBackend> Create(const RenderBackendOptions& options,
                                               std::string* error = nullptr);

  virtual bool headless() const = 0;
  // Window coordinates (SDL's, in window points) to canvas units, and back.
  virtual Vector2 WindowToCanvas(Vector2 windowPoint) const = 0;
  virtual Vector2 CanvasToWindow(Vector2 canvasPoint) const = 0;
  // Shows the last finished frame again (after an expose or resize) without redrawing the canvas.
  virtual void Represent() = 0;
};

}  // namespace engine::render
