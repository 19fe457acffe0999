#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/text/text_style.h"

namespace engine::render {

// A stretch of text with one look. `color` unset = the label's own colour.
struct RichSpan {
  std::string text;
  std::optional<Color> color;
  bool bold = false;
  bool italic = false;
  int link = -1;  // index into RichDocument::linkIds, -1 outside links

  bool operator==(const RichSpan&) const = default;
};

struct RichDocument {
  std::vector<RichSpan> spans;
  std::vector<std::string> linkIds;  // in order of appearance
  std::string PlainText() const;
};

// Reads <color=NAME|#RRGGBB|#RRGGBBAA|"…">, <b>, <i>, <link=ID|"ID"> and their closing tags. Tags
// nest; a closing tag ends the innermost open tag of its kind. Anything that is not a well-formed
// known tag (an unknown name, a bad colour, a lone '<') stays literal text, so user text with angle
// brackets is never swallowed.
RichDocument ParseRichText(std::string_view _text);

// A colour by name ("red", "white", …) or "#RGB", "#RRGGBB", "#RRGGBBAA".
std::optional<Color> ParseColor(std::string_view _value);

}  // namespace engine::render
