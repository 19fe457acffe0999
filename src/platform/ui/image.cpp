#include "platform/ui/image.h"

#include <algorithm>

#include "platform/render/renderer.h"

namespace engine::ui {

void Image::SetSprite(render::Sprite sprite) {
  if (sprite_ == sprite) return;
  sprite_ = std::move(sprite);
  SetDirty();
}
void Image::SetPreserveAspect(bool value) {
  preserveAspect_ = value;
  SetDirty();
}
void Image::SetCornerRadius(float radius) {
  cornerRadius_ = std::max(0.0f, radius);
  SetDirty();
}
void Image::SetOutlineThickness(float thickness) {
  outlineThickness_ = std::max(0.0f, thickness);
  SetDirty();
}

void Image::Draw(render::Renderer& r, const Rect& area) {
  const Color c = drawColor();
  if (c.a <= 0 || area.width <= 0 || area.height <= 0) return;
  if (sprite_) {
    Rect dst = area;
    const render::RectI src = sprite_.SourceRect();
    if (preserveAspect_ && src.w > 0 && src.h > 0) {
      const float scale = std::min(area.width / src.w, area.height / src.h);
      const float w = src.w * scale, h = src.h * scale;
      dst = {area.x + (area.width - w) / 2, area.y + (area.height - h) / 2, w, h};
    }
    r.DrawSprite(sprite_, dst, c, sliceScale_);
    return;
  }
  if (outlineThickness_ > 0)
    r.StrokeRoundedRect(area, cornerRadius_, outlineThickness_, c);
  else if (cornerRadius_ > 0)
    r.FillRoundedRect(area, cornerRadius_, c);
  else
    r.FillRect(area, c);
}

}  // namespace engine::ui
