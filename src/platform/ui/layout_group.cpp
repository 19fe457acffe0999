#include "platform/ui/layout_group.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/ui/graphic.h"

namespace engine::ui {

namespace {
std::vector<GameObject*> LaidOutChildren(const GameObject* _parent) {
  std::vector<GameObject*> out;
  for (size_t i = 0; i < _parent->childCount(); ++i) {
    GameObject* child = _parent->GetChild(i);
    if (!child->activeSelf()) continue;
    if (auto* e = child->GetComponent<LayoutElement>(); e && e->enabled() && e->ignoreLayout)
      continue;
    out.push_back(child);
  }
  return out;
}

// 0 = start, 0.5 = middle, 1 = end of the free space, per axis.
Vector2 AlignmentFactor(TextAnchor _a) {
  const int i = static_cast<int>(_a);
  return {(i % 3) * 0.5f, (i / 3) * 0.5f};
}
}  // namespace

Vector2 LayoutGroup::ChildSize(const GameObject* _child) {
  Vector2 size = _child->rect().rect().size();
  for (const auto& c : _child->components()) {
    if (!c->enabled()) continue;
    if (auto* group = dynamic_cast<const LayoutGroup*>(c.get())) {
      const Vector2 p = group->PreferredSize();
      if (group->fitWidth) size.x = p.x;
      if (group->fitHeight) size.y = p.y;
    }
  }
  if (auto* e = _child->GetComponent<LayoutElement>(); e && e->enabled()) {
    if (e->preferredWidth >= 0) size.x = e->preferredWidth;
    if (e->preferredHeight >= 0) size.y = e->preferredHeight;
  }
  const Vector3 s = _child->rect().localScale();
  return {size.x * s.x, size.y * s.y};
}

void LayoutGroup::OnEnable() {
  Graphic::SetDirty();
}
void LayoutGroup::OnDisable() {
  Graphic::SetDirty();
}

void LayoutGroup::FitSelf() {
  if (!fitWidth && !fitHeight) return;
  RectTransform& r = transform();
  const Vector2 want = PreferredSize();
  const Vector2 now = r.rect().size();
  const Vector2 next{fitWidth ? want.x : now.x, fitHeight ? want.y : now.y};
  if (std::abs(next.x - now.x) > 0.01f || std::abs(next.y - now.y) > 0.01f)
    r.SetSizeWithCurrentAnchors(next);
}

void LayoutGroup::PlaceChild(GameObject* _child, Vector2 _topLeft, Vector2 _size) {
  RectTransform& r = _child->rect();
  const Vector3 s = r.localScale();
  const Vector2 unscaled{s.x ? _size.x / s.x : _size.x, s.y ? _size.y / s.y : _size.y};
  const Vector2 pivot = r.pivot();
  const Vector2 position{_topLeft.x + pivot.x * _size.x, _topLeft.y + pivot.y * _size.y};
  if (r.anchorMin() != Vector2{0, 0} || r.anchorMax() != Vector2{0, 0})
    r.SetAnchors({0, 0}, {0, 0});
  r.SetSizeDelta(unscaled);
  r.SetAnchoredPosition(position);
}

// ---- vertical ----

Vector2 VerticalLayoutGroup::PreferredSize() const {
  float w = 0, h = 0;
  const auto children = LaidOutChildren(gameObject());
  for (GameObject* c : children) {
    const Vector2 s = ChildSize(c);
    w = std::max(w, s.x);
    h += s.y;
  }
  if (!children.empty()) h += spacing * static_cast<float>(children.size() - 1);
  return {w + padding.left + padding.right, h + padding.top + padding.bottom};
}

void VerticalLayoutGroup::ApplyLayout() {
  FitSelf();
  const Rect own = transform().rect();
  const Vector2 want = PreferredSize();
  const Vector2 align = AlignmentFactor(childAlignment);
  const float innerW = own.width - padding.left - padding.right;
  float y = padding.top + (own.height - want.y) * align.y;
  for (GameObject* c : LaidOutChildren(gameObject())) {
    Vector2 s = ChildSize(c);
    if (controlChildWidth) s.x = innerW;
    const float x = padding.left + (innerW - s.x) * align.x;
    PlaceChild(c, {x, y}, s);
    y += s.y + spacing;
  }
}

// ---- horizontal ----

Vector2 HorizontalLayoutGroup::PreferredSize() const {
  float w = 0, h = 0;
  const auto children = LaidOutChildren(gameObject());
  for (GameObject* c : children) {
    const Vector2 s = ChildSize(c);
    h = std::max(h, s.y);
    w += s.x;
  }
  if (!children.empty()) w += spacing * static_cast<float>(children.size() - 1);
  return {w + padding.left + padding.right, h + padding.top + padding.bottom};
}

void HorizontalLayoutGroup::ApplyLayout() {
  FitSelf();
  const Rect own = transform().rect();
  const Vector2 want = PreferredSize();
  const Vector2 align = AlignmentFactor(childAlignment);
  const float innerH = own.height - padding.top - padding.bottom;
  float x = padding.left + (own.width - want.x) * align.x;
  for (GameObject* c : LaidOutChildren(gameObject())) {
    Vector2 s = ChildSize(c);
    if (controlChildHeight) s.y = innerH;
    const float y = padding.top + (innerH - s.y) * align.y;
    PlaceChild(c, {x, y}, s);
    x += s.x + spacing;
  }
}

// ---- grid ----

int GridLayoutGroup::Columns() const {
  if (constraintCount > 0) return constraintCount;
  const float inner = transform().rect().width - padding.left - padding.right;
  return std::max(1, static_cast<int>((inner + cellSpacing.x) / (cellSize.x + cellSpacing.x)));
}

Vector2 GridLayoutGroup::PreferredSize() const {
  const int n = static_cast<int>(LaidOutChildren(gameObject()).size());
  const int cols = Columns();
  const int rows = (n + cols - 1) / cols;
  const int shownCols = std::min(n, cols);
  const float w = shownCols * cellSize.x + std::max(0, shownCols - 1) * cellSpacing.x;
  const float h = rows * cellSize.y + std::max(0, rows - 1) * cellSpacing.y;
  return {w + padding.left + padding.right, h + padding.top + padding.bottom};
}

void GridLayoutGroup::ApplyLayout() {
  FitSelf();
  const Rect own = transform().rect();
  const int cols = Columns();
  const auto children = LaidOutChildren(gameObject());
  const Vector2 align = AlignmentFactor(childAlignment);
  const int shownCols = std::min(static_cast<int>(children.size()), cols);
  const float rowWidth = shownCols * cellSize.x + std::max(0, shownCols - 1) * cellSpacing.x;
  const Vector2 want = PreferredSize();
  const float left = padding.left + (own.width - padding.left - padding.right - rowWidth) * align.x;
  const float top = padding.top + (own.height - want.y) * align.y;
  for (size_t i = 0; i < children.size(); ++i) {
    const int col = static_cast<int>(i) % cols, row = static_cast<int>(i) / cols;
    PlaceChild(
        children[i],
        {left + col * (cellSize.x + cellSpacing.x), top + row * (cellSize.y + cellSpacing.y)},
        cellSize);
  }
}

}  // namespace engine::ui
