/*
 * Stores how a picture or plain shape looks and draws it in the colour the base class works out. A
 * sprite takes precedence over the shape settings; without one, an outline wins over a fill, and
 * the corner radius picks between a rounded and a square fill.
 */
#include "platform/ui/image.h"

#include <algorithm>

#include "platform/render/renderer.h"

namespace engine::ui {

void Image::SetSprite(render::Sprite _sprite) {
  if (sprite_ == _sprite) return;
  sprite_ = std::move(_sprite);
  SetDirty();
}
void Image::SetPreserveAspect(bool _value) {
  preserveAspect_ = _value;
  SetDirty();
}
void Image::SetCornerRadius(float _radius) {
  cornerRadius_ = std::max(0.0f, _radius);
  SetDirty();
}
void Image::SetOutlineThickness(float _thickness) {
  outlineThickness_ = std::max(0.0f, _thickness);
  SetDirty();
}

void Image::SetStateOutline(float _thickness) {
  _thickness = std::max(0.0f, _thickness);
  if (stateOutline_ == _thickness) return;
  stateOutline_ = _thickness;
  SetDirty();
}

void Image::Draw(render::Renderer& _r, const Rect& _area) {
  const Color c = drawColor();
  if (c.a <= 0 || _area.width <= 0 || _area.height <= 0) return;
  if (sprite_) {
    Rect dst = _area;
    const render::RectI src = sprite_.SourceRect();
    if (preserveAspect_ && src.w > 0 && src.h > 0) {
      // The smaller ratio makes both sides fit, and the rest is split evenly. A 200x100 sprite in
      // a 100x100 area scales by 0.5 to 100x50, placed 25 units down.
      const float scale = std::min(_area.width / src.w, _area.height / src.h);
      const float w = src.w * scale, h = src.h * scale;
      dst = {_area.x + (_area.width - w) / 2, _area.y + (_area.height - h) / 2, w, h};
    }
    _r.DrawSprite(sprite_, dst, c, sliceScale_);
    return;
  }
  // The state's outline replaces the graphic's own thickness; the two are not added.
  const float outline = stateOutline_ > 0 ? stateOutline_ : outlineThickness_;
  if (outline > 0)
    _r.StrokeRoundedRect(_area, cornerRadius_, outline, c);
  else if (cornerRadius_ > 0)
    _r.FillRoundedRect(_area, cornerRadius_, c);
  else
    _r.FillRect(_area, c);
}

}  // namespace engine::ui
