#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/render/image.h"
#include "platform/render/texture.h"
#include "platform/render/types.h"

struct SDL_Surface;

namespace engine::render {

class TextService;
class TextureCache;

struct DrawTextureOptions {
  std::optional<RectI> source;  // texture pixels; unset = the whole texture
  Color tint = WHITE;           // multiplied with the texture, alpha included
  Border slices;                // nine-slice borders in source pixels; zero = stretch
  float sliceScale = 1.0f;      // canvas units per source pixel for the nine-slice borders
  bool linear = true;           // filtering when scaled
};

// Draws onto the logical canvas (1080x1920 by default, y down, top-left origin). Every draw is
// clipped to the current clip rectangle and multiplied by the current alpha. Both backends draw
// into an offscreen canvas with the same software rasteriser, so their pixels and captures agree.
class Renderer {
 public:
  virtual ~Renderer() = default;

  virtual SizeI canvasSize() const = 0;

  // Starts a frame: clears the whole canvas to `background`, resets clip and alpha stacks.
  virtual void BeginFrame(Color _background) = 0;
  // Starts a frame that is drawn only where it differs from the last retained frame: draws are kept
  // until DrawChanges (or EndFrame, or a ReadPixels) and compared with the last frame's; only the
  // areas where they paint differently are cleared to `background` and drawn again, each draw
  // clipped to them, so the pixels are those a full redraw gives. The first retained frame, one
  // after a BeginFrame and one with another background are drawn whole.
  virtual void BeginRetainedFrame(Color _background) = 0;
  // Makes the next retained frame draw whole (when something outside the draws changed).
  virtual void ForgetRetainedFrame() = 0;
  // Draws what changed in a retained frame; later draws of the frame are drawn at once (and kept).
  virtual void DrawChanges() = 0;
  // Ends a frame: shows it (windowed) and clears the dirty flag. The canvas keeps the frame.
  virtual void EndFrame() = 0;
  // The canvas pixels the current (or last ended) frame changed: the whole canvas for a full
  // frame, nothing for a retained frame that paints as the last one did.
  virtual const std::vector<RectI>& changedAreas() const = 0;

  virtual void FillRect(const Rect& _rect, Color _color) = 0;
  // A rectangle with round corners; `radius` is clamped to half the shorter side.
  virtual void FillRoundedRect(const Rect& _rect, float _radius, Color _color) = 0;
  // An outline of `thickness` units drawn inside `rect`, with optional round corners.
  virtual void StrokeRoundedRect(const Rect& _rect, float _radius, float _thickness,
                                 Color _color) = 0;
  virtual void DrawTexture(const Texture& _texture, const Rect& _dst,
                           const DrawTextureOptions& _options = {}) = 0;
  // A sprite's own source rectangle and nine-slice borders, tinted.
  void DrawSprite(const Sprite& _sprite, const Rect& _dst, Color _tint = WHITE,
                  float _sliceScale = 1.0f);
  // Triangles in canvas coordinates. `indices` may be empty (vertices taken three by three). With a
  // texture, vertex uv picks its pixels; without one, colours are interpolated per vertex.
  virtual void DrawGeometry(std::span<const Vertex> _vertices, std::span<const int> _indices = {},
                            const Texture* _texture = nullptr) = 0;
  // The same, untextured, with soft outer edges (see AddEdgeFringes): for chart lines and shapes.
  void DrawSmoothGeometry(std::span<const Vertex> _vertices, std::span<const int> _indices = {});

  // Clip rectangles nest: each push intersects with the current one.
  virtual void PushClip(const Rect& _rect) = 0;
  virtual void PopClip() = 0;
  // What a draw can reach now: the current clip rectangle within the canvas.
  virtual Rect visibleArea() const { return {0, 0, float(canvasSize().w), float(canvasSize().h)}; }
  // Alpha groups nest: each push multiplies the current alpha.
  virtual void PushAlpha(float _alpha) = 0;
  virtual void PopAlpha() = 0;
  virtual float currentAlpha() const = 0;

  // The canvas pixels of `area` (clamped to the canvas) as RGB8: what was drawn so far in this
  // frame, or after EndFrame the finished frame, until the next BeginFrame. Canvas pixels are the
  // "screen" pixels of the app whatever the window's size; y grows downwards (a bottom-up screen
  // rectangle (x, y, w, h) is the canvas rectangle (x, height - y - h, w, h)).
  virtual Image ReadPixels(const RectI& _area) = 0;

  // Runs `draw` onto a picture of its own, `size` pixels, cleared to `background`, instead of the
  // canvas, and returns it as RGB8: canvas coordinates (0, 0) to `size` land on it, so it may be
  // larger than the canvas. The canvas, its kept frame, clips and alpha stay as they were. Empty
  // when the renderer cannot make such a picture.
  virtual Image RenderOffscreen(SizeI _size, Color _background,
                                const std::function<void()>& _draw) {
    (void)_size;
    (void)_background;
    (void)_draw;
    return {};
  }

  // A texture from RGBA8 or RGB8 pixels; nullptr if the renderer cannot make one.
  virtual TexturePtr CreateTexture(const Image& _image, std::string _name = {}) = 0;
  // A texture from an SDL surface of any format (the surface stays the caller's).
  virtual TexturePtr CreateTextureFromSurface(SDL_Surface* _surface, std::string _name = {}) = 0;

  // Fonts and labels drawn by this renderer.
  virtual TextService& text() = 0;
  // Pictures loaded from the asset folder.
  virtual TextureCache& textures() = 0;

  // The UI marks the canvas dirty when something changed; the loop draws only then.
  void MarkDirty() { dirty_ = true; }
  bool dirty() const { return dirty_; }

 protected:
  void ClearDirty() { dirty_ = false; }

 private:
  bool dirty_ = true;
};

}  // namespace engine::render
