/*
 * Turns hexadecimal colour text into channel values and prints colours for test output.
 */
#include "platform/core/math.h"

#include <cstring>
#include <ostream>

namespace engine {

namespace {
int HexDigit(char _c) {
  if (_c >= '0' && _c <= '9') return _c - '0';
  if (_c >= 'a' && _c <= 'f') return _c - 'a' + 10;
  if (_c >= 'A' && _c <= 'F') return _c - 'A' + 10;
  return -1;
}
}  // namespace

// _out is written after every digit pair has parsed, so it keeps its old value on failure.
bool Color::FromHex(const char* _text, Color& _out) {
  if (!_text || _text[0] != '#') return false;
  const size_t n = std::strlen(_text + 1);
  if (n != 6 && n != 8) return false;
  // Alpha starts at 1, so six digits give an opaque colour.
  float channels[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < n / 2; ++i) {
    const int hi = HexDigit(_text[1 + 2 * i]);
    const int lo = HexDigit(_text[2 + 2 * i]);
    if (hi < 0 || lo < 0) return false;
    // "80" gives 8 * 16 + 0 = 128, and 128 / 255 is about 0.502.
    channels[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  _out = {channels[0], channels[1], channels[2], channels[3]};
  return true;
}

void PrintTo(const Color& _color, std::ostream* _out) {
  *_out << "Color{" << _color.r << ", " << _color.g << ", " << _color.b << ", " << _color.a << "}";
}

}  // namespace engine
