#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine::Base64 {

// Standard alphabet (A-Z a-z 0-9 + /), "=" padding, no line breaks.
std::size_t EncodedLength(std::size_t _byteCount);

// Writes the encoding of _bytes at _out, which has room for EncodedLength bytes; returns its end.
char* EncodeTo(std::string_view _bytes, char* _out);
// Appends the encoding of _bytes to _out.
void EncodeAppend(std::string_view _bytes, std::string& _out);
std::string Encode(std::string_view _bytes);

// Appends the decoded bytes to _out. White space between characters is skipped, as the platform's
// own decoder does. Returns false (leaving _out with an unspecified tail) on a character outside
// the alphabet, misplaced padding or a length that is not a multiple of four.
bool DecodeAppend(std::string_view _text, std::string& _out);
// The same for a piece of a longer text: whole groups of four alphabet characters only. False (and
// an unspecified tail) for anything else, white space and padding included, which the whole text
// then has to settle.
bool DecodeGroupsAppend(std::string_view _text, std::string& _out);

}  // namespace engine::Base64
