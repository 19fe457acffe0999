#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/render/text/text_style.h"

namespace engine::ui {

// Something that places objects; the canvas runs every active one, parents before children.
class LayoutController {
 public:
  virtual ~LayoutController() = default;
  virtual void ApplyLayout() = 0;
};

// How a layout group sizes its object. Sizes < 0 are unset: the object keeps its own size.
// Along a vertical or horizontal group's axis, an element with a flexible weight takes that share
// of the length the fixed children leave (never less than its minimum); across the axis, any
// flexible weight stretches it over the group's inner breadth. Or it is taken out of layout.
class LayoutElement : public Component {
 public:
  float minWidth = -1;
  float minHeight = -1;
  float preferredWidth = -1;
  float preferredHeight = -1;
  float flexibleWidth = 0;
  float flexibleHeight = 0;
  bool ignoreLayout = false;
};

struct Padding {
  float left = 0, top = 0, right = 0, bottom = 0;
};

// Places the active children of its object one after another.
class LayoutGroup : public Component, public LayoutController {
 public:
  Padding padding;
  float spacing = 0;
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  // Stretch children across the group (width for a vertical group, height for a horizontal one).
  bool controlChildWidth = false;
  bool controlChildHeight = false;
  // Grow or shrink the group itself to its content (a scroll list's content).
  bool fitWidth = false;
  bool fitHeight = false;

  // The size the group needs for its children with its padding.
  virtual Vector2 PreferredSize() const = 0;

  // The size a child takes in a layout: its LayoutElement's, a group's preferred, else its own;
  // never below the LayoutElement's minimum.
  static Vector2 ChildSize(const GameObject* _child);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void FitSelf();
  void PlaceChild(GameObject* _child, Vector2 _topLeft, Vector2 _size);
};

// A vertical or horizontal line: the active children one after another along `axis` (0 = x,
// 1 = y), fixed ones at their size and flexible ones sharing what is left.
class LineLayoutGroup : public LayoutGroup {
 public:
  Vector2 PreferredSize() const override;
  void ApplyLayout() override;

 protected:
  explicit LineLayoutGroup(int _axis) : axis_(_axis) {}

 private:
  int axis_;
};

class VerticalLayoutGroup : public LineLayoutGroup {
 public:
  VerticalLayoutGroup() : LineLayoutGroup(1) {}
};

class HorizontalLayoutGroup : public LineLayoutGroup {
 public:
  HorizontalLayoutGroup() : LineLayoutGroup(0) {}
};

// Cells of one size, filled row by row; `constraintCount` columns (0 = as many as fit).
class GridLayoutGroup : public LayoutGroup {
 public:
  Vector2 cellSize{100, 100};
  Vector2 cellSpacing{0, 0};
  int constraintCount = 0;

  int Columns() const;
  Vector2 PreferredSize() const override;
  void ApplyLayout() override;
};

// Sets its object's height to what the object's label needs at the object's width, never below
// its LayoutElement's minimum: a wrapped text that grows, and the fitted column around it with it.
class TextHeightFitter : public Component, public LayoutController {
 public:
  void ApplyLayout() override;
};

}  // namespace engine::ui
