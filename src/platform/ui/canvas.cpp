#include "platform/ui/canvas.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/ui/graphic.h"

namespace engine::ui {

void Canvas::Awake() {
  SetReferenceSize(referenceSize_);
}
void Canvas::OnEnable() {
  Graphic::SetDirty();
}
void Canvas::OnDisable() {
  Graphic::SetDirty();
}

void Canvas::SetSortingOrder(int value) {
  sortingOrder_ = value;
  Graphic::SetDirty();
}

void Canvas::SetReferenceSize(Vector2 size) {
  referenceSize_ = size;
  transform().Place({0, 0}, {0, 0}, {0, 0}, size);
}

void CanvasGroup::SetAlpha(float value) {
  value = std::clamp(value, 0.0f, 1.0f);
  if (alpha_ == value) return;
  alpha_ = value;
  Graphic::SetDirty();
}

bool CanvasGroup::GroupsAllowInteraction(const GameObject* object) {
  for (const GameObject* o = object; o; o = o->parent())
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
