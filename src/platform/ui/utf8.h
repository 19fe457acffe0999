#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine::ui::utf8 {

// Characters (code points) in a UTF-8 text; a broken byte counts as one character.
size_t Length(std::string_view text);
// Byte offset of character `index` (the text's size when past the end).
size_t Offset(std::string_view text, size_t index);
// The first `count` characters.
std::string Prefix(std::string_view text, size_t count);
// Characters [from, to).
std::string Slice(std::string_view text, size_t from, size_t to);

}  // namespace engine::ui::utf8
