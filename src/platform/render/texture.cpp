/*
 * Takes over a raw SDL texture at construction and destroys it with the object, provided the owner
 * token has not expired by then.
 */
#include "platform/render/texture.h"

#include <SDL.h>

namespace engine::render {

Texture::Texture(SDL_Texture* _texture, int _width, int _height, std::weak_ptr<const void> _owner,
                 std::string _name)
    : texture_(_texture),
      owner_(std::move(_owner)),
      width_(_width),
      height_(_height),
      name_(std::move(_name)) {}

Texture::~Texture() {
  if (texture_ && !owner_.expired()) SDL_DestroyTexture(texture_);
}

}  // namespace engine::render
