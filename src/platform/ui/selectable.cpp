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

void Selectable::SetInteractable(bool value) {
  if (interactable_ == value) return;
  interactable_ = value;
  if (!value) pressed_ = false;
  UpdateVisualState();
}

bool Selectable::IsInteractable() const {
  return interactable_ && isActiveAndEnabled() && CanvasGroup::GroupsAllowInteraction(gameObject());
}

void Selectable::SetTargetGraphic(Graphic* graphic) {
  targetGraphic_ = graphic;
  UpdateVisualState();
}

void Selectable::SetColors(const ColorBlock& colors) {
  colors_ = colors;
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
