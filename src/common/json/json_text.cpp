#include "common/json/json_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/format/fast_json_reader.h"

namespace Lumo::Common::Json {
namespace {

// Length of the UTF-8 sequence at _p (1..4), or 0 when it is malformed, overlong or a surrogate.
std::size_t Utf8SequenceLength(const unsigned char* _p, std::size_t _left) {
  const unsigned char b0 = _p[0];
  if (b0 < 0x80) return 1;
  auto cont = [&](std::size_t _i) { return _i < _left && (_p[_i] & 0xC0) == 0x80; };
  if (b0 >= 0xC2 && b0 <= 0xDF) return cont(1) ? 2 : 0;
  if (b0 >= 0xE0 && b0 <= 0xEF) {
    if (!cont(1) || !cont(2)) return 0;
    if (b0 == 0xE0 && _p[1] < 0xA0) return 0;   // overlong
    if (b0 == 0xED && _p[1] >= 0xA0) return 0;  // surrogate
    return 3;
  }
  if (b0 >= 0xF0 && b0 <= 0xF4) {
    if (!cont(1) || !cont(2) || !cont(3)) return 0;
    if (b0 == 0xF0 && _p[1] < 0x90) return 0;   // overlong
    if (b0 == 0xF4 && _p[1] >= 0x90) return 0;  // above U+10FFFF
    return 4;
  }
  return 0;
}

constexpr std::string_view REPLACEMENT = "\xEF\xBF\xBD";

// "00" to "99", two characters each.
constexpr auto DIGIT_PAIRS = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// Length of the run at the start of _text that needs no escaping and is plain ASCII, looked at
// sixteen or eight bytes at a time.
std::size_t PlainAsciiRun(const unsigned char* _p, std::size_t _n) {
  constexpr std::uint64_t ONES = 0x0101010101010101ULL;
  constexpr std::uint64_t HIGH = 0x8080808080808080ULL;
  std::size_t i = 0;
#if defined(__GNUC__)
  // The compilers' vector types become SSE2 or NEON code: both are in every 64-bit target.
  using Bytes = unsigned char __attribute__((vector_size(16)));
  for (; i + 16 <= _n; i += 16) {
    Bytes x;
    std::memcpy(&x, _p + i, 16);
    // Below 0x20 and above 0x7F both land at 0x60 or more once 0x20 is taken off.
    const auto special = ((x - 0x20) >= 0x60) | (x == '"') | (x == '\\');
    std::uint64_t halves[2];
    std::memcpy(halves, &special, 16);
    if (halves[0] | halves[1]) break;
  }
#endif
  for (; i + 8 <= _n; i += 8) {
    std::uint64_t x;
    std::memcpy(&x, _p + i, 8);
    const std::uint64_t quote = x ^ (ONES * '"');
    const std::uint64_t slash = x ^ (ONES * '\\');
    // A byte below 0x20, a quote, a backslash or a byte outside ASCII sets its high bit here.
    // A borrow can flag a byte above a flagged one too; the byte loop below sorts that out.
    const std::uint64_t special =
        (((x - ONES * 0x20) & ~x) | ((quote - ONES) & ~quote) | ((slash - ONES) & ~slash) | x) &
        HIGH;
    if (special) break;
  }
  for (; i < _n; ++i) {
    const unsigned char c = _p[i];
    if (c < 0x20 || c == '"' || c == '\\' || c >= 0x80) break;
  }
  return i;
}

int Digits(std::string_view _text, std::size_t _pos, std::size_t _count) {
  if (_pos + _count > _text.size()) throw JsonException("Could not convert string to DateTime");
  int value = 0;
  for (std::size_t i = 0; i < _count; ++i) {
    const char c = _text[_pos + i];
    if (c < '0' || c > '9') throw JsonException("Could not convert string to DateTime");
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

void AppendQuoted(Output& _out, std::string_view _text) {
  static constexpr char HEX[] = "0123456789abcdef";
  _out.Put('"');
  const auto* p = reinterpret_cast<const unsigned char*>(_text.data());
  const std::size_t n = _text.size();
  std::size_t runStart = 0;
  std::size_t i = 0;
  auto flush = [&](std::size_t _end) { _out.Append(_text.substr(runStart, _end - runStart)); };
  auto escape = [&](char _second) {
    char* at = _out.Room(2);
    at[0] = '\\';
    at[1] = _second;
    _out.Advance(at + 2);
  };
  while (i < n) {
    i += PlainAsciiRun(p + i, n - i);
    if (i >= n) break;
    const unsigned char c = p[i];
    if (c >= 0x80) {
      // Non-Latin text comes in runs of such characters: check them here, one after the other.
      std::size_t len;
      do {
        len = Utf8SequenceLength(p + i, n - i);
        i += len;
      } while (len && i < n && p[i] >= 0x80);
      if (len) continue;
      flush(i);
      _out.Append(REPLACEMENT);
      runStart = ++i;
      continue;
    }
    flush(i);
    switch (c) {
      case '"':
        escape('"');
        break;
      case '\\':
        escape('\\');
        break;
      case '\n':
        escape('n');
        break;
      case '\r':
        escape('r');
        break;
      case '\t':
        escape('t');
        break;
      case '\b':
        escape('b');
        break;
      case '\f':
        escape('f');
        break;
      default: {
        char* at = _out.Room(6);
        std::memcpy(at, "\\u00", 4);
        at[4] = HEX[c >> 4];
        at[5] = HEX[c & 15];
        _out.Advance(at + 6);
      }
    }
    runStart = ++i;
  }
  flush(n);
  _out.Put('"');
}

char* WriteDecimal(char* _at, std::uint64_t _value) {
  if (_value < 100'000'000) return std::to_chars(_at, _at + 20, _value).ptr;
  // Time stamps have thirteen digits: the low eight as four independent pairs instead of one long
  // chain of divisions.
  char* at = WriteDecimal(_at, _value / 100'000'000);
  const auto low = static_cast<std::uint32_t>(_value % 100'000'000);
  const std::uint32_t high4 = low / 10000, low4 = low % 10000;
  std::memcpy(at, &DIGIT_PAIRS[2 * (high4 / 100)], 2);
  std::memcpy(at + 2, &DIGIT_PAIRS[2 * (high4 % 100)], 2);
  std::memcpy(at + 4, &DIGIT_PAIRS[2 * (low4 / 100)], 2);
  std::memcpy(at + 6, &DIGIT_PAIRS[2 * (low4 % 100)], 2);
  return at + 8;
}

void AppendFloat(Output& _out, float _value) {
  if (std::isnan(_value)) {
    _out.Append("\"NaN\"");
    return;
  }
  if (std::isinf(_value)) {
    _out.Append(_value > 0 ? "\"Infinity\"" : "\"-Infinity\"");
    return;
  }
  char* at = _out.Room(32);
  // Scores are tenths up to 10. The float nearest to k/10 has "k/10" with one decimal as its
  // shortest text, so those skip the general search; the check against the float itself keeps
  // every other value on the general path.
  if (_value >= 0.0f && _value <= 100.0f && !std::signbit(_value)) {
    const int tenths = static_cast<int>(_value * 10.0f + 0.5f);
    if (static_cast<float>(static_cast<double>(tenths) / 10.0) == _value) {
      const int whole = tenths / 10;
      if (whole >= 100) *at++ = static_cast<char>('0' + whole / 100);
      if (whole >= 10) *at++ = static_cast<char>('0' + whole / 10 % 10);
      *at++ = static_cast<char>('0' + whole % 10);
      at[0] = '.';
      at[1] = static_cast<char>('0' + tenths % 10);
      _out.Advance(at + 2);
      return;
    }
  }
  const auto result = std::to_chars(at, at + 32, _value);
  const std::string_view text(at, static_cast<std::size_t>(result.ptr - at));
  char* end = result.ptr;
  if (text.find_first_of(".eE") == std::string_view::npos) {
    end[0] = '.';
    end[1] = '0';
    end += 2;
  }
  _out.Advance(end);
}

void AppendDateTime(Output& _out, const engine::DateTime& _value) {
  // One civil-date conversion for all three parts (days since 0001-01-01 to y/m/d).
  const std::int64_t ticks = _value.Ticks();
  const std::int64_t dayNumber = ticks / engine::TimeSpan::TICKS_PER_DAY;
  const std::int64_t z = dayNumber - 719162 + 719468;  // days since 0000-03-01
  const std::int64_t era = z / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  const int year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
  const std::int64_t timeOfDay = ticks % engine::TimeSpan::TICKS_PER_DAY;
  const int seconds = static_cast<int>(timeOfDay / engine::TimeSpan::TICKS_PER_SECOND);

  char* const start = _out.Room(32);
  char* p = start;
  auto two = [&p](int _number) {
    std::memcpy(p, &DIGIT_PAIRS[2 * _number], 2);
    p += 2;
  };
  *p++ = '"';
  two(year / 100);
  two(year % 100);
  *p++ = '-';
  two(month);
  *p++ = '-';
  two(day);
  if (timeOfDay == 0) {
    // Day records all sit at midnight.
    std::memcpy(p, "T00:00:00\"", 10);
    _out.Advance(p + 10);
    return;
  }
  *p++ = 'T';
  two(seconds / 3600);
  *p++ = ':';
  two(seconds / 60 % 60);
  *p++ = ':';
  two(seconds % 60);
  int fraction = static_cast<int>(timeOfDay % engine::TimeSpan::TICKS_PER_SECOND);
  if (fraction) {
    int digits = 7;
    while (fraction % 10 == 0) {
      fraction /= 10;
      --digits;
    }
    *p++ = '.';
    for (int i = digits - 1; i >= 0; --i) {
      p[i] = static_cast<char>('0' + fraction % 10);
      fraction /= 10;
    }
    p += digits;
  }
  *p++ = '"';
  _out.Advance(p);
}

void AppendQuoted(std::string& _out, std::string_view _text) {
  StringOutput out(_out);
  AppendQuoted(out, _text);
  out.Finish();
}

void AppendFloat(std::string& _out, float _value) {
  StringOutput out(_out);
  AppendFloat(out, _value);
  out.Finish();
}

void AppendDateTime(std::string& _out, const engine::DateTime& _value) {
  StringOutput out(_out);
  AppendDateTime(out, _value);
  out.Finish();
}

engine::DateTime ParseDateTime(std::string_view _text) {
  const int year = Digits(_text, 0, 4);
  if (_text.size() < 10 || _text[4] != '-' || _text[7] != '-')
    throw JsonException("Could not convert string to DateTime: " + std::string(_text));
  const int month = Digits(_text, 5, 2);
  const int day = Digits(_text, 8, 2);
  int hour = 0, minute = 0, second = 0;
  int64_t fractionTicks = 0;
  std::size_t pos = 10;
  if (pos < _text.size() && (_text[pos] == 'T' || _text[pos] == ' ')) {
    if (_text.size() < pos + 9 || _text[pos + 3] != ':' || _text[pos + 6] != ':')
      throw JsonException("Could not convert string to DateTime: " + std::string(_text));
    hour = Digits(_text, pos + 1, 2);
    minute = Digits(_text, pos + 4, 2);
    second = Digits(_text, pos + 7, 2);
    pos += 9;
    if (pos < _text.size() && _text[pos] == '.') {
      ++pos;
      int digits = 0;
      while (pos < _text.size() && _text[pos] >= '0' && _text[pos] <= '9') {
        if (++digits > 7) throw JsonException("Could not convert string to DateTime");
        fractionTicks = fractionTicks * 10 + (_text[pos] - '0');
        ++pos;
      }
      if (digits == 0) throw JsonException("Could not convert string to DateTime");
      for (int i = digits; i < 7; ++i) fractionTicks *= 10;
    }
  }
  if (pos < _text.size()) {
    const std::string_view zone = _text.substr(pos);
    const bool utc = zone == "Z";
    const bool offset = zone.size() == 6 && (zone[0] == '+' || zone[0] == '-') && zone[3] == ':';
    if (!utc && !offset) throw JsonException("Could not convert string to DateTime");
    if (offset) {
      Digits(zone, 1, 2);
      Digits(zone, 4, 2);
    }
  }
  if (month < 1 || month > 12 || day < 1 || year < 1 ||
      day > engine::DateTime::DaysInMonth(year, month) || hour > 23 || minute > 59 || second > 59)
    throw JsonException("Could not convert string to DateTime: " + std::string(_text));
  return engine::DateTime(year, month, day, hour, minute, second).AddTicks(fractionTicks);
}

bool SanitizeUtf8(std::string& _text) {
  // Nearly every text is valid: a vectorised check settles that at a fraction of the cost of the
  // walk below.
  if (engine::IsValidUtf8(_text)) return false;
  const auto* p = reinterpret_cast<const unsigned char*>(_text.data());
  const std::size_t n = _text.size();
  std::size_t i = 0;
  while (i < n) {
    const std::size_t len = Utf8SequenceLength(p + i, n - i);
    if (!len) break;
    i += len;
  }
  if (i == n) return false;
  std::string clean;
  clean.reserve(n + 16);
  clean.append(_text, 0, i);
  while (i < n) {
    const std::size_t len = Utf8SequenceLength(p + i, n - i);
    if (len) {
      clean.append(_text, i, len);
      i += len;
    } else {
      clean.append(REPLACEMENT);
      ++i;
    }
  }
  _text.swap(clean);
  return true;
}

}  // namespace Lumo::Common::Json
