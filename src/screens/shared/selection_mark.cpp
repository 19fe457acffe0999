/*
 * Paints a rounded fill and then its ring on the same area, multiplying both colours channel by
 * channel with the graphic's current draw colour; a tint without alpha ends the draw before
 * anything is painted.
 */
#include "screens/shared/selection_mark.h"

#include "platform/render/renderer.h"

namespace Game::UI {

namespace {
engine::Color Times(engine::Color _c, const engine::Color& _by) {
  return {_c.r * _by.r, _c.g * _by.g, _c.b * _by.b, _c.a * _by.a};
}
}  // namespace

void SelectionMark::SetColors(engine::Color _fill, engine::Color _ring) {
  fill = _fill;
  ring = _ring;
  SetDirty();
}

void SelectionMark::Draw(engine::render::Renderer& _renderer, const engine::Rect& _area) {
  const engine::Color tint = drawColor();
  if (tint.a <= 0) return;
  _renderer.FillRoundedRect(_area, radius, Times(fill, tint));
  _renderer.StrokeRoundedRect(_area, radius, ringWidth, Times(ring, tint));
}

}  // namespace Game::UI
