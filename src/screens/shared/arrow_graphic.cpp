#include "screens/shared/arrow_graphic.h"

#include "platform/core/component.h"
#include "platform/core/rect_transform.h"

namespace Game::UI {

void ArrowGraphic::SetDirection(Direction value) {
  direction_ = value;
  SetVerticesDirty();
}

void ArrowGraphic::SetStemShare(float value) {
  stemShare_ = value;
  SetVerticesDirty();
}

void ArrowGraphic::OnPopulateMesh(engine::ui::VertexHelper& vh) {
  vh.Clear();
  const engine::Rect r = transform().rect();
  // Built pointing up in a unit square (0..1, y down), then turned into the rectangle.
  auto place = [&](float u, float v) {
    float x = u, y = v;
    switch (direction_) {
      case Direction::Up:
        break;
      case Direction::Down:
        x = 1 - u;
        y = 1 - v;
        break;
      case Direction::Left:
        x = v;
        y = 1 - u;
        break;
      case Direction::Right:
        x = 1 - v;
        y = u;
        break;
    }
    return engine::Vector2{r.x + x * r.width, r.y + y * r.height};
  };
  const engine::Color c = color();
  const float head = stemShare_ > 0 ? 0.55f : 1.0f;
  // Head.
  vh.AddVert(place(0.5f, 0), c);
  vh.AddVert(place(1, head), c);
  vh.AddVert(place(0, head), c);
  vh.AddTriangle(0, 1, 2);
  if (stemShare_ <= 0) return;
  const float half = stemShare_ / 2;
  const int base = vh.currentVertCount();
  vh.AddVert(place(0.5f - half, head - 0.01f), c);
  vh.AddVert(place(0.5f + half, head - 0.01f), c);
  vh.AddVert(place(0.5f + half, 1), c);
  vh.AddVert(place(0.5f - half, 1), c);
  vh.AddTriangle(base, base + 1, base + 2);
  vh.AddTriangle(base, base + 2, base + 3);
}

}  // namespace Game::UI
