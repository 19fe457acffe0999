#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// How deep the app's own small JSON files (preferences, schedule, configuration) may nest. None
// of them needs more than a handful of levels; the limit keeps a hostile file from running a
// reader or a later write of what was read out of stack.
inline constexpr std::size_t MAX_JSON_DEPTH = 64;

// Whether _text is one well-formed JSON value that nests at most MAX_JSON_DEPTH levels and writes
// no key twice in one object. On false, _error says what was found first (it may name a key,
// never a value). The check builds no tree and takes no stack for the nesting.
bool CheckJsonText(std::string_view _text, std::string* _error = nullptr);

}  // namespace engine
