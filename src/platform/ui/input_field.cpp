/*
 * Edits a UTF-8 text through keys, typed input, the pointer and the clipboard, and shows it in a
 * text label with a caret and selection drawn on top. Caret and anchor count characters, while the
 * layout works in bytes, so positions are converted at each crossing. Edits end in Apply, which
 * stores the text, clamps both positions, refreshes the label and then notifies. An input method's
 * unfinished composition is kept apart from the text and appears only in the label. The scroll
 * offset follows the caret until the wheel moves it.
 */
#include "platform/ui/input_field.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/render/render_backend.h"
#include "platform/render/renderer.h"
#include "platform/render/text/grapheme.h"
#include "platform/render/text/text_service.h"
#include "platform/ui/canvas_system.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/text.h"
#include "platform/ui/utf8.h"

namespace engine::ui {

namespace {
constexpr const char* BLINK = "CaretBlink";
constexpr float CARET_WIDTH = 3;

Routine Blink(bool* _on) {
  while (true) {
    co_await WaitForSecondsRealtime{0.53};
    *_on = !*_on;
    // The caret's lit state belongs to no graphic's own properties, so the redraw has to be asked
    // for here.
    Graphic::SetDirty();
  }
}

std::string SingleLine(std::string _s) {
  // Removing single bytes cannot split a character: in UTF-8 the bytes of a multi-byte character
  // are all above the ASCII range.
  std::erase_if(_s, [](char _c) { return _c == '\n' || _c == '\r'; });
  return _s;
}

// The longest prefix of `text` of at most `characters` characters that ends between clusters.
std::string WholePrefix(const std::string& _text, std::size_t _characters) {
  std::size_t end = utf8::Offset(_text, _characters);
  // If the cut falls inside a cluster, the whole cluster is dropped. With room for one character
  // and a text of "e" plus a combining accent, the result is empty rather than a bare "e".
  if (!render::IsClusterBoundary(_text, end)) end = render::PreviousClusterStart(_text, end);
  return _text.substr(0, end);
}
}  // namespace

void InputField::Awake() {
  Selectable::Awake();
  if (!textComponent_) textComponent_ = gameObject()->GetComponentInChildren<Text>(true);
  auto* caret = gameObject()->AddComponent<InputCaret>();
  caret->SetField(this);
  // The caret graphic would otherwise be a pointer target of its own over the field.
  caret->SetRaycastTarget(false);
  PrepareText();
  Refresh();
}

int InputField::Length() const {
  return static_cast<int>(utf8::Length(text_));
}

// The character limit is not checked here, so a text set from code may exceed it. Positions are
// clamped against the new text and the label is refreshed before listeners run, so a listener that
// reads the field sees a consistent state. Setting an equal text refreshes but does not notify.
void InputField::Apply(std::string _value, bool _notify) {
  if (lineType_ == LineType::SingleLine) _value = SingleLine(std::move(_value));
  const bool changed = _value != text_;
  text_ = std::move(_value);
  caret_ = std::min(caret_, Length());
  anchor_ = std::min(anchor_, Length());
  Refresh();
  if (changed && _notify) onValueChanged.Invoke(text_);
}

void InputField::SetText(std::string _value) {
  // A text set from code shows from its start; typing keeps the caret in view instead.
  if (!focused_) scroll_ = {};
  Apply(std::move(_value), true);
}
void InputField::SetTextWithoutNotify(std::string _value) {
  if (!focused_) scroll_ = {};
  Apply(std::move(_value), false);
}

void InputField::SetCharacterLimit(int _limit) {
  characterLimit_ = std::max(0, _limit);
  Refresh();
}

void InputField::SetLineType(LineType _type) {
  lineType_ = _type;
  PrepareText();
}

void InputField::SetTextComponent(Text* _text) {
  textComponent_ = _text;
  PrepareText();
  Refresh();
}
void InputField::SetPlaceholder(GameObject* _placeholder) {
  placeholder_ = _placeholder;
  Refresh();
}

void InputField::PrepareText() {
  Text* t = textComponent_.get();
  if (!t) return;
  // The field shows a window of its text: every line is laid out and the label cuts what lies
  // outside its rectangle.
  t->SetClipToRect(true);
  if (lineType_ == LineType::MultiLine) t->SetVerticalOverflow(VerticalWrapMode::Overflow);
}

void InputField::SetCaretPosition(int _position) {
  // Moving both ends together drops any selection.
  caret_ = anchor_ = std::clamp(_position, 0, Length());
  // A negative goal means no column is remembered; the next Up or Down takes it from the caret.
  goalX_ = -1;
  ScrollToCaret();
  Graphic::SetDirty();
}

void InputField::SelectAll() {
  anchor_ = 0;
  caret_ = Length();
  ScrollToCaret();
  Graphic::SetDirty();
}

std::string InputField::SelectedText() const {
  const int a = std::min(anchor_, caret_), b = std::max(anchor_, caret_);
  return utf8::Slice(text_, static_cast<size_t>(a), static_cast<size_t>(b));
}

// Removes the characters between anchor and caret, whichever comes first. With "hello", anchor 3
// and caret 1, it joins "h" and "lo" and leaves the caret at 1. Without a selection it does
// nothing and raises no event.
void InputField::DeleteSelection() {
  if (!hasSelection()) return;
  typedSinceFocus_ = true;
  const int a = std::min(anchor_, caret_), b = std::max(anchor_, caret_);
  std::string next = utf8::Prefix(text_, static_cast<size_t>(a)) +
                     text_.substr(utf8::Offset(text_, static_cast<size_t>(b)));
  // Set before Apply, whose refresh scrolls to the caret and whose listeners may read it.
  caret_ = anchor_ = a;
  Apply(std::move(next), true);
}

// Typed text, pasted text and the Enter key's line break all pass through here, so the
// interactable check and the limit cover all three. Replacing a selection can notify twice, once
// for the removal and once for the insertion.
void InputField::InsertText(const std::string& _typed) {
  if (!IsInteractable()) return;
  std::string piece = lineType_ == LineType::SingleLine ? SingleLine(_typed) : _typed;
  // The selection goes first so that the room it frees counts towards the limit.
  DeleteSelection();
  int leftOut = 0;
  if (characterLimit_ > 0) {
    // With a limit of 10 and 8 characters present, room is 2: typing "abcd" keeps "ab" and reports
    // 2 left out. The floor of 0 covers a text already over the limit.
    const int room = std::max(0, characterLimit_ - Length());
    const std::string kept = WholePrefix(piece, static_cast<size_t>(room));
    leftOut = static_cast<int>(utf8::Length(piece)) - static_cast<int>(utf8::Length(kept));
    piece = kept;
  }
  if (!piece.empty()) {
    typedSinceFocus_ = true;
    const size_t at = utf8::Offset(text_, static_cast<size_t>(caret_));
    std::string next = text_;
    next.insert(at, piece);
    caret_ = anchor_ = caret_ + static_cast<int>(utf8::Length(piece));
    goalX_ = -1;
    Apply(std::move(next), true);
  }
  // After the change, so a listener sees the text as it now stands.
  if (leftOut > 0) onCharactersLeftOut.Invoke(leftOut);
}

// Focus goes through the canvas system when there is one, so that it knows who holds the keys;
// without one the field takes the focus by itself.
void InputField::ActivateInputField() {
  if (CanvasSystem* system = CanvasSystem::Current())
    system->SetFocus(this);
  else
    OnFocus();
}

void InputField::DeactivateInputField() {
  CanvasSystem* system = CanvasSystem::Current();
  if (system && system->focused() == this)
    system->SetFocus(nullptr);
  else if (focused_)
    OnBlur();
}

void InputField::OnFocus() {
  Selectable::OnFocus();
  // A field that is not interactable never becomes `focused_`, and OnKey then ignores its keys.
  if (!IsInteractable()) return;
  focused_ = true;
  typedSinceFocus_ = false;
  caret_ = anchor_ = Length();
  goalX_ = -1;
  RestartBlink();
  Refresh();
  // An input method (Chinese, for one) shows its candidates next to the field being typed in.
  if (Engine::HasCurrent())
    if (auto* output = dynamic_cast<render::RenderBackend*>(&Engine::Current().backend()))
      output->SetTextInputArea(transform().WorldRect());
}

void InputField::OnPointerDown(PointerEventData& _data) {
  Selectable::OnPointerDown(_data);
  // While a composition is shown, the label holds bytes that `text_` does not, so an index from
  // its layout would not fit `text_`.
  if (!focused_ || !composition_.empty()) return;
  const auto layout = ShownLayout();
  if (!layout) return;
  const Rect area = TextArea();
  // Subtracting the label's corner and adding the scroll turns a canvas position into one in the
  // layout. A press 10 units into a label scrolled by 40 looks up x = 50.
  const std::size_t byte = layout->IndexAt(
      {_data.position.x - area.x + scroll_.x, _data.position.y - area.y + scroll_.y});
  SetCaretPosition(static_cast<int>(utf8::Length(std::string_view(text_).substr(0, byte))));
}

void InputField::OnBlur() {
  Selectable::OnBlur();
  // Makes a repeated call harmless: onEndEdit is raised once for each time the field was focused.
  if (!focused_) return;
  // Cleared before Refresh, which would otherwise scroll back to the caret and undo the reset to
  // the text's start.
  focused_ = false;
  composition_.clear();
  StopCoroutine(BLINK);
  SetScroll({});
  Refresh();
  onEndEdit.Invoke(text_);
}

void InputField::OnDisable() {
  // Editing ends before the base class disables the widget, so listeners still get onEndEdit with
  // the final text.
  if (focused_) DeactivateInputField();
  Selectable::OnDisable();
}

void InputField::RestartBlink() {
  // The caret stays lit while the user types or moves it, and blinks once they stop.
  caretOn_ = true;
  // Two routines toggling the same flag would make the caret flicker, so the old one stops first.
  StopCoroutine(BLINK);
  StartCoroutine(Blink(&caretOn_), BLINK);
}

void InputField::OnTextInput(const std::string& _text) {
  // The composition has to go before the insertion, or the refresh would show it next to the text
  // that replaces it.
  composition_.clear();
  if (focused_) RestartBlink();
  InsertText(_text);
}

void InputField::OnTextEditing(const std::string& _text, int, int) {
  // Only the label changes: `text_` stays as it was and onValueChanged is not raised until the
  // input method commits.
  composition_ = _text;
  Refresh();
}

// Steps back a whole cluster, not one character, going from characters to bytes and back. From
// position 2 in "e" plus a combining accent the result is 0, so the caret never stops between
// them.
int InputField::ClusterBefore(int _characters) const {
  const std::size_t byte = utf8::Offset(text_, static_cast<size_t>(std::max(0, _characters)));
  const std::size_t start = render::PreviousClusterStart(text_, byte);
  return static_cast<int>(utf8::Length(std::string_view(text_).substr(0, start)));
}

int InputField::ClusterAfter(int _characters) const {
  const std::size_t byte = utf8::Offset(text_, static_cast<size_t>(std::max(0, _characters)));
  const std::size_t end = render::NextClusterEnd(text_, byte);
  return static_cast<int>(utf8::Length(std::string_view(text_).substr(0, end)));
}

// Returns the character position a number of lines away without moving the caret. The remembered
// column lets the caret pass through a short line and return to its old x on a longer one.
int InputField::LineStep(int _lines) {
  const auto layout = ShownLayout();
  if (!layout || layout->lines.empty()) return caret_;
  const std::size_t byte = utf8::Offset(text_, static_cast<size_t>(caret_));
  const Rect here = layout->CaretRect(byte);
  if (goalX_ < 0) goalX_ = here.x;
  // Aims at the middle of the target line: a caret at y 40 with height 20 gives 70 for one line
  // down, halfway into the line that starts at 60.
  const float y = here.y + here.height / 2 + here.height * static_cast<float>(_lines);
  // Above the first line is the text's start, below the last its end.
  if (y < layout->lines.front().top) return 0;
  const render::TextLine& last = layout->lines.back();
  if (y >= last.top + last.height) return Length();
  const std::size_t target = layout->IndexAt({goalX_, y});
  return static_cast<int>(utf8::Length(std::string_view(text_).substr(0, target)));
}

bool InputField::OnKey(const KeyEventData& _key) {
  if (!focused_) return false;
  RestartBlink();
  const int len = Length();
  // Common end of the caret moves. Without Shift the anchor follows and the selection closes; with
  // Shift it stays and the selection grows or shrinks. Only Up and Down keep the remembered
  // column.
  auto move = [&](int _to, bool _keepGoal = false) {
    caret_ = std::clamp(_to, 0, len);
    if (!_key.HasShift()) anchor_ = caret_;
    if (!_keepGoal) goalX_ = -1;
    ScrollToCaret();
    Graphic::SetDirty();
  };
  switch (_key.key) {
    case Key::Left:
      // With a selection and no Shift, the arrow only closes it, leaving the caret at its left
      // edge.
      if (hasSelection() && !_key.HasShift())
        move(std::min(anchor_, caret_));
      else
        move(ClusterBefore(caret_));
      return true;
    case Key::Right:
      if (hasSelection() && !_key.HasShift())
        move(std::max(anchor_, caret_));
      else
        move(ClusterAfter(caret_));
      return true;
    case Key::Up:
    case Key::Down:
      if (lineType_ == LineType::MultiLine) move(LineStep(_key.key == Key::Up ? -1 : 1), true);
      return true;
    case Key::Home:
      move(0);
      return true;
    case Key::End:
      move(len);
      return true;
    case Key::Backspace:
      if (!IsInteractable()) return true;
      // With nothing selected, the cluster before the caret is selected first, so both cases share
      // DeleteSelection. At the start of the text the selection stays empty and nothing happens.
      if (!hasSelection() && caret_ > 0) anchor_ = ClusterBefore(caret_);
      DeleteSelection();
      return true;
    case Key::Delete:
      if (!IsInteractable()) return true;
      if (!hasSelection() && caret_ < len) anchor_ = ClusterAfter(caret_);
      DeleteSelection();
      return true;
    case Key::A:
      // A plain letter is left unused here, since it arrives separately through OnTextInput.
      if (!_key.HasCtrl()) return false;
      SelectAll();
      return true;
    case Key::C:
      if (!_key.HasCtrl()) return false;
      if (hasSelection()) Clipboard::SetText(SelectedText());
      return true;
    case Key::X:
      if (!_key.HasCtrl()) return false;
      // Cutting needs an editable field, while copying above works on a disabled one that still
      // has the focus.
      if (hasSelection() && IsInteractable()) {
        Clipboard::SetText(SelectedText());
        DeleteSelection();
      }
      return true;
    case Key::V:
      if (!_key.HasCtrl()) return false;
      InsertText(Clipboard::GetText());
      return true;
    case Key::Enter:
      // In a multi-line field Enter adds a line and Ctrl+Enter ends the editing; in a single-line
      // field either one ends it.
      if (lineType_ == LineType::MultiLine && !_key.HasCtrl()) {
        InsertText("\n");
        return true;
      }
      DeactivateInputField();
      return true;
    case Key::Escape: {
      // The first Escape only drops the composition; the field keeps the focus and its text.
      if (!composition_.empty()) {
        composition_.clear();
        Refresh();
        return true;
      }
      // Editing ends. A field the user has not typed in since it took the focus lets the key go
      // on (Escape then also leaves the window, as it would without the field); after typing it
      // stops here, so one key never throws away what was just written.
      const bool typed = typedSinceFocus_;
      DeactivateInputField();
      // The flag was copied before the focus was given up, because an onEndEdit listener could
      // focus the field again and reset it.
      return typed;
    }
    default:
      // Letters arrive as text input; keys without a meaning here go on to the screen.
      return _key.key != Key::Tab;
  }
}

// Brings the label and placeholder in line with the state. With text "abc", caret 1 and
// composition "xy", the label shows "axybc". The label gets its text before the scroll is worked
// out, as that reads the label's layout.
void InputField::Refresh() {
  if (Text* t = textComponent_.get()) {
    std::string shown = text_;
    if (!composition_.empty())
      shown.insert(utf8::Offset(text_, static_cast<size_t>(caret_)), composition_);
    t->SetText(shown);
  }
  if (GameObject* p = placeholder_.get()) p->SetActive(text_.empty() && composition_.empty());
  if (focused_) ScrollToCaret();
  Graphic::SetDirty();
}

std::shared_ptr<render::TextLayout> InputField::ShownLayout() const {
  Text* t = textComponent_.get();
  return t ? t->CurrentLayout() : nullptr;
}

// The caret sits behind the composition, so its length is added: caret 1 with "xy" being composed
// is character 3 of the label's text.
std::size_t InputField::ShownCaretByte() const {
  Text* t = textComponent_.get();
  if (!t) return 0;
  return utf8::Offset(t->text(), static_cast<size_t>(caret_) + utf8::Length(composition_));
}

Rect InputField::TextArea() const {
  Text* t = textComponent_.get();
  return t ? t->gameObject()->rect().WorldRect() : Rect{};
}

void InputField::SetScroll(Vector2 _scroll) {
  scroll_ = _scroll;
  if (Text* t = textComponent_.get()) t->SetScrollOffset(scroll_);
}

// Moves the scroll only as far as needed to bring the caret into view, so typing inside the
// visible part does not shift the text. Multi-line fields scroll only vertically, single-line ones
// only horizontally.
void InputField::ScrollToCaret() {
  followCaret_ = true;
  const auto layout = ShownLayout();
  if (!layout) return;
  const Rect area = TextArea();
  const Rect caret = layout->CaretRect(ShownCaretByte());
  Vector2 next = scroll_;
  if (lineType_ == LineType::MultiLine) {
    next.x = 0;
    if (caret.y < next.y) next.y = caret.y;
    if (caret.yMax() > next.y + area.height) next.y = caret.yMax() - area.height;
    next.y = std::clamp(next.y, 0.0f, std::max(0.0f, layout->size.h - area.height));
  } else {
    next.y = 0;
    if (caret.x < next.x) next.x = caret.x;
    // With the caret at x 130 in an area 100 wide, the offset becomes 130 + 3 - 100 = 33, which
    // puts the caret against the right edge.
    if (caret.x + CARET_WIDTH > next.x + area.width) next.x = caret.x + CARET_WIDTH - area.width;
    // The extra caret width leaves room for a caret behind the last character. A text that fits
    // gives an upper bound of 0, which also pulls the view back after deletions.
    next.x = std::clamp(next.x, 0.0f, std::max(0.0f, layout->size.w + CARET_WIDTH - area.width));
  }
  SetScroll(next);
}

bool InputField::WantsScroll() const {
  if (lineType_ != LineType::MultiLine) return false;
  const auto layout = ShownLayout();
  // The half unit keeps a rounding difference from counting as overflow. When the text fits, the
  // field declines the wheel and a scroll list around it can take it.
  return layout && layout->size.h > TextArea().height + 0.5f;
}

void InputField::OnScroll(PointerEventData& _data) {
  const auto layout = ShownLayout();
  if (!layout || layout->lines.empty()) return;
  // Wheel up (positive y) shows what is above, a line per notch.
  const float room = std::max(0.0f, layout->size.h - TextArea().height);
  const float y = scroll_.y - _data.scrollDelta.y * layout->lines.front().height;
  SetScroll({0, std::clamp(y, 0.0f, room)});
  // The text stays where the wheel put it until the caret moves or the text changes.
  followCaret_ = false;
}

Rect InputField::CaretRect() const {
  const auto layout = ShownLayout();
  if (!layout) return {};
  const Rect area = TextArea();
  const Rect caret = layout->CaretRect(ShownCaretByte());
  // Held inside the right edge, so a caret behind a line as wide as the label stays visible.
  const float x = std::min(area.x + caret.x - scroll_.x, area.xMax() - CARET_WIDTH);
  return {x, area.y + caret.y - scroll_.y, CARET_WIDTH, caret.height};
}

std::vector<Rect> InputField::SelectionRects() const {
  std::vector<Rect> rects;
  const auto layout = ShownLayout();
  if (!hasSelection() || !layout) return rects;
  const Rect area = TextArea();
  // A layout exists only when there is a label, so the pointer can be used after the check above.
  const std::string& shown = textComponent_->text();
  const std::size_t a = utf8::Offset(shown, static_cast<size_t>(std::min(anchor_, caret_)));
  const std::size_t b = utf8::Offset(shown, static_cast<size_t>(std::max(anchor_, caret_)));
  for (Rect r : layout->SelectionRects(a, b)) {
    r.x += area.x - scroll_.x;
    r.y += area.y - scroll_.y;
    rects.push_back(r);
  }
  return rects;
}

void InputCaret::Draw(render::Renderer& _r, const Rect&) {
  InputField* field = field_.get();
  if (!field || !field->isFocused()) return;
  // The text label's size may have changed since the last key: keep the caret's line in view.
  if (field->followsCaret()) field->ScrollToCaret();
  const Rect area = field->TextArea();
  // Widened by a caret width on both sides so a caret at the very edge is not cut, while selection
  // boxes on lines scrolled out of view are.
  _r.PushClip({area.x - CARET_WIDTH, area.y, area.width + 2 * CARET_WIDTH, area.height});
  for (const Rect& r : field->SelectionRects()) _r.FillRect(r, {0.55f, 0.70f, 0.95f, 0.45f});
  if (field->caretVisible()) {
    const Color c = field->textComponent() ? field->textComponent()->color() : Color{0, 0, 0, 1};
    _r.FillRect(field->CaretRect(), c);
  }
  _r.PopClip();
}

}  // namespace engine::ui
