/*
 * Checks the exact text that FormatNumber, FormatInteger and Format give for a value and a format
 * string. The number tests run tables row by row and name the failing value and format. The
 * composite tests put the same number formats inside placeholders such as {1:D2}, then move on to
 * strings, dates, objects and enums. A format that is malformed or does not suit its value must
 * throw FormatError instead of returning partial text. The tests share no state, so their order
 * does not matter.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <string>

#include "platform/format/format.h"

namespace {

using engine::FormatNumber;

struct DoubleCase {
  double value;
  const char* format;
  const char* expected;
};

TEST(NumberFormat, DoublesWithStandardAndCustomFormats) {
  // Some rows hinge on rounding. 0.125 is an exact tie and goes up to 0.13. A trailing comma
  // divides by a thousand, so 1234567 with "#,##0," becomes 1234.567 and prints 1,235. The section
  // is picked after rounding: 0.04 rounds to 0.0 and takes the third one, "zero", yet -0.01 with a
  // single section keeps its sign as -0.0.
  const DoubleCase cases[] = {
      // Shortest round-trip text, exponent form past 15 digits or below 1e-4.
      {1.5, "", "1.5"},
      {0.1, "", "0.1"},
      {-60, "", "-60"},
      {1e14, "", "100000000000000"},
      {1e15, "", "1E+15"},
      {0.0001, "", "0.0001"},
      {0.00001, "", "1E-05"},
      {-0.0, "", "-0"},
      {123.456, "G4", "123.5"},
      {1234.5, "R", "1234.5"},
      // Fixed and grouped, halves away from zero on the exact value.
      {1234.5678, "F2", "1234.57"},
      {0.125, "F2", "0.13"},
      {2.5, "F0", "3"},
      {-2.5, "F0", "-3"},
      {2.675, "F2", "2.67"},  // the double is 2.67499999...
      {-0.001, "F2", "-0.00"},
      {1234567.891, "N2", "1,234,567.89"},
      {-1234.5, "N0", "-1,235"},
      {0.5, "N", "0.50"},
      {0.1234, "P1", "12.3%"},
      {1234.5678, "E2", "1.23E+003"},
      {0.0, "E", "0.000000E+000"},
      {-1234.5, "C", "-$1,234.50"},
      // Custom patterns.
      {7.25, "0.0", "7.3"},
      {7.0, "0.0", "7.0"},
      {10.0, "0.0", "10.0"},
      {0.0, "0.0", "0.0"},
      {0.45, "0.#", "0.5"},
      {3.0, "0.#", "3"},
      {5.0, "00", "05"},
      {1234567.891, "#,##0.00", "1,234,567.89"},
      {0.5, "#,##0.00", "0.50"},
      {1234567.0, "#,##0,", "1,235"},
      {0.256, "0.0%", "25.6%"},
      {-1.5, "0.0;(0.0)", "(1.5)"},
      {0.0, "0.0;(0.0);zero", "zero"},
      {0.04, "0.0;(0.0);zero", "zero"},
      {12345.678, "0.00E+00", "1.23E+04"},
      {1.5, "'v'0.0\\x", "v1.5x"},
      {-0.01, "0.0", "-0.0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatNumber(c.value, c.format), c.expected)
        << "value " << c.value << " format \"" << c.format << "\"";
  }
}

TEST(NumberFormat, FloatsUseTheirOwnPrecision) {
  struct FloatCase {
    // Must stay a float up to the call. Widened to double first, 0.1f would bring along the digits
    // 0.100000001 and fail its row.
    float value;
    const char* format;
    const char* expected;
  };
  const FloatCase cases[] = {
      {0.1f, "", "0.1"},  // not 0.100000001
      {7.5f, "", "7.5"},     {8.0f, "", "8"},
      {1e7f, "", "1E+07"},   {16777216.0f, "", "16777216"},
      {0.25f, "0.0", "0.3"}, {-0.25f, "0.0", "-0.3"},
      {0.35f, "0.0", "0.4"},  // 0.3499999940... has seven significant digits 0.3500000
      {8.0f, "0.0", "8.0"},  {6.66f, "0.0", "6.7"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatNumber(c.value, c.format), c.expected)
        << "value " << c.value << " format \"" << c.format << "\"";
  }
}

TEST(NumberFormat, IntegersWithStandardAndCustomFormats) {
  struct IntCase {
    int64_t value;
    // Width of the original integer type, which decides how a negative value looks in hex: -1
    // gives FF at 8 bits and sixteen F digits at 64.
    int bits;
    const char* format;
    const char* expected;
  };
  const IntCase cases[] = {
      {5, 32, "D2", "05"},
      {123, 32, "D2", "123"},
      {-42, 32, "D4", "-0042"},
      {0, 32, "", "0"},
      {255, 32, "X", "FF"},
      {255, 32, "x4", "00ff"},
      {-1, 32, "X", "FFFFFFFF"},
      {-1, 8, "X", "FF"},
      {-1, 64, "X", "FFFFFFFFFFFFFFFF"},
      {1234567, 32, "N0", "1,234,567"},
      {42, 32, "F1", "42.0"},
      {7, 32, "0.0", "7.0"},
      {12345, 32, "G2", "1.2E+04"},
      {-5, 32, "0;minus 0", "minus 5"},
      {1234, 32, "#,#", "1,234"},
      {std::numeric_limits<int64_t>::min(), 64, "", "-9223372036854775808"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(engine::FormatInteger(c.value, c.bits, c.format), c.expected)
        << "value " << c.value << " format \"" << c.format << "\"";
  }
  // This value is above the int64_t range, so it cannot be a row of the table.
  EXPECT_EQ(FormatNumber(std::numeric_limits<uint64_t>::max(), "N0"), "18,446,744,073,709,551,615");
}

TEST(NumberFormat, NonFiniteValuesAndBadFormats) {
  // Non-finite values ignore the pattern, custom or standard; only the sign of an infinity is
  // kept.
  EXPECT_EQ(FormatNumber(std::numeric_limits<double>::quiet_NaN(), "0.0"), "NaN");
  EXPECT_EQ(FormatNumber(-std::numeric_limits<double>::infinity(), "F2"), "-\u221E");
  // D needs an integer and R a floating-point value, so each fails on the other kind; Q is no
  // known format at all.
  EXPECT_THROW(FormatNumber(1.5, "D2"), engine::FormatError);
  EXPECT_THROW(FormatNumber(int64_t{1}, "R"), engine::FormatError);
  EXPECT_THROW(FormatNumber(int64_t{1}, "Q"), engine::FormatError);
}

TEST(CompositeFormat, PlaceholdersAlignmentAndEscapes) {
  EXPECT_EQ(engine::Format("{0} of {1:D2}", 3, 7), "3 of 07");
  EXPECT_EQ(engine::Format("{1}{0}{1}", "a", "b"), "bab");
  EXPECT_EQ(engine::Format("[{0,5}|{0,-5}]", "ab"), "[   ab|ab   ]");
  // Read from the left: {{ gives a literal brace, {0} gives 1, and }} gives the closing brace.
  EXPECT_EQ(engine::Format("{{{0}}}", 1), "{1}");
  EXPECT_EQ(engine::Format("no placeholders"), "no placeholders");
  EXPECT_EQ(engine::Format("{0} {1}", true, false), "True False");
  EXPECT_EQ(engine::Format("{0} {1}", 0.1f, 2.5), "0.1 2.5");
  EXPECT_EQ(engine::Format("{0:0.0}", 7.25f), "7.3");
  // The 8-bit types must print as numbers, although int8_t and uint8_t are usually character types
  // in C++.
  EXPECT_EQ(engine::Format("{0}/{1}/{2}", int8_t{-8}, uint8_t{200}, uint64_t{1614976867123}),
            "-8/200/1614976867123");
  const std::string s = "text";
  const char* none = nullptr;
  EXPECT_EQ(engine::Format("{0}|{1}|{2}", s, std::string_view("view"), none), "text|view|");
  EXPECT_EQ(engine::Format("{0:yyyy-MM-dd}", engine::DateTime(2021, 3, 5)), "2021-03-05");
}

struct Point {
  int x, y;
  std::string ToString() const { return engine::Format("({0}, {1})", x, y); }
};

struct Streamed {
  double value;
};
// Streamed has no ToString, so this operator is its only route to text. It stands in the same
// namespace as the type so that argument-dependent lookup finds it.
std::ostream& operator<<(std::ostream& _os, const Streamed& _s) {
  return _os << "s=" << _s.value;
}

enum class Level { Low = 1, High = 7 };

TEST(CompositeFormat, ObjectsByTheirToString) {
  const Point p{1, 2};
  EXPECT_EQ(engine::Format("at {0}", p), "at (1, 2)");
  EXPECT_EQ(engine::Format("{0}", Streamed{2.5}), "s=2.5");
  // Enums print their underlying number and accept integer formats: High is 7, and Low with D2 is
  // 01.
  EXPECT_EQ(engine::Format("{0} {1:D2}", Level::High, Level::Low), "7 01");
  EXPECT_EQ(engine::Format("{0}", std::optional<int>{}), "");
  EXPECT_EQ(engine::Format("{0}", std::optional<int>{4}), "4");
  const Point* missing = nullptr;
  EXPECT_EQ(engine::Format("at {0}.", missing), "at .");
}

TEST(CompositeFormat, MalformedFormatsThrow) {
  // In order: an index past the single argument, two placeholders left open, a stray closing
  // brace, a name for an index, a comma without a width, and a space before the index.
  const char* bad[] = {"{1}", "{0", "{0:F2", "x}", "{a}", "{0,}", "{ 0}"};
  for (const char* format : bad) {
    EXPECT_THROW(engine::Format(format, 1), engine::FormatError) << format;
  }
}

}  // namespace
