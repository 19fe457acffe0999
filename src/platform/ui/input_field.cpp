#include "platform/ui/input_field.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/game_object.h"
#include "platform/render/render_backend.h"
#include "platform/render/renderer.h"
#include "platform/render/text/text_service.h"
#include "platform/ui/canvas_system.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/text.h"
#include "platform/ui/utf8.h"

namespace engine::ui {

namespace {
constexpr const char* BLINK = "CaretBlink";

Routine Blink(bool* _on) {
  while (true) {
    co_await WaitForSecondsRealtime{0.53};
    *_on = !*_on;
    Graphic::SetDirty();
  }
}

std::string SingleLine(std::string _s) {
  std::erase_if(_s, [](char _c) { return _c == '\n' || _c == '\r'; });
  return _s;
}
}  // namespace

void InputField::Awake() {
  Selectable::Awake();
  if (!textComponent_) textComponent_ = gameObject()->GetComponentInChildren<Text>(true);
  auto* caret = gameObject()->AddComponent<InputCaret>();
  caret->SetField(this);
  caret->SetRaycastTarget(false);
  Refresh();
}

int InputField::Length() const {
  return static_cast<int>(utf8::Length(text_));
}

void InputField::Apply(std::string _value, bool _notify) {
  if (lineType_ == LineType::SingleLine) _value = SingleLine(std::move(_value));
  if (characterLimit_ > 0 && utf8::Length(_value) > static_cast<size_t>(characterLimit_))
    _value = utf8::Prefix(_value, static_cast<size_t>(characterLimit_));
  const bool changed = _value != text_;
  text_ = std::move(_value);
  caret_ = std::min(caret_, Length());
  anchor_ = std::min(anchor_, Length());
  Refresh();
  if (changed && _notify) onValueChanged.Invoke(text_);
}

void InputField::SetText(std::string _value) {
  Apply(std::move(_value), true);
}
void InputField::SetTextWithoutNotify(std::string _value) {
  Apply(std::move(_value), false);
}

void InputField::SetCharacterLimit(int _limit) {
  characterLimit_ = std::max(0, _limit);
  Apply(text_, true);
}

void InputField::SetTextComponent(Text* _text) {
  textComponent_ = _text;
  Refresh();
}
void InputField::SetPlaceholder(GameObject* _placeholder) {
  placeholder_ = _placeholder;
  Refresh();
}

void InputField::SetCaretPosition(int _position) {
  caret_ = anchor_ = std::clamp(_position, 0, Length());
  Graphic::SetDirty();
}

void InputField::SelectAll() {
  anchor_ = 0;
  caret_ = Length();
  Graphic::SetDirty();
}

std::string InputField::SelectedText() const {
  const int a = std::min(anchor_, caret_), b = std::max(anchor_, caret_);
  return utf8::Slice(text_, static_cast<size_t>(a), static_cast<size_t>(b));
}

void InputField::DeleteSelection() {
  if (!hasSelection()) return;
  const int a = std::min(anchor_, caret_), b = std::max(anchor_, caret_);
  std::string next = utf8::Prefix(text_, static_cast<size_t>(a)) +
                     text_.substr(utf8::Offset(text_, static_cast<size_t>(b)));
  caret_ = anchor_ = a;
  Apply(std::move(next), true);
}

void InputField::InsertText(const std::string& _typed) {
  if (!IsInteractable()) return;
  std::string piece = lineType_ == LineType::SingleLine ? SingleLine(_typed) : _typed;
  DeleteSelection();
  if (characterLimit_ > 0) {
    const int room = characterLimit_ - Length();
    if (room <= 0) return;
    piece = utf8::Prefix(piece, static_cast<size_t>(room));
  }
  if (piece.empty()) return;
  const size_t at = utf8::Offset(text_, static_cast<size_t>(caret_));
  std::string next = text_;
  next.insert(at, piece);
  caret_ = anchor_ = caret_ + static_cast<int>(utf8::Length(piece));
  Apply(std::move(next), true);
}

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
  if (!IsInteractable()) return;
  focused_ = true;
  caretOn_ = true;
  caret_ = anchor_ = Length();
  StopCoroutine(BLINK);
  StartCoroutine(Blink(&caretOn_), BLINK);
  Refresh();
  // An input method (Chinese, for one) shows its candidates next to the field being typed in.
  if (Engine::HasCurrent())
    if (auto* output = dynamic_cast<render::RenderBackend*>(&Engine::Current().backend()))
      output->SetTextInputArea(transform().WorldRect());
}

void InputField::OnPointerDown(PointerEventData& _data) {
  Selectable::OnPointerDown(_data);
  CanvasSystem* system = CanvasSystem::Current();
  if (!focused_ || !textComponent_ || !system || !system->renderer() || !composition_.empty())
    return;
  const float left = CaretRect().x - PrefixWidth(caret_);
  const int len = Length();
  int best = caret_;
  float bestDistance = std::numeric_limits<float>::max();
  for (int i = 0; i <= len; ++i) {
    const float d = std::abs(left + PrefixWidth(i) - _data.position.x);
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  SetCaretPosition(best);
}

void InputField::OnBlur() {
  Selectable::OnBlur();
  if (!focused_) return;
  focused_ = false;
  composition_.clear();
  StopCoroutine(BLINK);
  Refresh();
  onEndEdit.Invoke(text_);
}

void InputField::OnDisable() {
  if (focused_) DeactivateInputField();
  Selectable::OnDisable();
}

void InputField::OnTextInput(const std::string& _text) {
  composition_.clear();
  InsertText(_text);
}

void InputField::OnTextEditing(const std::string& _text, int, int) {
  composition_ = _text;
  Refresh();
}

bool InputField::OnKey(const KeyEventData& _key) {
  if (!focused_) return false;
  caretOn_ = true;
  const int len = Length();
  auto move = [&](int _to) {
    caret_ = std::clamp(_to, 0, len);
    if (!_key.HasShift()) anchor_ = caret_;
    Graphic::SetDirty();
  };
  switch (_key.key) {
    case Key::Left:
      if (hasSelection() && !_key.HasShift())
        move(std::min(anchor_, caret_));
      else
        move(caret_ - 1);
      return true;
    case Key::Right:
      if (hasSelection() && !_key.HasShift())
        move(std::max(anchor_, caret_));
      else
        move(caret_ + 1);
      return true;
    case Key::Home:
      move(0);
      return true;
    case Key::End:
      move(len);
      return true;
    case Key::Backspace:
      if (!IsInteractable()) return true;
      if (!hasSelection() && caret_ > 0) anchor_ = caret_ - 1;
      DeleteSelection();
      return true;
    case Key::Delete:
      if (!IsInteractable()) return true;
      if (!hasSelection() && caret_ < len) anchor_ = caret_ + 1;
      DeleteSelection();
      return true;
    case Key::A:
      if (!_key.HasCtrl()) return false;
      SelectAll();
      return true;
    case Key::C:
      if (!_key.HasCtrl()) return false;
      if (hasSelection()) Clipboard::SetText(SelectedText());
      return true;
    case Key::X:
      if (!_key.HasCtrl()) return false;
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
      if (lineType_ == LineType::MultiLine && !_key.HasCtrl()) {
        InsertText("\n");
        return true;
      }
      DeactivateInputField();
      return true;
    case Key::Escape:
      DeactivateInputField();
      return true;
    default:
      // Letters arrive as text input; keys without a meaning here go on to the screen.
      return _key.key != Key::Tab;
  }
}

void InputField::Refresh() {
  if (Text* t = textComponent_.get()) {
    std::string shown = text_;
    if (!composition_.empty())
      shown.insert(utf8::Offset(text_, static_cast<size_t>(caret_)), composition_);
    t->SetText(shown);
  }
  if (GameObject* p = placeholder_.get()) p->SetActive(text_.empty() && composition_.empty());
  Graphic::SetDirty();
}

float InputField::PrefixWidth(int _characters) const {
  Text* t = textComponent_.get();
  CanvasSystem* system = CanvasSystem::Current();
  if (!t || !system || !system->renderer() || _characters <= 0) return 0;
  std::string prefix = utf8::Prefix(t->text(), static_cast<size_t>(_characters));
  TextStyle style = t->style();
  return system->renderer()->text().Measure(prefix, style, 0).w;
}

Rect InputField::CaretRect() const {
  Text* t = textComponent_.get();
  if (!t) return {};
  const Rect area = t->gameObject()->rect().WorldRect();
  const float full = PrefixWidth(static_cast<int>(utf8::Length(t->text())));
  float left = area.x;
  switch (t->alignment()) {
    case TextAnchor::UpperCenter:
    case TextAnchor::MiddleCenter:
    case TextAnchor::LowerCenter:
      left += (area.width - full) / 2;
      break;
    case TextAnchor::UpperRight:
    case TextAnchor::MiddleRight:
    case TextAnchor::LowerRight:
      left += area.width - full;
      break;
    default:
      break;
  }
  const float h = t->fontSize() * 1.2f;
  const float x = std::min(
      left + PrefixWidth(caret_ + static_cast<int>(utf8::Length(composition_))), area.xMax() - 3);
  return {x, area.y + (area.height - h) / 2, 3, h};
}

Rect InputField::SelectionRect() const {
  if (!hasSelection()) return {};
  const Rect caret = CaretRect();
  Text* t = textComponent_.get();
  if (!t) return {};
  const float a = PrefixWidth(std::min(anchor_, caret_));
  const float b = PrefixWidth(std::max(anchor_, caret_));
  const float base = caret.x - PrefixWidth(caret_);
  return {base + a, caret.y, b - a, caret.height};
}

void InputCaret::Draw(render::Renderer& _r, const Rect&) {
  InputField* field = field_.get();
  if (!field || !field->isFocused()) return;
  if (field->hasSelection()) _r.FillRect(field->SelectionRect(), {0.55f, 0.70f, 0.95f, 0.45f});
  if (field->caretVisible()) {
    const Color c = field->textComponent() ? field->textComponent()->color() : Color{0, 0, 0, 1};
    _r.FillRect(field->CaretRect(), c);
  }
}

}  // namespace engine::ui
