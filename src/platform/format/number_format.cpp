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

constexpr int MAX_PRECISION = 1000;

void StripTrailingZeros(Number& _n) {
  while (!_n.digits.empty() && _n.digits.back() == '0') _n.digits.pop_back();
  if (_n.digits.empty()) _n.scale = 0;
}

Number FromMagnitude(bool _negative, uint64_t _magnitude) {
  Number n;
  n.negative = _negative;
  if (_magnitude != 0) {
    n.digits = std::to_string(_magnitude);
    n.scale = static_cast<int>(n.digits.size());
  }
  StripTrailingZeros(n);
  return n;
}

// Reads "[-]d[.ddd]e[+-]xx" as written by std::to_chars in scientific form.
Number FromScientificText(std::string_view _text, bool _floating) {
  Number n;
  n.floating = _floating;
  size_t i = 0;
  if (i < _text.size() && _text[i] == '-') {
    n.negative = true;
    ++i;
  }
  for (; i < _text.size() && _text[i] != 'e'; ++i) {
    if (_text[i] != '.') n.digits += _text[i];
  }
  int exponent = 0;
  if (i < _text.size())
    std::from_chars(_text.data() + i + 1 + (_text[i + 1] == '+'), _text.data() + _text.size(),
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
Number Shortest(T _value) {
  char buffer[64];
  auto result =
      std::to_chars(buffer, buffer + sizeof(buffer), _value, std::chars_format::scientific);
  return FromScientificText(std::string_view(buffer, result.ptr - buffer), true);
}

template <class T>
Number Significant(T _value, int _digits) {
  char buffer[MAX_PRECISION + 64];
  auto result = std::to_chars(buffer, buffer + sizeof(buffer), _value,
                              std::chars_format::scientific, _digits - 1);
  return FromScientificText(std::string_view(buffer, result.ptr - buffer), true);
}

// Every digit of the binary value (a double has at most 767 significant ones).
Number Exact(double _value) {
  std::vector<char> buffer(900);
  auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), _value,
                              std::chars_format::scientific, 780);
  return FromScientificText(std::string_view(buffer.data(), result.ptr - buffer.data()), true);
}

// Keeps pos digits, rounding the next one half away from zero.
void RoundNumber(Number& _n, int _pos) {
  std::string& d = _n.digits;
  int i = 0;
  while (i < _pos && i < static_cast<int>(d.size())) ++i;
  if (i == _pos && i < static_cast<int>(d.size()) && d[i] >= '5') {
    while (i > 0 && d[i - 1] == '9') --i;
    if (i > 0) {
      d[i - 1]++;
    } else {
      _n.scale++;
      d[0] = '1';
      i = 1;
    }
  } else {
    while (i > 0 && d[i - 1] == '0') --i;
  }
  d.resize(static_cast<size_t>(i));
  if (i == 0) {
    // Integers have no negative zero; floating-point values keep their sign (-0.01 -> "-0.0").
    if (!_n.floating) _n.negative = false;
    _n.scale = 0;
  }
}

char DigitAt(const Number& _n, size_t _index) {
  return _index < _n.digits.size() ? _n.digits[_index] : '\0';
}

void AppendExponent(std::string& _out, int _value, char _expChar, int _minDigits,
                    bool _positiveSign, const Culture& _culture) {
  _out += _expChar;
  if (_value < 0) {
    _out += _culture.negativeSign;
    _value = -_value;
  } else if (_positiveSign) {
    _out += _culture.positiveSign;
  }
  std::string digits = std::to_string(_value);
  if (static_cast<int>(digits.size()) < _minDigits) _out.append(_minDigits - digits.size(), '0');
  _out += digits;
}

void AppendFixed(std::string& _out, const Number& _n, int _decimals, bool _group,
                 const Culture& _culture) {
  int digPos = _n.scale;
  size_t cur = 0;
  if (digPos > 0) {
    std::string whole;
    for (int k = 0; k < digPos; ++k) {
      const char c = DigitAt(_n, cur);
      whole += c ? (++cur, c) : '0';
    }
    if (_group && _culture.groupSize > 0) {
      std::string grouped;
      const int len = static_cast<int>(whole.size());
      for (int k = 0; k < len; ++k) {
        if (k > 0 && (len - k) % _culture.groupSize == 0) grouped += _culture.groupSeparator;
        grouped += whole[static_cast<size_t>(k)];
      }
      whole = grouped;
    }
    _out += whole;
    digPos = 0;
  } else {
    _out += '0';
  }
  if (_decimals > 0) {
    _out += _culture.decimalSeparator;
    if (digPos < 0) {
      const int zeros = std::min(-digPos, _decimals);
      _out.append(static_cast<size_t>(zeros), '0');
      _decimals -= zeros;
    }
    for (; _decimals > 0; --_decimals) {
      const char c = DigitAt(_n, cur);
      _out += c ? (++cur, c) : '0';
    }
  }
}

void AppendGeneral(std::string& _out, const Number& _n, int _maxDigits, char _expChar,
                   const Culture& _culture) {
  int digPos = _n.scale;
  bool scientific = false;
  if (digPos > _maxDigits || digPos < -3) {
    digPos = 1;
    scientific = true;
  }
  size_t cur = 0;
  if (digPos > 0) {
    do {
      const char c = DigitAt(_n, cur);
      _out += c ? (++cur, c) : '0';
    } while (--digPos > 0);
  } else {
    _out += '0';
  }
  if (DigitAt(_n, cur) || digPos < 0) {
    _out += _culture.decimalSeparator;
    for (; digPos < 0; ++digPos) _out += '0';
    while (DigitAt(_n, cur)) _out += _n.digits[cur++];
  }
  if (scientific) AppendExponent(_out, _n.scale - 1, _expChar, 2, true, _culture);
}

void AppendScientific(std::string& _out, const Number& _n, int _precision, char _expChar,
                      const Culture& _culture) {
  size_t cur = 0;
  _out += DigitAt(_n, cur) ? _n.digits[cur++] : '0';
  if (_precision > 0) {
    _out += _culture.decimalSeparator;
    for (int k = 0; k < _precision; ++k) {
      const char c = DigitAt(_n, cur);
      _out += c ? (++cur, c) : '0';
    }
  }
  const int exponent = _n.digits.empty() ? 0 : _n.scale - 1;
  AppendExponent(_out, exponent, _expChar, 3, true, _culture);
}

// Splits "F2" into ('F', 2); a lone letter has precision -1. Returns false for a custom format.
bool ParseStandard(std::string_view _format, char& _letter, int& _precision) {
  if (_format.empty()) {
    _letter = 'G';
    _precision = -1;
    return true;
  }
  const char c = _format[0];
  if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  if (_format.size() == 1) {
    _letter = c;
    _precision = -1;
    return true;
  }
  int value = 0;
  for (size_t i = 1; i < _format.size(); ++i) {
    if (_format[i] < '0' || _format[i] > '9') return false;
    value = value * 10 + (_format[i] - '0');
    if (value > MAX_PRECISION) throw FormatError("Precision too large in number format");
  }
  _letter = c;
  _precision = value;
  return true;
}

// The standard formats that every kind of number shares (C E F G N P).
std::string NumberToString(Number _n, char _letter, int _precision, int _generalDigits,
                           const Culture& _culture) {
  std::string out;
  switch (_letter) {
    case 'C':
    case 'c': {
      if (_precision < 0) _precision = 2;
      RoundNumber(_n, _n.scale + _precision);
      if (_n.negative) out += _culture.negativeSign;
      out += _culture.currencySymbol;
      AppendFixed(out, _n, _precision, true, _culture);
      return out;
    }
    case 'E':
    case 'e': {
      if (_precision < 0) _precision = 6;
      RoundNumber(_n, _precision + 1);
      if (_n.negative) out += _culture.negativeSign;
      AppendScientific(out, _n, _precision, _letter, _culture);
      return out;
    }
    case 'F':
    case 'f':
    case 'N':
    case 'n': {
      if (_precision < 0) _precision = 2;
      RoundNumber(_n, _n.scale + _precision);
      if (_n.negative) out += _culture.negativeSign;
      AppendFixed(out, _n, _precision, _letter == 'N' || _letter == 'n', _culture);
      return out;
    }
    case 'P':
    case 'p': {
      if (_precision < 0) _precision = 2;
      if (!_n.digits.empty()) _n.scale += 2;
      RoundNumber(_n, _n.scale + _precision);
      if (_n.negative) out += _culture.negativeSign;
      AppendFixed(out, _n, _precision, true, _culture);
      out += _culture.percentSymbol;
      return out;
    }
    case 'G':
    case 'g': {
      RoundNumber(_n, _generalDigits);
      if (_n.negative) out += _culture.negativeSign;
      AppendGeneral(out, _n, _generalDigits, _letter == 'G' ? 'E' : 'e', _culture);
      return out;
    }
    default:
      throw FormatError(std::string("Unknown standard number format '") + _letter + "'");
  }
}

// Index of section `which` (0, 1, 2) in a ';'-separated custom format, skipping quotes and escapes;
// falls back to section 0 when that section is missing or empty.
size_t FindSection(std::string_view _format, int _which) {
  if (_which == 0) return 0;
  size_t i = 0;
  int section = 0;
  while (i < _format.size()) {
    const char c = _format[i++];
    if (c == '\'' || c == '"') {
      while (i < _format.size() && _format[i++] != c) {
      }
    } else if (c == '\\') {
      if (i < _format.size()) ++i;
    } else if (c == ';') {
      if (++section == _which) {
        if (i < _format.size() && _format[i] != ';') return i;
        return 0;
      }
    }
  }
  return 0;
}

bool StartsWith(std::string_view _text, size_t _pos, std::string_view _what) {
  return _text.substr(_pos, _what.size()) == _what;
}

constexpr std::string_view PER_MILLE = "\u2030";

std::string NumberToStringFormat(Number _n, std::string_view _format, const Culture& _culture) {
  size_t section = FindSection(_format, _n.digits.empty() ? 2 : (_n.negative ? 1 : 0));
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
    while (src < _format.size() && _format[src] != ';') {
      if (StartsWith(_format, src, PER_MILLE)) {
        scaleAdjust += 3;
        src += PER_MILLE.size();
        continue;
      }
      const char ch = _format[src++];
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
          while (src < _format.size() && _format[src++] != ch) {
          }
          break;
        case '\\':
          if (src < _format.size()) src++;
          break;
        case 'E':
        case 'e':
          if ((src < _format.size() && _format[src] == '0') ||
              (src + 1 < _format.size() && (_format[src] == '+' || _format[src] == '-') &&
               _format[src + 1] == '0')) {
            while (++src < _format.size() && _format[src] == '0') {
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
    if (!_n.digits.empty()) {
      _n.scale += scaleAdjust;
      const int pos = scientific ? digitCount : _n.scale + digitCount - decimalPos;
      RoundNumber(_n, pos);
      if (_n.digits.empty()) {
        const size_t zeroSection = FindSection(_format, 2);
        if (zeroSection != section) {
          section = zeroSection;
          continue;
        }
      }
    } else {
      if (!_n.floating) _n.negative = false;
      _n.scale = 0;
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
    digPos = _n.scale > decimalPos ? _n.scale : decimalPos;
    adjust = _n.scale - decimalPos;
  }

  // Where group separators go, counted in digits left of the point.
  std::vector<int> sepPositions;
  if (thousandSeps && _culture.groupSize > 0 && !_culture.groupSeparator.empty()) {
    const int totalDigits = digPos + (adjust < 0 ? adjust : 0);
    const int numDigits = firstDigit > totalDigits ? firstDigit : totalDigits;
    int total = _culture.groupSize;
    while (numDigits > total) {
      sepPositions.push_back(total);
      total += _culture.groupSize;
    }
  }
  int sepIndex = static_cast<int>(sepPositions.size()) - 1;

  std::string out;
  if (_n.negative && section == 0 && _n.scale != 0) out += _culture.negativeSign;
  bool decimalWritten = false;
  size_t cur = 0;
  auto appendDigit = [&](char _c) {
    out += _c;
    if (thousandSeps && digPos > 1 && sepIndex >= 0 &&
        digPos == sepPositions[static_cast<size_t>(sepIndex)] + 1) {
      out += _culture.groupSeparator;
      sepIndex--;
    }
  };

  size_t src = section;
  while (src < _format.size() && _format[src] != ';') {
    if (StartsWith(_format, src, PER_MILLE)) {
      out += _culture.perMilleSymbol;
      src += PER_MILLE.size();
      continue;
    }
    const char ch = _format[src++];
    if (adjust > 0 && (ch == '#' || ch == '0' || ch == '.')) {
      while (adjust > 0) {
        const char c = DigitAt(_n, cur);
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
          c = DigitAt(_n, cur);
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
        if (lastDigit < 0 || (decimalPos < digitCount && DigitAt(_n, cur))) {
          out += _culture.decimalSeparator;
          decimalWritten = true;
        }
        break;
      case '%':
        out += _culture.percentSymbol;
        break;
      case ',':
        break;
      case '\'':
      case '"':
        while (src < _format.size() && _format[src] != ch) out += _format[src++];
        if (src < _format.size()) src++;
        break;
      case '\\':
        if (src < _format.size()) out += _format[src++];
        break;
      case 'E':
      case 'e': {
        bool positiveSign = false;
        int minDigits = 0;
        if (scientific) {
          if (src < _format.size() && _format[src] == '0') {
            minDigits++;
          } else if (src + 1 < _format.size() && _format[src] == '+' && _format[src + 1] == '0') {
            positiveSign = true;
          } else if (src + 1 < _format.size() && _format[src] == '-' && _format[src + 1] == '0') {
            // "E-0": a sign only for negative exponents
          } else {
            out += ch;
            break;
          }
          while (++src < _format.size() && _format[src] == '0') minDigits++;
          if (minDigits > 10) minDigits = 10;
          const int exponent = _n.digits.empty() ? 0 : _n.scale - decimalPos;
          AppendExponent(out, exponent, ch, minDigits, positiveSign, _culture);
          scientific = false;
        } else {
          out += ch;
          if (src < _format.size() && (_format[src] == '+' || _format[src] == '-')) {
            out += _format[src++];
          }
          while (src < _format.size() && _format[src] == '0') out += _format[src++];
        }
        break;
      }
      default:
        out += ch;
        break;
    }
  }
  if (_n.negative && section == 0 && _n.scale == 0 && !out.empty()) {
    out.insert(0, _culture.negativeSign);
  }
  return out;
}

std::string HexText(uint64_t _bits, bool _upper, int _precision) {
  static constexpr char UPPER[] = "0123456789ABCDEF";
  static constexpr char LOWER[] = "0123456789abcdef";
  const char* table = _upper ? UPPER : LOWER;
  std::string out;
  do {
    out.insert(out.begin(), table[_bits & 0xF]);
    _bits >>= 4;
  } while (_bits != 0);
  if (_precision > static_cast<int>(out.size())) out.insert(0, _precision - out.size(), '0');
  return out;
}

std::string FormatIntegerCore(bool _negative, uint64_t _magnitude, uint64_t _twosComplement,
                              std::string_view _format, const Culture& _culture) {
  char letter = 0;
  int precision = -1;
  if (!ParseStandard(_format, letter, precision)) {
    return NumberToStringFormat(FromMagnitude(_negative, _magnitude), _format, _culture);
  }
  switch (letter) {
    case 'D':
    case 'd': {
      std::string digits = std::to_string(_magnitude);
      if (precision > static_cast<int>(digits.size()))
        digits.insert(0, precision - digits.size(), '0');
      return _negative ? _culture.negativeSign + digits : digits;
    }
    case 'X':
    case 'x':
      return HexText(_twosComplement, letter == 'X', precision);
    case 'G':
    case 'g': {
      Number n = FromMagnitude(_negative, _magnitude);
      if (precision <= 0) {
        return (_negative ? _culture.negativeSign : std::string()) + std::to_string(_magnitude);
      }
      return NumberToString(n, letter, precision, precision, _culture);
    }
    case 'R':
    case 'r':
      throw FormatError("Format 'R' is for floating-point values");
    default:
      return NumberToString(FromMagnitude(_negative, _magnitude), letter, precision, 0, _culture);
  }
}

template <class T>
std::string FormatFloating(T _value, std::string_view _format, const Culture& _culture,
                           int _generalPrecision) {
  if (std::isnan(_value)) return _culture.nanSymbol;
  if (std::isinf(_value)) {
    return _value < 0 ? _culture.negativeInfinitySymbol : _culture.positiveInfinitySymbol;
  }
  char letter = 0;
  int precision = -1;
  if (!ParseStandard(_format, letter, precision)) {
    Number n = _value == 0 ? Number{} : Significant(_value, _generalPrecision);
    n.floating = true;
    n.negative = std::signbit(_value);
    return NumberToStringFormat(n, _format, _culture);
  }
  switch (letter) {
    case 'R':
    case 'r':
    case 'G':
    case 'g': {
      const bool shortest = letter == 'R' || letter == 'r' || precision <= 0;
      Number n =
          _value == 0 ? Number{} : (shortest ? Shortest(_value) : Significant(_value, precision));
      n.floating = true;
      n.negative = std::signbit(_value);
      int maxDigits =
          shortest ? std::max(static_cast<int>(n.digits.size()), _generalPrecision) : precision;
      const char shape = (letter == 'r' || letter == 'g') ? 'g' : 'G';
      return NumberToString(n, shape, -1, maxDigits, _culture);
    }
    case 'D':
    case 'd':
    case 'X':
    case 'x':
      throw FormatError(std::string("Format '") + letter + "' is for integers only");
    default: {
      Number n = _value == 0 ? Number{} : Exact(static_cast<double>(_value));
      n.floating = true;
      n.negative = std::signbit(_value);
      return NumberToString(n, letter, precision, 0, _culture);
    }
  }
}

}  // namespace

std::string FormatNumber(int64_t _value, std::string_view _format, const Culture& _culture) {
  return FormatInteger(_value, 64, _format, _culture);
}

std::string FormatNumber(uint64_t _value, std::string_view _format, const Culture& _culture) {
  return FormatIntegerCore(false, _value, _value, _format, _culture);
}

std::string FormatInteger(int64_t _value, int _bits, std::string_view _format,
                          const Culture& _culture) {
  const bool negative = _value < 0;
  const uint64_t magnitude =
      negative ? 0 - static_cast<uint64_t>(_value) : static_cast<uint64_t>(_value);
  uint64_t twos = static_cast<uint64_t>(_value);
  if (_bits < 64) twos &= (uint64_t{1} << _bits) - 1;
  return FormatIntegerCore(negative, magnitude, twos, _format, _culture);
}

std::string FormatNumber(double _value, std::string_view _format, const Culture& _culture) {
  return FormatFloating(_value, _format, _culture, 15);
}

std::string FormatNumber(float _value, std::string_view _format, const Culture& _culture) {
  return FormatFloating(_value, _format, _culture, 7);
}

}  // namespace engine
