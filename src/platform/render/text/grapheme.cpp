/*
 * Splits UTF-8 text into clusters, the stretches drawn as one character, using a fixed set of code
 * point ranges. The forward scan holds the joining rules, and the backward and boundary queries
 * replay it from the start of the string, so they agree with it. Offsets are bytes. Decoding moves
 * on at least one byte even on malformed input, so the scans end.
 */
#include "platform/render/text/grapheme.h"

#include "platform/render/text/font_service.h"

namespace engine::render {
namespace {

constexpr char32_t ZWJ = 0x200D;

bool IsRegionalIndicator(char32_t _cp) {
  return _cp >= 0x1F1E6 && _cp <= 0x1F1FF;
}

// Line breaks, tabs and other controls always stand alone.
bool IsControl(char32_t _cp) {
  return _cp < 0x20 || (_cp >= 0x7F && _cp < 0xA0) || _cp == 0x2028 || _cp == 0x2029;
}

// What U+200D joins into one picture: the emoji blocks and the older symbols emoji use.
bool IsPictographic(char32_t _cp) {
  return (_cp >= 0x1F000 && _cp <= 0x1FAFF) || (_cp >= 0x2600 && _cp <= 0x27BF) ||
         (_cp >= 0x2300 && _cp <= 0x23FF) || (_cp >= 0x2B00 && _cp <= 0x2BFF) ||
         (_cp >= 0x2190 && _cp <= 0x21FF) || _cp == 0x00A9 || _cp == 0x00AE || _cp == 0x203C ||
         _cp == 0x2049 || _cp == 0x2122 || _cp == 0x2139 || _cp == 0x3030 || _cp == 0x303D ||
         _cp == 0x3297 || _cp == 0x3299;
}

char32_t Peek(std::string_view _s, std::size_t _pos, std::size_t& _next) {
  _next = _pos;
  return DecodeUtf8(_s, _next);
}

}  // namespace

bool ExtendsCluster(char32_t _cp) {
  return _cp == ZWJ || (_cp >= 0x0300 && _cp <= 0x036F) || (_cp >= 0x1AB0 && _cp <= 0x1AFF) ||
         (_cp >= 0x1DC0 && _cp <= 0x1DFF) || (_cp >= 0x20D0 && _cp <= 0x20FF) ||
         (_cp >= 0xFE00 && _cp <= 0xFE0F) || (_cp >= 0xFE20 && _cp <= 0xFE2F) || _cp == 0x3099 ||
         _cp == 0x309A || (_cp >= 0x1F3FB && _cp <= 0x1F3FF) ||
         (_cp >= 0xE0020 && _cp <= 0xE007F) || (_cp >= 0xE0100 && _cp <= 0xE01EF);
}

std::size_t NextClusterEnd(std::string_view _utf8, std::size_t _pos) {
  if (_pos >= _utf8.size()) return _utf8.size();
  std::size_t end = _pos;
  const char32_t first = DecodeUtf8(_utf8, end);
  // Returning before the loop leaves a mark after a line break to start its own cluster; CR LF
  // gives two clusters.
  if (IsControl(first)) return end;
  std::size_t next = end;
  // Regional indicators pair up into flags, in order: a third one starts the next flag.
  if (IsRegionalIndicator(first) && end < _utf8.size() &&
      IsRegionalIndicator(Peek(_utf8, end, next)))
    end = next;
  while (end < _utf8.size()) {
    const char32_t cp = Peek(_utf8, end, next);
    if (!ExtendsCluster(cp)) break;
    end = next;
    // A joiner not followed by a pictograph still belongs to this cluster, but the next character
    // starts a new one.
    if (cp == ZWJ && end < _utf8.size() && IsPictographic(Peek(_utf8, end, next))) end = next;
  }
  return end;
}

// Scans from byte 0 because flag pairing depends on all the indicators before; cost grows with
// `_pos`.
std::size_t PreviousClusterStart(std::string_view _utf8, std::size_t _pos) {
  if (_pos > _utf8.size()) _pos = _utf8.size();
  std::size_t at = 0;
  while (at < _pos) {
    const std::size_t end = NextClusterEnd(_utf8, at);
    if (end >= _pos) return at;
    at = end;
  }
  return at;
}

// Asks for the start of the cluster holding byte `_pos`. With "e" plus U+0301 (3 bytes), offset 1
// gives 0, so it is no boundary.
bool IsClusterBoundary(std::string_view _utf8, std::size_t _pos) {
  if (_pos == 0 || _pos >= _utf8.size()) return true;
  return PreviousClusterStart(_utf8, _pos + 1) == _pos;
}

bool WantsEmojiPresentation(std::string_view _cluster) {
  std::size_t pos = 0;
  while (pos < _cluster.size()) {
    const char32_t cp = DecodeUtf8(_cluster, pos);
    if (cp == 0xFE0F || cp == 0x20E3 || cp == ZWJ || IsRegionalIndicator(cp) ||
        (cp >= 0x1F3FB && cp <= 0x1F3FF) || (cp >= 0xE0020 && cp <= 0xE007F))
      return true;
  }
  return false;
}

}  // namespace engine::render
