/*
 * Turns label text with inline tags into spans of one look each plus a list of link ids, and reads
 * colour values. The parser gathers literal bytes in a buffer; an accepted tag first closes that
 * buffer into a span with the look in force, then changes the look. A rejected tag falls back into
 * the buffer as ordinary text. Layout code refers to spans and link ids by index, so their order
 * must hold.
 */
#include "platform/render/text/rich_text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace engine::render {
namespace {

std::string Lower(std::string_view _s) {
  std::string out(_s);
  // The cast matters: std::tolower is undefined for negative values, which bytes of UTF-8 text can
  // be where char is signed.
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

int HexDigit(char _c) {
  if (_c >= '0' && _c <= '9') return _c - '0';
  if (_c >= 'a' && _c <= 'f') return _c - 'a' + 10;
  if (_c >= 'A' && _c <= 'F') return _c - 'A' + 10;
  return -1;
}

std::string_view Unquote(std::string_view _v) {
  // At least two characters are needed, or a lone quote would count as both its own start and end.
  if (_v.size() >= 2 && (_v.front() == '"' || _v.front() == '\'') && _v.back() == _v.front()) {
    return _v.substr(1, _v.size() - 2);
  }
  return _v;
}

// The look in force while parsing. Colours and links are stacks, so closing one brings back the
// one around it; bold and italic need only a nesting depth.
struct State {
  std::vector<Color> colors;
  int bold = 0;
  int italic = 0;
  std::vector<int> links;
};

}  // namespace

std::optional<Color> ParseColor(std::string_view _value) {
  _value = Unquote(_value);
  if (_value.empty()) return std::nullopt;
  if (_value.front() == '#') {
    std::string_view hex = _value.substr(1);
    std::array<int, 8> d{};
    for (std::size_t i = 0; i < hex.size(); ++i) {
      // The size test comes first because it guards the write to d[i]; a ninth digit or a non-hex
      // character rejects the whole value.
      if (i >= d.size() || (d[i] = HexDigit(hex[i])) < 0) return std::nullopt;
    }
    auto pair = [&](int _i) { return (d[_i] * 16 + d[_i + 1]) / 255.0f; };
    // One digit stands for itself doubled: 8 gives 8 * 17 = 136, the same as the pair 88.
    auto single = [&](int _i) { return (d[_i] * 17) / 255.0f; };
    switch (hex.size()) {
      case 3:
        return Color{single(0), single(1), single(2), 1.0f};
      case 4:
        return Color{single(0), single(1), single(2), single(3)};
      case 6:
        return Color{pair(0), pair(2), pair(4), 1.0f};
      case 8:
        return Color{pair(0), pair(2), pair(4), pair(6)};
      default:
        return std::nullopt;
    }
  }
  static const std::pair<const char*, std::uint32_t> NAMES[] = {
      {"black", 0x000000},     {"white", 0xFFFFFF},   {"red", 0xFF0000},    {"green", 0x00FF00},
      {"blue", 0x0000FF},      {"yellow", 0xFFFF00},  {"orange", 0xFFA500}, {"purple", 0xA020F0},
      {"cyan", 0x00FFFF},      {"magenta", 0xFF00FF}, {"grey", 0x808080},   {"gray", 0x808080},
      {"lightblue", 0xADD8E6}, {"brown", 0xA52A2A},   {"lime", 0x00FF00},   {"navy", 0x000080},
      {"silver", 0xC0C0C0},    {"teal", 0x008080},    {"maroon", 0x800000}, {"olive", 0x808000},
  };
  // The table is compared in lower case, so names added to it must be lower case too.
  std::string name = Lower(_value);
  for (const auto& [known, rgb] : NAMES) {
    if (name == known) return Rgb(rgb);
  }
  return std::nullopt;
}

std::string RichDocument::PlainText() const {
  std::string out;
  for (const RichSpan& span : spans) out += span.text;
  return out;
}

RichDocument ParseRichText(std::string_view _text) {
  RichDocument doc;
  State state;
  std::string pending;

  auto flush = [&] {
    if (pending.empty()) return;
    RichSpan span;
    span.text = std::move(pending);
    pending.clear();
    if (!state.colors.empty()) span.color = state.colors.back();
    span.bold = state.bold > 0;
    span.italic = state.italic > 0;
    span.link = state.links.empty() ? -1 : state.links.back();
    // Text whose look did not really change rejoins the previous span: "a<b></b>c" yields one span
    // "ac". Layout starts a new run at each span, so this keeps such text shaped together.
    if (!doc.spans.empty()) {
      RichSpan& last = doc.spans.back();
      if (last.color == span.color && last.bold == span.bold && last.italic == span.italic &&
          last.link == span.link) {
        last.text += span.text;
        return;
      }
    }
    doc.spans.push_back(std::move(span));
  };

  // Applies one tag body (between '<' and '>'); false when it is not a tag this reader knows.
  auto apply = [&](std::string_view _body) -> bool {
    bool closing = !_body.empty() && _body.front() == '/';
    if (closing) _body.remove_prefix(1);
    std::string_view name = _body, value;
    std::size_t eq = _body.find('=');
    if (eq != std::string_view::npos) {
      name = _body.substr(0, eq);
      value = _body.substr(eq + 1);
    }
    std::string key = Lower(name);
    if (closing) {
      if (eq != std::string_view::npos) return false;
      if (key == "color") {
        flush();
        if (!state.colors.empty()) state.colors.pop_back();
      } else if (key == "b") {
        flush();
        // A closing tag with nothing open is still consumed; the depth stays at 0, so a later
        // opening tag works normally.
        state.bold = std::max(0, state.bold - 1);
      } else if (key == "i") {
        flush();
        state.italic = std::max(0, state.italic - 1);
      } else if (key == "link") {
        flush();
        if (!state.links.empty()) state.links.pop_back();
      } else {
        return false;
      }
      return true;
    }
    if (key == "color") {
      // Validated before flushing, so a bad colour leaves the buffer and the look untouched.
      std::optional<Color> color = ParseColor(value);
      if (!color) return false;
      flush();
      state.colors.push_back(*color);
    } else if ((key == "b" || key == "i") && eq == std::string_view::npos) {
      flush();
      (key == "b" ? state.bold : state.italic)++;
    } else if (key == "link" && eq != std::string_view::npos) {
      flush();
      // The index is taken before the id is appended, so it points at the new entry. Repeated ids
      // get separate entries.
      state.links.push_back(int(doc.linkIds.size()));
      doc.linkIds.emplace_back(Unquote(value));
    } else {
      return false;
    }
    return true;
  };

  std::size_t i = 0;
  while (i < _text.size()) {
    if (_text[i] == '<') {
      // A '<' before the next '>' means this one opens no tag: in "1 < 2 <b>x</b>" the first stays
      // literal and <b> is still read.
      std::size_t close = _text.find('>', i + 1);
      std::size_t nextOpen = _text.find('<', i + 1);
      if (close != std::string_view::npos &&
          (nextOpen == std::string_view::npos || close < nextOpen) &&
          apply(_text.substr(i + 1, close - i - 1))) {
        i = close + 1;
        continue;
      }
    }
    pending.push_back(_text[i]);
    ++i;
  }
  // Emits the text after the last tag; tags left open apply up to the end.
  flush();
  return doc;
}

}  // namespace engine::render
