#include "platform/format/number_format.h"

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "platform/format/format_error.h"

namespace engine {

namespace {

// A decimal number as 0.d1d2d3... x 10^scale; no trailing zeros in digits; zero has no digits.
struct Number {
  std::string digits;
  int scale = 0;
  bool negative = false;
  bool floating = false;
};

constexpr int kMaxPrecision = 1000;

void StripTrailingZeros(Number& n) {
  while (!n.digits.empty() && n.digits.back() == '0') n.digits.pop_back();
  if (n.digits.empty()) n.scale = 0;
}

Number FromMagnitude(bool negative, uint64_t magnitude) {
  Number n;
  n.negative = negative;
  if (magnitude != 0) {
    n.digits = std::to_string(magnitude);
    n.scale = static_cast<int>(n.digits.size());
  }
  StripTrailingZeros(n);
  return n;
}

// Reads "[-]d[.ddd]e[+-]xx" as written by std::to_chars in scientific form.
Number FromScientificText(std::string_view text, bool floating) {
  Number n;
  n.floating = floating;
  size_t i = 0;
  if (i < text.size() && text[i] == '-') {
    n.negative = true;
    ++i;
  }
  for (; i < text.size() && text[i] != 'e'; ++i) {
    if (text[i] != '.') n.digits += text[i];
  }
  int exponent = 0;
  if (i < text.size())
    std::from_chars(text.data() + i + 1 + (text[i + 1] == '+'), text.data() + text.size(),
                    exponent);
  size_t lead = 0;
  while (lead < n.digits.size() && n.digits[lead] == '0') ++lead;
  if (lead == n.digits.size()) {
    n.digits.clear();
    n.scale = 0;
    return n;
  }
  n.digits.erase(0, lead);
  n.scale = exponent + 1 - static_cast<int>(lead);
  StripTrailingZeros(n);
  return n;
}

template <class T>
Number Shortest(T value) {
  char buffer[64];
  auto result =
      std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::scientific);
  return FromScientificText(std::string_view(buffer, result.ptr - buffer), true);
}

template <class T>
Number Significant(T value, int digits) {
  char buffer[kMaxPrecision + 64];
  auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::scientific,
                              digits - 1);
  return FromScientificText(std::string_view(buffer, result.ptr - buffer), true);
}

// Every digit of the binary value (a double has at most 767 significant ones).
Number Exact(double value) {
  std::vector<char> buffer(900);
  auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                              std::chars_format::scientific, 780);
  return FromScientificText(std::string_view(buffer.data(), result.ptr - buffer.data()), true);
}

// Keeps pos digits, rounding the next one half away from zero.
void RoundNumber(Number& n, int pos) {
  std::string& d = n.digits;
  int i = 0;
  while (i < pos && i < static_cast<int>(d.size())) ++i;
  if (i == pos && i < static_cast<int>(d.size()) && d[i] >= '5') {
    while (i > 0 && d[i - 1] == '9') --i;
    if (i > 0) {
      d[i - 1]++;
    } else {
      n.scale++;
      d[0] = '1';
      i = 1;
    }
  } else {
    while (i > 0 && d[i - 1] == '0') --i;
  }
  d.resize(static_cast<size_t>(i));
  if (i == 0) {
    // Integers have no negative zero; floating-point values keep their sign (-0.01 -> "-0.0").
    if (!n.floating) n.negative = false;
    n.scale = 0;
  }
}

char DigitAt(const Number& n, size_t index) {
  return index < n.digits.size() ? n.digits[index] : '\0';
}

void AppendExponent(std::string& out, int value, char expChar, int minDigits, bool positiveSign,
                    const Culture& culture) {
  out += expChar;
  if (value < 0) {
    out += culture.negativeSign;
    value = -value;
  } else if (positiveSign) {
    out += culture.positiveSign;
  }
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) < minDigits) out.append(minDigits - digits.size(), '0');
  out += digits;
}

void AppendFixed(std::string& out, const Number& n, int decimals, bool group,
                 const Culture& culture) {
  int digPos = n.scale;
  size_t cur = 0;
  if (digPos > 0) {
    std::string whole;
    for (int k = 0; k < digPos; ++k) {
      const char c = DigitAt(n, cur);
      whole += c ? (++cur, c) : '0';
    }
    if (group && culture.groupSize > 0) {
      std::string grouped;
      const int len = static_cast<int>(whole.size());
      for (int k = 0; k < len; ++k) {
        if (k > 0 && (len - k) % culture.groupSize == 0) grouped += culture.groupSeparator;
        grouped += whole[static_cast<size_t>(k)];
      }
      whole = grouped;
    }
    out += whole;
    digPos = 0;
  } else {
    out += '0';
  }
  if (decimals > 0) {
    out += culture.decimalSeparator;
    if (digPos < 0) {
      const int zeros = std::min(-digPos, decimals);
      out.append(static_cast<size_t>(zeros), '0');
      decimals -= zeros;
    }
    for (; decimals > 0; --decimals) {
      const char c = DigitAt(n, cur);
      out += c ? (++cur, c) : '0';
    }
  }
}

void AppendGeneral(std::string& out, const Number& n, int maxDigits, char expChar,
                   const Culture& culture) {
  int digPos = n.scale;
  bool scientific = false;
  if (digPos > maxDigits || digPos < -3) {
    digPos = 1;
    scientific = true;
  }
  size_t cur = 0;
  if (digPos > 0) {
    do {
      const char c = DigitAt(n, cur);
      out += c ? (++cur, c) : '0';
    } while (--digPos > 0);
  } else {
    out += '0';
  }
  if (DigitAt(n, cur) || digPos < 0) {
    out += culture.decimalSeparator;
    for (; digPos < 0; ++digPos) out += '0';
    while (DigitAt(n, cur)) out += n.digits[cur++];
  }
  if (scientific) AppendExponent(out, n.scale - 1, expChar, 2, true, culture);
}

void AppendScientific(std::string& out, const Number& n, int precision, char expChar,
                      const Culture& culture) {
  size_t cur = 0;
  out += DigitAt(n, cur) ? n.digits[cur++] : '0';
  if (precision > 0) {
    out += culture.decimalSeparator;
    for (int k = 0; k < precision; ++k) {
      const char c = DigitAt(n, cur);
      out += c ? (++cur, c) : '0';
    }
  }
  const int exponent = n.digits.empty() ? 0 : n.scale - 1;
  AppendExponent(out, exponent, expChar, 3, true, culture);
}

// Splits "F2" into ('F', 2); a lone letter has precision -1. Returns false for a custom format.
bool ParseStandard(std::string_view format, char& letter, int& precision) {
  if (format.empty()) {
    letter = 'G';
    precision = -1;
    return true;
  }
  const char c = format[0];
  if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  if (format.size() == 1) {
    letter = c;
    precision = -1;
    return true;
  }
  int value = 0;
  for (size_t i = 1; i < format.size(); ++i) {
    if (format[i] < '0' || format[i] > '9') return false;
    value = value * 10 + (format[i] - '0');
    if (value > kMaxPrecision) throw FormatError("Precision too large in number format");
  }
  letter = c;
  precision = value;
  return true;
}

// The standard formats that every kind of number shares (C E F G N P).
std::string NumberToString(Number n, char letter, int precision, int generalDigits,
                           const Culture& culture) {
  std::string out;
  switch (letter) {
    case 'C':
    case 'c': {
      if (precision < 0) precision = 2;
      RoundNumber(n, n.scale + precision);
      if (n.negative) out += culture.negativeSign;
      out += culture.currencySymbol;
      AppendFixed(out, n, precision, true, culture);
      return out;
    }
    case 'E':
    case 'e': {
      if (precision < 0) precision = 6;
      RoundNumber(n, precision + 1);
      if (n.negative) out += culture.negativeSign;
      AppendScientific(out, n, precision, letter, culture);
      return out;
    }
    case 'F':
    case 'f':
    case 'N':
    case 'n': {
      if (precision < 0) precision = 2;
      RoundNumber(n, n.scale + precision);
      if (n.negative) out += culture.negativeSign;
      AppendFixed(out, n, precision, letter == 'N' || letter == 'n', culture);
      return out;
    }
    case 'P':
    case 'p': {
      if (precision < 0) precision = 2;
      if (!n.digits.empty()) n.scale += 2;
      RoundNumber(n, n.scale + precision);
      if (n.negative) out += culture.negativeSign;
      AppendFixed(out, n, precision, true, culture);
      out += culture.percentSymbol;
      return out;
    }
    case 'G':
    case 'g': {
      RoundNumber(n, generalDigits);
      if (n.negative) out += culture.negativeSign;
      AppendGeneral(out, n, generalDigits, letter == 'G' ? 'E' : 'e', culture);
      return out;
    }
    default:
      throw FormatError(std::string("Unknown standard number format '") + letter + "'");
  }
}

// Index of section `which` (0, 1, 2) in a ';'-separated custom format, skipping quotes and escapes;
// falls back to section 0 when that section is missing or empty.
size_t FindSection(std::string_view format, int which) {
  if (which == 0) return 0;
  size_t i = 0;
  int section = 0;
  while (i < format.size()) {
    const char c = format[i++];
    if (c == '\'' || c == '"') {
      while (i < format.size() && format[i++] != c) {
      }
    } else if (c == '\\') {
      if (i < format.size()) ++i;
    } else if (c == ';') {
      if (++section == which) {
        if (i < format.size() && format[i] != ';') return i;
        return 0;
      }
    }
  }
  return 0;
}

bool StartsWith(std::string_view text, size_t pos, std::string_view what) {
  return text.substr(pos, what.size()) == what;
}

constexpr std::string_view kPerMille = "\u2030";

std::string NumberToStringFormat(Number n, std::string_view format, const Culture& culture) {
  size_t section = FindSection(format, n.digits.empty() ? 2 : (n.negative ? 1 : 0));
  int digitCount = 0, decimalPos = -1, firstDigit = 0x7FFFFFFF, lastDigit = 0;
  bool scientific = false, thousandSeps = false;
  int thousandPos = -1, thousandCount = 0, scaleAdjust = 0;

  for (;;) {
    digitCount = 0;
    decimalPos = -1;
    firstDigit = 0x7FFFFFFF;
    lastDigit = 0;
    scientific = false;
    thousandPos = -1;
    thousandCount = 0;
    thousandSeps = false;
    scaleAdjust = 0;
    size_t src = section;
    while (src < format.size() && format[src] != ';') {
      if (StartsWith(format, src, kPerMille)) {
        scaleAdjust += 3;
        src += kPerMille.size();
        continue;
      }
      const char ch = format[src++];
      switch (ch) {
        case '#':
          digitCount++;
          break;
        case '0':
          if (firstDigit == 0x7FFFFFFF) firstDigit = digitCount;
          digitCount++;
          lastDigit = digitCount;
          break;
        case '.':
          if (decimalPos < 0) decimalPos = digitCount;
          break;
        case ',':
          if (digitCount > 0 && decimalPos < 0) {
            if (thousandPos >= 0) {
              if (thousandPos == digitCount) {
                thousandCount++;
                break;
              }
              thousandSeps = true;
            }
            thousandPos = digitCount;
            thousandCount = 1;
          }
          break;
        case '%':
          scaleAdjust += 2;
          break;
        case '\'':
        case '"':
          while (src < format.size() && format[src++] != ch) {
          }
          break;
        case '\\':
          if (src < format.size()) src++;
          break;
        case 'E':
        case 'e':
          if ((src < format.size() && format[src] == '0') ||
              (src + 1 < format.size() && (format[src] == '+' || format[src] == '-') &&
               format[src + 1] == '0')) {
            while (++src < format.size() && format[src] == '0') {
            }
            scientific = true;
          }
          break;
        default:
          break;
      }
    }
    if (decimalPos < 0) decimalPos = digitCount;
    if (thousandPos >= 0) {
      if (thousandPos == decimalPos) {
        scaleAdjust -= thousandCount * 3;
      } else {
        thousandSeps = true;
      }
    }
    if (!n.digits.empty()) {
      n.scale += scaleAdjust;
      const int pos = scientific ? digitCount : n.scale + digitCount - decimalPos;
      RoundNumber(n, pos);
      if (n.digits.empty()) {
        const size_t zeroSection = FindSection(format, 2);
        if (zeroSection != section) {
          section = zeroSection;
          continue;
        }
      }
    } else {
      if (!n.floating) n.negative = false;
      n.scale = 0;
    }
    break;
  }

  firstDigit = firstDigit < decimalPos ? decimalPos - firstDigit : 0;
  lastDigit = lastDigit > decimalPos ? decimalPos - lastDigit : 0;
  int digPos, adjust;
  if (scientific) {
    digPos = decimalPos;
    adjust = 0;
  } else {
    digPos = n.scale > decimalPos ? n.scale : decimalPos;
    adjust = n.scale - decimalPos;
  }

  // Where group separators go, counted in digits left of the point.
  std::vector<int> sepPositions;
  if (thousandSeps && culture.groupSize > 0 && !culture.groupSeparator.empty()) {
    const int totalDigits = digPos + (adjust < 0 ? adjust : 0);
    const int numDigits = firstDigit > totalDigits ? firstDigit : totalDigits;
    int total = culture.groupSize;
    while (numDigits > total) {
      sepPositions.push_back(total);
      total += culture.groupSize;
    }
  }
  int sepIndex = static_cast<int>(sepPositions.size()) - 1;

  std::string out;
  if (n.negative && section == 0 && n.scale != 0) out += culture.negativeSign;
  bool decimalWritten = false;
  size_t cur = 0;
  auto appendDigit = [&](char c) {
    out += c;
    if (thousandSeps && digPos > 1 && sepIndex >= 0 &&
        digPos == sepPositions[static_cast<size_t>(sepIndex)] + 1) {
      out += culture.groupSeparator;
      sepIndex--;
    }
  };

  size_t src = section;
  while (src < format.size() && format[src] != ';') {
    if (StartsWith(format, src, kPerMille)) {
      out += culture.perMilleSymbol;
      src += kPerMille.size();
      continue;
    }
    const char ch = format[src++];
    if (adjust > 0 && (ch == '#' || ch == '0' || ch == '.')) {
      while (adjust > 0) {
        const char c = DigitAt(n, cur);
        appendDigit(c ? (++cur, c) : '0');
        digPos--;
        adjust--;
      }
    }
    switch (ch) {
      case '#':
      case '0': {
        char c;
        if (adjust < 0) {
          adjust++;
          c = digPos <= firstDigit ? '0' : '\0';
        } else {
          c = DigitAt(n, cur);
          if (c) {
            ++cur;
          } else {
            c = digPos > lastDigit ? '0' : '\0';
          }
        }
        if (c) appendDigit(c);
        digPos--;
        break;
      }
      case '.':
        if (digPos != 0 || decimalWritten) break;
        if (lastDigit < 0 || (decimalPos < digitCount && DigitAt(n, cur))) {
          out += culture.decimalSeparator;
          decimalWritten = true;
        }
        break;
      case '%':
        out += culture.percentSymbol;
        break;
      case ',':
        break;
      case '\'':
      case '"':
        while (src < format.size() && format[src] != ch) out += format[src++];
        if (src < format.size()) src++;
        break;
      case '\\':
        if (src < format.size()) out += format[src++];
        break;
      case 'E':
      case 'e': {
        bool positiveSign = false;
        int minDigits = 0;
        if (scientific) {
          if (src < format.size() && format[src] == '0') {
            minDigits++;
          } else if (src + 1 < format.size() && format[src] == '+' && format[src + 1] == '0') {
            positiveSign = true;
          } else if (src + 1 < format.size() && format[src] == '-' && format[src + 1] == '0') {
            // "E-0": a sign only for negative exponents
          } else {
            out += ch;
            break;
          }
          while (++src < format.size() && format[src] == '0') minDigits++;
          if (minDigits > 10) minDigits = 10;
          const int exponent = n.digits.empty() ? 0 : n.scale - decimalPos;
          AppendExponent(out, exponent, ch, minDigits, positiveSign, culture);
          scientific = false;
        } else {
          out += ch;
          if (src < format.size() && (format[src] == '+' || format[src] == '-')) {
            out += format[src++];
          }
          while (src < format.size() && format[src] == '0') out += format[src++];
        }
        break;
      }
      default:
        out += ch;
        break;
    }
  }
  if (n.negative && section == 0 && n.scale == 0 && !out.empty()) {
    out.insert(0, culture.negativeSign);
  }
  return out;
}

std::string HexText(uint64_t bits, bool upper, int precision) {
  static constexpr char kUpper[] = "0123456789ABCDEF";
  static constexpr char kLower[] = "0123456789abcdef";
  const char* table = upper ? kUpper : kLower;
  std::string out;
  do {
    out.insert(out.begin(), table[bits & 0xF]);
    bits >>= 4;
  } while (bits != 0);
  if (precision > static_cast<int>(out.size())) out.insert(0, precision - out.size(), '0');
  return out;
}

std::string FormatIntegerCore(bool negative, uint64_t magnitude, uint64_t twosComplement,
                              std::string_view format, const Culture& culture) {
  char letter = 0;
  int precision = -1;
  if (!ParseStandard(format, letter, precision)) {
    return NumberToStringFormat(FromMagnitude(negative, magnitude), format, culture);
  }
  switch (letter) {
    case 'D':
    case 'd': {
      std::string digits = std::to_string(magnitude);
      if (precision > static_cast<int>(digits.size()))
        digits.insert(0, precision - digits.size(), '0');
      return negative ? culture.negativeSign + digits : digits;
    }
    case 'X':
    case 'x':
      return HexText(twosComplement, letter == 'X', precision);
    case 'G':
    case 'g': {
      Number n = FromMagnitude(negative, magnitude);
      if (precision <= 0) {
        return (negative ? culture.negativeSign : std::string()) + std::to_string(magnitude);
      }
      return NumberToString(n, letter, precision, precision, culture);
    }
    case 'R':
    case 'r':
      throw FormatError("Format 'R' is for floating-point values");
    default:
      return NumberToString(FromMagnitude(negative, magnitude), letter, precision, 0, culture);
  }
}

template <class T>
std::string FormatFloating(T value, std::string_view format, const Culture& culture,
                           int generalPrecision) {
  if (std::isnan(value)) return culture.nanSymbol;
  if (std::isinf(value)) {
    return value < 0 ? culture.negativeInfinitySymbol : culture.positiveInfinitySymbol;
  }
  char letter = 0;
  int precision = -1;
  if (!ParseStandard(format, letter, precision)) {
    Number n = value == 0 ? Number{} : Significant(value, generalPrecision);
    n.floating = true;
    n.negative = std::signbit(value);
    return NumberToStringFormat(n, format, culture);
  }
  switch (letter) {
    case 'R':
    case 'r':
    case 'G':
    case 'g': {
      const bool shortest = letter == 'R' || letter == 'r' || precision <= 0;
      Number n =
          value == 0 ? Number{} : (shortest ? Shortest(value) : Significant(value, precision));
      n.floating = true;
      n.negative = std::signbit(value);
      int maxDigits =
          shortest ? std::max(static_cast<int>(n.digits.size()), generalPrecision) : precision;
      const char shape = (letter == 'r' || letter == 'g') ? 'g' : 'G';
      return NumberToString(n, shape, -1, maxDigits, culture);
    }
    case 'D':
    case 'd':
    case 'X':
    case 'x':
      throw FormatError(std::string("Format '") + letter + "' is for integers only");
    default: {
      Number n = value == 0 ? Number{} : Exact(static_cast<double>(value));
      n.floating = true;
      n.negative = std::signbit(value);
      return NumberToString(n, letter, precision, 0, culture);
    }
  }
}

}  // namespace

std::string FormatNumber(int64_t value, std::string_view format, const Culture& culture) {
  return FormatInteger(value, 64, format, culture);
}

std::string FormatNumber(uint64_t value, std::string_view format, const Culture& culture) {
  return FormatIntegerCore(false, value, value, format, culture);
}

std::string FormatInteger(int64_t value, int bits, std::string_view format,
                          const Culture& culture) {
  const bool negative = value < 0;
  const uint64_t magnitude =
      negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  uint64_t twos = static_cast<uint64_t>(value);
  if (bits < 64) twos &= (uint64_t{1} << bits) - 1;
  return FormatIntegerCore(negative, magnitude, twos, format, culture);
}

std::string FormatNumber(double value, std::string_view format, const Culture& culture) {
  return FormatFloating(value, format, culture, 15);
}

std::string FormatNumber(float value, std::string_view format, const Culture& culture) {
  return FormatFloating(value, format, culture, 7);
}

}  // namespace engine
