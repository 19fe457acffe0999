/*
 * Canvas order, group alpha and switching these components on or off go through Graphic::SetDirty
 * because drawing depends on them.
 */
#include "platform/ui/canvas.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/ui/graphic.h"

namespace engine::ui {

void Canvas::Awake() {
  // Sizes the rectangle even when nobody calls SetReferenceSize.
  SetReferenceSize(referenceSize_);
}
void Canvas::OnEnable() {
  Graphic::SetDirty();
}
void Canvas::OnDisable() {
  Graphic::SetDirty();
}

void Canvas::SetSortingOrder(int _value) {
  sortingOrder_ = _value;
  Graphic::SetDirty();
}

void Canvas::SetReferenceSize(Vector2 _size) {
  referenceSize_ = _size;
  transform().Place({0, 0}, {0, 0}, {0, 0}, _size);
}

void CanvasGroup::SetAlpha(float _value) {
  // Clamped before comparing, so 1.5 on an opaque group changes nothing.
  _value = std::clamp(_value, 0.0f, 1.0f);
  if (alpha_ == _value) return;
  alpha_ = _value;
  Graphic::SetDirty();
}

void CanvasGroup::OnEnable() {
  Graphic::SetDirty();
}
void CanvasGroup::OnDisable() {
  Graphic::SetDirty();
}

bool CanvasGroup::GroupsAllowInteraction(const GameObject* _object) {
  // One enabled group that refuses interaction blocks everything below it; an inner group cannot
  // lift that. A null object is allowed.
  for (const GameObject* o = _object; o; o = o->parent())
    for (auto* group : o->GetComponents<CanvasGroup>())
      if (group->enabled() && !group->interactable()) return false;
  return true;
}

void RectMask::OnEnable() {
  Graphic::SetDirty();
}
void RectMask::OnDisable() {
  Graphic::SetDirty();
}

}  // namespace engine::ui
