#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/format/culture.h"

namespace engine {

// Number texts with .NET-style format strings, independent of the process locale.
//
// Standard formats are a letter and an optional precision: C, D, E, F, G, N, P, R, X (D and X for
// integers only). Anything else is a custom format: 0 # . , % \u2030 E0 E+0 'literal' "literal" \x
// and up to three ';'-separated sections (positive; negative; zero).
//
// Floating-point values: the default text ("" or "G") is the shortest text that reads back to the
// same value, switching to exponent form past 15 (double) or 7 (float) integer digits or below
// 0.0001. Custom formats first take 15 (double) or 7 (float) significant digits and then round at
// the last shown digit with halves away from zero, so 0.25f with "0.0" gives "0.3". F, N, E, P and
// C round the exact binary value with halves away from zero. An unknown standard format, or D/X on
// a floating-point value, throws FormatError.

std::string FormatNumber(int64_t _value, std::string_view _format,
                         const Culture& _culture = CurrentCulture());
std::string FormatNumber(uint64_t _value, std::string_view _format,
                         const Culture& _culture = CurrentCulture());
std::string FormatNumber(double _value, std::string_view _format,
                         const Culture& _culture = CurrentCulture());
std::string FormatNumber(float _value, std::string_view _format,
                         const Culture& _culture = CurrentCulture());

// Integers with their width, so "X" writes a negative value in two's complement of its own size.
std::string FormatInteger(int64_t _value, int _bits, std::string_view _format,
                          const Culture& _culture = CurrentCulture());

}  // namespace engine
