#include "platform/render/text/text_service.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/render/renderer.h"
#include "platform/render/text/grapheme.h"

namespace engine::render {
namespace {

constexpr std::size_t MAX_LAYOUTS = 512;
constexpr char32_t ELLIPSIS = 0x2026;
// More characters than the canvas can show at any size: a longer text (a hand-edited journal can
// hold megabytes in one name) is laid out up to here and ends in "…", so a layout's memory follows
// what can be seen, never the length of the text.
constexpr std::size_t MAX_LAID_OUT_CHARACTERS = 16384;

// The byte length of the first MAX_LAID_OUT_CHARACTERS characters, or npos for a shorter text.
std::size_t CapLength(std::string_view _text) {
  if (_text.size() <= MAX_LAID_OUT_CHARACTERS) return std::string_view::npos;
  std::size_t characters = 0;
  for (std::size_t i = 0; i < _text.size(); ++i) {
    // Count lead bytes only, so the cut never splits a character.
    if ((static_cast<unsigned char>(_text[i]) & 0xC0) == 0x80) continue;
    if (characters++ == MAX_LAID_OUT_CHARACTERS) return i;
  }
  return std::string_view::npos;
}

// One character as the line breaker sees it.
constexpr std::size_t NO_SOURCE = std::size_t(-1);

struct Char {
  std::string utf8;
  char32_t cp = 0;
  std::size_t source = NO_SOURCE;  // byte offset in the plain text; none for an added "…"
  int span = 0;
  FaceKind face = FaceKind::Latin;
  float advance = 0;
};

bool IsSpace(char32_t _cp) {
  return _cp == ' ' || _cp == '\t' || _cp == 0x3000;
}

// Characters that never start a line, and ones that never end it (CJK line-breaking rules).
bool NoBreakBefore(char32_t _cp) {
  static constexpr std::u32string_view SET =
      U"，。、：；！？）」』】〉》〕〗〙〛〞’”…‥・ー々ゝゞヽヾ,.:;!?)]}%";
  return SET.find(_cp) != std::u32string_view::npos || _cp == 0x200D ||
         (_cp >= 0xFE00 && _cp <= 0xFE0F) || (_cp >= 0x0300 && _cp <= 0x036F) ||
         (_cp >= 0x1F3FB && _cp <= 0x1F3FF);
}
bool NoBreakAfter(char32_t _cp) {
  static constexpr std::u32string_view SET = U"（「『【〈《〔〖〘〚〝‘“([{";
  return SET.find(_cp) != std::u32string_view::npos || _cp == 0x200D;
}

bool CanBreakBefore(const std::vector<Char>& _chars, std::size_t _i) {
  if (_i == 0) return false;
  char32_t prev = _chars[_i - 1].cp, cur = _chars[_i].cp;
  if (IsSpace(cur)) return false;  // spaces hang at the end of the line
  if (NoBreakBefore(cur) || NoBreakAfter(prev)) return false;
  if (IsSpace(prev)) return true;
  return IsBreakAnywhere(cur) || IsBreakAnywhere(prev);
}

std::string LayoutKey(std::string_view _text, const TextStyle& _s, SizeF _box) {
  std::string key;
  key.reserve(_text.size() + 64);
  key.append(_text);
  key.push_back('\x1f');
  // Every label asks for its layout each time it is drawn: the key is built without temporaries.
  auto number = [&](long _v) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, _v).ptr;
    key.append(digits, end);
    key.push_back(',');
  };
  auto add = [&](float _v) { number(std::lround(_v * 100)); };
  add(_s.fontSize);
  add(_s.color.r);
  add(_s.color.g);
  add(_s.color.b);
  add(_s.color.a);
  add(_s.lineSpacing);
  add(_box.w);
  add(_box.h);
  number(int(_s.fontStyle));
  number(int(_s.alignment));
  number(int(_s.horizontalOverflow));
  number(int(_s.verticalOverflow));
  key.push_back(_s.ellipsis ? '1' : '0');
  key.push_back(_s.richText ? '1' : '0');
  return key;
}

// Moves a cache entry to the front of its recency list.
template <class Order, class It>
void Touch(Order& _order, It _it) {
  _order.splice(_order.begin(), _order, _it->second.second);
}

// What every phase of one layout reads: the fonts, the parsed text and the label's style.
struct LayoutContext {
  FontService& fonts;
  const RichDocument& doc;
  const TextStyle& style;
  int pixelSize = 1;

  FontStyle SpanStyle(int _span) const {
    FontStyle s = style.fontStyle;
    if (doc.spans[_span].bold) s = s | FontStyle::Bold;
    if (doc.spans[_span].italic) s = s | FontStyle::Italic;
    return s;
  }

  float Advance(const Char& _c, FontStyle _s) const {
    TTF_Font* font = fonts.Face(_c.face, pixelSize, _s);
    if (!font) return 0;
    int advance = 0;
    std::size_t first = 0;
    DecodeUtf8(_c.utf8, first);
    if (first < _c.utf8.size()) {
      // A cluster of several code points is shaped into one picture (a flag, a family): measure
      // the shaped text, not the sum of its parts.
      int h = 0;
      if (TTF_SizeUTF8(font, _c.utf8.c_str(), &advance, &h) != 0) return 0;
    } else {
      int minx, maxx, miny, maxy;
      if (TTF_GlyphMetrics32(font, Uint32(_c.cp), &minx, &maxx, &miny, &maxy, &advance) != 0)
        return 0;
    }
    return advance * fonts.FaceScale(_c.face, pixelSize);
  }
};

RichDocument ReadDocument(std::string_view _text, bool _rich) {
  if (_rich) return ParseRichText(_text);
  RichDocument doc;
  doc.spans.push_back(RichSpan{std::string(_text), std::nullopt, false, false, -1});
  return doc;
}

// The characters (whole clusters: a flag, an accented letter, a joined emoji) of every span with
// their faces and advances. A line never breaks inside one, and the caret never stops inside one.
std::vector<Char> ReadChars(const LayoutContext& _ctx) {
  std::vector<Char> chars;
  std::size_t spanStart = 0;
  for (int si = 0; si < int(_ctx.doc.spans.size()); ++si) {
    const std::string& t = _ctx.doc.spans[si].text;
    FontStyle s = _ctx.SpanStyle(si);
    for (const FaceRun& run : _ctx.fonts.SplitRuns(t)) {
      std::size_t pos = run.begin;
      while (pos < run.end) {
        std::size_t begin = pos;
        const std::size_t end = std::min(NextClusterEnd(t, begin), run.end);
        Char c;
        c.cp = DecodeUtf8(t, pos);
        pos = std::max(pos, end);
        c.utf8.assign(t, begin, pos - begin);
        // A tab reads as a space; other control characters have no picture at all.
        if (c.cp == '\t') {
          c.cp = ' ';
          c.utf8 = " ";
        } else if (c.cp < 0x20 && c.cp != '\n') {
          c.cp = '\r';
          c.utf8.clear();
        }
        c.source = spanStart + begin;
        c.span = si;
        c.face = run.face;
        c.advance = (c.cp == '\n' || c.cp == '\r') ? 0 : _ctx.Advance(c, s);
        chars.push_back(std::move(c));
      }
    }
    spanStart += t.size();
  }
  return chars;
}

struct LineMetrics {
  float height = 0;
  float baseline = 0;     // from the line's top
  float latinAscent = 0;  // for runs whose face could not be opened
  float lastLine = 0;     // what the last line needs of the box: its glyphs, not the spacing below
};

// Line metrics come from the Latin face, so mixed-script lines keep one rhythm.
LineMetrics MeasureLines(const LayoutContext& _ctx) {
  TTF_Font* latin = _ctx.fonts.Face(FaceKind::Latin, _ctx.pixelSize, _ctx.style.fontStyle);
  const float naturalHeight = latin ? float(TTF_FontHeight(latin)) : _ctx.style.fontSize * 1.3f;
  LineMetrics m;
  m.latinAscent = latin ? float(TTF_FontAscent(latin)) : _ctx.style.fontSize;
  m.height = std::max(1.0f, std::round(naturalHeight * _ctx.style.lineSpacing));
  m.baseline = std::round(m.latinAscent + (m.height - naturalHeight) / 2);
  m.lastLine = std::min(m.height, (m.height + naturalHeight) / 2);
  return m;
}

// [begin, end) ranges of chars, one per line.
using LineRange = std::pair<std::size_t, std::size_t>;

// Greedy line breaking at new lines and, past `_maxWidth`, at the last place a line may break.
std::vector<LineRange> BreakLines(const std::vector<Char>& _chars, float _maxWidth) {
  std::vector<LineRange> lines;
  std::size_t start = 0;
  float x = 0;
  std::size_t lastBreak = 0;
  for (std::size_t i = 0; i < _chars.size(); ++i) {
    char32_t cp = _chars[i].cp;
    if (cp == '\n') {
      lines.push_back({start, i});
      start = i + 1;
      x = 0;
      lastBreak = start;
      continue;
    }
    if (cp == '\r') continue;
    if (i > start && CanBreakBefore(_chars, i)) lastBreak = i;
    if (!IsSpace(cp) && x + _chars[i].advance > _maxWidth && i > start) {
      // With no place on the line where a break is allowed, closing punctuation hangs past the
      // edge rather than start the next line, and the line is cut before an opening one.
      if (lastBreak <= start && NoBreakBefore(cp)) {
        x += _chars[i].advance;
        continue;
      }
      std::size_t at = lastBreak > start ? lastBreak : i;
      if (at == i && at > start + 1 && NoBreakAfter(_chars[at - 1].cp)) --at;
      lines.push_back({start, at});
      start = at;
      lastBreak = start;
      x = 0;
      for (std::size_t k = start; k < i; ++k) x += _chars[k].advance;
    }
    x += _chars[i].advance;
  }
  lines.push_back({start, _chars.size()});
  return lines;
}

// Drops the lines below the box's height, ending the last kept one with "…" when the style asks.
// True when anything was dropped.
bool TruncateLines(const LayoutContext& _ctx, std::vector<Char>& _chars,
                   std::vector<LineRange>& _lines, float _boxHeight, const LineMetrics& _metrics,
                   float _maxWidth) {
  // A box N lines tall shows N lines: half a unit of slack for boxes measured in fractions, and the
  // last line needs no spacing below it.
  const float room = _boxHeight + 0.5f - _metrics.lastLine;
  std::size_t fit = room < 0 ? 0 : std::size_t(std::floor(room / _metrics.height)) + 1;
  if (_lines.size() <= fit) return false;
  std::size_t droppedFrom = fit > 0 ? _lines[fit - 1].second : 0;
  _lines.resize(fit);
  if (_ctx.style.ellipsis && fit > 0 && droppedFrom < _chars.size()) {
    auto& last = _lines.back();
    // Make room for "…" inside the width, then append it in the last character's look.
    Char dots;
    dots.cp = ELLIPSIS;
    AppendUtf8(dots.utf8, ELLIPSIS);
    dots.span = last.second > last.first ? _chars[last.second - 1].span : 0;
    dots.face = _ctx.fonts.Provides(FaceKind::Latin, ELLIPSIS) ? FaceKind::Latin : FaceKind::Cjk;
    dots.advance = _ctx.Advance(dots, _ctx.SpanStyle(dots.span));
    float width = 0;
    for (std::size_t k = last.first; k < last.second; ++k) width += _chars[k].advance;
    while (last.second > last.first &&
           (width + dots.advance > _maxWidth || IsSpace(_chars[last.second - 1].cp))) {
      width -= _chars[last.second - 1].advance;
      --last.second;
    }
    _chars.insert(_chars.begin() + last.second, std::move(dots));
    ++last.second;
  }
  return true;
}

// One line's runs, measured as whole strings so kerning and shaping are kept, and its caret
// stops. Positions are relative to the line's start; AlignLines moves them into the box.
TextLine BuildLine(const LayoutContext& _ctx, const std::vector<Char>& _chars, LineRange _range,
                   const LineMetrics& _metrics, std::size_t _textEnd) {
  auto [begin, fullEnd] = _range;
  std::size_t end = fullEnd;
  while (end > begin && (IsSpace(_chars[end - 1].cp) || _chars[end - 1].cp == '\r')) --end;
  TextLine line;
  line.height = _metrics.height;
  float pen = 0;
  std::size_t k = begin;
  while (k < end) {
    GlyphRun run;
    run.face = _chars[k].face;
    int span = _chars[k].span;
    std::size_t runBegin = k;
    float advances = 0;
    while (k < end && _chars[k].face == run.face && _chars[k].span == span) {
      run.text += _chars[k].utf8;
      advances += _chars[k].advance;
      ++k;
    }
    const RichSpan& rs = _ctx.doc.spans[span];
    run.style = _ctx.SpanStyle(span);
    run.color = rs.color.value_or(_ctx.style.color);
    run.link = rs.link;
    run.pixelSize = _ctx.pixelSize;
    run.scale = _ctx.fonts.FaceScale(run.face, _ctx.pixelSize);
    TTF_Font* font = _ctx.fonts.Face(run.face, _ctx.pixelSize, run.style);
    int w = 0, h = 0;
    if (font) TTF_SizeUTF8(font, run.text.c_str(), &w, &h);
    float ascent = font ? TTF_FontAscent(font) * run.scale : _metrics.latinAscent;
    if (run.face == FaceKind::Emoji)
      ascent = h * run.scale * 0.8f;  // bitmap glyphs sit on the baseline
    run.rect = {pen, 0, w * run.scale, _metrics.height};
    run.origin = {pen, _metrics.baseline - ascent};
    // Caret stops from the glyph advances, stretched to the shaped run's real width.
    float stretch = advances > 0 ? run.rect.width / advances : 0;
    float at = pen;
    for (std::size_t c = runBegin; c < k; ++c) {
      if (_chars[c].source != NO_SOURCE) line.carets.push_back({_chars[c].source, at});
      at += _chars[c].advance * stretch;
    }
    pen += w * run.scale;
    line.runs.push_back(std::move(run));
  }
  line.width = pen;
  // Spaces hanging at a wrap and the line's end all stand at the end of the ink.
  for (std::size_t c = end; c < fullEnd; ++c) {
    if (_chars[c].source != NO_SOURCE) line.carets.push_back({_chars[c].source, pen});
  }
  std::size_t next = _textEnd;
  for (std::size_t c = fullEnd; c < _chars.size(); ++c) {
    if (_chars[c].source != NO_SOURCE) {
      next = _chars[c].source;
      break;
    }
  }
  line.carets.push_back({next, pen});
  return line;
}

// Places the lines in the box by the style's anchor and collects the links' rectangles.
void AlignLines(TextLayout& _layout, TextAnchor _alignment, SizeF _box, float _lineHeight) {
  int anchor = int(_alignment);
  int column = anchor % 3, row = anchor / 3;
  float total = _lineHeight * float(_layout.lines.size());
  float top = row == 0 ? 0 : row == 1 ? (_box.h - total) / 2 : _box.h - total;
  top = std::round(top);
  float widest = 0;
  for (std::size_t li = 0; li < _layout.lines.size(); ++li) {
    TextLine& line = _layout.lines[li];
    line.top = top + _lineHeight * float(li);
    float dx = column == 0 ? 0 : column == 1 ? (_box.w - line.width) / 2 : _box.w - line.width;
    dx = std::round(dx);
    for (CaretStop& stop : line.carets) stop.x += dx;
    for (GlyphRun& run : line.runs) {
      run.rect.x += dx;
      run.rect.y = line.top;
      run.origin.x += dx;
      run.origin.y += line.top;
      if (run.link >= 0 && run.link < int(_layout.links.size())) {
        auto& rects = _layout.links[run.link].rects;
        // Neighbouring runs of one link on one line make one rectangle.
        if (!rects.empty() && rects.back().y == run.rect.y &&
            std::abs(rects.back().xMax() - run.rect.x) < 0.5f) {
          rects.back().width += run.rect.width;
        } else {
          rects.push_back(run.rect);
        }
      }
    }
    widest = std::max(widest, line.width);
  }
  _layout.size = {widest, total};
}

// Parses, measures, breaks, truncates, builds and aligns the lines of one label.
std::shared_ptr<TextLayout> BuildLayout(FontService& _fonts, std::string_view _text,
                                        const TextStyle& _style, SizeF _box) {
  auto layout = std::make_shared<TextLayout>();
  layout->box = _box;
  const RichDocument doc = ReadDocument(_text, _style.richText);
  layout->plainText = doc.PlainText();
  for (const std::string& id : doc.linkIds) layout->links.push_back({id, {}});

  const LayoutContext ctx{_fonts, doc, _style, std::max(1, int(std::lround(_style.fontSize)))};
  std::vector<Char> chars = ReadChars(ctx);
  const LineMetrics metrics = MeasureLines(ctx);
  const bool wrap = _style.horizontalOverflow == HorizontalWrapMode::Wrap && _box.w > 0;
  const float maxWidth = wrap ? _box.w : std::numeric_limits<float>::infinity();
  std::vector<LineRange> lines = BreakLines(chars, maxWidth);
  if (_style.verticalOverflow == VerticalWrapMode::Truncate && _box.h > 0)
    layout->truncated = TruncateLines(ctx, chars, lines, _box.h, metrics, maxWidth);
  for (const LineRange& range : lines)
    layout->lines.push_back(BuildLine(ctx, chars, range, metrics, layout->plainText.size()));
  AlignLines(*layout, _style.alignment, _box, metrics.height);
  return layout;
}

}  // namespace

int TextLayout::FindLink(Vector2 _point) const {
  for (std::size_t i = 0; i < links.size(); ++i) {
    for (const Rect& r : links[i].rects) {
      if (r.Contains(_point)) return int(i);
    }
  }
  return -1;
}

Rect TextLayout::CaretRect(std::size_t _index) const {
  const TextLine* best = nullptr;
  const CaretStop* stop = nullptr;
  for (const TextLine& line : lines) {
    for (const CaretStop& c : line.carets) {
      // The last stop at or before the index wins, so a wrap point goes to the lower line.
      if (c.index <= _index && (!stop || c.index >= stop->index)) {
        best = &line;
        stop = &c;
      }
    }
  }
  if (!stop) {
    if (lines.empty() || lines.front().carets.empty()) return {};
    best = &lines.front();
    stop = &best->carets.front();
  }
  return {stop->x, best->top, 0, best->height};
}

std::size_t TextLayout::IndexAt(Vector2 _point) const {
  if (lines.empty()) return 0;
  // The line under the point, or the nearest one above or below the text.
  const TextLine* line = &lines.front();
  for (const TextLine& l : lines) {
    if (_point.y >= l.top) line = &l;
  }
  std::size_t index = 0;
  float nearest = std::numeric_limits<float>::infinity();
  for (const CaretStop& c : line->carets) {
    float d = std::abs(c.x - _point.x);
    if (d < nearest) {
      nearest = d;
      index = c.index;
    }
  }
  return index;
}

std::vector<Rect> TextLayout::SelectionRects(std::size_t _from, std::size_t _to) const {
  if (_from > _to) std::swap(_from, _to);
  std::vector<Rect> rects;
  if (_from == _to) return rects;
  for (const TextLine& line : lines) {
    float x0 = std::numeric_limits<float>::infinity(), x1 = -x0;
    for (const CaretStop& c : line.carets) {
      if (c.index >= _from && c.index <= _to) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
      }
    }
    if (x1 > x0) rects.push_back({x0, line.top, x1 - x0, line.height});
  }
  return rects;
}

TextService::TextService(Renderer& _renderer)
    : renderer_(_renderer), fonts_(std::make_unique<FontService>()) {}

TextService::~TextService() {
  ClearCaches();
}

void TextService::SetCacheLimits(std::size_t _maxTextures, std::size_t _maxTextureBytes) {
  maxTextures_ = std::max<std::size_t>(1, _maxTextures);
  maxTextureBytes_ = _maxTextureBytes;
  Trim();
}

void TextService::Trim() {
  // The newest picture always stays: it is about to be drawn.
  while (runTextures_.size() > 1 &&
         (runTextures_.size() > maxTextures_ || textureBytes_ > maxTextureBytes_)) {
    auto oldest = runTextures_.find(textureOrder_.back());
    const Texture& t = *oldest->second.first;
    textureBytes_ -= std::size_t(t.width()) * t.height() * 4;
    runTextures_.erase(oldest);
    textureOrder_.pop_back();
  }
}

void TextService::ClearCaches() {
  layouts_.clear();
  layoutOrder_.clear();
  runTextures_.clear();
  textureOrder_.clear();
  textureBytes_ = 0;
}

std::shared_ptr<TextLayout> TextService::Layout(std::string_view _text, const TextStyle& _style,
                                                SizeF _box) {
  std::string capped;
  if (const std::size_t cut = CapLength(_text); cut != std::string_view::npos) {
    capped.assign(_text.substr(0, cut));
    AppendUtf8(capped, ELLIPSIS);
    _text = capped;
  }
  std::string key = LayoutKey(_text, _style, _box);
  if (auto it = layouts_.find(key); it != layouts_.end()) {
    Touch(layoutOrder_, it);
    return it->second.first;
  }

  auto layout = BuildLayout(*fonts_, _text, _style, _box);
  if (!capped.empty()) layout->truncated = true;
  layouts_[key] = {layout, layoutOrder_.insert(layoutOrder_.begin(), key)};
  while (layouts_.size() > MAX_LAYOUTS) {
    layouts_.erase(layoutOrder_.back());
    layoutOrder_.pop_back();
  }
  return layout;
}

SizeF TextService::Measure(std::string_view _text, const TextStyle& _style, float _wrapWidth) {
  TextStyle s = _style;
  s.horizontalOverflow = _wrapWidth > 0 ? HorizontalWrapMode::Wrap : HorizontalWrapMode::Overflow;
  s.verticalOverflow = VerticalWrapMode::Overflow;
  s.alignment = TextAnchor::UpperLeft;
  s.ellipsis = false;
  return Layout(_text, s, {_wrapWidth > 0 ? _wrapWidth : 0, 0})->size;
}

TexturePtr TextService::RunTexture(const GlyphRun& _run, std::uint32_t _rgb) {
  std::string key = std::to_string(int(_run.face)) + ',' + std::to_string(_run.pixelSize) + ',' +
                    std::to_string(int(_run.style)) + ',' + std::to_string(_rgb) + '\x1f' +
                    _run.text;
  if (auto it = runTextures_.find(key); it != runTextures_.end()) {
    Touch(textureOrder_, it);
    return it->second.first;
  }
  TTF_Font* font = fonts_->Face(_run.face, _run.pixelSize, _run.style);
  if (!font || _run.text.empty()) return nullptr;
  SDL_Color fg{Uint8(_rgb >> 16), Uint8(_rgb >> 8), Uint8(_rgb), 255};
  SDL_Surface* surface = TTF_RenderUTF8_Blended(font, _run.text.c_str(), fg);
  if (!surface) return nullptr;
  TexturePtr texture = renderer_.CreateTextureFromSurface(surface, _run.text);
  SDL_FreeSurface(surface);
  if (!texture) return nullptr;
  runTextures_[key] = {texture, textureOrder_.insert(textureOrder_.begin(), key)};
  textureBytes_ += std::size_t(texture->width()) * texture->height() * 4;
  Trim();
  return texture;
}

void TextService::Draw(TextLayout& _layout, const Rect& _rect, Color _tint) {
  Paint(_layout, _rect, _tint, true);
}

void TextService::Prepare(TextLayout& _layout, const Rect& _rect, Color _tint) {
  Paint(_layout, _rect, _tint, false);
}

void TextService::Paint(TextLayout& _layout, const Rect& _rect, Color _tint, bool _draw) {
  // Lines scrolled or clipped out of sight get no picture: a long story costs what is shown. A
  // line's height of margin keeps glyphs that reach past their line box.
  const Rect visible = renderer_.visibleArea();
  for (TextLine& line : _layout.lines) {
    const float top = _rect.y + line.top;
    if (top >= visible.yMax() + line.height || top + 2 * line.height <= visible.y) continue;
    for (GlyphRun& run : line.runs) {
      if (run.text.empty()) continue;
      // Colour emoji keep their own colours; only the alpha applies.
      Color c = run.face == FaceKind::Emoji ? Color{1, 1, 1, run.color.a * _tint.a}
                                            : Multiply(run.color, _tint);
      std::uint32_t rgb =
          (std::uint32_t(ToByte(c.r)) << 16) | (std::uint32_t(ToByte(c.g)) << 8) | ToByte(c.b);
      TexturePtr texture = run.textureRgb == rgb ? run.texture.lock() : nullptr;
      if (!texture) {
        texture = RunTexture(run, rgb);
        run.texture = texture;
        run.textureRgb = rgb;
      }
      if (!texture || !_draw) continue;
      DrawTextureOptions options;
      options.tint = Color{1, 1, 1, c.a};
      options.linear = run.scale != 1.0f;
      Rect dst{std::round(_rect.x + run.origin.x), std::round(_rect.y + run.origin.y),
               texture->width() * run.scale, texture->height() * run.scale};
      renderer_.DrawTexture(*texture, dst, options);
    }
  }
}

void TextService::DrawText(std::string_view _text, const TextStyle& _style, const Rect& _rect) {
  auto layout = Layout(_text, _style, {_rect.width, _rect.height});
  Draw(*layout, _rect);
}

}  // namespace engine::render
