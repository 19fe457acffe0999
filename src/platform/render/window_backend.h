#pragma once

#include <SDL.h>

#include <map>
#include <mutex>
#include <vector>

#include "platform/render/render_backend.h"
#include "platform/render/sdl_canvas.h"

namespace engine::render {

// A resizable SDL window showing the canvas scaled to fit, letterboxed. The canvas is drawn in
// memory by the same software renderer as headless runs and copied to the window when a frame ends.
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

  // What the window shows (letterbox included) as RGB8, in drawable pixels.
  Image CaptureWindow();
  SDL_Window* window() const { return window_; }

 private:
  void Compose();
  WindowBackend() = default;
  void Present();
  Rect CanvasInWindowPoints() const;
  bool Translate(const SDL_Event& _e, PlatformEvent& _out);
  int FingerId(SDL_FingerID _finger, bool _release);

  RenderBackendOptions options_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* screen_ = nullptr;
  SDL_Texture* frame_ = nullptr;  // the last finished canvas frame
  bool hasFrame_ = false;
  bool minimized_ = false;
  std::unique_ptr<SdlCanvas> canvas_;
  Uint32 wakeEvent_ = 0;
  std::map<SDL_FingerID, int> fingers_;
  std::mutex pushedMutex_;
  std::vector<PlatformEvent> pushed_;
};

}  // namespace engine::render
