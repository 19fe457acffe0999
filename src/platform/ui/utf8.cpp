#include "platform/ui/utf8.h"

#include <algorithm>

namespace engine::ui::utf8 {

namespace {
// Bytes of the character starting at text[i], never past the end.
size_t CharBytes(std::string_view text, size_t i) {
  const auto b = static_cast<unsigned char>(text[i]);
  size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 1;
  n = std::min(n, text.size() - i);
  for (size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return k;
  return n;
}
}  // namespace

size_t Length(std::string_view text) {
  size_t count = 0;
  for (size_t i = 0; i < text.size(); i += CharBytes(text, i)) ++count;
  return count;
}

size_t Offset(std::string_view text, size_t index) {
  size_t i = 0;
  while (index > 0 && i < text.size()) {
    i += CharBytes(text, i);
    --index;
  }
  return i;
}

std::string Prefix(std::string_view text, size_t count) {
  return std::string(text.substr(0, Offset(text, count)));
}

std::string Slice(std::string_view text, size_t from, size_t to) {
  const size_t a = Offset(text, from), b = Offset(text, std::max(from, to));
  return std::string(text.substr(a, b - a));
}

}  // namespace engine::ui::utf8
