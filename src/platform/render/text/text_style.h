#pragma once

#include <cstdint>

#include "platform/render/types.h"

namespace engine {

// Where a text block sits inside its rectangle.
enum class TextAnchor : std::uint8_t {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

enum class FontStyle : std::uint8_t { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

constexpr FontStyle operator|(FontStyle _a, FontStyle _b) {
  return static_cast<FontStyle>(static_cast<int>(_a) | static_cast<int>(_b));
}
constexpr bool HasFlag(FontStyle _s, FontStyle _flag) {
  return (static_cast<int>(_s) & static_cast<int>(_flag)) != 0;
}

// Wrap: break lines at the rectangle's width. Overflow: one line per explicit line break.
enum class HorizontalWrapMode : std::uint8_t { Wrap, Overflow };
// Truncate: drop lines that do not fit the height. Overflow: keep them all (drawn past the box).
enum class VerticalWrapMode : std::uint8_t { Truncate, Overflow };

struct TextStyle {
  float fontSize = 40;  // canvas units (pixel height of the em)
  FontStyle fontStyle = FontStyle::Normal;
  Color color = render::Rgb(0x24262B);
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  bool ellipsis = false;     // end a truncated text with "…"
  float lineSpacing = 1.0f;  // multiple of the face's natural line height
  bool richText = false;     // read <color>, <b>, <i>, <link> tags

  bool operator==(const TextStyle&) const = default;
};

}  // namespace engine
