#pragma once

#include <memory>
#include <string>

#include "platform/render/types.h"

struct SDL_Texture;

namespace engine::render {

// A picture owned by one Renderer. Shared by sprites, labels and caches; freed with the last
// reference. `owner` expires when the renderer goes away (which frees its textures itself), so a
// texture that outlives it is simply forgotten instead of freed twice. Textures are made shared
// (make_shared), so a canvas can keep the ones a frame drew.
class Texture : public std::enable_shared_from_this<Texture> {
 public:
  Texture(SDL_Texture* _texture, int _width, int _height, std::weak_ptr<const void> _owner,
          std::string _name = {});
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  SizeI size() const { return {width_, height_}; }
  const std::string& name() const { return name_; }
  // Null once the renderer is gone.
  SDL_Texture* native() const { return owner_.expired() ? nullptr : texture_; }

 private:
  SDL_Texture* texture_;
  std::weak_ptr<const void> owner_;
  int width_;
  int height_;
  std::string name_;
};

using TexturePtr = std::shared_ptr<Texture>;

// A picture as the UI uses it: a texture, the part of it that is this picture, and the nine-slice
// borders for stretchable frames. An empty sprite (no texture) draws nothing.
struct Sprite {
  TexturePtr texture;
  RectI source;  // in texture pixels; empty = the whole texture
  Border border;
  std::string name;

  explicit operator bool() const { return texture != nullptr; }
  RectI SourceRect() const {
    if (!texture) return {};
    return source.Empty() ? RectI{0, 0, texture->width(), texture->height()} : source;
  }
  bool operator==(const Sprite& _o) const {
    return texture == _o.texture && source == _o.source && border == _o.border;
  }
};

}  // namespace engine::render
