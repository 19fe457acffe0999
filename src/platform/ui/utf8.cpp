/*
 * Counts and cuts UTF-8 text by characters, walking from the start one CharBytes step at a time,
 * so the cost grows with the distance walked.
 */
#include "platform/ui/utf8.h"

#include <algorithm>

namespace engine::ui::utf8 {

namespace {
// Bytes of the character starting at text[i], never past the end.
size_t CharBytes(std::string_view _text, size_t _i) {
  const auto b = static_cast<unsigned char>(_text[_i]);
  // The high bits of the first byte give the length: 0xE2 means 3 bytes. A stray byte counts as 1,
  // so the loops always advance.
  size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 1;
  n = std::min(n, _text.size() - _i);
  // Stops before a byte that does not continue the character: in E2 41 the first counts alone and
  // 41 starts the next.
  for (size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(_text[_i + k]) & 0xC0) != 0x80) return k;
  return n;
}
}  // namespace

size_t Length(std::string_view _text) {
  size_t count = 0;
  for (size_t i = 0; i < _text.size(); i += CharBytes(_text, i)) ++count;
  return count;
}

size_t Offset(std::string_view _text, size_t _index) {
  size_t i = 0;
  while (_index > 0 && i < _text.size()) {
    i += CharBytes(_text, i);
    --_index;
  }
  return i;
}

std::string Prefix(std::string_view _text, size_t _count) {
  return std::string(_text.substr(0, Offset(_text, _count)));
}

std::string Slice(std::string_view _text, size_t _from, size_t _to) {
  // The max keeps b from falling before a, so a reversed range gives an empty text.
  const size_t a = Offset(_text, _from), b = Offset(_text, std::max(_from, _to));
  return std::string(_text.substr(a, b - a));
}

}  // namespace engine::ui::utf8
