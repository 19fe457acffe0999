/*
 * Small value types for geometry and colour, each a plain set of floats. The arithmetic returns a
 * new value and leaves its operands unchanged. Equality compares the floats exactly, so two
 * results that differ by rounding are unequal.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <iosfwd>

namespace engine {

struct Vector2 {
  float x = 0, y = 0;
  constexpr Vector2() = default;
  constexpr Vector2(float _x, float _y) : x(_x), y(_y) {}
  constexpr Vector2 operator+(Vector2 _o) const { return {x + _o.x, y + _o.y}; }
  constexpr Vector2 operator-(Vector2 _o) const { return {x - _o.x, y - _o.y}; }
  constexpr Vector2 operator*(float _s) const { return {x * _s, y * _s}; }
  constexpr Vector2 operator/(float _s) const { return {x / _s, y / _s}; }
  // Multiplies axis by axis: (2, 3) scaled by (4, 5) is (8, 15).
  constexpr Vector2 Scale(Vector2 _o) const { return {x * _o.x, y * _o.y}; }
  constexpr bool operator==(const Vector2&) const = default;
  // _t is not clamped, unlike in Color::Lerp: between 0 and 10, a _t of 1.5 gives 15.
  static Vector2 Lerp(Vector2 _a, Vector2 _b, float _t) { return _a + (_b - _a) * _t; }
};

struct Vector3 {
  float x = 0, y = 0, z = 0;
  constexpr Vector3() = default;
  constexpr Vector3(float _x, float _y, float _z = 0) : x(_x), y(_y), z(_z) {}
  constexpr Vector3 operator+(Vector3 _o) const { return {x + _o.x, y + _o.y, z + _o.z}; }
  constexpr Vector3 operator-(Vector3 _o) const { return {x - _o.x, y - _o.y, z - _o.z}; }
  constexpr Vector3 operator*(float _s) const { return {x * _s, y * _s, z * _s}; }
  constexpr bool operator==(const Vector3&) const = default;
  constexpr Vector2 xy() const { return {x, y}; }
};

// Colour with channels from 0 to 1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr bool operator==(const Color&) const = default;
  constexpr Color WithAlpha(float _alpha) const { return {r, g, b, _alpha}; }
  static Color Lerp(Color _from, Color _to, float _t) {
    // Keeps the result between the two colours: a _t of 1.5 gives _to, and -1 gives _from.
    _t = std::clamp(_t, 0.0f, 1.0f);
    return {_from.r + (_to.r - _from.r) * _t, _from.g + (_to.g - _from.g) * _t,
            _from.b + (_to.b - _from.b) * _t, _from.a + (_to.a - _from.a) * _t};
  }
  // From "#RRGGBB" or "#RRGGBBAA"; false when the text is not such a colour.
  static bool FromHex(const char* _text, Color& _out);
};
// How a test failure shows a colour: its channels.
void PrintTo(const Color& _color, std::ostream* _out);

// An axis-aligned rectangle; y grows downwards (screen convention: (0,0) is the top-left corner).
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr float xMin() const { return x; }
  constexpr float yMin() const { return y; }
  constexpr float xMax() const { return x + width; }
  constexpr float yMax() const { return y + height; }
  constexpr Vector2 center() const { return {x + width / 2, y + height / 2}; }
  constexpr Vector2 size() const { return {width, height}; }
  // The left and top edges count, the right and bottom ones do not, so a point on the border
  // between two adjoining rectangles belongs to one of them: with x = 10 and width = 5, 10 is
  // inside and 15 is not. A width or height of zero contains nothing.
  constexpr bool Contains(Vector2 _p) const {
    return _p.x >= x && _p.x < x + width && _p.y >= y && _p.y < y + height;
  }
  constexpr bool operator==(const Rect&) const = default;
};

}  // namespace engine
