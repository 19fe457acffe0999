#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace Lumo::Common::Utilities {

// Raised when a text is too short for the scrambled form or its middle is no Base64.
class ScrambleError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The text with Unicode white space removed from both ends.
std::string_view TrimWhiteSpace(std::string_view _text);

// PRE_STRING + Base64(trimmed UTF-8 text) + POST_STRING.
std::string Scramble(std::string_view _plain, std::string_view _prefix, std::string_view _suffix);
// The same into _out (cleared first), so a caller can keep one buffer across saves.
void ScrambleInto(std::string& _out, std::string_view _plain, std::string_view _prefix,
                  std::string_view _suffix);

// Drops prefix and suffix by their lengths, decodes the Base64 and trims the result. Byte
// sequences that are not UTF-8 come back as U+FFFD. Throws ScrambleError.
std::string Unscramble(std::string_view _scrambled, std::size_t _prefixLength,
                       std::size_t _suffixLength);

}  // namespace Lumo::Common::Utilities
