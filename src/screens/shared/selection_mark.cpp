#include "screens/shared/selection_mark.h"

#include "platform/render/renderer.h"

namespace Game::UI {

namespace {
engine::Color Times(engine::Color c, const engine::Color& by) {
  return {c.r * by.r, c.g * by.g, c.b * by.b, c.a * by.a};
}
}  // namespace

void SelectionMark::SetColors(engine::Color _fill, engine::Color _ring) {
  fill = _fill;
  ring = _ring;
  SetDirty();
}

void SelectionMark::Draw(engine::render::Renderer& renderer, const engine::Rect& area) {
  const engine::Color tint = drawColor();
  if (tint.a <= 0) return;
  renderer.FillRoundedRect(area, radius, Times(fill, tint));
  renderer.StrokeRoundedRect(area, radius, ringWidth, Times(ring, tint));
}

}  // namespace Game::UI
