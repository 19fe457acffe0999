/*
 * Holds a label's text and style and has them laid out by the text service that belongs to the
 * current canvas's renderer. Setters mark the label dirty when a value really changes. Draw and
 * Prepare share one remembered layout, while measuring and CurrentLayout go to the service each
 * time. RichText builds on CurrentLayout to turn a tap into a link id.
 */
#include "platform/ui/text.h"

#include "platform/core/game_object.h"
#include "platform/render/renderer.h"
#include "platform/render/text/text_service.h"
#include "platform/ui/canvas_system.h"

namespace engine::ui {

TextBase::TextBase() : TextBase(false) {}

// Labels start out ignoring the pointer. The graphic's colour is seeded from the style's default
// because style() later reads the colour back from the graphic.
TextBase::TextBase(bool _rich) {
  style_.richText = _rich;
  SetRaycastTarget(false);
  SetColor(style_.color);
}

void TextBase::SetText(std::string _value) {
  if (text_ == _value) return;
  text_ = std::move(_value);
  SetDirty();
}

// Every generated setter returns early on an equal value, so a caller may set the same size each
// frame without dirtying the label.
#define MJ_TEXT_SETTER(Name, field, Type) \
  void TextBase::Name(Type value) {       \
    if (style_.field == value) return;    \
    style_.field = value;                 \
    SetDirty();                           \
  }
MJ_TEXT_SETTER(SetFontSize, fontSize, float)
MJ_TEXT_SETTER(SetFontStyle, fontStyle, FontStyle)
MJ_TEXT_SETTER(SetAlignment, alignment, TextAnchor)
MJ_TEXT_SETTER(SetHorizontalOverflow, horizontalOverflow, HorizontalWrapMode)
MJ_TEXT_SETTER(SetVerticalOverflow, verticalOverflow, VerticalWrapMode)
MJ_TEXT_SETTER(SetEllipsis, ellipsis, bool)
MJ_TEXT_SETTER(SetLineSpacing, lineSpacing, float)
#undef MJ_TEXT_SETTER

TextStyle TextBase::style() const {
  TextStyle s = style_;
  s.color = drawColor();
  return s;
}

render::TextService* TextBase::Service() {
  CanvasSystem* system = CanvasSystem::Current();
  return system && system->renderer() ? &system->renderer()->text() : nullptr;
}

// Without a service or text the size is zero. When wrapping, the rectangle's width must already be
// settled, since the height follows from it; a wrap of 0 means no limit.
Vector2 TextBase::PreferredSize() const {
  render::TextService* service = Service();
  if (!service || text_.empty()) return {0, 0};
  const float wrap = style_.horizontalOverflow == HorizontalWrapMode::Wrap
                         ? gameObject()->rect().WorldRect().width
                         : 0;
  const render::SizeF size = service->Measure(text_, style_, wrap);
  return {size.w, size.h};
}

Vector2 TextBase::PreferredSizeAt(float _wrapWidth) const {
  render::TextService* service = Service();
  if (!service || text_.empty()) return {0, 0};
  const render::SizeF size = service->Measure(text_, style_, _wrapWidth);
  return {size.w, size.h};
}

// Bypasses the layout remembered for drawing. The shared pointer keeps the result alive for as
// long as the caller holds it.
std::shared_ptr<render::TextLayout> TextBase::CurrentLayout() const {
  render::TextService* service = Service();
  if (!service) return nullptr;
  const Rect area = gameObject()->rect().WorldRect();
  return service->Layout(text_, style(), {area.width, area.height});
}

void TextBase::SetScrollOffset(Vector2 _offset) {
  if (scrollOffset_ == _offset) return;
  scrollOffset_ = _offset;
  SetDirty();
}

void TextBase::SetClipToRect(bool _clip) {
  if (clip_ == _clip) return;
  clip_ = _clip;
  SetDirty();
}

// The returned pointer is owned by drawnLayout_, so it must not be kept past the next call that
// makes a new layout.
render::TextLayout* TextBase::LayoutFor(render::TextService& _service, const Rect& _area,
                                        bool& _fresh) {
  const TextStyle now = style();
  const render::SizeF box{_area.width, _area.height};
  // Position and scroll offset are not compared, so moving the label or scrolling its text reuses
  // the layout. A width going from 200 to 180 makes a new one.
  _fresh = !drawnLayout_ || drawnBy_ != &_service || drawnText_ != text_ || !(drawnStyle_ == now) ||
           !(drawnBox_ == box);
  if (_fresh) {
    drawnLayout_ = _service.Layout(text_, now, box);
    drawnBy_ = &_service;
    drawnText_ = text_;
    drawnStyle_ = now;
    drawnBox_ = box;
  }
  return drawnLayout_.get();
}

void TextBase::Draw(render::Renderer& _r, const Rect& _area) {
  if (text_.empty() || drawColor().a <= 0) return;
  render::TextService& service = _r.text();
  bool fresh = false;
  render::TextLayout* layout = LayoutFor(service, _area, fresh);
  if (!layout) return;
  // The early returns come before this push, which keeps it paired with the pop below.
  if (clip_) _r.PushClip(_area);
  // An area at x 100 with a scroll offset of 30 draws its text from x 70; the box keeps its size.
  service.Draw(*layout,
               {_area.x - scrollOffset_.x, _area.y - scrollOffset_.y, _area.width, _area.height});
  if (clip_) _r.PopClip();
}

bool TextBase::Prepare(render::Renderer& _r) {
  if (text_.empty() || drawColor().a <= 0) return false;
  render::TextService& service = _r.text();
  bool fresh = false;
  const Rect area = gameObject()->rect().WorldRect();
  render::TextLayout* layout = LayoutFor(service, area, fresh);
  // A layout that is not fresh was already handled by Draw or an earlier Prepare, so there is
  // nothing left to make.
  if (!fresh || !layout) return false;
  service.Prepare(*layout,
                  {area.x - scrollOffset_.x, area.y - scrollOffset_.y, area.width, area.height});
  return true;
}

std::string RichText::Literal(const std::string& _text) {
  std::string out;
  // Going byte by byte is fine in UTF-8: the byte for '<' never occurs inside a longer character.
  for (char c : _text) {
    out += c;
    if (c == '<') out += "\u200B";
  }
  return out;
}

std::string RichText::LinkAt(Vector2 _canvasPoint) const {
  auto layout = CurrentLayout();
  if (!layout) return {};
  const Rect area = gameObject()->rect().WorldRect();
  // Links are looked up relative to the label's corner: a tap at (130, 50) on a label at (100, 40)
  // asks about (30, 10).
  const int index = layout->FindLink({_canvasPoint.x - area.x, _canvasPoint.y - area.y});
  if (index < 0 || index >= static_cast<int>(layout->links.size())) return {};
  return layout->links[static_cast<size_t>(index)].id;
}

void RichText::OnPointerClick(PointerEventData& _data) {
  // A tap beside the links gives an empty id and raises nothing.
  const std::string id = LinkAt(_data.position);
  if (!id.empty()) linkClicked.Invoke(id);
}

}  // namespace engine::ui
