#include "journal/localization/localization_data.h"

#include "platform/core/log.h"

namespace Game::Model::Metadata {

namespace {

bool IsWhiteSpace(char32_t c) {
  switch (c) {
    case U'\t':
    case U'\n':
    case U'\v':
    case U'\f':
    case U'\r':
    case U' ':
    case U'\u0085':
    case U'\u00A0':
    case U'\u1680':
    case U'\u2028':
    case U'\u2029':
    case U'\u202F':
    case U'\u205F':
    case U'\u3000':
      return true;
    default:
      return c >= U'\u2000' && c <= U'\u200A';
  }
}

// Decodes the UTF-8 sequence starting at `i`; sets `length`. A malformed byte counts as one
// non-space character, so broken text is kept rather than cut.
char32_t DecodeAt(const std::string& s, size_t i, size_t& length) {
  const auto b = static_cast<unsigned char>(s[i]);
  size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
  if (n == 0 || i + n > s.size()) {
    length = 1;
    return 0xFFFD;
  }
  char32_t c = n == 1 ? b : b & (0x7F >> n);
  for (size_t k = 1; k < n; ++k) {
    const auto cont = static_cast<unsigned char>(s[i + k]);
    if ((cont & 0xC0) != 0x80) {
      length = 1;
      return 0xFFFD;
    }
    c = (c << 6) | (cont & 0x3F);
  }
  length = n;
  return c;
}

// Start of the UTF-8 sequence that ends just before `end`.
size_t PreviousStart(const std::string& s, size_t end) {
  size_t i = end - 1;
  while (i > 0 && end - i < 4 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
  return i;
}

}  // namespace

std::string TrimWhiteSpace(const std::string& text) {
  size_t begin = 0, length = 0;
  while (begin < text.size() && IsWhiteSpace(DecodeAt(text, begin, length))) begin += length;
  size_t end = text.size();
  while (end > begin) {
    const size_t start = PreviousStart(text, end);
    if (!IsWhiteSpace(DecodeAt(text, start, length)) || start + length != end) break;
    end = start;
  }
  return text.substr(begin, end - begin);
}

bool LocalizationData::HasText() const {
  return !TrimWhiteSpace(english).empty() || !TrimWhiteSpace(chinese).empty();
}

bool LocalizationData::HasImage() const {
  return !englishImage.empty() && !chineseImage.empty();
}

std::string LocalizationData::GetLocalizedText(bool englishText) const {
  if (!HasText()) {
    engine::Debug::Log("Text is missing against key: " + ToString(localizationKey));
    return {};
  }
  return TrimWhiteSpace(englishText ? english : chinese);
}

PicturePath LocalizationData::GetLocalizedSprite(bool englishSprite) const {
  if (!HasImage()) {
    engine::Debug::Log("Sprite is missing against key: " + ToString(localizationKey));
    return {};
  }
  return englishSprite ? englishImage : chineseImage;
}

}  // namespace Game::Model::Metadata
