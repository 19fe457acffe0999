#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/render/text/font_service.h"
#include "platform/render/text/rich_text.h"
#include "platform/render/text/text_style.h"
#include "platform/render/texture.h"

namespace engine::render {

class Renderer;

// One drawn piece of a line: a stretch in one face and one look. Positions are relative to the
// top-left corner of the label's rectangle, in canvas units.
struct GlyphRun {
  std::string text;
  FaceKind face = FaceKind::Latin;
  FontStyle style = FontStyle::Normal;
  Color color;
  int link = -1;
  Rect rect;        // the run's box: x, top of its line, advance width, line height
  Vector2 origin;   // where the top-left corner of the run's picture goes
  float scale = 1;  // canvas units per picture pixel (bitmap emoji are scaled down)
  int pixelSize = 0;
  // The picture last drawn, in the colour `textureRgb`. Weak: the texture cache alone decides how
  // long pictures live, so cached layouts do not pin memory.
  std::weak_ptr<Texture> texture;
  std::uint32_t textureRgb = 0;
};

// A place the caret can stand: before the character at byte `index` of the plain text (or at the
// end), at `x` (label-relative) on its line.
struct CaretStop {
  std::size_t index = 0;
  float x = 0;
};

struct TextLine {
  std::vector<GlyphRun> runs;
  std::vector<CaretStop> carets;  // in text order; the last one is the line's end
  float width = 0;
  float top = 0;
  float height = 0;
};

struct TextLink {
  std::string id;
  std::vector<Rect> rects;  // one per line piece, relative to the label's rectangle
};

struct TextLayout {
  std::vector<TextLine> lines;
  std::vector<TextLink> links;
  SizeF box;               // the rectangle laid out into
  SizeF size;              // the extent of the laid-out text
  bool truncated = false;  // lines or characters were dropped to fit
  std::string plainText;

  // The index of the link whose rectangles contain `point` (label-relative), or -1.
  int FindLink(Vector2 _point) const;

  // Caret and selection geometry for text fields, by byte index into `plainText`. An index between
  // two wrapped lines belongs to the start of the lower one; indexes past what is shown clamp to
  // the last caret stop.
  Rect CaretRect(std::size_t _index) const;   // zero width, one line tall
  std::size_t IndexAt(Vector2 _point) const;  // the nearest caret stop to a label-relative point
  std::vector<Rect> SelectionRects(std::size_t _from, std::size_t _to) const;  // one per line
};

// Lays out and draws labels. Layouts are cached by text, style and box size; the textures of their
// runs by text, face, size, style and colour. Glyphs are rasterised in their final colour because
// the software blitter copies untinted pictures several times faster than tinted ones.
class TextService {
 public:
  explicit TextService(Renderer& _renderer);
  ~TextService();

  FontService& fonts() { return *fonts_; }

  std::shared_ptr<TextLayout> Layout(std::string_view _text, const TextStyle& _style, SizeF _box);
  // The size the text wants with no width limit (Overflow) or within `wrapWidth` (> 0).
  SizeF Measure(std::string_view _text, const TextStyle& _style, float _wrapWidth = 0);
  // Draws `layout` with its top-left corner at the rectangle's origin, multiplied by `tint`.
  void Draw(TextLayout& _layout, const Rect& _rect, Color _tint = WHITE);
  // Makes the pictures Draw would use at `rect`, without drawing (for labels about to be shown).
  void Prepare(TextLayout& _layout, const Rect& _rect, Color _tint = WHITE);
  // Layout + Draw in one.
  void DrawText(std::string_view _text, const TextStyle& _style, const Rect& _rect);

  void ClearCaches();
  std::size_t cachedTextures() const { return runTextures_.size(); }
  std::size_t cachedTextureBytes() const { return textureBytes_; }
  // Pictures of runs are dropped, least recently used first, beyond these limits (2,048 pictures
  // and 48 MiB by default; a phone may want less).
  void SetCacheLimits(std::size_t _maxTextures, std::size_t _maxTextureBytes);

 private:
  TexturePtr RunTexture(const GlyphRun& _run, std::uint32_t _rgb);
  // The pictures of the runs that show at `rect`, drawn when `draw`.
  void Paint(TextLayout& _layout, const Rect& _rect, Color _tint, bool _draw);

  Renderer& renderer_;
  std::unique_ptr<FontService> fonts_;
  // Small LRU caches keyed by strings; labels that are no longer shown age out.
  std::list<std::string> layoutOrder_;
  std::unordered_map<std::string,
                     std::pair<std::shared_ptr<TextLayout>, std::list<std::string>::iterator>>
      layouts_;
  std::list<std::string> textureOrder_;
  std::unordered_map<std::string, std::pair<TexturePtr, std::list<std::string>::iterator>>
      runTextures_;
  std::size_t textureBytes_ = 0;
  std::size_t maxTextures_ = 2048;
  std::size_t maxTextureBytes_ = std::size_t(48) << 20;
  void Trim();
};

}  // namespace engine::render
