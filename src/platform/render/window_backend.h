#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "platform/render/render_backend.h"
#include "platform/render/sdl_canvas.h"

namespace engine::render {

// A resizable SDL window showing the canvas scaled to fit, letterboxed. The canvas is drawn in
// memory by the same software renderer as headless runs; when a frame ends, the parts of the window
// that show what the frame changed are scaled from it into the window's surface and sent.
class WindowBackend final : public RenderBackend {
 public:
  static std::unique_ptr<WindowBackend> Create(const RenderBackendOptions& _options,
                                               std::string* _error);
  ~WindowBackend() override;

  void WaitEvents(double _timeoutSeconds) override;
  void Wake() override;
  void PollEvents(std::vector<PlatformEvent>& _out) override;

  Renderer& renderer() override { return *canvas_; }
  bool headless() const override { return false; }
  Vector2 WindowToCanvas(Vector2 _p) const override;
  Vector2 CanvasToWindow(Vector2 _p) const override;
  void Represent() override;
  void Push(PlatformEvent _event) override;
  std::string GetClipboardText() override;
  void SetClipboardText(const std::string& _text) override;
  void SetTextInputArea(const Rect& _canvasRect) override;
  void SetTextInputActive(bool _active) override;
  void SetTitle(const std::string& _title) override;

  // What the window shows (letterbox included) as RGB8, in drawable pixels.
  Image CaptureWindow();
  SDL_Window* window() const { return window_; }

 private:
  // For one window column (or row) of the picture: the canvas pixel it starts from and the weight
  // (0-256) of the next one. A window pixel depends on nothing but its place, so a part of the
  // picture scaled on its own is the same as that part of the whole.
  struct Tap {
    int index = 0;
    int next = 0;
    std::uint32_t weight = 0;
  };

  WindowBackend() = default;
  // The window's surface, with the picture's place and taps made for its size; null if none.
  SDL_Surface* Surface();
  // Bars and the whole picture into the window's surface.
  void ComposeAll(SDL_Surface* _surface);
  // The window pixels of `_area` (inside the picture) from the canvas.
  void ComposeArea(SDL_Surface* _surface, const RectI& _area);
  // The window pixels that show any of the canvas pixels of `_area`.
  RectI WindowAreaOf(const RectI& _canvasArea) const;
  void Present(const std::vector<RectI>& _changed);
  Rect CanvasInWindowPoints() const;
  bool Translate(const SDL_Event& _e, PlatformEvent& _out);
  int FingerId(SDL_FingerID _finger, bool _release);

  RenderBackendOptions options_;
  SDL_Window* window_ = nullptr;
  bool hasFrame_ = false;  // the canvas holds a finished frame
  SizeI composedFor_;      // the surface size the picture and taps were made for
  bool composed_ = false;  // the surface shows the picture (else it needs a whole compose)
  RectI picture_;          // where the canvas goes, in window pixels
  enum class Scale { Same, Half, Any };
  Scale scale_ = Scale::Any;
  std::vector<Tap> columns_, rows_;
  SDL_Surface* scratch_ = nullptr;  // the picture in the canvas format, for other window formats
  bool minimized_ = false;
  std::unique_ptr<SdlCanvas> canvas_;
  Uint32 wakeEvent_ = 0;
  std::map<SDL_FingerID, int> fingers_;
  std::mutex pushedMutex_;
  std::vector<PlatformEvent> pushed_;
};

}  // namespace engine::render
