#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine::ui::utf8 {

// Characters (code points) in a UTF-8 text; a broken byte counts as one character.
size_t Length(std::string_view _text);
// Byte offset of character `index` (the text's size when past the end).
size_t Offset(std::string_view _text, size_t _index);
// The first `count` characters.
std::string Prefix(std::string_view _text, size_t _count);
// Characters [from, to).
std::string Slice(std::string_view _text, size_t _from, size_t _to);

}  // namespace engine::ui::utf8
