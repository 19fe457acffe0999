/*
 * Turns relative paths into shared textures: a lookup by path, a containment check, a decode
 * through SDL_image and an upload by the renderer. Only successes are stored, so a path that
 * failed is tried again on the next call.
 */
#include "platform/render/texture_cache.h"

#include <SDL.h>
#include <SDL_image.h>

#include "platform/core/application.h"
#include "platform/render/renderer.h"

namespace engine::render {
namespace {

// A relative path that stays below its root: no absolute paths, no "..".
bool IsContained(const std::filesystem::path& _relative) {
  if (_relative.empty() || _relative.is_absolute() || _relative.has_root_name()) return false;
  for (const auto& part : _relative) {
    if (part == "..") return false;
  }
  return true;
}

}  // namespace

TextureCache::TextureCache(Renderer& _renderer, std::filesystem::path _root)
    : renderer_(_renderer), root_(std::move(_root)) {}

void TextureCache::SetRoot(std::filesystem::path _root) {
  root_ = std::move(_root);
  // The keys are relative to the old root, so keeping them would return pictures from the wrong
  // folder.
  cache_.clear();
}

TexturePtr TextureCache::Load(const std::string& _relativePath) {
  if (auto it = cache_.find(_relativePath); it != cache_.end()) return it->second;
  std::filesystem::path relative(_relativePath);
  // Normalising first lets harmless inner steps through: "a/../b.png" becomes "b.png" and passes,
  // while "a/../../b.png" becomes "../b.png" and is refused.
  if (!IsContained(relative.lexically_normal())) return nullptr;
  // Without a root of its own the cache reads the shipped assets, wherever they are at the time.
  std::filesystem::path root =
      root_.empty() ? std::filesystem::path(Application::streamingAssetsPath()) : root_;
  std::filesystem::path full = root / relative;
  SDL_Surface* surface = IMG_Load(full.c_str());
  if (!surface) return nullptr;
  TexturePtr texture = renderer_.CreateTextureFromSurface(surface, relative.stem().string());
  SDL_FreeSurface(surface);
  if (texture) cache_[_relativePath] = texture;
  return texture;
}

Sprite TextureCache::LoadSprite(const std::string& _relativePath, Border _border) {
  Sprite sprite;
  sprite.texture = Load(_relativePath);
  if (!sprite.texture) return {};
  sprite.border = _border;
  sprite.name = std::filesystem::path(_relativePath).stem().string();
  return sprite;
}

}  // namespace engine::render
