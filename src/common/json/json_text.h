#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "common/json/json_output.h"
#include "platform/format/date_time.h"

namespace Lumo::Common::Json {

// Raised for malformed JSON text and for values that do not fit the member they are read into.
class JsonException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A JSON string literal: quote, backslash and control characters escaped, everything else written
// as itself. Byte sequences that are not UTF-8 are written as U+FFFD so the text always reads back.
void AppendQuoted(Output& _out, std::string_view _text);
void AppendQuoted(std::string& _out, std::string_view _text);

// The decimal digits of _value at _at (room for 20); returns their end.
char* WriteDecimal(char* _at, std::uint64_t _value);

// The shortest decimal text that reads back to the same float, with ".0" added when it would
// otherwise look like an integer: 8 -> 8.0, 7.5 -> 7.5, 1e-10 stays in exponent form.
// Non-finite values have no JSON number and are written as the strings "NaN", "Infinity",
// "-Infinity".
void AppendFloat(Output& _out, float _value);
void AppendFloat(std::string& _out, float _value);

// "yyyy-MM-ddTHH:mm:ss" with a fraction of up to seven digits only when it is not zero.
void AppendDateTime(Output& _out, const engine::DateTime& _value);
void AppendDateTime(std::string& _out, const engine::DateTime& _value);

// Reads the form above; a date alone, a fraction of any length up to seven digits and a trailing
// zone designator ("Z" or +hh:mm) are accepted, the zone is dropped. Throws JsonException.
engine::DateTime ParseDateTime(std::string_view _text);

// Replaces byte sequences that are not UTF-8 by U+FFFD. Returns false when the text was valid and
// left unchanged.
bool SanitizeUtf8(std::string& _text);

}  // namespace Lumo::Common::Json
