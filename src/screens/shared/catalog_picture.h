#pragma once

#include <string>

#include "platform/render/texture.h"

namespace Game::UI {

// A catalog picture (a path below the asset area) as a sprite of the running canvas; an empty
// sprite when there is no renderer (logic-only runs) or the file is missing.
engine::render::Sprite CatalogPicture(const std::string& _path);

}  // namespace Game::UI
