#include "platform/ui/selectable.h"

#include "platform/core/game_object.h"
#include "platform/render/types.h"
#include "platform/ui/canvas.h"

namespace engine::ui {

void Selectable::Awake() {
  if (!targetGraphic_) targetGraphic_ = GetComponent<Graphic>();
  UpdateVisualState();
}
void Selectable::OnEnable() {
  pressed_ = false;
  UpdateVisualState();
}
void Selectable::OnDisable() {
  pressed_ = false;
  UpdateVisualState();
}

void Selectable::SetInteractable(bool _value) {
  if (interactable_ == _value) return;
  interactable_ = _value;
  if (!_value) pressed_ = false;
  UpdateVisualState();
}

bool Selectable::IsInteractable() const {
  return interactable_ && isActiveAndEnabled() && CanvasGroup::GroupsAllowInteraction(gameObject());
}

void Selectable::SetTargetGraphic(Graphic* _graphic) {
  targetGraphic_ = _graphic;
  UpdateVisualState();
}

void Selectable::SetColors(const ColorBlock& _colors) {
  colors_ = _colors;
  UpdateVisualState();
}

void Selectable::OnPointerDown(PointerEventData&) {
  if (!IsInteractable()) return;
  pressed_ = true;
  UpdateVisualState();
}
void Selectable::OnPointerUp(PointerEventData&) {
  pressed_ = false;
  UpdateVisualState();
}
void Selectable::OnFocus() {
  focused_ = true;
  UpdateVisualState();
}
void Selectable::OnBlur() {
  focused_ = false;
  UpdateVisualState();
}

void Selectable::UpdateVisualState() {
  Graphic* graphic = targetGraphic_.get();
  Graphic::SetDirty();
  if (!graphic) return;
  Color tint = colors_.normal;
  if (!interactable_)
    tint = colors_.disabled;
  else if (pressed_)
    tint = colors_.pressed;
  else if (focused_)
    tint = colors_.highlighted;
  graphic->SetStateTint(tint);
}

}  // namespace engine::ui
