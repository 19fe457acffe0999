/*
 * Turns DateTime values into text and back by walking a pattern run by run, with names, day marks
 * and separators taken from a Culture. Formatting enters through FormatDateTime, which expands a
 * one-letter format with StandardPattern and hands the pattern to FormatCustom. Parsing collects
 * what it reads in a Fields, and Build then checks the ranges and makes the DateTime, for patterns
 * and ISO texts alike. A bad pattern makes formatting throw FormatError, while parsing answers a
 * bad text or pattern with nullopt.
 */
#include "platform/format/date_format.h"

#include <cstdlib>

#include "platform/format/format_error.h"

namespace engine {

namespace {

// Counts how often the character at _pos repeats from there on: 4 for "yyyy-MM" at 0. _pos must
// lie inside _format.
size_t RunLength(std::string_view _format, size_t _pos) {
  size_t end = _pos + 1;
  while (end < _format.size() && _format[end] == _format[_pos]) ++end;
  return end - _pos;
}

// _width is a minimum and counts digits without the sign: 5 at width 2 gives "05", -5 gives "-05",
// and 123 stays "123".
void AppendPadded(std::string& _out, int64_t _value, size_t _width) {
  std::string digits = std::to_string(_value < 0 ? -_value : _value);
  if (_value < 0) _out += '-';
  if (digits.size() < _width) _out.append(_width - digits.size(), '0');
  _out += digits;
}

// _count is the length of the 'z' run: 1 gives bare hours, 2 pads them, 3 or more adds the
// minutes. For -19800 seconds the magnitude is 330 minutes, so the three forms are "-5", "-05" and
// "-05:30".
void AppendOffset(std::string& _out, int _offsetSeconds, size_t _count) {
  _out += _offsetSeconds < 0 ? '-' : '+';
  const int magnitude = std::abs(_offsetSeconds) / 60;
  if (_count == 1) {
    _out += std::to_string(magnitude / 60);
    return;
  }
  AppendPadded(_out, magnitude / 60, 2);
  if (_count >= 3) {
    _out += ':';
    AppendPadded(_out, magnitude % 60, 2);
  }
}

// Reads a quoted literal starting at format[pos] (the quote); returns the index after it.
size_t AppendQuoted(std::string& _out, std::string_view _format, size_t _pos) {
  const char quote = _format[_pos];
  size_t i = _pos + 1;
  while (i < _format.size() && _format[i] != quote) {
    // A backslash inside the quotes takes the next character as it is, so even the closing quote
    // can be part of the literal.
    if (_format[i] == '\\' && i + 1 < _format.size()) ++i;
    _out += _format[i++];
  }
  if (i >= _format.size()) throw FormatError("Unterminated quote in date format");
  return i + 1;
}

// A value of unspecified kind is treated like a local one here, whereas 'K' writes nothing for it.
int OffsetFor(const DateTime& _value) {
  return _value.Kind() == DateTimeKind::Utc ? 0 : _value.LocalUtcOffsetSeconds();
}

// Every case must move i forward, or the loop would not end. Letters that form a specifier consume
// their whole run, while separators and 'K' consume one character, so a repeated one is written
// again. Appending to out as it goes lets the 'F' case look back at what was written before it.
std::string FormatCustom(const DateTime& _value, std::string_view _format,
                         const Culture& _culture) {
  std::string out;
  size_t i = 0;
  while (i < _format.size()) {
    const char c = _format[i];
    const size_t n = RunLength(_format, i);
    switch (c) {
      case 'd':
        if (n == 1 || n == 2) {
          AppendPadded(out, _value.Day(), n);
        } else {
          const auto dow = static_cast<size_t>(_value.GetDayOfWeek());
          out += n == 3 ? _culture.abbreviatedDayNames[dow] : _culture.dayNames[dow];
        }
        i += n;
        break;
      case 'M':
        if (n == 1 || n == 2) {
          AppendPadded(out, _value.Month(), n);
        } else {
          // Month() counts from 1 and the name tables from 0.
          const auto month = static_cast<size_t>(_value.Month() - 1);
          out += n == 3 ? _culture.abbreviatedMonthNames[month] : _culture.monthNames[month];
        }
        i += n;
        break;
      case 'y':
        if (n <= 2) {
          // The century is dropped: 2005 gives "5" for "y" and "05" for "yy". Three or more
          // letters write the full year.
          AppendPadded(out, _value.Year() % 100, n);
        } else {
          AppendPadded(out, _value.Year(), n);
        }
        i += n;
        break;
      case 'h': {
        // Midnight and noon both leave 0 and are shown as 12, while 13 becomes 1.
        const int hour = _value.Hour() % 12;
        AppendPadded(out, hour == 0 ? 12 : hour, n >= 2 ? 2 : 1);
        i += n;
        break;
      }
      case 'H':
        AppendPadded(out, _value.Hour(), n >= 2 ? 2 : 1);
        i += n;
        break;
      case 'm':
        AppendPadded(out, _value.Minute(), n >= 2 ? 2 : 1);
        i += n;
        break;
      case 's':
        AppendPadded(out, _value.Second(), n >= 2 ? 2 : 1);
        i += n;
        break;
      case 'f':
      case 'F': {
        if (n > 7) throw FormatError("Too many fraction digits in date format");
        std::string digits;
        // The ticks within the second are padded to seven digits first, so that cutting to n keeps
        // the leading ones. 250000 ticks become "0250000", and "fff" then shows "025". The cut
        // truncates and never rounds up, so the fraction cannot spill over into the seconds.
        AppendPadded(digits, _value.Ticks() % TimeSpan::TICKS_PER_SECOND, 7);
        digits.resize(n);
        if (c == 'F') {
          while (!digits.empty() && digits.back() == '0') digits.pop_back();
          // "ss.FFF" on a whole second drops the point as well.
          if (digits.empty() && !out.empty() && out.back() == '.') out.pop_back();
        }
        out += digits;
        i += n;
        break;
      }
      case 't': {
        const std::string& mark =
            _value.Hour() < 12 ? _culture.amDesignator : _culture.pmDesignator;
        out += n == 1 ? mark.substr(0, 1) : mark;
        i += n;
        break;
      }
      case 'z':
        AppendOffset(out, OffsetFor(_value), n);
        i += n;
        break;
      case 'K':
        if (_value.Kind() == DateTimeKind::Utc) {
          out += 'Z';
        } else if (_value.Kind() == DateTimeKind::Local) {
          AppendOffset(out, _value.LocalUtcOffsetSeconds(), 3);
        }
        i += 1;
        break;
      case 'g':
        out += "A.D.";
        i += n;
        break;
      case ':':
        out += _culture.timeSeparator;
        i += 1;
        break;
      case '/':
        out += _culture.dateSeparator;
        i += 1;
        break;
      case '\'':
      case '"':
        i = AppendQuoted(out, _format, i);
        break;
      case '%':
        if (i + 1 >= _format.size() || _format[i + 1] == '%') {
          throw FormatError("Invalid '%' in date format");
        }
        // "%d" is how a caller asks for the bare day number, since FormatDateTime takes a lone "d"
        // as the short date. Just the one character after the '%' is handed on, so in "%dd" the
        // second 'd' is formatted as a run of its own.
        out += FormatCustom(_value, _format.substr(i + 1, 1), _culture);
        i += 2;
        break;
      case '\\':
        if (i + 1 >= _format.size()) throw FormatError("Trailing '\\' in date format");
        out += _format[i + 1];
        i += 2;
        break;
      default:
        // Text outside the specifiers is copied byte by byte, which keeps multi-byte UTF-8
        // characters whole.
        out += c;
        i += 1;
        break;
    }
  }
  return out;
}

// Expands a standard format letter to the custom pattern that FormatCustom and ParseWithPattern
// understand. Case matters for some letters ('d' is the short date, 'D' the long one) and not for
// others ('o' and 'O'). An unknown letter throws, which ParseExactDateTime turns into nullopt.
std::string StandardPattern(char _c, const Culture& _culture) {
  switch (_c) {
    case 'd':
      return _culture.shortDatePattern;
    case 'D':
      return _culture.longDatePattern;
    case 'f':
      return _culture.longDatePattern + " " + _culture.shortTimePattern;
    case 'F':
      return _culture.longDatePattern + " " + _culture.longTimePattern;
    case 'g':
      return _culture.shortDatePattern + " " + _culture.shortTimePattern;
    case 'G':
      return _culture.shortDatePattern + " " + _culture.longTimePattern;
    case 'M':
    case 'm':
      return _culture.monthDayPattern;
    case 'o':
    case 'O':
      // The separators are quoted because a bare ':' or '/' would be replaced by the culture's
      // own. The same holds for the other fixed patterns below.
      return "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffffK";
    case 'r':
    case 'R':
      return "ddd, dd MMM yyyy HH':'mm':'ss 'GMT'";
    case 's':
      return "yyyy'-'MM'-'dd'T'HH':'mm':'ss";
    case 't':
      return _culture.shortTimePattern;
    case 'T':
      return _culture.longTimePattern;
    case 'u':
      return "yyyy'-'MM'-'dd HH':'mm':'ss'Z'";
    case 'U':
      // The pattern equals that of 'F'; the difference is that FormatDateTime converts the value
      // to UTC first.
      return _culture.longDatePattern + " " + _culture.longTimePattern;
    case 'y':
    case 'Y':
      return _culture.yearMonthPattern;
    default:
      throw FormatError(std::string("Unknown standard date format '") + _c + "'");
  }
}

// ---- parsing ----

char Lower(char _c) {
  return _c >= 'A' && _c <= 'Z' ? static_cast<char>(_c - 'A' + 'a') : _c;
}

// Folds ASCII letters alone; other bytes, such as those of Chinese names, must match exactly.
bool StartsWithIgnoreCase(std::string_view _text, std::string_view _prefix) {
  if (_text.size() < _prefix.size()) return false;
  for (size_t i = 0; i < _prefix.size(); ++i) {
    if (Lower(_text[i]) != Lower(_prefix[i])) return false;
  }
  return true;
}

// Reads greedily up to _maxDigits and leaves further digits for the next part of the pattern. _pos
// moves only on success, but _value is overwritten even on failure. With _minDigits 0 it succeeds
// without a digit and gives 0.
bool ReadDigits(std::string_view _text, size_t& _pos, size_t _minDigits, size_t _maxDigits,
                int64_t& _value) {
  size_t count = 0;
  _value = 0;
  while (_pos + count < _text.size() && count < _maxDigits && _text[_pos + count] >= '0' &&
         _text[_pos + count] <= '9') {
    _value = _value * 10 + (_text[_pos + count] - '0');
    ++count;
  }
  if (count < _minDigits) return false;
  _pos += count;
  return true;
}

// Longest matching name wins ("May" must not stop "Mayday"-like overlaps from full names).
int ReadName(std::string_view _text, size_t& _pos, const std::string* _names, size_t _count) {
  int best = -1;
  size_t bestLength = 0;
  for (size_t k = 0; k < _count; ++k) {
    if (_names[k].size() > bestLength && StartsWithIgnoreCase(_text.substr(_pos), _names[k])) {
      best = static_cast<int>(k);
      bestLength = _names[k].size();
    }
  }
  if (best >= 0) _pos += bestLength;
  return best;
}

// Accepts "+5", "+05", "+0530" and "+05:30", with hours up to 14. "-05:30" gives -(5 * 3600 + 30 *
// 60) = -19800 seconds. It works on a copy of the position, so _pos and _offsetSeconds stay
// untouched on failure and the caller may try something else.
bool ReadOffset(std::string_view _text, size_t& _pos, int& _offsetSeconds) {
  if (_pos >= _text.size() || (_text[_pos] != '+' && _text[_pos] != '-')) return false;
  const int sign = _text[_pos] == '-' ? -1 : 1;
  size_t p = _pos + 1;
  int64_t hours = 0, minutes = 0;
  if (!ReadDigits(_text, p, 1, 2, hours)) return false;
  if (p < _text.size() && _text[p] == ':') {
    ++p;
    if (!ReadDigits(_text, p, 2, 2, minutes)) return false;
  } else if (p + 1 < _text.size() && _text[p] >= '0' && _text[p] <= '9') {
    if (!ReadDigits(_text, p, 2, 2, minutes)) return false;
  }
  if (hours > 14 || minutes > 59) return false;
  _offsetSeconds = sign * static_cast<int>(hours * 3600 + minutes * 60);
  _pos = p;
  return true;
}

// What a parser has read so far, not yet checked. The defaults stand for parts the pattern does
// not mention, so "yyyy" alone gives midnight on January 1 of that year. -1 in dayOfWeek or
// meridiem means that the text named none.
struct Fields {
  int64_t year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0, fraction = 0;
  int dayOfWeek = -1;
  int meridiem = -1;  // 0 AM, 1 PM
  bool hasOffset = false;
  bool utc = false;
  int offsetSeconds = 0;
};

std::optional<DateTime> Build(const Fields& _f, DateTimeKind _kind, DateTimeStyles _styles) {
  int64_t hour = _f.hour;
  if (_f.meridiem >= 0) {
    if (hour < 1 || hour > 12) return std::nullopt;
    // 12 AM becomes 0 and 12 PM becomes 12, while 3 PM becomes 15. The check above has already
    // refused hours such as 0 or 13 beside an AM/PM mark.
    hour = hour % 12 + (_f.meridiem == 1 ? 12 : 0);
  }
  // The order matters: year and month are checked before DaysInMonth receives them, and everything
  // is checked before the DateTime is built. February 30 ends here.
  if (_f.year < 1 || _f.year > 9999 || _f.month < 1 || _f.month > 12 || _f.day < 1 ||
      _f.day > DateTime::DaysInMonth(static_cast<int>(_f.year), static_cast<int>(_f.month)) ||
      hour > 23 || _f.minute > 59 || _f.second > 59) {
    return std::nullopt;
  }
  DateTime value(static_cast<int>(_f.year), static_cast<int>(_f.month), static_cast<int>(_f.day),
                 static_cast<int>(hour), static_cast<int>(_f.minute), static_cast<int>(_f.second));
  value = value.AddTicks(_f.fraction);
  // A weekday in the text is a cross-check and never moves the date: "Mon, Jan 1, 2024" passes and
  // "Tue, Jan 1, 2024" is refused.
  if (_f.dayOfWeek >= 0 && static_cast<int>(value.GetDayOfWeek()) != _f.dayOfWeek) {
    return std::nullopt;
  }
  if (!_f.hasOffset) return DateTime::SpecifyKind(value, _kind);
  // The text gives the clock time at its offset, so subtracting the offset yields UTC: 10:00 at
  // +02:00 is 08:00 UTC. Near the ends of the calendar the result can leave the range, hence the
  // check before constructing.
  const int64_t utcTicks = value.Ticks() - _f.offsetSeconds * TimeSpan::TICKS_PER_SECOND;
  if (utcTicks < 0 || utcTicks > DateTime::MAX_TICKS) return std::nullopt;
  DateTime instant(utcTicks, DateTimeKind::Utc);
  // Only a literal 'Z' keeps the value in UTC under RoundtripKind. A numeric offset, even +00:00,
  // comes back as local time, and _kind plays no part once an offset was read.
  if (_styles == DateTimeStyles::RoundtripKind && _f.utc) return instant;
  return instant.ToLocalTime();
}

// Walks pattern and text side by side, with i in the pattern and pos in the text. pos advances
// only over characters that matched, so it never passes the end of _text and the substr calls stay
// in range. When a field occurs twice in the pattern, the later reading wins.
std::optional<DateTime> ParseWithPattern(std::string_view _text, std::string_view _format,
                                         DateTimeKind _kind, DateTimeStyles _styles,
                                         const Culture& _culture) {
  Fields f;
  size_t pos = 0;
  size_t i = 0;
  auto literal = [&](std::string_view _expected) {
    // Literals compare exactly, including letter case, unlike names and AM/PM marks.
    if (_text.substr(pos, _expected.size()) != _expected) return false;
    pos += _expected.size();
    return true;
  };
  while (i < _format.size()) {
    const char c = _format[i];
    const size_t n = RunLength(_format, i);
    int64_t v = 0;
    switch (c) {
      case 'd':
        if (n <= 2) {
          // "d" accepts one or two digits, "dd" insists on two. Month, hour, minute and second
          // follow the same rule.
          if (!ReadDigits(_text, pos, n, 2, f.day)) return std::nullopt;
        } else {
          f.dayOfWeek =
              ReadName(_text, pos,
                       n == 3 ? _culture.abbreviatedDayNames.data() : _culture.dayNames.data(), 7);
          if (f.dayOfWeek < 0) return std::nullopt;
        }
        i += n;
        break;
      case 'M':
        if (n <= 2) {
          if (!ReadDigits(_text, pos, n, 2, f.month)) return std::nullopt;
        } else {
          const int month = ReadName(
              _text, pos,
              n == 3 ? _culture.abbreviatedMonthNames.data() : _culture.monthNames.data(), 12);
          if (month < 0) return std::nullopt;
          f.month = month + 1;
        }
        i += n;
        break;
      case 'y':
        if (n <= 2) {
          if (!ReadDigits(_text, pos, n, 2, v)) return std::nullopt;
          // Two-digit years fall between 1950 and 2049: 49 is read as 2049 and 50 as 1950.
          f.year = v + (v <= 49 ? 2000 : 1900);
        } else {
          if (!ReadDigits(_text, pos, n, std::max<size_t>(n, 4), f.year)) return std::nullopt;
        }
        i += n;
        break;
      case 'h':
      case 'H':
        // 'h' and 'H' read alike; whether the hour is on a 12-hour clock is decided in Build by
        // the presence of an AM/PM mark.
        if (!ReadDigits(_text, pos, n >= 2 ? 2 : 1, 2, f.hour)) return std::nullopt;
        i += n;
        break;
      case 'm':
        if (!ReadDigits(_text, pos, n >= 2 ? 2 : 1, 2, f.minute)) return std::nullopt;
        i += n;
        break;
      case 's':
        if (!ReadDigits(_text, pos, n >= 2 ? 2 : 1, 2, f.second)) return std::nullopt;
        i += n;
        break;
      case 'f':
      case 'F': {
        if (n > 7) return std::nullopt;
        const size_t start = pos;
        // After a point that was there, at least one digit must follow.
        const size_t least = c == 'f' ? n : (i > 0 && _format[i - 1] == '.' ? 1 : 0);
        if (!ReadDigits(_text, pos, least, n, v)) return std::nullopt;
        // Scales the digits to ticks as if seven had been written: "25" becomes 2500000, a quarter
        // of a second.
        for (size_t k = pos - start; k < 7; ++k) v *= 10;
        f.fraction = v;
        i += n;
        break;
      }
      case 't': {
        auto mark = [&](const std::string& _designator) {
          const std::string_view want =
              n == 1 ? std::string_view(_designator).substr(0, 1) : std::string_view(_designator);
          if (!StartsWithIgnoreCase(_text.substr(pos), want)) return false;
          pos += want.size();
          return true;
        };
        if (mark(_culture.amDesignator)) {
          f.meridiem = 0;
        } else if (mark(_culture.pmDesignator)) {
          f.meridiem = 1;
        } else {
          return std::nullopt;
        }
        i += n;
        break;
      }
      case 'z':
      case 'K':
        if (pos < _text.size() && (_text[pos] == 'Z' || _text[pos] == 'z')) {
          ++pos;
          f.hasOffset = f.utc = true;
        } else if (ReadOffset(_text, pos, f.offsetSeconds)) {
          f.hasOffset = true;
        } else if (c == 'z') {
          return std::nullopt;
        }
        i += n;
        break;
      case ':':
        if (!literal(_culture.timeSeparator)) return std::nullopt;
        i += 1;
        break;
      case '/':
        if (!literal(_culture.dateSeparator)) return std::nullopt;
        i += 1;
        break;
      case '\'':
      case '"': {
        std::string expected;
        try {
          // AppendQuoted serves the formatter as well; here it unquotes the literal into a scratch
          // string that the text must then match, and its exception becomes a failed parse.
          i = AppendQuoted(expected, _format, i);
        } catch (const FormatError&) {
          return std::nullopt;
        }
        if (!literal(expected)) return std::nullopt;
        break;
      }
      case '\\':
      case '%':
        if (i + 1 >= _format.size()) return std::nullopt;
        if (c == '\\') {
          if (!literal(_format.substr(i + 1, 1))) return std::nullopt;
          i += 2;
          break;
        }
        i += 1;  // "%d": the next letter is read as a lone specifier
        break;
      default:
        // ".FFF": a whole second is written without the point, so both are optional.
        if (c == '.' && i + 1 < _format.size() && _format[i + 1] == 'F' &&
            (pos >= _text.size() || _text[pos] != '.')) {
          i += 1 + RunLength(_format, i + 1);
          break;
        }
        if (!literal(_format.substr(i, 1))) return std::nullopt;
        i += 1;
        break;
    }
  }
  // Leftover text is a failure. ParseDateTime relies on this: "M/d/yyyy" cannot accept "3/4/2024
  // 17:06" and silently drop the time.
  if (pos != _text.size()) return std::nullopt;
  return Build(f, _kind, _styles);
}

bool IsBlank(char _c) {
  return _c == ' ' || _c == '\t' || _c == '\n' || _c == '\r' || _c == '\f' || _c == '\v';
}

// Trims both ends and turns each inner run of blanks into one space, so that the single spaces in
// the patterns match: " 3/4/2024 \t 5:06 " becomes "3/4/2024 5:06".
std::string NormalizeBlanks(std::string_view _text) {
  std::string out;
  for (char c : _text) {
    if (IsBlank(c)) {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// Reads year-month-day with an optional time, where month, day and hour may have a single digit.
// Hours need minutes, while seconds and their fraction may be missing. An offset or 'Z' is
// accepted only after a time, so a date followed by 'Z' is refused.
std::optional<DateTime> ParseIso(std::string_view _text, DateTimeStyles _styles) {
  Fields f;
  size_t pos = 0;
  if (!ReadDigits(_text, pos, 4, 4, f.year)) return std::nullopt;
  if (pos >= _text.size() || _text[pos] != '-') return std::nullopt;
  ++pos;
  if (!ReadDigits(_text, pos, 1, 2, f.month)) return std::nullopt;
  if (pos >= _text.size() || _text[pos] != '-') return std::nullopt;
  ++pos;
  if (!ReadDigits(_text, pos, 1, 2, f.day)) return std::nullopt;
  if (pos < _text.size() && (_text[pos] == 'T' || _text[pos] == ' ')) {
    ++pos;
    if (!ReadDigits(_text, pos, 1, 2, f.hour)) return std::nullopt;
    if (pos >= _text.size() || _text[pos] != ':') return std::nullopt;
    ++pos;
    if (!ReadDigits(_text, pos, 2, 2, f.minute)) return std::nullopt;
    if (pos < _text.size() && _text[pos] == ':') {
      ++pos;
      if (!ReadDigits(_text, pos, 2, 2, f.second)) return std::nullopt;
      if (pos < _text.size() && _text[pos] == '.') {
        ++pos;
        const size_t start = pos;
        int64_t digits = 0;
        if (!ReadDigits(_text, pos, 1, 7, digits)) return std::nullopt;
        for (size_t k = pos - start; k < 7; ++k) digits *= 10;
        f.fraction = digits;
        while (pos < _text.size() && _text[pos] >= '0' && _text[pos] <= '9') ++pos;  // beyond ticks
      }
    }
    if (pos < _text.size() && (_text[pos] == 'Z' || _text[pos] == 'z')) {
      ++pos;
      f.hasOffset = f.utc = true;
    } else if (pos < _text.size()) {
      // One space may stand before the offset, as in "10:20:30 +02:00". Whatever follows the time
      // has to be an offset, otherwise the text is refused.
      size_t p = pos;
      if (p < _text.size() && _text[p] == ' ') ++p;
      if (!ReadOffset(_text, p, f.offsetSeconds)) return std::nullopt;
      f.hasOffset = true;
      pos = p;
    }
  }
  if (pos != _text.size()) return std::nullopt;
  return Build(f, DateTimeKind::Unspecified, _styles);
}

}  // namespace

// An empty format means "G" and a single character names a standard pattern; anything longer is a
// custom pattern. The expanded pattern goes straight to FormatCustom, so it is not looked up a
// second time.
std::string FormatDateTime(const DateTime& _value, std::string_view _format,
                           const Culture& _culture) {
  if (_format.empty()) _format = "G";
  if (_format.size() == 1) {
    const char c = _format[0];
    DateTime shown = _value;
    // These formats present the moment in UTC ('r' even ends in a literal GMT), so other kinds are
    // converted first.
    if ((c == 'r' || c == 'R' || c == 'U') && _value.Kind() != DateTimeKind::Utc) {
      shown = _value.ToUniversalTime();
    }
    return FormatCustom(shown, StandardPattern(c, _culture), _culture);
  }
  return FormatCustom(_value, _format, _culture);
}

std::string TimeOfDayText(int _hours, int _minutes, const Culture& _culture) {
  // The date is a filler that the built-in short time patterns do not show. The culture decides
  // the clock: 15:05 reads "3:05 PM" in United States English and "15:05" in Chinese.
  return FormatCustom(DateTime(2000, 1, 1, _hours, _minutes, 0), _culture.shortTimePattern,
                      _culture);
}

std::string MomentText(const DateTime& _value, const Culture& _culture) {
  return FormatCustom(_value, _culture.momentPattern, _culture);
}

// Unlike ParseDateTime it does not tidy blanks, so the text must match the pattern to the
// character. _kind labels a result without an offset; a text that carries one comes back in local
// time.
std::optional<DateTime> ParseExactDateTime(std::string_view _text, std::string_view _format,
                                           DateTimeKind _kind, const Culture& _culture) {
  if (_format.size() == 1) {
    std::string pattern;
    try {
      pattern = StandardPattern(_format[0], _culture);
    } catch (const FormatError&) {
      return std::nullopt;
    }
    return ParseWithPattern(_text, pattern, _kind, DateTimeStyles::AdjustToLocal, _culture);
  }
  return ParseWithPattern(_text, _format, _kind, DateTimeStyles::AdjustToLocal, _culture);
}

// Tries ISO first, then the patterns in order, and returns the first that fits the whole text.
// Slashed dates that do not start with the year are read month first: "3/4/2024" is March 4. Names
// and separators come from _culture, but the order of the parts is fixed by the list.
std::optional<DateTime> ParseDateTime(std::string_view _text, DateTimeStyles _styles,
                                      const Culture& _culture) {
  const std::string input = NormalizeBlanks(_text);
  if (input.empty()) return std::nullopt;
  if (auto iso = ParseIso(input, _styles)) return iso;
  static const char* const PATTERNS[] = {"M/d/yyyy h:mm:ss tt",
                                         "M/d/yyyy h:mm tt",
                                         "M/d/yyyy H:mm:ss",
                                         "M/d/yyyy H:mm",
                                         "M/d/yyyy",
                                         "yyyy/M/d H:mm:ss",
                                         "yyyy/M/d H:mm",
                                         "yyyy/M/d",
                                         "dddd, MMMM d, yyyy h:mm:ss tt",
                                         "dddd, MMMM d, yyyy h:mm tt",
                                         "dddd, MMMM d, yyyy",
                                         "ddd, MMM d, yyyy h:mm:ss tt",
                                         "ddd, MMM d, yyyy h:mm tt",
                                         "ddd, MMM d, yyyy",
                                         "MMMM d, yyyy h:mm:ss tt",
                                         "MMMM d, yyyy h:mm tt",
                                         "MMMM d, yyyy",
                                         "MMM d, yyyy h:mm tt",
                                         "MMM d, yyyy",
                                         "d MMMM yyyy",
                                         "d MMM yyyy",
                                         "ddd, d MMM yyyy HH:mm:ss 'GMT'"};
  for (const char* pattern : PATTERNS) {
    auto parsed = ParseWithPattern(input, pattern, DateTimeKind::Unspecified, _styles, _culture);
    if (parsed) {
      // The written-out Internet form names UTC.
      if (input.size() > 4 && input.compare(input.size() - 4, 4, " GMT") == 0) {
        // The quoted 'GMT' in the pattern is matched as plain text and sets no offset, so the kind
        // has to be applied here before any conversion to local time.
        DateTime instant = DateTime::SpecifyKind(*parsed, DateTimeKind::Utc);
        return _styles == DateTimeStyles::RoundtripKind ? instant : instant.ToLocalTime();
      }
      return parsed;
    }
  }
  return std::nullopt;
}

std::string DateTime::ToString() const {
  return FormatDateTime(*this, "G");
}

// An empty _format gives the same text as ToString() without arguments, and an unknown single
// letter throws FormatError.
std::string DateTime::ToString(std::string_view _format) const {
  return FormatDateTime(*this, _format);
}

}  // namespace engine
