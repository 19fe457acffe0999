#include "platform/services/base64.h"

#include <array>
#include <bit>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace engine::Base64 {
namespace {

constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::uint8_t INVALID = 0xFF;
constexpr std::uint8_t SPACE = 0xFE;
constexpr std::uint8_t PAD = 0xFD;

constexpr std::array<std::uint8_t, 256> MakeDecodeTable() {
  std::array<std::uint8_t, 256> table{};
  for (auto& entry : table) entry = INVALID;
  for (std::uint8_t i = 0; i < 64; ++i) table[static_cast<unsigned char>(ALPHABET[i])] = i;
  table[' '] = table['\t'] = table['\r'] = table['\n'] = SPACE;
  table['='] = PAD;
  return table;
}
constexpr auto DECODE = MakeDecodeTable();

// Two output characters for each 12-bit group: half the lookups of a 6-bit table.
constexpr std::array<char, 8192> MakePairTable() {
  std::array<char, 8192> table{};
  for (int i = 0; i < 4096; ++i) {
    table[2 * i] = ALPHABET[i >> 6];
    table[2 * i + 1] = ALPHABET[i & 63];
  }
  return table;
}
alignas(64) constexpr auto PAIRS = MakePairTable();

std::uint64_t LoadBigEndian64(const unsigned char* _p) {
  std::uint64_t v;
  std::memcpy(&v, _p, 8);
  if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
  return v;
}

// The eight characters of the six bytes in the top 48 bits of _v.
void StoreEight(char* _dst, std::uint64_t _v) {
  std::uint16_t pairs[4];
  std::memcpy(&pairs[0], &PAIRS[2 * (_v >> 52)], 2);
  std::memcpy(&pairs[1], &PAIRS[2 * ((_v >> 40) & 4095)], 2);
  std::memcpy(&pairs[2], &PAIRS[2 * ((_v >> 28) & 4095)], 2);
  std::memcpy(&pairs[3], &PAIRS[2 * ((_v >> 16) & 4095)], 2);
  std::memcpy(_dst, pairs, 8);
}

#if defined(__x86_64__) && defined(__GNUC__)
#define MJ_BASE64_SSSE3 1
// Twelve bytes to sixteen characters per step with byte shuffles, on processors that have them
// (nearly all); the journal file is megabytes of Base64. Returns the bytes it did not code, fewer
// than sixteen, for the portable loop.
__attribute__((target("ssse3"))) std::size_t EncodeSsse3(const unsigned char*& _src,
                                                         std::size_t _left, char*& _dst) {
  // Each 32-bit lane gets the three bytes of one group as b1 b0 b2 b1, so that the four sextets
  // can be cut out with two masks and two multiplications.
  const __m128i spread = _mm_set_epi8(10, 11, 9, 10, 7, 8, 6, 7, 4, 5, 3, 4, 1, 2, 0, 1);
  // The offset from a sextet to its character, looked up by the sextet's range.
  const __m128i offsets =
      _mm_setr_epi8('a' - 26, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52,
                    '0' - 52, '0' - 52, '0' - 52, '+' - 62, '/' - 63, 'A', 0, 0);
  for (; _left >= 16; _left -= 12, _src += 12, _dst += 16) {
    __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(_src));
    in = _mm_shuffle_epi8(in, spread);
    const __m128i high =
        _mm_mulhi_epu16(_mm_and_si128(in, _mm_set1_epi32(0x0fc0fc00)), _mm_set1_epi32(0x04000040));
    const __m128i low =
        _mm_mullo_epi16(_mm_and_si128(in, _mm_set1_epi32(0x003f03f0)), _mm_set1_epi32(0x01000010));
    const __m128i sextets = _mm_or_si128(high, low);
    // 0..25 -> 13, 26..51 -> 0, 52..63 -> 1..12: the index into the offsets.
    __m128i range = _mm_subs_epu8(sextets, _mm_set1_epi8(51));
    const __m128i upper = _mm_cmpgt_epi8(_mm_set1_epi8(26), sextets);
    range = _mm_or_si128(range, _mm_and_si128(upper, _mm_set1_epi8(13)));
    const __m128i text = _mm_add_epi8(_mm_shuffle_epi8(offsets, range), sextets);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(_dst), text);
  }
  return _left;
}

bool HasSsse3() {
  static const bool HAS = __builtin_cpu_supports("ssse3");
  return HAS;
}

// Thirty-two characters to twenty-four bytes per step, on processors with AVX2: the journal is
// read at every start. Stops at the first block holding anything but the 64 alphabet characters
// (padding, white space, a wrong character), which the portable code then deals with, and where
// fewer than 32 bytes of _room are left. Returns the characters it decoded, a multiple of 32.
__attribute__((target("avx2"))) std::size_t DecodeAvx2(const unsigned char* _src, std::size_t _n,
                                                       char* _dst, std::size_t _room) {
  // A character is valid when the classes of its low nibble (LOW_INVALID: the high nibbles for
  // which it is not) and of its high nibble (HIGH_CLASS) have no bit in common.
  const __m256i lowInvalid =
      _mm256_setr_epi8(0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x13, 0x1A, 0x1B,
                       0x1B, 0x1B, 0x1A, 0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11,
                       0x13, 0x1A, 0x1B, 0x1B, 0x1B, 0x1A);
  const __m256i highClass =
      _mm256_setr_epi8(0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08, 0x10, 0x10, 0x10, 0x10, 0x10,
                       0x10, 0x10, 0x10, 0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08, 0x10, 0x10,
                       0x10, 0x10, 0x10, 0x10, 0x10, 0x10);
  // What to add to a character to get its sextet, by high nibble ('/' takes the slot before '+').
  const __m256i shift = _mm256_setr_epi8(0, 16, 19, 4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0,
                                         0, 16, 19, 4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0);
  const __m256i nibble = _mm256_set1_epi8(0x0F);
  const __m256i slash = _mm256_set1_epi8('/');
  const __m256i order = _mm256_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1, 2,
                                         1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
  const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7);
  std::size_t in = 0, out = 0;
  for (; in + 32 <= _n && out + 32 <= _room; in += 32, out += 24) {
    const __m256i text = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(_src + in));
    const __m256i high = _mm256_and_si256(_mm256_srli_epi32(text, 4), nibble);
    const __m256i low = _mm256_and_si256(text, nibble);
    if (!_mm256_testz_si256(_mm256_shuffle_epi8(lowInvalid, low),
                            _mm256_shuffle_epi8(highClass, high)))
      break;
    const __m256i offset =
        _mm256_shuffle_epi8(shift, _mm256_add_epi8(_mm256_cmpeq_epi8(text, slash), high));
    const __m256i sextets = _mm256_add_epi8(text, offset);
    // Two sextets to twelve bits, two of those to 24 bits per 32-bit lane, then the three bytes
    // of each lane in order and the two halves together.
    const __m256i twelve = _mm256_maddubs_epi16(sextets, _mm256_set1_epi32(0x01400140));
    const __m256i groups = _mm256_madd_epi16(twelve, _mm256_set1_epi32(0x00011000));
    const __m256i bytes = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(groups, order), lanes);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(_dst + out), bytes);
  }
  return in;
}

bool HasAvx2() {
  static const bool HAS = __builtin_cpu_supports("avx2");
  return HAS;
}
#endif

// Decodes text that holds only alphabet characters and at most two trailing "=".
bool DecodeCompact(std::string_view _text, std::string& _out) {
  const std::size_t n = _text.size();
  if (n % 4 != 0) return false;
  if (n == 0) return true;
  std::size_t pad = 0;
  if (_text[n - 1] == '=') pad = _text[n - 2] == '=' ? 2 : 1;
  const std::size_t start = _out.size();
  _out.resize(start + n / 4 * 3);
  char* dst = _out.data() + start;
  const auto* src = reinterpret_cast<const unsigned char*>(_text.data());
  const std::size_t fullQuads = n / 4 - (pad ? 1 : 0);
  std::uint8_t bad = 0;
  for (std::size_t q = 0; q < fullQuads; ++q, src += 4, dst += 3) {
    const std::uint8_t a = DECODE[src[0]], b = DECODE[src[1]], c = DECODE[src[2]],
                       d = DECODE[src[3]];
    bad |= (a | b | c | d) & 0xC0;  // every marker value has a high bit that no sextet has
    const std::uint32_t v =
        (std::uint32_t{a} << 18) | (std::uint32_t{b} << 12) | (std::uint32_t{c} << 6) | d;
    dst[0] = static_cast<char>(v >> 16);
    dst[1] = static_cast<char>(v >> 8);
    dst[2] = static_cast<char>(v);
  }
  if (bad) return false;
  if (pad) {
    const std::uint8_t a = DECODE[src[0]], b = DECODE[src[1]];
    const std::uint8_t c = pad == 2 ? 0 : DECODE[src[2]];
    if ((a | b | c) & 0xC0) return false;
    dst[0] = static_cast<char>((a << 2) | (b >> 4));
    if (pad == 1) dst[1] = static_cast<char>(((b & 0x0F) << 4) | (c >> 2));
    _out.resize(_out.size() - pad);
  }
  return true;
}

}  // namespace

std::size_t EncodedLength(std::size_t _byteCount) {
  return (_byteCount + 2) / 3 * 4;
}

char* EncodeTo(std::string_view _bytes, char* _out) {
  char* dst = _out;
  const auto* src = reinterpret_cast<const unsigned char*>(_bytes.data());
  std::size_t left = _bytes.size();
#ifdef MJ_BASE64_SSSE3
  if (left >= 16 && HasSsse3()) left = EncodeSsse3(src, left, dst);
#endif
  // Twelve bytes a step through two 64-bit reads (two bytes past the last six must exist), eight
  // characters per read put together and stored at once.
  for (; left >= 14; left -= 12, src += 12, dst += 16) {
    const std::uint64_t v = LoadBigEndian64(src);
    const std::uint64_t w = LoadBigEndian64(src + 6);
    StoreEight(dst, v);
    StoreEight(dst + 8, w);
  }
  for (; left >= 3; left -= 3, src += 3, dst += 4) {
    const std::uint32_t v = (std::uint32_t{src[0]} << 16) | (std::uint32_t{src[1]} << 8) | src[2];
    std::memcpy(dst, &PAIRS[2 * (v >> 12)], 2);
    std::memcpy(dst + 2, &PAIRS[2 * (v & 4095)], 2);
  }
  if (left) {
    const std::uint32_t v = (std::uint32_t{src[0]} << 16) | (left == 2 ? src[1] << 8 : 0);
    dst[0] = ALPHABET[v >> 18];
    dst[1] = ALPHABET[(v >> 12) & 63];
    dst[2] = left == 2 ? ALPHABET[(v >> 6) & 63] : '=';
    dst[3] = '=';
    dst += 4;
  }
  return dst;
}

void EncodeAppend(std::string_view _bytes, std::string& _out) {
  const std::size_t start = _out.size();
  _out.resize(start + EncodedLength(_bytes.size()));
  EncodeTo(_bytes, _out.data() + start);
}

std::string Encode(std::string_view _bytes) {
  std::string out;
  EncodeAppend(_bytes, out);
  return out;
}

bool DecodeAppend(std::string_view _text, std::string& _out) {
#ifdef MJ_BASE64_SSSE3
  // The leading run of whole blocks of alphabet characters, vectorised: all of a text without
  // white space but its last few characters. What follows is decoded on its own below, which
  // gives the same bytes, as the run is a whole number of groups of four.
  if (_text.size() >= 64 && HasAvx2()) {
    const std::size_t start = _out.size();
    const std::size_t room = _text.size() / 4 * 3;
    _out.resize(start + room);
    const std::size_t done = DecodeAvx2(reinterpret_cast<const unsigned char*>(_text.data()),
                                        _text.size(), _out.data() + start, room);
    _out.resize(start + done / 4 * 3);
    _text.remove_prefix(done);
  }
#endif
  bool hasSpace = false;
  for (unsigned char ch : _text) {
    if (DECODE[ch] == SPACE) {
      hasSpace = true;
      break;
    }
  }
  if (!hasSpace) return DecodeCompact(_text, _out);
  std::string compact;
  compact.reserve(_text.size());
  for (unsigned char ch : _text)
    if (DECODE[ch] != SPACE) compact.push_back(static_cast<char>(ch));
  return DecodeCompact(compact, _out);
}

bool DecodeGroupsAppend(std::string_view _text, std::string& _out) {
  if (_text.size() % 4 != 0 || (!_text.empty() && _text.back() == '=')) return false;
#ifdef MJ_BASE64_SSSE3
  if (_text.size() >= 64 && HasAvx2()) {
    const std::size_t start = _out.size();
    const std::size_t room = _text.size() / 4 * 3;
    _out.resize(start + room);
    const std::size_t done = DecodeAvx2(reinterpret_cast<const unsigned char*>(_text.data()),
                                        _text.size(), _out.data() + start, room);
    _out.resize(start + done / 4 * 3);
    _text.remove_prefix(done);
  }
#endif
  // No padding at the end, so any marker (white space, "=", a stray byte) makes it fail.
  return DecodeCompact(_text, _out);
}

}  // namespace engine::Base64
