/*
 * Formats integers and floating-point values by standard formats such as F2 or custom patterns
 * such as #,##0.00. In general a value becomes a Number, decimal digits plus a scale, so that
 * rounding and layout work on digits and not on binary fractions. A standard format rounds the
 * Number and writes it directly. A custom one chooses a section and rounds to it, plans the
 * places, then writes, in that order, since each step reads what the one before settled. Integers
 * under D, X and plain G skip the Number and use the magnitude or the raw bits.
 */
#include "platform/format/number_format.h"

#include <charconv>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "platform/format/format_error.h"

namespace engine {

namespace {

// A decimal number as 0.d1d2d3... x 10^scale; no trailing zeros in digits; zero has no digits.
struct Number {
  // 1234.5 is "12345" with scale 4, and 0.05 is "5" with scale -1. An empty text is how the code
  // below tests for zero.
  std::string digits;
  int scale = 0;
  bool negative = false;
  bool floating = false;
};

// ParseStandard enforces this limit, and Significant sizes its stack buffer by it, so a larger
// precision must not get past that check.
constexpr int MAX_PRECISION = 1000;

// The scale counts from the front, so dropping zeros at the end leaves the value alone: 1200 is
// "12" with scale 4.
void StripTrailingZeros(Number& _n) {
  while (!_n.digits.empty() && _n.digits.back() == '0') _n.digits.pop_back();
  if (_n.digits.empty()) _n.scale = 0;
}

Number FromMagnitude(bool _negative, uint64_t _magnitude) {
  Number n;
  n.negative = _negative;
  if (_magnitude != 0) {
    n.digits = std::to_string(_magnitude);
    // Taken before the zeros are stripped, since the scale counts all the integer digits.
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
  // std::from_chars accepts a minus but not a plus, so a plus is stepped over first.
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
  // The text has one digit before its point and a Number has none, hence the one added: 1.5e+02
  // gives "15" with scale 3, that is 0.15 x 10^3. Each leading zero removed lowers the scale by
  // one.
  n.scale = exponent + 1 - static_cast<int>(lead);
  StripTrailingZeros(n);
  return n;
}

// Without a precision, std::to_chars writes the fewest digits that read back as the same value of
// type T. A float must stay a float here: 0.1f gives "1", but widened to double it would need many
// more digits.
template <class T>
Number Shortest(T _value) {
  char buffer[64];
  auto result =
      std::to_chars(buffer, buffer + sizeof(buffer), _value, std::chars_format::scientific);
  return FromScientificText(std::string_view(buffer, result.ptr - buffer), true);
}

// In scientific form the precision counts the digits after the point, so one less is asked for.
// _digits must lie between 1 and MAX_PRECISION.
template <class T>
Number Significant(T _value, int _digits) {
  char buffer[MAX_PRECISION + 64];
  auto result = std::to_chars(buffer, buffer + sizeof(buffer), _value,
                              std::chars_format::scientific, _digits - 1);
  return FromScientificText(std::string_view(buffer, result.ptr - buffer), true);
}

// Every digit of the binary value (a double has at most 767 significant ones).
Number Exact(double _value) {
  // 781 digits are asked for, more than a double can have, so nothing is rounded here; 900 bytes
  // leave room for the sign, point and exponent.
  std::vector<char> buffer(900);
  auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), _value,
                              std::chars_format::scientific, 780);
  return FromScientificText(std::string_view(buffer.data(), result.ptr - buffer.data()), true);
}

// Keeps pos digits, rounding the next one half away from zero.
void RoundNumber(Number& _n, int _pos) {
  // With _pos at 0 the first digit alone decides: 0.6 to no decimals becomes "1" with scale 1. A
  // negative _pos means the number is below half a unit of the last kept place, so it becomes
  // zero.
  std::string& d = _n.digits;
  int i = 0;
  while (i < _pos && i < static_cast<int>(d.size())) ++i;
  if (i == _pos && i < static_cast<int>(d.size()) && d[i] >= '5') {
    while (i > 0 && d[i - 1] == '9') --i;
    // The nines before the cut are dropped and the digit ahead of them goes up. If all were nines
    // the number gains a place: 9.96 to one decimal is "996" with scale 1 and ends as "1" with
    // scale 2, which is 10.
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

// The null character marks the end of the digits, so a caller can choose between a filler zero and
// nothing.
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

// Expects a number already rounded to _decimals places, as digits beyond them are just not
// written. The sign is left to the caller.
void AppendFixed(std::string& _out, const Number& _n, int _decimals, bool _group,
                 const Culture& _culture) {
  int digPos = _n.scale;
  size_t cur = 0;
  if (digPos > 0) {
    std::string whole;
    for (int k = 0; k < digPos; ++k) {
      // Zeros stand in once the digits run out, which restores those stripped earlier: "12" with
      // scale 4 becomes 1200.
      const char c = DigitAt(_n, cur);
      whole += c ? (++cur, c) : '0';
    }
    if (_group && _culture.groupSize > 0) {
      std::string grouped;
      const int len = static_cast<int>(whole.size());
      for (int k = 0; k < len; ++k) {
        // Counted from the right: 1234567 in groups of three gets separators before k = 1 and k =
        // 4, where 6 and 3 digits remain.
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
      // A negative scale is the number of zeros after the point: 0.05 has scale -1, so one zero
      // comes before the 5. No more are written than _decimals allows.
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
  // Plain notation covers scales from -3 to _maxDigits: 0.0001 has scale -3 and is written out,
  // 0.00001 has scale -4 and becomes 1E-05.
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
  // The point appears when something follows it: 1200 ends after its zeros, while 0.5 has a digit
  // left and 0.05 has a zero to write.
  if (DigitAt(_n, cur) || digPos < 0) {
    _out += _culture.decimalSeparator;
    for (; digPos < 0; ++digPos) _out += '0';
    while (DigitAt(_n, cur)) _out += _n.digits[cur++];
  }
  if (scientific) AppendExponent(_out, _n.scale - 1, _expChar, 2, true, _culture);
}

// The number must already be rounded to _precision + 1 digits. 1234.5 under E2 arrives as "123"
// with scale 4 and gives 1.23E+003.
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
  // Zero has scale 0 and would otherwise get the exponent -1.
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
    // One character that is no digit makes the whole text a custom pattern: E2 is standard, E+0 is
    // not.
    if (_format[i] < '0' || _format[i] > '9') return false;
    value = value * 10 + (_format[i] - '0');
    // Tested inside the loop, before further digits could overflow value.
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
      // The scale is the number of integer digits, so this keeps those and _precision decimals:
      // 1234.567 with 2 decimals keeps 4 + 2 digits and becomes 1234.57. The sign is read after
      // rounding, because rounding to zero can clear it.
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
      // Multiplies by 100 before rounding, so the precision applies to the percentage. Zero is
      // left out because its scale must stay 0.
      if (!_n.digits.empty()) _n.scale += 2;
      RoundNumber(_n, _n.scale + _precision);
      if (_n.negative) out += _culture.negativeSign;
      AppendFixed(out, _n, _precision, true, _culture);
      out += _culture.percentSymbol;
      return out;
    }
    case 'G':
    case 'g': {
      // _precision plays no part here; the callers pass the digit count in _generalDigits.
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
  // The result is a character position: in "0.0;(0.0);zero" section 1 starts at 4 and section 2 at
  // 10.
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
  // substr shortens the piece near the end, so it compares unequal instead of reading past it.
  // _pos must not lie beyond the end, or substr throws.
  return _text.substr(_pos, _what.size()) == _what;
}

// Takes several bytes in UTF-8, so it is matched as a string before the switches look at single
// characters.
constexpr std::string_view PER_MILLE = "\u2030";
// The largest int, so the test against decimalPos in PlanDigits fails and no integer place is
// zero-filled.
constexpr int NO_ZERO_PLACEHOLDER = 0x7FFFFFFF;

// What one section of a custom format asks for, read before any digit is written.
struct SectionShape {
  int digitCount = 0;                    // '#' and '0' placeholders
  int decimalPos = -1;                   // placeholders before the decimal point
  int firstDigit = NO_ZERO_PLACEHOLDER;  // placeholders before the first '0'
  int lastDigit = 0;                     // placeholders up to and including the last '0'
  bool scientific = false;               // an exponent such as "E+0" follows
  bool thousandSeps = false;             // group the integer digits
  int scaleAdjust = 0;                   // powers of ten: % and ‰ add, trailing commas remove
};

// Reads the placeholders of the section starting at `_begin` (up to the next ';').
SectionShape ScanSection(std::string_view _format, size_t _begin) {
  // For "#,##0.00" the result is digitCount 6, decimalPos 4, firstDigit 3 and lastDigit 6, with
  // thousandSeps set. SectionWriter must step over the same text in the same way, or its places no
  // longer match these counts.
  SectionShape shape;
  int thousandPos = -1, thousandCount = 0;
  size_t src = _begin;
  while (src < _format.size() && _format[src] != ';') {
    if (StartsWith(_format, src, PER_MILLE)) {
      shape.scaleAdjust += 3;
      src += PER_MILLE.size();
      continue;
    }
    const char ch = _format[src++];
    switch (ch) {
      case '#':
        shape.digitCount++;
        break;
      case '0':
        if (shape.firstDigit == NO_ZERO_PLACEHOLDER) shape.firstDigit = shape.digitCount;
        shape.digitCount++;
        shape.lastDigit = shape.digitCount;
        break;
      case '.':
        if (shape.decimalPos < 0) shape.decimalPos = shape.digitCount;
        break;
      case ',':
        // A comma before the first placeholder or after the point has no effect. A run of commas
        // at one place is just counted, since its meaning depends on whether the point follows.
        if (shape.digitCount > 0 && shape.decimalPos < 0) {
          if (thousandPos >= 0) {
            if (thousandPos == shape.digitCount) {
              thousandCount++;
              break;
            }
            // A comma at a new place shows that the earlier one stood between digits, so it asked
            // for groups.
            shape.thousandSeps = true;
          }
          thousandPos = shape.digitCount;
          thousandCount = 1;
        }
        break;
      case '%':
        shape.scaleAdjust += 2;
        break;
      case '\'':
      case '"':
        // Quoted text is passed over, so that a 0 inside a literal is not counted as a
        // placeholder.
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
          // The exponent's zeros are consumed here, or they would count as digit placeholders. The
          // first step passes the sign or the first zero.
          while (++src < _format.size() && _format[src] == '0') {
          }
          shape.scientific = true;
        }
        break;
      default:
        break;
    }
  }
  if (shape.decimalPos < 0) shape.decimalPos = shape.digitCount;
  // Commas right before the point divide by a thousand each; anywhere else they ask for groups.
  if (thousandPos >= 0) {
    if (thousandPos == shape.decimalPos) {
      // 1234567 with "0,," loses 6 from its scale of 7 and is written as 1.
      shape.scaleAdjust -= thousandCount * 3;
    } else {
      shape.thousandSeps = true;
    }
  }
  return shape;
}

// Picks the section for the number's sign, then scales and rounds the number to it. A number that
// rounds to zero moves on to the zero section when the format has one. Returns where the chosen
// section starts.
size_t ChooseSection(Number& _n, std::string_view _format, SectionShape& _shape) {
  size_t section = FindSection(_format, _n.digits.empty() ? 2 : (_n.negative ? 1 : 0));
  // Runs at most twice: a second pass starts with no digits left, so it returns before the scale
  // is adjusted again.
  for (;;) {
    _shape = ScanSection(_format, section);
    if (_n.digits.empty()) {
      if (!_n.floating) _n.negative = false;
      _n.scale = 0;
      return section;
    }
    _n.scale += _shape.scaleAdjust;
    // A plain pattern keeps the integer digits plus the placeholders after the point: 1234.567
    // with 0.0 keeps 4 + 1 digits and becomes 1234.6. A scientific one keeps as many digits as it
    // has placeholders, whatever the size of the number.
    RoundNumber(_n, _shape.scientific ? _shape.digitCount
                                      : _n.scale + _shape.digitCount - _shape.decimalPos);
    if (_n.digits.empty()) {
      const size_t zeroSection = FindSection(_format, 2);
      if (zeroSection != section) {
        section = zeroSection;
        continue;
      }
    }
    return section;
  }
}

// Where the digits go: counted in places left of the decimal point (negative: right of it).
struct DigitPlan {
  int firstDigit = 0;           // the highest integer place a '0' fills with a zero
  int lastDigit = 0;            // places above this one get a zero once the digits run out
  int digPos = 0;               // the place of the next placeholder
  int adjust = 0;               // > 0: extra leading digits; < 0: placeholders before the digits
  std::vector<int> separators;  // each group separator as the integer places to its right
};

// 1234.5 with #,##0.00 gives firstDigit 1, lastDigit -2, digPos 4, adjust 0 and one separator at
// 3, which SectionWriter turns into 1,234.50. The number must already be scaled and rounded to the
// section.
DigitPlan PlanDigits(const Number& _n, const SectionShape& _shape, const Culture& _culture) {
  DigitPlan plan;
  plan.firstDigit =
      _shape.firstDigit < _shape.decimalPos ? _shape.decimalPos - _shape.firstDigit : 0;
  plan.lastDigit = _shape.lastDigit > _shape.decimalPos ? _shape.decimalPos - _shape.lastDigit : 0;
  if (_shape.scientific) {
    // The digits start at the first placeholder and the exponent makes up the difference, so there
    // is nothing to adjust.
    plan.digPos = _shape.decimalPos;
    plan.adjust = 0;
  } else {
    plan.digPos = _n.scale > _shape.decimalPos ? _n.scale : _shape.decimalPos;
    plan.adjust = _n.scale - _shape.decimalPos;
  }
  if (_shape.thousandSeps && _culture.groupSize > 0 && !_culture.groupSeparator.empty()) {
    const int totalDigits = plan.digPos + (plan.adjust < 0 ? plan.adjust : 0);
    // Zeros the pattern forces need separators too: 5 with 0,000 has one digit but fills four
    // places, so it becomes 0,005.
    const int numDigits = plan.firstDigit > totalDigits ? plan.firstDigit : totalDigits;
    int total = _culture.groupSize;
    while (numDigits > total) {
      plan.separators.push_back(total);
      total += _culture.groupSize;
    }
  }
  return plan;
}

// Writes one section of a custom format: literals as they stand, placeholders from the digits.
class SectionWriter {
 public:
  // Number, shape and culture are held by reference and must outlive the writer. A writer serves
  // one Write call, which uses up the plan, the digit position and the text.
  SectionWriter(const Number& _n, const SectionShape& _shape, DigitPlan _plan,
                const Culture& _culture)
      : n_(_n),
        shape_(_shape),
        plan_(std::move(_plan)),
        culture_(_culture),
        sepIndex_(static_cast<int>(plan_.separators.size()) - 1),
        scientific_(_shape.scientific) {}

  std::string Write(std::string_view _format, size_t _section, bool _signFirst) {
    if (_signFirst) out_ += culture_.negativeSign;
    size_t src = _section;
    while (src < _format.size() && _format[src] != ';') {
      if (StartsWith(_format, src, PER_MILLE)) {
        out_ += culture_.perMilleSymbol;
        src += PER_MILLE.size();
        continue;
      }
      const char ch = _format[src++];
      // The point is included because it can come before any placeholder: 12.5 with .00 has to
      // write 12 when it reaches the point.
      if (plan_.adjust > 0 && (ch == '#' || ch == '0' || ch == '.')) WriteLeadingDigits();
      switch (ch) {
        case '#':
        case '0':
          WritePlaceholder();
          break;
        case '.':
          WriteDecimalPoint();
          break;
        case '%':
          out_ += culture_.percentSymbol;
          break;
        case ',':
          break;
        case '\'':
        case '"':
          while (src < _format.size() && _format[src] != ch) out_ += _format[src++];
          if (src < _format.size()) src++;
          break;
        case '\\':
          if (src < _format.size()) out_ += _format[src++];
          break;
        case 'E':
        case 'e':
          src = WriteExponent(_format, src, ch);
          break;
        default:
          out_ += ch;
          break;
      }
    }
    return std::move(out_);
  }

 private:
  void AppendDigit(char _c) {
    out_ += _c;
    // digPos still names the digit just written, since callers lower it afterwards: with a
    // separator at 3, the digit in place 4 is followed by it. The list is used from its largest
    // entry down.
    if (shape_.thousandSeps && plan_.digPos > 1 && sepIndex_ >= 0 &&
        plan_.digPos == plan_.separators[static_cast<size_t>(sepIndex_)] + 1) {
      out_ += culture_.groupSeparator;
      sepIndex_--;
    }
  }

  char NextDigit() {
    const char c = DigitAt(n_, cur_);
    if (c) ++cur_;
    return c;
  }

  // The digits the number has beyond the placeholders before the point all go at the first one.
  void WriteLeadingDigits() {
    while (plan_.adjust > 0) {
      const char c = NextDigit();
      AppendDigit(c ? c : '0');
      plan_.digPos--;
      plan_.adjust--;
    }
  }

  void WritePlaceholder() {
    char c;
    // The number starts further right than the pattern. 5 with 0000 has adjust -3, so three zeros
    // come before the 5; with ###0 those places lie above firstDigit and stay empty.
    if (plan_.adjust < 0) {
      plan_.adjust++;
      c = plan_.digPos <= plan_.firstDigit ? '0' : '\0';
    } else {
      c = NextDigit();
      // Fills up to the last '0' and no further: 5 with 0.0# becomes 5.0, and the '#' writes
      // nothing.
      if (!c) c = plan_.digPos > plan_.lastDigit ? '0' : '\0';
    }
    if (c) AppendDigit(c);
    plan_.digPos--;
  }

  void WriteDecimalPoint() {
    if (plan_.digPos != 0 || decimalWritten_) return;
    // A '0' after the point forces the separator, a '#' needs a digit still to come: 5 with 0.##
    // stays 5, while 5.5 gets its point.
    if (plan_.lastDigit < 0 || (shape_.decimalPos < shape_.digitCount && DigitAt(n_, cur_))) {
      out_ += culture_.decimalSeparator;
      decimalWritten_ = true;
    }
  }

  // "E0", "E+0", "E-0" (the first one only) write the exponent; anything else is a literal.
  // Returns where reading goes on.
  size_t WriteExponent(std::string_view _format, size_t _src, char _ch) {
    // The sign and zeros are copied along with the letter, so that Write does not take those zeros
    // for placeholders.
    if (!scientific_) {
      out_ += _ch;
      if (_src < _format.size() && (_format[_src] == '+' || _format[_src] == '-')) {
        out_ += _format[_src++];
      }
      while (_src < _format.size() && _format[_src] == '0') out_ += _format[_src++];
      return _src;
    }
    bool positiveSign = false;
    int minDigits = 0;
    if (_src < _format.size() && _format[_src] == '0') {
      minDigits++;
    } else if (_src + 1 < _format.size() && _format[_src] == '+' && _format[_src + 1] == '0') {
      positiveSign = true;
    } else if (_src + 1 < _format.size() && _format[_src] == '-' && _format[_src + 1] == '0') {
      // "E-0": a sign only for negative exponents
    } else {
      out_ += _ch;
      return _src;
    }
    while (++_src < _format.size() && _format[_src] == '0') minDigits++;
    if (minDigits > 10) minDigits = 10;
    // The placeholders before the point already account for that many powers of ten: 1234.5 with
    // 00.0E+0 is rounded to "123" with scale 4 and gives 12.3E+2.
    const int exponent = n_.digits.empty() ? 0 : n_.scale - shape_.decimalPos;
    AppendExponent(out_, exponent, _ch, minDigits, positiveSign, culture_);
    scientific_ = false;
    return _src;
  }

  const Number& n_;
  const SectionShape& shape_;
  DigitPlan plan_;
  const Culture& culture_;
  std::string out_;
  size_t cur_ = 0;  // the next digit of the number to write
  // Initialised from plan_, since the parameter has been moved from by then; it must therefore
  // stay declared after plan_.
  int sepIndex_;
  bool scientific_;
  bool decimalWritten_ = false;
};

std::string NumberToStringFormat(Number _n, std::string_view _format, const Culture& _culture) {
  SectionShape shape;
  // Scales and rounds _n and fills shape, so it has to run before the plan is made and before the
  // sign is decided.
  const size_t section = ChooseSection(_n, _format, shape);
  DigitPlan plan = PlanDigits(_n, shape, _culture);
  // The other sections spell out their own sign.
  const bool withSign = _n.negative && section == 0;
  // -0.3 with "#" rounds to zero and writes nothing, so no lone minus may be put first.
  std::string out = SectionWriter(_n, shape, std::move(plan), _culture)
                        .Write(_format, section, withSign && _n.scale != 0);
  // A number with no digits before the point gets its sign once the text is known not to be empty.
  if (withSign && _n.scale == 0 && !out.empty()) out.insert(0, _culture.negativeSign);
  return out;
}

std::string HexText(uint64_t _bits, bool _upper, int _precision) {
  static constexpr char UPPER[] = "0123456789ABCDEF";
  static constexpr char LOWER[] = "0123456789abcdef";
  const char* table = _upper ? UPPER : LOWER;
  std::string out;
  // The body runs once even for zero, which gives "0".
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
      // The precision counts digits without the sign: -5 under D3 is -005.
      return _negative ? _culture.negativeSign + digits : digits;
    }
    case 'X':
    case 'x':
      // Uses the raw bits, not the magnitude: -5 as an 8-bit value is FB.
      return HexText(_twosComplement, letter == 'X', precision);
    case 'G':
    case 'g': {
      Number n = FromMagnitude(_negative, _magnitude);
      // Without a precision all digits are written, however large the value. With one, 12345 under
      // G2 becomes 1.2E+04.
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
  // Handled before the format is parsed, so a value that is not finite ignores the format, even an
  // unknown one.
  if (std::isnan(_value)) return _culture.nanSymbol;
  if (std::isinf(_value)) {
    return _value < 0 ? _culture.negativeInfinitySymbol : _culture.positiveInfinitySymbol;
  }
  char letter = 0;
  int precision = -1;
  if (!ParseStandard(_format, letter, precision)) {
    // Custom patterns see the value at _generalPrecision digits: with 15, the double 0.1 + 0.2
    // arrives as 0.3.
    Number n = _value == 0 ? Number{} : Significant(_value, _generalPrecision);
    n.floating = true;
    // A comparison with zero would miss the sign of -0.0.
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
      // The shortest form can need more than the usual digits, and they must survive the rounding:
      // 0.1 + 0.2 has 17, so the limit rises from 15 to 17.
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
      // The exact digits decide the rounding: 2.675 is stored slightly below that value, so F2
      // gives 2.67. Widening a float to double changes nothing.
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
  // Negating as unsigned also works for the smallest int64_t, whose magnitude does not fit the
  // signed type.
  const uint64_t magnitude =
      negative ? 0 - static_cast<uint64_t>(_value) : static_cast<uint64_t>(_value);
  uint64_t twos = static_cast<uint64_t>(_value);
  // Drops the sign-extended bits above the original width: -1 with 16 bits becomes 0xFFFF. At 64
  // the shift would be undefined, so it is skipped.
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
