#pragma once

#include <cstddef>
#include <string_view>

#include "platform/format/json_sink.h"

namespace engine {

// Bytes past the end of a text that the fast reader may look at (never changes, never uses). A
// text with that much spare room behind it is read in place; any other is copied first.
inline constexpr std::size_t JSON_READ_PADDING = 64;

// How a fast read ended.
enum class FastJsonRead {
  Done,        // the whole text was read into the slot
  NotJson,     // the text is no JSON text the reader takes whole (malformed, too deep, …)
  DoesNotFit,  // a value does not fit its slot, or a key is written twice
};

// Reads a JSON text into _root with a SIMD parser. It gives up at the first thing that is not
// plain success and says so; a caller that needs to know what went wrong, and where, reads the
// text again with a reader that tells (the record layer's event reader). Whatever it reads, it
// reads as that reader would: the same entries of the tables in the same order. Any thread.
FastJsonRead ReadJsonFast(std::string_view _text, JsonSlot _root, bool _padded);

// Gives back the memory this thread's fast reads keep for the next one.
void ReleaseJsonReaderMemory();

// Whether the bytes are UTF-8 throughout (no overlong forms, surrogates or code points past
// U+10FFFF).
bool IsValidUtf8(std::string_view _bytes);

}  // namespace engine
