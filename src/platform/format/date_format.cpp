#include "platform/format/date_format.h"

#include <cstdlib>

#include "platform/format/format_error.h"

namespace engine {

namespace {

size_t RunLength(std::string_view format, size_t pos) {
  size_t end = pos + 1;
  while (end < format.size() && format[end] == format[pos]) ++end;
  return end - pos;
}

void AppendPadded(std::string& out, int64_t value, size_t width) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  if (value < 0) out += '-';
  if (digits.size() < width) out.append(width - digits.size(), '0');
  out += digits;
}

void AppendOffset(std::string& out, int offsetSeconds, size_t count) {
  out += offsetSeconds < 0 ? '-' : '+';
  const int magnitude = std::abs(offsetSeconds) / 60;
  if (count == 1) {
    out += std::to_string(magnitude / 60);
    return;
  }
  AppendPadded(out, magnitude / 60, 2);
  if (count >= 3) {
    out += ':';
    AppendPadded(out, magnitude % 60, 2);
  }
}

// Reads a quoted literal starting at format[pos] (the quote); returns the index after it.
size_t AppendQuoted(std::string& out, std::string_view format, size_t pos) {
  const char quote = format[pos];
  size_t i = pos + 1;
  while (i < format.size() && format[i] != quote) {
    if (format[i] == '\\' && i + 1 < format.size()) ++i;
    out += format[i++];
  }
  if (i >= format.size()) throw FormatError("Unterminated quote in date format");
  return i + 1;
}

int OffsetFor(const DateTime& value) {
  return value.Kind() == DateTimeKind::Utc ? 0 : value.LocalUtcOffsetSeconds();
}

std::string FormatCustom(const DateTime& value, std::string_view format, const Culture& culture) {
  std::string out;
  size_t i = 0;
  while (i < format.size()) {
    const char c = format[i];
    const size_t n = RunLength(format, i);
    switch (c) {
      case 'd':
        if (n == 1 || n == 2) {
          AppendPadded(out, value.Day(), n);
        } else {
          const auto dow = static_cast<size_t>(value.GetDayOfWeek());
          out += n == 3 ? culture.abbreviatedDayNames[dow] : culture.dayNames[dow];
        }
        i += n;
        break;
      case 'M':
        if (n == 1 || n == 2) {
          AppendPadded(out, value.Month(), n);
        } else {
          const auto month = static_cast<size_t>(value.Month() - 1);
          out += n == 3 ? culture.abbreviatedMonthNames[month] : culture.monthNames[month];
        }
        i += n;
        break;
      case 'y':
        if (n <= 2) {
          AppendPadded(out, value.Year() % 100, n);
        } else {
          AppendPadded(out, value.Year(), n);
        }
        i += n;
        break;
      case 'h': {
        const int hour = value.Hour() % 12;
        AppendPadded(out, hour == 0 ? 12 : hour, n >= 2 ? 2 : 1);
        i += n;
        break;
      }
      case 'H':
        AppendPadded(out, value.Hour(), n >= 2 ? 2 : 1);
        i += n;
        break;
      case 'm':
        AppendPadded(out, value.Minute(), n >= 2 ? 2 : 1);
        i += n;
        break;
      case 's':
        AppendPadded(out, value.Second(), n >= 2 ? 2 : 1);
        i += n;
        break;
      case 'f':
      case 'F': {
        if (n > 7) throw FormatError("Too many fraction digits in date format");
        std::string digits;
        AppendPadded(digits, value.Ticks() % TimeSpan::TicksPerSecond, 7);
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
        const std::string& mark = value.Hour() < 12 ? culture.amDesignator : culture.pmDesignator;
        out += n == 1 ? mark.substr(0, 1) : mark;
        i += n;
        break;
      }
      case 'z':
        AppendOffset(out, OffsetFor(value), n);
        i += n;
        break;
      case 'K':
        if (value.Kind() == DateTimeKind::Utc) {
          out += 'Z';
        } else if (value.Kind() == DateTimeKind::Local) {
          AppendOffset(out, value.LocalUtcOffsetSeconds(), 3);
        }
        i += 1;
        break;
      case 'g':
        out += "A.D.";
        i += n;
        break;
      case ':':
        out += culture.timeSeparator;
        i += 1;
        break;
      case '/':
        out += culture.dateSeparator;
        i += 1;
        break;
      case '\'':
      case '"':
        i = AppendQuoted(out, format, i);
        break;
      case '%':
        if (i + 1 >= format.size() || format[i + 1] == '%') {
          throw FormatError("Invalid '%' in date format");
        }
        out += FormatCustom(value, format.substr(i + 1, 1), culture);
        i += 2;
        break;
      case '\\':
        if (i + 1 >= format.size()) throw FormatError("Trailing '\\' in date format");
        out += format[i + 1];
        i += 2;
        break;
      default:
        out += c;
        i += 1;
        break;
    }
  }
  return out;
}

std::string StandardPattern(char c, const Culture& culture) {
  switch (c) {
    case 'd':
      return culture.shortDatePattern;
    case 'D':
      return culture.longDatePattern;
    case 'f':
      return culture.longDatePattern + " " + culture.shortTimePattern;
    case 'F':
      return culture.longDatePattern + " " + culture.longTimePattern;
    case 'g':
      return culture.shortDatePattern + " " + culture.shortTimePattern;
    case 'G':
      return culture.shortDatePattern + " " + culture.longTimePattern;
    case 'M':
    case 'm':
      return culture.monthDayPattern;
    case 'o':
    case 'O':
      return "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffffK";
    case 'r':
    case 'R':
      return "ddd, dd MMM yyyy HH':'mm':'ss 'GMT'";
    case 's':
      return "yyyy'-'MM'-'dd'T'HH':'mm':'ss";
    case 't':
      return culture.shortTimePattern;
    case 'T':
      return culture.longTimePattern;
    case 'u':
      return "yyyy'-'MM'-'dd HH':'mm':'ss'Z'";
    case 'U':
      return culture.longDatePattern + " " + culture.longTimePattern;
    case 'y':
    case 'Y':
      return culture.yearMonthPattern;
    default:
      throw FormatError(std::string("Unknown standard date format '") + c + "'");
  }
}

// ---- parsing ----

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (Lower(text[i]) != Lower(prefix[i])) return false;
  }
  return true;
}

bool ReadDigits(std::string_view text, size_t& pos, size_t minDigits, size_t maxDigits,
                int64_t& value) {
  size_t count = 0;
  value = 0;
  while (pos + count < text.size() && count < maxDigits && text[pos + count] >= '0' &&
         text[pos + count] <= '9') {
    value = value * 10 + (text[pos + count] - '0');
    ++count;
  }
  if (count < minDigits) return false;
  pos += count;
  return true;
}

// Longest matching name wins ("May" must not stop "Mayday"-like overlaps from full names).
int ReadName(std::string_view text, size_t& pos, const std::string* names, size_t count) {
  int best = -1;
  size_t bestLength = 0;
  for (size_t k = 0; k < count; ++k) {
    if (names[k].size() > bestLength && StartsWithIgnoreCase(text.substr(pos), names[k])) {
      best = static_cast<int>(k);
      bestLength = names[k].size();
    }
  }
  if (best >= 0) pos += bestLength;
  return best;
}

bool ReadOffset(std::string_view text, size_t& pos, int& offsetSeconds) {
  if (pos >= text.size() || (text[pos] != '+' && text[pos] != '-')) return false;
  const int sign = text[pos] == '-' ? -1 : 1;
  size_t p = pos + 1;
  int64_t hours = 0, minutes = 0;
  if (!ReadDigits(text, p, 1, 2, hours)) return false;
  if (p < text.size() && text[p] == ':') {
    ++p;
    if (!ReadDigits(text, p, 2, 2, minutes)) return false;
  } else if (p + 1 < text.size() && text[p] >= '0' && text[p] <= '9') {
    if (!ReadDigits(text, p, 2, 2, minutes)) return false;
  }
  if (hours > 14 || minutes > 59) return false;
  offsetSeconds = sign * static_cast<int>(hours * 3600 + minutes * 60);
  pos = p;
  return true;
}

struct Fields {
  int64_t year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0, fraction = 0;
  int dayOfWeek = -1;
  int meridiem = -1;  // 0 AM, 1 PM
  bool hasOffset = false;
  bool utc = false;
  int offsetSeconds = 0;
};

std::optional<DateTime> Build(const Fields& f, DateTimeKind kind, DateTimeStyles styles) {
  int64_t hour = f.hour;
  if (f.meridiem >= 0) {
    if (hour < 1 || hour > 12) return std::nullopt;
    hour = hour % 12 + (f.meridiem == 1 ? 12 : 0);
  }
  if (f.year < 1 || f.year > 9999 || f.month < 1 || f.month > 12 || f.day < 1 ||
      f.day > DateTime::DaysInMonth(static_cast<int>(f.year), static_cast<int>(f.month)) ||
      hour > 23 || f.minute > 59 || f.second > 59) {
    return std::nullopt;
  }
  DateTime value(static_cast<int>(f.year), static_cast<int>(f.month), static_cast<int>(f.day),
                 static_cast<int>(hour), static_cast<int>(f.minute), static_cast<int>(f.second));
  value = value.AddTicks(f.fraction);
  if (f.dayOfWeek >= 0 && static_cast<int>(value.GetDayOfWeek()) != f.dayOfWeek) {
    return std::nullopt;
  }
  if (!f.hasOffset) return DateTime::SpecifyKind(value, kind);
  const int64_t utcTicks = value.Ticks() - f.offsetSeconds * TimeSpan::TicksPerSecond;
  if (utcTicks < 0 || utcTicks > DateTime::MaxTicks) return std::nullopt;
  DateTime instant(utcTicks, DateTimeKind::Utc);
  if (styles == DateTimeStyles::RoundtripKind && f.utc) return instant;
  return instant.ToLocalTime();
}

std::optional<DateTime> ParseWithPattern(std::string_view text, std::string_view format,
                                         DateTimeKind kind, DateTimeStyles styles,
                                         const Culture& culture) {
  Fields f;
  size_t pos = 0;
  size_t i = 0;
  auto literal = [&](std::string_view expected) {
    if (text.substr(pos, expected.size()) != expected) return false;
    pos += expected.size();
    return true;
  };
  while (i < format.size()) {
    const char c = format[i];
    const size_t n = RunLength(format, i);
    int64_t v = 0;
    switch (c) {
      case 'd':
        if (n <= 2) {
          if (!ReadDigits(text, pos, n, 2, f.day)) return std::nullopt;
        } else {
          f.dayOfWeek = ReadName(
              text, pos, n == 3 ? culture.abbreviatedDayNames.data() : culture.dayNames.data(), 7);
          if (f.dayOfWeek < 0) return std::nullopt;
        }
        i += n;
        break;
      case 'M':
        if (n <= 2) {
          if (!ReadDigits(text, pos, n, 2, f.month)) return std::nullopt;
        } else {
          const int month = ReadName(
              text, pos, n == 3 ? culture.abbreviatedMonthNames.data() : culture.monthNames.data(),
              12);
          if (month < 0) return std::nullopt;
          f.month = month + 1;
        }
        i += n;
        break;
      case 'y':
        if (n <= 2) {
          if (!ReadDigits(text, pos, n, 2, v)) return std::nullopt;
          f.year = v + (v <= 49 ? 2000 : 1900);
        } else {
          if (!ReadDigits(text, pos, n, std::max<size_t>(n, 4), f.year)) return std::nullopt;
        }
        i += n;
        break;
      case 'h':
      case 'H':
        if (!ReadDigits(text, pos, n >= 2 ? 2 : 1, 2, f.hour)) return std::nullopt;
        i += n;
        break;
      case 'm':
        if (!ReadDigits(text, pos, n >= 2 ? 2 : 1, 2, f.minute)) return std::nullopt;
        i += n;
        break;
      case 's':
        if (!ReadDigits(text, pos, n >= 2 ? 2 : 1, 2, f.second)) return std::nullopt;
        i += n;
        break;
      case 'f':
      case 'F': {
        if (n > 7) return std::nullopt;
        const size_t start = pos;
        // After a point that was there, at least one digit must follow.
        const size_t least = c == 'f' ? n : (i > 0 && format[i - 1] == '.' ? 1 : 0);
        if (!ReadDigits(text, pos, least, n, v)) return std::nullopt;
        for (size_t k = pos - start; k < 7; ++k) v *= 10;
        f.fraction = v;
        i += n;
        break;
      }
      case 't': {
        auto mark = [&](const std::string& designator) {
          const std::string_view want =
              n == 1 ? std::string_view(designator).substr(0, 1) : std::string_view(designator);
          if (!StartsWithIgnoreCase(text.substr(pos), want)) return false;
          pos += want.size();
          return true;
        };
        if (mark(culture.amDesignator)) {
          f.meridiem = 0;
        } else if (mark(culture.pmDesignator)) {
          f.meridiem = 1;
        } else {
          return std::nullopt;
        }
        i += n;
        break;
      }
      case 'z':
      case 'K':
        if (pos < text.size() && (text[pos] == 'Z' || text[pos] == 'z')) {
          ++pos;
          f.hasOffset = f.utc = true;
        } else if (ReadOffset(text, pos, f.offsetSeconds)) {
          f.hasOffset = true;
        } else if (c == 'z') {
          return std::nullopt;
        }
        i += n;
        break;
      case ':':
        if (!literal(culture.timeSeparator)) return std::nullopt;
        i += 1;
        break;
      case '/':
        if (!literal(culture.dateSeparator)) return std::nullopt;
        i += 1;
        break;
      case '\'':
      case '"': {
        std::string expected;
        try {
          i = AppendQuoted(expected, format, i);
        } catch (const FormatError&) {
          return std::nullopt;
        }
        if (!literal(expected)) return std::nullopt;
        break;
      }
      case '\\':
      case '%':
        if (i + 1 >= format.size()) return std::nullopt;
        if (c == '\\') {
          if (!literal(format.substr(i + 1, 1))) return std::nullopt;
          i += 2;
          break;
        }
        i += 1;  // "%d": the next letter is read as a lone specifier
        break;
      default:
        // ".FFF": a whole second is written without the point, so both are optional.
        if (c == '.' && i + 1 < format.size() && format[i + 1] == 'F' &&
            (pos >= text.size() || text[pos] != '.')) {
          i += 1 + RunLength(format, i + 1);
          break;
        }
        if (!literal(format.substr(i, 1))) return std::nullopt;
        i += 1;
        break;
    }
  }
  if (pos != text.size()) return std::nullopt;
  return Build(f, kind, styles);
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string NormalizeBlanks(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (IsBlank(c)) {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::optional<DateTime> ParseIso(std::string_view text, DateTimeStyles styles) {
  Fields f;
  size_t pos = 0;
  if (!ReadDigits(text, pos, 4, 4, f.year)) return std::nullopt;
  if (pos >= text.size() || text[pos] != '-') return std::nullopt;
  ++pos;
  if (!ReadDigits(text, pos, 1, 2, f.month)) return std::nullopt;
  if (pos >= text.size() || text[pos] != '-') return std::nullopt;
  ++pos;
  if (!ReadDigits(text, pos, 1, 2, f.day)) return std::nullopt;
  if (pos < text.size() && (text[pos] == 'T' || text[pos] == ' ')) {
    ++pos;
    if (!ReadDigits(text, pos, 1, 2, f.hour)) return std::nullopt;
    if (pos >= text.size() || text[pos] != ':') return std::nullopt;
    ++pos;
    if (!ReadDigits(text, pos, 2, 2, f.minute)) return std::nullopt;
    if (pos < text.size() && text[pos] == ':') {
      ++pos;
      if (!ReadDigits(text, pos, 2, 2, f.second)) return std::nullopt;
      if (pos < text.size() && text[pos] == '.') {
        ++pos;
        const size_t start = pos;
        int64_t digits = 0;
        if (!ReadDigits(text, pos, 1, 7, digits)) return std::nullopt;
        for (size_t k = pos - start; k < 7; ++k) digits *= 10;
        f.fraction = digits;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') ++pos;  // beyond ticks
      }
    }
    if (pos < text.size() && (text[pos] == 'Z' || text[pos] == 'z')) {
      ++pos;
      f.hasOffset = f.utc = true;
    } else if (pos < text.size()) {
      size_t p = pos;
      if (p < text.size() && text[p] == ' ') ++p;
      if (!ReadOffset(text, p, f.offsetSeconds)) return std::nullopt;
      f.hasOffset = true;
      pos = p;
    }
  }
  if (pos != text.size()) return std::nullopt;
  return Build(f, DateTimeKind::Unspecified, styles);
}

}  // namespace

std::string FormatDateTime(const DateTime& value, std::string_view format, const Culture& culture) {
  if (format.empty()) format = "G";
  if (format.size() == 1) {
    const char c = format[0];
    DateTime shown = value;
    if ((c == 'r' || c == 'R' || c == 'U') && value.Kind() != DateTimeKind::Utc) {
      shown = value.ToUniversalTime();
    }
    return FormatCustom(shown, StandardPattern(c, culture), culture);
  }
  return FormatCustom(value, format, culture);
}

std::optional<DateTime> ParseExactDateTime(std::string_view text, std::string_view format,
                                           DateTimeKind kind, const Culture& culture) {
  if (format.size() == 1) {
    std::string pattern;
    try {
      pattern = StandardPattern(format[0], culture);
    } catch (const FormatError&) {
      return std::nullopt;
    }
    return ParseWithPattern(text, pattern, kind, DateTimeStyles::AdjustToLocal, culture);
  }
  return ParseWithPattern(text, format, kind, DateTimeStyles::AdjustToLocal, culture);
}

std::optional<DateTime> ParseDateTime(std::string_view text, DateTimeStyles styles,
                                      const Culture& culture) {
  const std::string input = NormalizeBlanks(text);
  if (input.empty()) return std::nullopt;
  if (auto iso = ParseIso(input, styles)) return iso;
  static const char* const kPatterns[] = {"M/d/yyyy h:mm:ss tt",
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
  for (const char* pattern : kPatterns) {
    auto parsed = ParseWithPattern(input, pattern, DateTimeKind::Unspecified, styles, culture);
    if (parsed) {
      // The written-out Internet form names UTC.
      if (input.size() > 4 && input.compare(input.size() - 4, 4, " GMT") == 0) {
        DateTime instant = DateTime::SpecifyKind(*parsed, DateTimeKind::Utc);
        return styles == DateTimeStyles::RoundtripKind ? instant : instant.ToLocalTime();
      }
      return parsed;
    }
  }
  return std::nullopt;
}

std::string DateTime::ToString() const {
  return FormatDateTime(*this, "G");
}

std::string DateTime::ToString(std::string_view format) const {
  return FormatDateTime(*this, format);
}

}  // namespace engine
