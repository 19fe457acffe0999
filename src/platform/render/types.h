#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/core/math.h"

// Drawing works on the core's Vector2, Color (straight alpha, 0..1) and Rect (canvas units, y down,
// (0,0) at the top-left corner of the logical canvas).
namespace engine::render {

// 0xRRGGBB as an opaque colour (with an optional alpha).
constexpr Color Rgb(std::uint32_t _rgb, float _a = 1.0f) {
  return {((_rgb >> 16) & 0xFF) / 255.0f, ((_rgb >> 8) & 0xFF) / 255.0f, (_rgb & 0xFF) / 255.0f,
          _a};
}
constexpr Color Multiply(const Color& _x, const Color& _y) {
  return {_x.r * _y.r, _x.g * _y.g, _x.b * _y.b, _x.a * _y.a};
}
// One channel 0..1 to a byte, rounded and clamped.
constexpr std::uint8_t ToByte(float _v) {
  return static_cast<std::uint8_t>(std::clamp(_v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

inline constexpr Color WHITE{1, 1, 1, 1};
inline constexpr Color BLACK{0, 0, 0, 1};
inline constexpr Color CLEAR{0, 0, 0, 0};

struct SizeF {
  float w = 0;
  float h = 0;
  constexpr bool operator==(const SizeF&) const = default;
};

struct SizeI {
  int w = 0;
  int h = 0;
  constexpr bool operator==(const SizeI&) const = default;
};

// Whole canvas pixels: capture areas and texture source rectangles.
struct RectI {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  constexpr bool Empty() const { return w <= 0 || h <= 0; }
  constexpr bool operator==(const RectI&) const = default;
};

constexpr bool IsEmpty(const Rect& _r) {
  return _r.width <= 0 || _r.height <= 0;
}
constexpr Rect Intersect(const Rect& _a, const Rect& _b) {
  float x0 = std::max(_a.x, _b.x), y0 = std::max(_a.y, _b.y);
  float x1 = std::min(_a.xMax(), _b.xMax()), y1 = std::min(_a.yMax(), _b.yMax());
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// A mesh vertex: canvas position, colour, texture coordinate (0..1, ignored without a texture).
struct Vertex {
  Vector2 position;
  Color color;
  Vector2 uv;
};

// Nine-slice borders in source-texture pixels (left, top, right, bottom); all zero = plain stretch.
struct Border {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  constexpr bool IsZero() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  constexpr bool operator==(const Border&) const = default;
};

}  // namespace engine::render
