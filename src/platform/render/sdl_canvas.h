#pragma once

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/render/draw_list.h"
#include "platform/render/renderer.h"
#include "platform/render/text/text_service.h"
#include "platform/render/texture_cache.h"

struct SDL_Renderer;

namespace engine::render {

// The Renderer both backends draw with: SDL's software renderer on a canvas-sized surface. Keeping
// one rasteriser for window and headless runs is what makes their pixels (and captures) identical.
class SdlCanvas : public Renderer {
 public:
  // Null (with `error` set) when the surface or renderer cannot be made.
  static std::unique_ptr<SdlCanvas> Create(SizeI _canvas, std::string* _error = nullptr);
  ~SdlCanvas() override;

  SizeI canvasSize() const override { return size_; }
  void BeginFrame(Color _background) override;
  void BeginRetainedFrame(Color _background) override;
  void ForgetRetainedFrame() override { lastValid_ = false; }
  void DrawChanges() override;
  void EndFrame() override;
  const std::vector<RectI>& changedAreas() const override { return changed_; }

  void FillRect(const Rect& _rect, Color _color) override;
  void FillRoundedRect(const Rect& _rect, float _radius, Color _color) override;
  void StrokeRoundedRect(const Rect& _rect, float _radius, float _thickness, Color _color) override;
  void DrawTexture(const Texture& _texture, const Rect& _dst,
                   const DrawTextureOptions& _options = {}) override;
  void DrawGeometry(std::span<const Vertex> _vertices, std::span<const int> _indices = {},
                    const Texture* _texture = nullptr) override;

  void PushClip(const Rect& _rect) override;
  void PopClip() override;
  Rect visibleArea() const override;
  void PushAlpha(float _alpha) override;
  void PopAlpha() override;
  float currentAlpha() const override { return alpha_.empty() ? 1.0f : alpha_.back(); }

  Image ReadPixels(const RectI& _area) override;
  Image RenderOffscreen(SizeI _size, Color _background,
                        const std::function<void()>& _draw) override;
  TexturePtr CreateTexture(const Image& _image, std::string _name = {}) override;
  TexturePtr CreateTextureFromSurface(SDL_Surface* _surface, std::string _name = {}) override;

  TextService& text() override { return *text_; }
  TextureCache& textures() override { return *textures_; }

  // The canvas pixels (ARGB8888, the surface's pitch) for a window to show.
  SDL_Surface* surface() const { return surface_; }
  // Called at the end of every frame, after the canvas is complete, with the areas that changed
  // (the window shows them).
  void SetPresenter(std::function<void(const std::vector<RectI>&)> _presenter) {
    presenter_ = std::move(_presenter);
  }

 private:
  SdlCanvas(SizeI _size, SDL_Surface* _surface, SDL_Renderer* _renderer);
  // How draws reach the pixels: at once, kept until DrawChanges (a retained frame), or at once
  // and kept (a retained frame after its changes were drawn).
  enum class Mode { Immediate, Keeping, KeepingDrawn };

  void ApplyClip();
  bool Clipped() const { return clipEmpty_; }
  // Every draw ends here: runs, is kept, or both, as the mode says.
  void Emit(DrawCall&& _call);
  // One call into SDL, clipped further to `area` when given.
  void Run(const DrawCall& _call, const RectI* _area);
  void SetSdlClip(const SDL_Rect* _clip);
  // Draws the kept calls of this frame over a cleared canvas.
  void DrawAllKept();
  // An antialiased disc (thickness 0) or ring of the radius, 2r+1 pixels wide, for nine-slicing.
  const Texture* CornerTexture(int _radius, int _thickness);
  void DrawCorners(const Texture& _corner, const Rect& _rect, int _radius, Color _color);
  // The nine pieces of `call` (a copy with its texture, colour and filtering set).
  void DrawNineSlice(const DrawCall& _call, const RectI& _source, const Rect& _dst, Border _border,
                     float _scale);

  SizeI size_;
  SDL_Surface* surface_;
  SDL_Renderer* renderer_;
  std::shared_ptr<const void> alive_;
  std::vector<Rect> clips_;
  bool clipEmpty_ = false;
  bool hasClip_ = false;
  SDL_Rect clip_{};  // the pixel clip of the draws, when hasClip_
  bool sdlHasClip_ = false;
  SDL_Rect sdlClip_{};  // what SDL was last told
  Mode mode_ = Mode::Immediate;
  Color background_;
  // The calls of this frame and of the last one, with the pixels of the canvas being exactly those
  // of the last frame's calls when lastValid_.
  std::vector<DrawCall> kept_;
  std::vector<DrawCall> last_;
  Color lastBackground_;
  bool lastValid_ = false;
  std::vector<RectI> changed_;
  std::vector<float> alpha_;
  std::map<std::pair<int, int>, TexturePtr> corners_;
  std::unique_ptr<TextureCache> textures_;
  std::unique_ptr<TextService> text_;
  std::function<void(const std::vector<RectI>&)> presenter_;
};

}  // namespace engine::render
