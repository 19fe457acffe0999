#pragma once

#include "platform/ui/graphic.h"

namespace Game::UI {

// The mark of a chosen emotion: a light wash behind the picture and a ring around it, both in
// the side's colours. It is the toggle's graphic, so it shows exactly while the toggle is on.
class SelectionMark : public engine::ui::Graphic {
 public:
  engine::Color fill{1, 1, 1, 1};
  engine::Color ring{0, 0, 0, 1};
  float radius = 28;
  float ringWidth = 8;

  void SetColors(engine::Color _fill, engine::Color _ring);
  void Draw(engine::render::Renderer& _renderer, const engine::Rect& _area) override;
};

}  // namespace Game::UI
