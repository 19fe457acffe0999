#pragma once

#include <string>
#include <string_view>

namespace engine {

// SHA-1 of the bytes, as 40 lowercase hexadecimal digits.
std::string Sha1Hex(std::string_view _bytes);

}  // namespace engine
