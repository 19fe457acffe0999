#pragma once

#include "platform/ui/mesh_graphic.h"

namespace Game::UI {

// A small line-drawn icon in the graphic's colour, scaled to its rectangle. The screens use icons
// where a word would need a text the translation table does not have.
class LineIcon : public engine::ui::MeshGraphic {
 public:
  enum class Shape { Plus, Minus, Pencil, Trash, Back, Check };

  Shape shape() const { return shape_; }
  void SetShape(Shape _shape);
  // Stroke width as a share of the icon's smaller side.
  void SetStrokeShare(float _share);

  // Drawn at the disabled opacity while the widget it sits on cannot be used.
  void Draw(engine::render::Renderer& _renderer, const engine::Rect& _area) override;

 protected:
  void OnPopulateMesh(engine::ui::VertexHelper& _vh) override;

 private:
  Shape shape_ = Shape::Plus;
  float strokeShare_ = 0.11f;
};

}  // namespace Game::UI
