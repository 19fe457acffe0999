#include "platform/render/text/rich_text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace engine::render {
namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string_view Unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
    return v.substr(1, v.size() - 2);
  }
  return v;
}

struct State {
  std::vector<Color> colors;
  int bold = 0;
  int italic = 0;
  std::vector<int> links;
};

}  // namespace

std::optional<Color> ParseColor(std::string_view value) {
  value = Unquote(value);
  if (value.empty()) return std::nullopt;
  if (value.front() == '#') {
    std::string_view hex = value.substr(1);
    std::array<int, 8> d{};
    for (std::size_t i = 0; i < hex.size(); ++i) {
      if (i >= d.size() || (d[i] = HexDigit(hex[i])) < 0) return std::nullopt;
    }
    auto pair = [&](int i) { return (d[i] * 16 + d[i + 1]) / 255.0f; };
    auto single = [&](int i) { return (d[i] * 17) / 255.0f; };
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
  static const std::pair<const char*, std::uint32_t> kNames[] = {
      {"black", 0x000000},     {"white", 0xFFFFFF},   {"red", 0xFF0000},    {"green", 0x00FF00},
      {"blue", 0x0000FF},      {"yellow", 0xFFFF00},  {"orange", 0xFFA500}, {"purple", 0xA020F0},
      {"cyan", 0x00FFFF},      {"magenta", 0xFF00FF}, {"grey", 0x808080},   {"gray", 0x808080},
      {"lightblue", 0xADD8E6}, {"brown", 0xA52A2A},   {"lime", 0x00FF00},   {"navy", 0x000080},
      {"silver", 0xC0C0C0},    {"teal", 0x008080},    {"maroon", 0x800000}, {"olive", 0x808000},
  };
  std::string name = Lower(value);
  for (const auto& [known, rgb] : kNames) {
    if (name == known) return Rgb(rgb);
  }
  return std::nullopt;
}

std::string RichDocument::PlainText() const {
  std::string out;
  for (const RichSpan& span : spans) out += span.text;
  return out;
}

RichDocument ParseRichText(std::string_view text) {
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
  auto apply = [&](std::string_view body) -> bool {
    bool closing = !body.empty() && body.front() == '/';
    if (closing) body.remove_prefix(1);
    std::string_view name = body, value;
    std::size_t eq = body.find('=');
    if (eq != std::string_view::npos) {
      name = body.substr(0, eq);
      value = body.substr(eq + 1);
    }
    std::string key = Lower(name);
    if (closing) {
      if (eq != std::string_view::npos) return false;
      if (key == "color") {
        flush();
        if (!state.colors.empty()) state.colors.pop_back();
      } else if (key == "b") {
        flush();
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
      std::optional<Color> color = ParseColor(value);
      if (!color) return false;
      flush();
      state.colors.push_back(*color);
    } else if ((key == "b" || key == "i") && eq == std::string_view::npos) {
      flush();
      (key == "b" ? state.bold : state.italic)++;
    } else if (key == "link" && eq != std::string_view::npos) {
      flush();
      state.links.push_back(int(doc.linkIds.size()));
      doc.linkIds.emplace_back(Unquote(value));
    } else {
      return false;
    }
    return true;
  };

  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '<') {
      std::size_t close = text.find('>', i + 1);
      std::size_t nextOpen = text.find('<', i + 1);
      if (close != std::string_view::npos &&
          (nextOpen == std::string_view::npos || close < nextOpen) &&
          apply(text.substr(i + 1, close - i - 1))) {
        i = close + 1;
        continue;
      }
    }
    pending.push_back(text[i]);
    ++i;
  }
  flush();
  return doc;
}

}  // namespace engine::render
