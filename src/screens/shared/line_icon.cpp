#include "screens/shared/line_icon.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "platform/ui/selectable.h"
#include "screens/shared/theme.h"

namespace Game::UI {

using engine::Vector2;
using engine::ui::UIVertex;

namespace {

// Strokes are written on a unit square (0..1, y down) and mapped into the rectangle.
struct Pen {
  engine::ui::VertexHelper& vh;
  engine::Rect area;
  float width;
  engine::Color color;

  Vector2 At(Vector2 _unit) const {
    return {area.x + _unit.x * area.width, area.y + _unit.y * area.height};
  }
  // A thick segment: offset along the normal, with square caps so joints close.
  void Line(Vector2 _from, Vector2 _to) const {
    const Vector2 a = At(_from), b = At(_to);
    const float dx = b.x - a.x, dy = b.y - a.y, length = std::hypot(dx, dy);
    if (length <= 0) return;
    const float h = width / 2;
    const Vector2 along{dx / length * h, dy / length * h};
    const Vector2 normal{-along.y, along.x};
    const Vector2 s{a.x - along.x, a.y - along.y}, e{b.x + along.x, b.y + along.y};
    vh.AddUIVertexQuad({UIVertex{{s.x + normal.x, s.y + normal.y}, color},
                        UIVertex{{e.x + normal.x, e.y + normal.y}, color},
                        UIVertex{{e.x - normal.x, e.y - normal.y}, color},
                        UIVertex{{s.x - normal.x, s.y - normal.y}, color}});
  }
  void Path(std::initializer_list<Vector2> _points) const {
    const Vector2* previous = nullptr;
    for (const Vector2& p : _points) {
      if (previous) Line(*previous, p);
      previous = &p;
    }
  }
  void Triangle(Vector2 _a, Vector2 _b, Vector2 _c) const {
    const int base = vh.currentVertCount();
    vh.AddVert(At(_a), color);
    vh.AddVert(At(_b), color);
    vh.AddVert(At(_c), color);
    vh.AddTriangle(base, base + 1, base + 2);
  }
};

}  // namespace

void LineIcon::SetShape(Shape _shape) {
  shape_ = _shape;
  SetVerticesDirty();
}

void LineIcon::SetStrokeShare(float _share) {
  strokeShare_ = _share;
  SetVerticesDirty();
}

void LineIcon::Draw(engine::render::Renderer& _renderer, const engine::Rect& _area) {
  const auto* owner = gameObject()->GetComponentInParent<engine::ui::Selectable>();
  // A button with a disabled look colours the icon itself; dimming it as well would lose contrast.
  const float alpha =
      owner && !owner->IsInteractable() && !stateColor() ? Theme::DISABLED_ALPHA : 1.0f;
  if (stateTint().a != alpha) SetStateTint({1, 1, 1, alpha});
  MeshGraphic::Draw(_renderer, _area);
}

void LineIcon::OnPopulateMesh(engine::ui::VertexHelper& _vh) {
  _vh.Clear();
  const engine::Rect r = transform().rect();
  // Drawn in a centred square so the icon keeps its shape in any rectangle.
  const float side = std::min(r.width, r.height);
  const engine::Rect square{r.x + (r.width - side) / 2, r.y + (r.height - side) / 2, side, side};
  // The mesh carries the colour itself; set the colour before the icon is first drawn.
  const Pen pen{_vh, square, side * strokeShare_, color()};
  switch (shape_) {
    case Shape::Plus:
      pen.Line({0.5f, 0.12f}, {0.5f, 0.88f});
      pen.Line({0.12f, 0.5f}, {0.88f, 0.5f});
      break;
    case Shape::Minus:
      pen.Line({0.12f, 0.5f}, {0.88f, 0.5f});
      break;
    case Shape::Pencil:
      // Body, then the point.
      pen.Line({0.78f, 0.14f}, {0.30f, 0.62f});
      pen.Line({0.88f, 0.24f}, {0.40f, 0.72f});
      pen.Line({0.70f, 0.10f}, {0.92f, 0.32f});
      pen.Triangle({0.26f, 0.58f}, {0.44f, 0.76f}, {0.12f, 0.90f});
      break;
    case Shape::Trash:
      pen.Line({0.14f, 0.24f}, {0.86f, 0.24f});
      pen.Path({{0.38f, 0.24f}, {0.40f, 0.10f}, {0.60f, 0.10f}, {0.62f, 0.24f}});
      pen.Path({{0.24f, 0.30f}, {0.30f, 0.90f}, {0.70f, 0.90f}, {0.76f, 0.30f}});
      pen.Line({0.44f, 0.42f}, {0.45f, 0.76f});
      pen.Line({0.56f, 0.42f}, {0.55f, 0.76f});
      break;
    case Shape::Back:
      pen.Path({{0.64f, 0.14f}, {0.30f, 0.50f}, {0.64f, 0.86f}});
      break;
    case Shape::Check:
      pen.Path({{0.14f, 0.52f}, {0.40f, 0.78f}, {0.88f, 0.24f}});
      break;
  }
}

}  // namespace Game::UI
