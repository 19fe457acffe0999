#pragma once

#include <memory>
#include <string>

#include "platform/render/text/text_style.h"
#include "platform/render/types.h"
#include "platform/ui/event.h"
#include "platform/ui/graphic.h"
#include "platform/ui/handlers.h"

namespace engine::render {
struct TextLayout;
class TextService;
}  // namespace engine::render

namespace engine::ui {

// What the two labels share: the text, its look, and a cached layout for drawing and measuring.
class TextBase : public Graphic {
 public:
  TextBase();

  const std::string& text() const { return text_; }
  virtual void SetText(std::string _value);

  float fontSize() const { return style_.fontSize; }
  void SetFontSize(float _size);
  FontStyle fontStyle() const { return style_.fontStyle; }
  void SetFontStyle(FontStyle _style);
  TextAnchor alignment() const { return style_.alignment; }
  void SetAlignment(TextAnchor _anchor);
  HorizontalWrapMode horizontalOverflow() const { return style_.horizontalOverflow; }
  void SetHorizontalOverflow(HorizontalWrapMode _mode);
  VerticalWrapMode verticalOverflow() const { return style_.verticalOverflow; }
  void SetVerticalOverflow(VerticalWrapMode _mode);
  bool ellipsis() const { return style_.ellipsis; }
  void SetEllipsis(bool _value);
  float lineSpacing() const { return style_.lineSpacing; }
  void SetLineSpacing(float _value);

  // The style as drawn: the label's colour and fade in it.
  TextStyle style() const;
  // The size the text wants: unlimited width, or wrapped at the rectangle's width when wrapping.
  Vector2 PreferredSize() const;
  // The size the text wants wrapped at `wrapWidth` (layout units), whatever the label's width now.
  Vector2 PreferredSizeAt(float _wrapWidth) const;
  // The layout in the label's current rectangle (null without a renderer).
  std::shared_ptr<render::TextLayout> CurrentLayout() const;

  // Draws the text moved up and left by `offset` and cut at the label's rectangle: a text field
  // scrolls its text this way to keep the caret in view.
  Vector2 scrollOffset() const { return scrollOffset_; }
  void SetScrollOffset(Vector2 _offset);
  bool clipsToRect() const { return clip_; }
  void SetClipToRect(bool _clip);

  void Draw(render::Renderer& _renderer, const Rect& _area) override;
  // Lays the text out in its rectangle and makes its pictures as drawing it would, without
  // drawing: the canvas does this for hidden labels while the app is idle, so a window shows
  // the first time as fast as every later time. False when there was nothing to do.
  bool Prepare(render::Renderer& _renderer);

 protected:
  explicit TextBase(bool _rich);
  static render::TextService* Service();

 private:
  // The layout for this text and style in a box of `area`'s size (null without text); true in
  // `fresh` when it had to be made.
  render::TextLayout* LayoutFor(render::TextService& _service, const Rect& _area, bool& _fresh);

  std::string text_;
  TextStyle style_;
  Vector2 scrollOffset_;
  bool clip_ = false;
  // The layout last drawn and what it was made from: most frames draw a label as it was, and
  // asking the text service means building its key from the whole text and style.
  std::shared_ptr<render::TextLayout> drawnLayout_;
  const render::TextService* drawnBy_ = nullptr;
  std::string drawnText_;
  TextStyle drawnStyle_;
  render::SizeF drawnBox_;
};

// A plain text label: tags are shown as written.
class Text : public TextBase {
 public:
  Text() : TextBase(false) {}
};

// A label that understands rich-text tags (<color=…>, <b>, <i>, <link=…>). A tap on a link raises
// `linkClicked` with the link's id.
class RichText : public TextBase, public PointerHandler {
 public:
  RichText() : TextBase(true) {}

  Event<const std::string&> linkClicked;

  // The id of the link at a canvas point, or "" when there is none.
  std::string LinkAt(Vector2 _canvasPoint) const;

  // `_text` to be shown as written inside rich text (a path, an address a server gave): a '<'
  // followed by a zero-width space never starts a tag.
  static std::string Literal(const std::string& _text);

  // Hit by the pointer only while someone listens for links.
  bool raycastTarget() const override {
    return TextBase::raycastTarget() || linkClicked.listenerCount() > 0;
  }
  bool WantsPress() const override { return linkClicked.listenerCount() > 0; }
  void OnPointerClick(PointerEventData& _data) override;
};

}  // namespace engine::ui
