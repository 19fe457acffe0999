#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/ui/event.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

namespace engine::render {
struct TextLayout;
}

namespace engine::ui {

class Text;

// An editable line (or block) of text. `characterLimit` counts characters, not bytes, so a name in
// Chinese gets as many characters as one in English; it holds back typing and pasting only, never
// a text set from code (a stored name or story is shown and saved whole, whatever its length).
// Caret and selection move with the arrow keys, by whole characters as a reader sees them (a flag
// is one), Home and End (Shift extends); Up and Down move between the lines of a multi-line field;
// Ctrl+A/C/X/V select, copy, cut and paste; text typed through an input method is shown while it is
// composed and inserted when committed. A text longer than the field scrolls inside it so the
// caret stays in view.
class InputField : public Selectable {
 public:
  enum class LineType { SingleLine, MultiLine };

  Event<const std::string&> onValueChanged;
  // When editing ends: Enter in a single line, focus lost, or Escape (which goes on to the screen
  // when nothing was typed since the field took the focus).
  Event<const std::string&> onEndEdit;
  // Typing or a paste passed the limit: how many characters were left out.
  Event<int> onCharactersLeftOut;

  const std::string& text() const { return text_; }
  // Replaces the text, whatever its length, and raises onValueChanged when it differs.
  void SetText(std::string _value);
  void SetTextWithoutNotify(std::string _value);
  // 0 = no limit.
  int characterLimit() const { return characterLimit_; }
  void SetCharacterLimit(int _limit);
  // Characters in the text, as the limit counts them.
  int characterCount() const { return Length(); }
  LineType lineType() const { return lineType_; }
  void SetLineType(LineType _type);

  void SetTextComponent(Text* _text);
  void SetPlaceholder(GameObject* _placeholder);
  Text* textComponent() const { return textComponent_.get(); }

  bool isFocused() const { return focused_; }
  // Caret and selection, in characters. The selection runs between anchor and caret.
  int caretPosition() const { return caret_; }
  int selectionAnchor() const { return anchor_; }
  void SetCaretPosition(int _position);
  void SelectAll();
  std::string SelectedText() const;
  const std::string& compositionText() const { return composition_; }

  // Typing as the keyboard does it (used by the canvas and by tests).
  void InsertText(const std::string& _typed);

  void ActivateInputField();
  void DeactivateInputField();

  bool FocusOnPress() const override { return IsInteractable(); }
  // A tap in a focused field puts the caret at the nearest character boundary.
  void OnPointerDown(PointerEventData& _data) override;
  void OnFocus() override;
  void OnBlur() override;
  bool OnKey(const KeyEventData& _key) override;
  void OnTextInput(const std::string& _text) override;
  void OnTextEditing(const std::string& _text, int _start, int _length) override;

  // The wheel scrolls a multi-line field whose text is taller than it.
  bool WantsScroll() const override;
  void OnScroll(PointerEventData& _data) override;

  // Where the caret is drawn (canvas units), on the line it stands on; used by the caret graphic.
  Rect CaretRect() const;
  // The selection, one rectangle per line it covers.
  std::vector<Rect> SelectionRects() const;
  // The part of the canvas the text shows in (the text label's rectangle).
  Rect TextArea() const;
  bool caretVisible() const { return focused_ && caretOn_; }
  bool hasSelection() const { return anchor_ != caret_; }
  // How far the text is scrolled (canvas units, up and left).
  Vector2 scrollOffset() const { return scroll_; }
  // Scrolls the text so the caret's line is in view, now and whenever the field is drawn, until
  // the wheel scrolls it elsewhere.
  void ScrollToCaret();
  bool followsCaret() const { return followCaret_; }

 protected:
  void Awake() override;
  void OnDisable() override;

 private:
  void Apply(std::string _value, bool _notify);
  void DeleteSelection();
  void Refresh();
  void PrepareText();
  void RestartBlink();
  void SetScroll(Vector2 _scroll);
  int Length() const;
  // The caret's neighbours by whole clusters, and the caret on the line above or below.
  int ClusterBefore(int _characters) const;
  int ClusterAfter(int _characters) const;
  int LineStep(int _lines);
  std::shared_ptr<render::TextLayout> ShownLayout() const;
  // Byte offset in the shown text (with the composition) of the character the caret stands at.
  std::size_t ShownCaretByte() const;

  std::string text_;
  std::string composition_;
  int characterLimit_ = 0;
  LineType lineType_ = LineType::SingleLine;
  Ref<Text> textComponent_;
  Ref<GameObject> placeholder_;
  int caret_ = 0, anchor_ = 0;
  bool focused_ = false;
  bool caretOn_ = true;
  bool typedSinceFocus_ = false;
  Vector2 scroll_;
  bool followCaret_ = true;
  // The x the caret keeps while it moves up and down through shorter lines; < 0 when unset.
  float goalX_ = -1;
};

// Draws the caret and selection of the input field on its object.
class InputCaret : public Graphic {
 public:
  void SetField(InputField* _field) { field_ = _field; }
  void Draw(render::Renderer& _renderer, const Rect& _area) override;

 private:
  Ref<InputField> field_;
};

}  // namespace engine::ui
