/*
 * Stands in for a window by drawing into an owned in-memory canvas. Window points and canvas units
 * are the same here, so both conversions return their argument, and Represent and SetTitle do
 * nothing because there is no screen or title bar. The text input area and flag are only stored,
 * so that a caller can read back what was last set.
 */
#pragma once

#include <condition_variable>
#include <mutex>
#include <vector>

#include "platform/render/render_backend.h"
#include "platform/render/sdl_canvas.h"

namespace engine::render {

// No display: the canvas is a surface in memory and events come only from Push().
class HeadlessBackend final : public RenderBackend {
 public:
  // The canvas must not be null, since renderer() dereferences it.
  explicit HeadlessBackend(std::unique_ptr<SdlCanvas> _canvas);

  void WaitEvents(double _timeoutSeconds) override;
  void Wake() override;
  void PollEvents(std::vector<PlatformEvent>& _out) override;

  Renderer& renderer() override { return *canvas_; }
  bool headless() const override { return true; }
  Vector2 WindowToCanvas(Vector2 _p) const override { return _p; }
  Vector2 CanvasToWindow(Vector2 _p) const override { return _p; }
  void Represent() override {}
  void Push(PlatformEvent _event) override;
  std::string GetClipboardText() override;
  void SetClipboardText(const std::string& _text) override;
  void SetTextInputArea(const Rect& _canvasRect) override { textInputArea_ = _canvasRect; }
  const Rect& textInputArea() const { return textInputArea_; }
  void SetTextInputActive(bool _active) override { textInputActive_ = _active; }
  bool textInputActive() const { return textInputActive_; }
  void SetTitle(const std::string&) override {}

 private:
  std::unique_ptr<SdlCanvas> canvas_;
  std::mutex mutex_;
  std::condition_variable cv_;
  bool woken_ = false;
  std::vector<PlatformEvent> queued_;
  std::string clipboard_;
  Rect textInputArea_;
  // Starts true because the base interface has text events on from the start.
  bool textInputActive_ = true;
};

}  // namespace engine::render
