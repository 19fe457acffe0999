#pragma once

#include <stdexcept>
#include <string>

namespace engine {

// A format text that cannot be applied: a placeholder without an argument, an unbalanced brace,
// an unknown standard pattern. Always a programming error of the caller.
class FormatError : public std::runtime_error {
 public:
  explicit FormatError(const std::string& _what) : std::runtime_error(_what) {}
};

}  // namespace engine
