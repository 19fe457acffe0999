/*
 * Loads a picture through the texture cache of the current canvas system's renderer, or gives an
 * empty sprite for an empty path.
 */
#include "screens/shared/catalog_picture.h"

#include "platform/render/renderer.h"
#include "platform/render/texture_cache.h"
#include "platform/ui/canvas_system.h"

namespace Game::UI {

engine::render::Sprite CatalogPicture(const std::string& _path) {
  auto* ui = engine::ui::CanvasSystem::Current();
  if (_path.empty() || !ui || !ui->renderer()) return {};
  return ui->renderer()->textures().LoadSprite(_path);
}

}  // namespace Game::UI
