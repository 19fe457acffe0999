#pragma once

#include <optional>

#include "platform/core/object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/handlers.h"

namespace engine::ui {

// Base of the widgets a user operates: the interactable flag (also switched off by a
// non-interactable alpha group above), and the colour of the target graphic per state.
class Selectable : public Component, public PointerHandler {
 public:
  struct ColorBlock {
    Color normal{1, 1, 1, 1};
    Color highlighted{0.95f, 0.95f, 0.95f, 1};
    Color pressed{0.82f, 0.82f, 0.82f, 1};
    Color disabled{1, 1, 1, 0.4f};
  };

  bool interactable() const { return interactable_; }
  void SetInteractable(bool _value);
  // Own flag, alpha groups above, and the object being shown.
  bool IsInteractable() const;

  Graphic* targetGraphic() const { return targetGraphic_.get(); }
  void SetTargetGraphic(Graphic* _graphic);
  const ColorBlock& colors() const { return colors_; }
  void SetColors(const ColorBlock& _colors);

  // How the control looks while it cannot be used, when a dimmed tint is not enough to tell: its
  // target graphic becomes an outline in `frame` and every graphic inside it (a label, an icon)
  // takes `ink`, a colour chosen to stay legible. Unset, the colour block's tint alone applies.
  struct DisabledLook {
    Color frame;
    float frameThickness = 3;
    Color ink;
  };
  void SetDisabledLook(std::optional<DisabledLook> _look);

  bool isPressed() const { return pressed_; }
  bool isFocused() const { return focused_; }

  bool WantsPress() const override { return true; }
  bool WantsFocus() const override { return IsInteractable(); }
  void OnPointerDown(PointerEventData&) override;
  void OnPointerUp(PointerEventData&) override;
  void OnFocus() override;
  void OnBlur() override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  // Tints the target graphic for the current state.
  void UpdateVisualState();

 private:
  bool interactable_ = true;
  Ref<Graphic> targetGraphic_;
  ColorBlock colors_;
  std::optional<DisabledLook> disabledLook_;
  bool pressed_ = false;
  bool focused_ = false;
};

}  // namespace engine::ui
