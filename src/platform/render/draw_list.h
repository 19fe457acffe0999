#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/render/texture.h"
#include "platform/render/types.h"

namespace engine::render {

// Whole-pixel rectangle helpers for the areas a frame changes.
constexpr RectI IntersectI(const RectI& _a, const RectI& _b) {
  const int x0 = std::max(_a.x, _b.x), y0 = std::max(_a.y, _b.y);
  const int x1 = std::min(_a.x + _a.w, _b.x + _b.w), y1 = std::min(_a.y + _a.h, _b.y + _b.h);
  return x1 > x0 && y1 > y0 ? RectI{x0, y0, x1 - x0, y1 - y0} : RectI{};
}
// The smallest rectangle holding both; an empty one holds nothing.
constexpr RectI UnionI(const RectI& _a, const RectI& _b) {
  if (_a.Empty()) return _b;
  if (_b.Empty()) return _a;
  const int x0 = std::min(_a.x, _b.x), y0 = std::min(_a.y, _b.y);
  const int x1 = std::max(_a.x + _a.w, _b.x + _b.w), y1 = std::max(_a.y + _a.h, _b.y + _b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}
constexpr bool ContainsI(const RectI& _outer, const RectI& _inner) {
  return _inner.x >= _outer.x && _inner.y >= _outer.y &&
         _inner.x + _inner.w <= _outer.x + _outer.w && _inner.y + _inner.h <= _outer.y + _outer.h;
}
constexpr long long AreaI(const RectI& _r) {
  return _r.Empty() ? 0 : static_cast<long long>(_r.w) * _r.h;
}
// The whole pixels a float rectangle can touch, one more on every side for the rasteriser's
// rounding.
RectI CoverI(const Rect& _r);

// One call into the software rasteriser, with the state it runs in. The canvas keeps a frame's
// calls to tell, in the next frame, which pixels can have changed.
struct DrawCall {
  enum class Kind : std::uint8_t { Fill, Copy, Geometry };
  Kind kind = Kind::Fill;
  bool blend = true;    // fills: blended (false: written as they are)
  bool linear = false;  // copies: filtered when scaled
  bool hasClip = false;
  // A scaled copy or a mesh samples differently when SDL clips it, so one is never cut by a
  // redrawn area's edge: an area that reaches it grows to hold it whole.
  bool wholeOnly = false;
  SDL_Rect clip{};    // the clip rectangle in force, when hasClip
  RectI bounds;       // the canvas pixels the call can change, clip included
  SDL_Color color{};  // fill colour, or a copy's colour and alpha modulation
  SDL_Rect source{};  // copies: texture pixels
  SDL_FRect target{};
  TexturePtr texture;  // copies and textured meshes; kept alive with the frame
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;

  // Draws the same pixels as `other` over the same pixels below.
  bool SameAs(const DrawCall& _other) const;
};

// Where `_now` can paint differently from `_before` (two frames' calls in drawing order, each
// over the same picture below): whole pixels within the canvas, overlapping areas merged, grown
// so that no whole-only call of `_now` is cut. Empty when the frames paint the same; the whole
// canvas when the changes cover most of it.
std::vector<RectI> ChangedAreas(const std::vector<DrawCall>& _before,
                                const std::vector<DrawCall>& _now, SizeI _canvas);

}  // namespace engine::render
