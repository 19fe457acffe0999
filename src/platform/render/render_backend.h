#pragma once

#include <memory>
#include <string>

#include "platform/core/backend.h"
#include "platform/render/renderer.h"

namespace engine::render {

struct RenderBackendOptions {
  bool headless = false;            // --headless: no window, same pixels
  SizeI canvas{1080, 1920};         // logical portrait canvas
  SizeI window{540, 960};           // initial window size in window points (windowed only)
  std::string title;                // empty: the product name
  Color letterbox = Rgb(0xF7F5F2);  // the bars around the canvas in a window
};

// A modal message box of the window system (for what the app tells the user when its own screens
// cannot: it refuses to start, or quits with unsaved changes). Returns once the user closed it.
void ShowMessageBox(const std::string& _title, const std::string& _message);

// Where the canvas goes inside an area of `outer` size: scaled uniformly to fit, centred.
Rect LetterboxRect(SizeI _canvas, SizeF _outer);

// The first window size: `wanted` grown on a dense screen (`dpiScale` = dpi / 96, used from 1.25
// up) and shrunk, keeping its shape, to 95% of the usable screen area (when known, i.e. not zero).
SizeI FitWindowSize(SizeI _wanted, SizeI _usable, float _dpiScale);

// The platform's output and event source: an SDL window (resizable; the canvas is scaled uniformly
// to the window's drawable pixels and letterboxed) or a headless canvas with no display. Both
// rasterise into a canvas-sized picture with SDL's software renderer, so what tests and captures
// read is the same in both. Pointer positions in events are canvas units.
class RenderBackend : public Backend {
 public:
  // Null (with `error` set) when SDL cannot give us a window or a canvas.
  static std::unique_ptr<RenderBackend> Create(const RenderBackendOptions& _options,
                                               std::string* _error = nullptr);

  virtual Renderer& renderer() = 0;
  virtual bool headless() const = 0;
  // Window points to canvas units, and back (identity when headless).
  virtual Vector2 WindowToCanvas(Vector2 _windowPoint) const = 0;
  virtual Vector2 CanvasToWindow(Vector2 _canvasPoint) const = 0;
  // Shows the last finished frame again (after an expose or resize) without redrawing the canvas.
  virtual void Represent() = 0;
  // Feeds an event as if the window system had sent it (tests and scripted runs).
  virtual void Push(PlatformEvent _event) = 0;

  // The window's title (headless: there is no window to show it).
  virtual void SetTitle(const std::string& _title) = 0;

  // The system clipboard (headless: one kept in memory).
  virtual std::string GetClipboardText() = 0;
  virtual void SetClipboardText(const std::string& _text) = 0;
  // Where the focused text field is (canvas units), so an input method puts its candidates there.
  virtual void SetTextInputArea(const Rect& _canvasRect) = 0;
  // Text and input-method events are on from the start; a UI may switch them off while no text
  // field has the focus (on touch screens that hides the on-screen keyboard).
  virtual void SetTextInputActive(bool _active) = 0;
};

}  // namespace engine::render
