#pragma once

#include "platform/ui/mesh_graphic.h"

namespace Game::UI {

// A solid arrow filling its rectangle: a triangular head and a rounded-off stem, pointing up,
// down, left or right. Drawn as a mesh so it stays crisp at any scale.
class ArrowGraphic : public engine::ui::MeshGraphic {
 public:
  enum class Direction { Up, Down, Left, Right };

  Direction direction() const { return direction_; }
  void SetDirection(Direction _value);
  // Stem width as a share of the arrow's width (0 = a plain chevron head).
  void SetStemShare(float _value);

 protected:
  void OnPopulateMesh(engine::ui::VertexHelper& _vh) override;

 private:
  Direction direction_ = Direction::Up;
  float stemShare_ = 0.36f;
};

}  // namespace Game::UI
