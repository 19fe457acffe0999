/*
 * Turns the flags of a control into the look of its graphics. The setters and event handlers
 * change their own piece of state and then call UpdateVisualState, which works the whole look out
 * again from the current flags, so it does not matter which of them changed last. The pressed flag
 * is dropped when the control is enabled, disabled or made non-interactable, while the focused
 * flag changes only through OnFocus and OnBlur.
 */
#include "platform/ui/selectable.h"

#include "platform/core/game_object.h"
#include "platform/render/types.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"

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
// Not guarded by IsInteractable as the press is: a release must clear the flag even when the
// control was switched off in between.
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

void Selectable::SetDisabledLook(std::optional<DisabledLook> _look) {
  const bool had = disabledLook_.has_value();
  disabledLook_ = _look;
  // UpdateVisualState leaves the state colours alone once no look is set, so removing one has to
  // reset them here.
  if (had && !_look) {
    // Forget what the old look put on the graphics.
    if (auto* image = dynamic_cast<Image*>(targetGraphic_.get())) image->SetStateOutline(0);
    for (Graphic* g : gameObject()->GetComponentsInChildren<Graphic>(true)) g->SetStateColor({});
  }
  UpdateVisualState();
}

void Selectable::UpdateVisualState() {
  Graphic* graphic = targetGraphic_.get();
  Graphic::SetDirty();
  // Only the control's own flag switches the look on; alpha groups above are not asked.
  const bool lookOn = disabledLook_ && !interactable_;
  if (disabledLook_ && gameObject()) {
    for (Graphic* g : gameObject()->GetComponentsInChildren<Graphic>(true)) {
      // The target graphic takes the frame colour below, not the ink.
      if (g == graphic) continue;
      g->SetStateColor(lookOn ? std::optional<Color>(disabledLook_->ink) : std::nullopt);
    }
    if (graphic) {
      graphic->SetStateColor(lookOn ? std::optional<Color>(disabledLook_->frame) : std::nullopt);
      if (auto* image = dynamic_cast<Image*>(graphic))
        image->SetStateOutline(lookOn ? disabledLook_->frameThickness : 0);
    }
  }
  if (!graphic) return;
  Color tint = colors_.normal;
  // The first match wins: a control both pressed and focused shows the pressed colour, and a
  // disabled one shows neither.
  if (lookOn)
    tint = Color{1, 1, 1, 1};
  else if (!interactable_)
    tint = colors_.disabled;
  else if (pressed_)
    tint = colors_.pressed;
  else if (focused_)
    tint = colors_.highlighted;
  graphic->SetStateTint(tint);
}

}  // namespace engine::ui
