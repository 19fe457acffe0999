/*
 * Sizes and places the children of a UI object in a line or a grid, and fits a label's height to
 * its text. Each group's ApplyLayout first resizes the group itself where fitting is on, then
 * measures the children that take part, spreads the leftover room by flexible weight or alignment,
 * and hands each child a corner and size to PlaceChild. Preferred sizes recurse: measuring a child
 * that is itself a fitted group asks that group for its own preferred size. Nothing is kept
 * between runs, so each pass works from the current rectangles and settings.
 */
#include "platform/ui/layout_group.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"

namespace engine::ui {

namespace {
// Child order is layout order. An inactive child is dropped altogether and so leaves no gap, and
// ignoreLayout counts only while its LayoutElement is enabled.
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
  // The arithmetic reads the enum as rows of three, left to right and then top to bottom: value 5
  // gives {1, 0.5}, the right end of the middle row. Reordering TextAnchor would break it.
  const int i = static_cast<int>(_a);
  return {(i % 3) * 0.5f, (i / 3) * 0.5f};
}
}  // namespace

// Later steps override earlier ones: the rectangle's size, then a fitted group's preferred size on
// the axes it fits, then the LayoutElement's preferred size, and last its minimum.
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
    size.x = std::max(size.x, e->minWidth);
    size.y = std::max(size.y, e->minHeight);
  }
  // The scale comes last, so the result is the room taken in the parent's units: a child 100 wide
  // at scale 0.5 takes 50. PlaceChild divides it out again.
  const Vector3 s = _child->rect().localScale();
  return {size.x * s.x, size.y * s.y};
}

void LayoutGroup::OnEnable() {
  Graphic::SetDirty();
}
// The children stay where the group last put them; their earlier places are not restored.
void LayoutGroup::OnDisable() {
  Graphic::SetDirty();
}

void LayoutGroup::FitSelf() {
  if (!fitWidth && !fitHeight) return;
  RectTransform& r = transform();
  const Vector2 want = PreferredSize();
  const Vector2 now = r.rect().size();
  const Vector2 next{fitWidth ? want.x : now.x, fitHeight ? want.y : now.y};
  // Differences up to 0.01 are ignored, so rounding noise does not resize the object on every
  // pass.
  if (std::abs(next.x - now.x) > 0.01f || std::abs(next.y - now.y) > 0.01f)
    r.SetSizeWithCurrentAnchors(next);
}

// Takes the corner and size in the parent's units, measured from the parent's top-left corner with
// y down.
void LayoutGroup::PlaceChild(GameObject* _child, Vector2 _topLeft, Vector2 _size) {
  RectTransform& r = _child->rect();
  const Vector3 s = r.localScale();
  // A scale of 0 cannot be divided out, so the size is then used as it is.
  const Vector2 unscaled{s.x ? _size.x / s.x : _size.x, s.y ? _size.y / s.y : _size.y};
  const Vector2 pivot = r.pivot();
  // The anchored position is where the pivot goes, not the corner: left edge 10, width 100 and
  // pivot 0.5 give x = 60.
  const Vector2 position{_topLeft.x + pivot.x * _size.x, _topLeft.y + pivot.y * _size.y};
  if (r.anchorMin() != Vector2{0, 0} || r.anchorMax() != Vector2{0, 0})
    r.SetAnchors({0, 0}, {0, 0});
  // This works as a plain size only because both anchors now sit on one point; with stretched
  // anchors the delta would be added to the parent's size.
  r.SetSizeDelta(unscaled);
  r.SetAnchoredPosition(position);
}

// ---- vertical and horizontal ----

namespace {

// Axis 0 is x and 1 is y, so `1 - axis` is the other one. That lets one set of code serve both
// rows and columns.
float Along(Vector2 _v, int _axis) {
  return _axis == 0 ? _v.x : _v.y;
}
void SetAlong(Vector2& _v, int _axis, float _length) {
  (_axis == 0 ? _v.x : _v.y) = _length;
}

// A child's part in a line: its own size, and its minimum and flexible weight along the line;
// across the line it keeps its size unless it stretches.
struct LineItem {
  GameObject* object = nullptr;
  Vector2 size;
  float minAlong = 0;
  // Above 0 marks the child as flexible, and its own size along the line is then ignored.
  float flexAlong = 0;
  float minAcross = 0;
  bool stretchAcross = false;
};

std::vector<LineItem> MeasureLine(const GameObject* _parent, int _axis) {
  std::vector<LineItem> items;
  for (GameObject* child : LaidOutChildren(_parent)) {
    LineItem item{child, LayoutGroup::ChildSize(child)};
    if (auto* e = child->GetComponent<LayoutElement>(); e && e->enabled()) {
      // Unset minimums are -1; raised to 0 here, they cannot shorten the sums made from them.
      const Vector2 min{std::max(0.0f, e->minWidth), std::max(0.0f, e->minHeight)};
      const Vector2 flex{e->flexibleWidth, e->flexibleHeight};
      item.minAlong = Along(min, _axis);
      item.minAcross = Along(min, 1 - _axis);
      item.flexAlong = std::max(0.0f, Along(flex, _axis));
      item.stretchAcross = Along(flex, 1 - _axis) > 0;
    }
    items.push_back(item);
  }
  return items;
}

// The length the line needs: fixed children at their size, flexible ones at their minimum.
float LineLength(const std::vector<LineItem>& _items, int _axis, float _spacing) {
  // Gaps lie only between children, so n children have n - 1 of them; an empty line is tested
  // first because size() - 1 would wrap around.
  float length = _items.empty() ? 0 : _spacing * static_cast<float>(_items.size() - 1);
  for (const LineItem& item : _items)
    length += item.flexAlong > 0 ? item.minAlong : Along(item.size, _axis);
  return length;
}

// Shares `_free` out by weight. A child whose share falls below its minimum keeps the minimum, and
// what remains is shared again among the others.
std::vector<float> ShareOut(const std::vector<LineItem>& _items, float _free) {
  std::vector<float> lengths(_items.size(), 0);
  std::vector<bool> settled(_items.size(), false);
  // Fixed children count as settled from the start with length 0; callers must take their length
  // from the item instead.
  for (size_t i = 0; i < _items.size(); ++i) settled[i] = _items[i].flexAlong <= 0;
  for (bool again = true; again;) {
    again = false;
    float weights = 0, left = _free;
    for (size_t i = 0; i < _items.size(); ++i) {
      if (!settled[i])
        weights += _items[i].flexAlong;
      else if (_items[i].flexAlong > 0)
        left -= lengths[i];
    }
    if (weights <= 0) break;
    // A pass stops at the first child that falls short, because settling it changes the share of
    // the others. With 300 free, equal weights and minimums 150, 0 and 0, the first share of 100
    // is too small; the child gets 150 and the next pass gives the others 75 each. Every repeat
    // settles one more child, so the loop ends.
    for (size_t i = 0; i < _items.size() && !again; ++i) {
      if (settled[i]) continue;
      const float share = std::max(0.0f, left) * _items[i].flexAlong / weights;
      if (share < _items[i].minAlong) {
        lengths[i] = _items[i].minAlong;
        settled[i] = again = true;
      } else {
        lengths[i] = share;
      }
    }
  }
  return lengths;
}

}  // namespace

Vector2 LineLayoutGroup::PreferredSize() const {
  const auto items = MeasureLine(gameObject(), axis_);
  const int across = 1 - axis_;
  Vector2 size;
  SetAlong(size, axis_, LineLength(items, axis_, spacing));
  // Across the line the largest child decides. A stretching child counts only with its minimum,
  // since its present breadth came from the group and would keep a fitted group from shrinking.
  for (const LineItem& item : items)
    SetAlong(size, across,
             std::max(Along(size, across),
                      item.stretchAcross ? item.minAcross : Along(item.size, across)));
  return {size.x + padding.left + padding.right, size.y + padding.top + padding.bottom};
}

void LineLayoutGroup::ApplyLayout() {
  FitSelf();
  const int across = 1 - axis_;
  // Read after FitSelf, which may just have changed it.
  const Vector2 own = transform().rect().size();
  const Vector2 lead{padding.left, padding.top};
  const Vector2 inner = own - lead - Vector2{padding.right, padding.bottom};
  const Vector2 align = AlignmentFactor(childAlignment);
  const bool controlAcross = axis_ == 1 ? controlChildWidth : controlChildHeight;

  const auto items = MeasureLine(gameObject(), axis_);
  const float fixedLength = LineLength(items, axis_, spacing);
  float flexMinimum = 0;
  for (const LineItem& item : items)
    if (item.flexAlong > 0) flexMinimum += item.minAlong;
  // Taking the flexible minimums back out leaves the fixed children and the gaps. With 400 inside,
  // a fixed child of 100, a gap of 10 and a flexible child with minimum 50, the length is 160, so
  // 400 - 110 = 290 is shared out.
  const auto shares = ShareOut(items, Along(inner, axis_) - (fixedLength - flexMinimum));
  float used = fixedLength - flexMinimum;
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].flexAlong > 0) used += shares[i];

  // Alignment moves the line only by room nobody took; a flexible child that fills the line leaves
  // none. If the children are longer than the group the difference is negative, and a middle or
  // end alignment starts them before the padding.
  float at = Along(lead, axis_) + (Along(inner, axis_) - used) * Along(align, axis_);
  for (size_t i = 0; i < items.size(); ++i) {
    const LineItem& item = items[i];
    Vector2 size = item.size;
    if (item.flexAlong > 0) SetAlong(size, axis_, shares[i]);
    if (controlAcross) SetAlong(size, across, Along(inner, across));
    // Comes after the group's own stretching so that the child's minimum wins when the group is
    // narrower than that.
    if (item.stretchAcross) SetAlong(size, across, std::max(item.minAcross, Along(inner, across)));
    Vector2 topLeft;
    SetAlong(topLeft, axis_, at);
    SetAlong(
        topLeft, across,
        Along(lead, across) + (Along(inner, across) - Along(size, across)) * Along(align, across));
    PlaceChild(item.object, topLeft, size);
    at += Along(size, axis_) + spacing;
  }
}

// ---- grid ----

int GridLayoutGroup::Columns() const {
  if (constraintCount > 0) return constraintCount;
  const float inner = transform().rect().width - padding.left - padding.right;
  // The last column needs no gap after it, so one gap is added to the width first: 320 inside with
  // cells of 100 and gaps of 10 gives 330 / 110 = 3. At least one column is kept however narrow
  // the group is.
  return std::max(1, static_cast<int>((inner + cellSpacing.x) / (cellSize.x + cellSpacing.x)));
}

Vector2 GridLayoutGroup::PreferredSize() const {
  const int n = static_cast<int>(LaidOutChildren(gameObject()).size());
  const int cols = Columns();
  // Rounds up, so a part-filled row counts whole: 7 children in 3 columns make 3 rows, and no
  // children make none.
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
  // With fewer children than columns only the used ones count, so a short single row is aligned by
  // its real width. In a longer grid the last row starts at the same left edge as the others.
  const int shownCols = std::min(static_cast<int>(children.size()), cols);
  const float rowWidth = shownCols * cellSize.x + std::max(0, shownCols - 1) * cellSpacing.x;
  const Vector2 want = PreferredSize();
  const float left = padding.left + (own.width - padding.left - padding.right - rowWidth) * align.x;
  // The preferred height already includes the padding, so the difference is the free height.
  const float top = padding.top + (own.height - want.y) * align.y;
  for (size_t i = 0; i < children.size(); ++i) {
    const int col = static_cast<int>(i) % cols, row = static_cast<int>(i) / cols;
    PlaceChild(
        children[i],
        {left + col * (cellSize.x + cellSpacing.x), top + row * (cellSize.y + cellSpacing.y)},
        cellSize);
  }
}

// ---- text height ----

void TextHeightFitter::ApplyLayout() {
  // The width is an input here and is kept; only the height follows from the text wrapped at it.
  // Without a label the object keeps its size.
  const auto* label = GetComponent<TextBase>();
  if (!label) return;
  RectTransform& r = transform();
  const Vector2 size = r.rect().size();
  float height = label->PreferredSizeAt(size.x).y;
  if (auto* e = GetComponent<LayoutElement>(); e && e->enabled())
    height = std::max(height, e->minHeight);
  if (std::abs(height - size.y) > 0.01f) r.SetSizeWithCurrentAnchors({size.x, height});
}

}  // namespace engine::ui
