#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/ui/event.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

namespace engine::ui {

class Text;

// An editable line (or block) of text. `characterLimit` counts characters, not bytes, so a name in
// Chinese gets as many characters as one in English. Caret and selection move with the arrow keys,
// Home and End (Shift extends); Ctrl+A/C/X/V select, copy, cut and paste; text typed through an
// input method is shown while it is composed and inserted when committed.
class InputField : public Selectable {
 public:
  enum class LineType { SingleLine, MultiLine };

  Event<const std::string&> onValueChanged;
  // When editing ends: Enter in a single line, focus lost, or Escape.
  Event<const std::string&> onEndEdit;

  const std::string& text() const { return text_; }
  // Replaces the text (cut to the limit) and raises onValueChanged when it differs.
  void SetText(std::string _value);
  void SetTextWithoutNotify(std::string _value);
  // 0 = no limit.
  int characterLimit() const { return characterLimit_; }
  void SetCharacterLimit(int _limit);
  LineType lineType() const { return lineType_; }
  void SetLineType(LineType _type) { lineType_ = _type; }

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

  // Where the caret is drawn (canvas units); used by the caret graphic.
  Rect CaretRect() const;
  Rect SelectionRect() const;
  bool caretVisible() const { return focused_ && caretOn_; }
  bool hasSelection() const { return anchor_ != caret_; }

 protected:
  void Awake() override;
  void OnDisable() override;

 private:
  void Apply(std::string _value, bool _notify);
  void DeleteSelection();
  void Refresh();
  int Length() const;
  float PrefixWidth(int _characters) const;

  std::string text_;
  std::string composition_;
  int characterLimit_ = 0;
  LineType lineType_ = LineType::SingleLine;
  Ref<Text> textComponent_;
  Ref<GameObject> placeholder_;
  int caret_ = 0, anchor_ = 0;
  bool focused_ = false;
  bool caretOn_ = true;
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
