#include "platform/render/texture.h"

#include <SDL.h>

namespace engine::render {

Texture::Texture(SDL_Texture* texture, int width, int height, std::weak_ptr<const void> owner,
                 std::string name)
    : texture_(texture),
      owner_(std::move(owner)),
      width_(width),
      height_(height),
      name_(std::move(name)) {}

Texture::~Texture() {
  if (texture_ && !owner_.expired()) SDL_DestroyTexture(texture_);
}

}  // namespace engine::render
