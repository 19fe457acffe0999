#pragma once

#include "platform/render/texture.h"
#include "platform/ui/graphic.h"

namespace engine::ui {

// A picture or a plain coloured shape. With a sprite it draws the sprite tinted by the colour
// (nine-sliced when the sprite has borders); without one, a rectangle in the colour, with round
// corners and an outline when asked.
class Image : public Graphic {
 public:
  const render::Sprite& sprite() const { return sprite_; }
  void SetSprite(render::Sprite _sprite);
  // Keeps the sprite's shape inside the rectangle instead of stretching it.
  bool preserveAspect() const { return preserveAspect_; }
  void SetPreserveAspect(bool _value);
  float cornerRadius() const { return cornerRadius_; }
  void SetCornerRadius(float _radius);
  // > 0: draws only an outline of this thickness (no fill).
  float outlineThickness() const { return outlineThickness_; }
  void SetOutlineThickness(float _thickness);
  // An outline its widget's state asks for instead (a disabled button's frame); 0 = none.
  float stateOutline() const { return stateOutline_; }
  void SetStateOutline(float _thickness);
  // Canvas units per sprite pixel for nine-slice borders.
  void SetSliceScale(float _scale) { sliceScale_ = _scale; }

  void Draw(render::Renderer& _renderer, const Rect& _area) override;

 private:
  render::Sprite sprite_;
  bool preserveAspect_ = false;
  float cornerRadius_ = 0;
  float outlineThickness_ = 0;
  float stateOutline_ = 0;
  float sliceScale_ = 1;
};

}  // namespace engine::ui
