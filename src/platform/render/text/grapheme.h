#pragma once

#include <cstddef>
#include <string_view>

// Characters as a reader sees them (grapheme clusters): a letter with its accents, a flag made of
// two regional indicators, an emoji with its skin tone, presentation selector, keycap or tag
// sequence, and emoji joined by U+200D into one picture. Fallback faces, line breaks and the caret
// all go by these, so nothing is ever drawn, wrapped or edited in halves.
namespace engine::render {

// The byte offset where the cluster that starts at byte `pos` ends (the text's size at most).
std::size_t NextClusterEnd(std::string_view _utf8, std::size_t _pos);
// The byte offset where the cluster that ends at or contains the byte before `pos` starts.
std::size_t PreviousClusterStart(std::string_view _utf8, std::size_t _pos);
// Whether `pos` is a place a cluster starts (or the text's end).
bool IsClusterBoundary(std::string_view _utf8, std::size_t _pos);

// A code point that belongs to the cluster before it: combining marks, variation selectors, skin
// tones, U+200D and tag characters.
bool ExtendsCluster(char32_t _codePoint);
// Whether the cluster asks for a colour picture: an emoji presentation selector, a keycap, a skin
// tone, a joined sequence, a flag or a tag sequence.
bool WantsEmojiPresentation(std::string_view _cluster);

}  // namespace engine::render
