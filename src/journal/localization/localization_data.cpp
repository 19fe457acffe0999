/*
 * Trims white space from UTF-8 text and picks the English or Chinese side of one table row.
 * TrimWhiteSpace moves inwards from both ends by whole characters, and both HasText and
 * GetLocalizedText rely on it, so a row of blanks counts as having no text.
 */
#include "journal/localization/localization_data.h"

#include "platform/core/log.h"

namespace Game::Model::Metadata {

namespace {

bool IsWhiteSpace(char32_t _c) {
  switch (_c) {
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
      return _c >= U'\u2000' && _c <= U'\u200A';
  }
}

// Decodes the UTF-8 sequence starting at `i`; sets `length`. A malformed byte counts as one
// non-space character, so broken text is kept rather than cut.
char32_t DecodeAt(const std::string& _s, size_t _i, size_t& _length) {
  const auto b = static_cast<unsigned char>(_s[_i]);
  // The leading byte gives the sequence length: 0xE3 gives 3. A stray continuation byte gives 0
  // and is treated as malformed, as is a sequence running past the end.
  size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
  if (n == 0 || _i + n > _s.size()) {
    _length = 1;
    return 0xFFFD;
  }
  // The mask keeps the payload bits of the leading byte. For E3 80 80 it leaves 3, and two shifts
  // by six bits make 0x3000, the ideographic space.
  char32_t c = n == 1 ? b : b & (0x7F >> n);
  for (size_t k = 1; k < n; ++k) {
    const auto cont = static_cast<unsigned char>(_s[_i + k]);
    if ((cont & 0xC0) != 0x80) {
      _length = 1;
      return 0xFFFD;
    }
    c = (c << 6) | (cont & 0x3F);
  }
  _length = n;
  return c;
}

// Start of the UTF-8 sequence that ends just before `end`.
size_t PreviousStart(const std::string& _s, size_t _end) {
  // Needs `end` above 0. It steps back over continuation bytes but looks at four bytes at most,
  // the longest sequence DecodeAt accepts.
  size_t i = _end - 1;
  while (i > 0 && _end - i < 4 && (static_cast<unsigned char>(_s[i]) & 0xC0) == 0x80) --i;
  return i;
}

}  // namespace

std::string TrimWhiteSpace(const std::string& _text) {
  size_t begin = 0, length = 0;
  while (begin < _text.size() && IsWhiteSpace(DecodeAt(_text, begin, length))) begin += length;
  size_t end = _text.size();
  while (end > begin) {
    const size_t start = PreviousStart(_text, end);
    // The length test stops at broken text: for a space followed by a stray 0x80, the decoded
    // space ends before `end`, so both bytes stay.
    if (!IsWhiteSpace(DecodeAt(_text, start, length)) || start + length != end) break;
    end = start;
  }
  return _text.substr(begin, end - begin);
}

bool LocalizationData::HasText() const {
  return !TrimWhiteSpace(english).empty() || !TrimWhiteSpace(chinese).empty();
}

bool LocalizationData::HasImage() const {
  return !englishImage.empty() && !chineseImage.empty();
}

std::string LocalizationData::GetLocalizedText(bool _englishText) const {
  // One filled side is enough to pass, so the other side can come back as "" with no log line.
  if (!HasText()) {
    engine::Debug::Log("Text is missing against key: " + ToString(localizationKey));
    return {};
  }
  return TrimWhiteSpace(_englishText ? english : chinese);
}

PicturePath LocalizationData::GetLocalizedSprite(bool _englishSprite) const {
  if (!HasImage()) {
    engine::Debug::Log("Sprite is missing against key: " + ToString(localizationKey));
    return {};
  }
  return _englishSprite ? englishImage : chineseImage;
}

}  // namespace Game::Model::Metadata
