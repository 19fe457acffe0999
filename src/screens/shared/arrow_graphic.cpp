/*
 * Builds the arrow's mesh from points laid out for an arrow pointing up in a unit square.
 * OnPopulateMesh turns each point to the current direction and scales it into the rectangle. The
 * setters store their value and mark the vertices dirty, so the mesh is built again from the new
 * state.
 */
#include "screens/shared/arrow_graphic.h"

#include "platform/core/component.h"
#include "platform/core/rect_transform.h"

namespace Game::UI {

void ArrowGraphic::SetDirection(Direction _value) {
  direction_ = _value;
  SetVerticesDirty();
}

void ArrowGraphic::SetStemShare(float _value) {
  stemShare_ = _value;
  SetVerticesDirty();
}

void ArrowGraphic::OnPopulateMesh(engine::ui::VertexHelper& _vh) {
  _vh.Clear();
  const engine::Rect r = transform().rect();
  // Built pointing up in a unit square (0..1, y down), then turned into the rectangle.
  auto place = [&](float _u, float _v) {
    // Each case is a pure rotation, never a mirror, so the triangles keep their winding. The tip
    // (0.5, 0) lands on (0, 0.5) for Left and (1, 0.5) for Right.
    float x = _u, y = _v;
    switch (direction_) {
      case Direction::Up:
        break;
      case Direction::Down:
        x = 1 - _u;
        y = 1 - _v;
        break;
      case Direction::Left:
        x = _v;
        y = 1 - _u;
        break;
      case Direction::Right:
        x = 1 - _v;
        y = _u;
        break;
    }
    return engine::Vector2{r.x + x * r.width, r.y + y * r.height};
  };
  const engine::Color c = color();
  const float head = stemShare_ > 0 ? 0.55f : 1.0f;
  // Head.
  _vh.AddVert(place(0.5f, 0), c);
  _vh.AddVert(place(1, head), c);
  _vh.AddVert(place(0, head), c);
  _vh.AddTriangle(0, 1, 2);
  if (stemShare_ <= 0) return;
  const float half = stemShare_ / 2;
  const int base = _vh.currentVertCount();
  // The stem starts 0.01 inside the head so that no seam shows between them. A share of 0.36 spans
  // 0.32 to 0.68 across.
  _vh.AddVert(place(0.5f - half, head - 0.01f), c);
  _vh.AddVert(place(0.5f + half, head - 0.01f), c);
  _vh.AddVert(place(0.5f + half, 1), c);
  _vh.AddVert(place(0.5f - half, 1), c);
  _vh.AddTriangle(base, base + 1, base + 2);
  _vh.AddTriangle(base, base + 2, base + 3);
}

}  // namespace Game::UI
