#include "platform/render/texture_cache.h"

#include <SDL.h>
#include <SDL_image.h>

#include "platform/core/application.h"
#include "platform/render/renderer.h"

namespace engine::render {
namespace {

// A relative path that stays below its root: no absolute paths, no "..".
bool IsContained(const std::filesystem::path& relative) {
  if (relative.empty() || relative.is_absolute() || relative.has_root_name()) return false;
  for (const auto& part : relative) {
    if (part == "..") return false;
  }
  return true;
}

}  // namespace

TextureCache::TextureCache(Renderer& renderer, std::filesystem::path root)
    : renderer_(renderer), root_(std::move(root)) {}

void TextureCache::SetRoot(std::filesystem::path root) {
  root_ = std::move(root);
  cache_.clear();
}

TexturePtr TextureCache::Load(const std::string& relativePath) {
  if (auto it = cache_.find(relativePath); it != cache_.end()) return it->second;
  std::filesystem::path relative(relativePath);
  if (!IsContained(relative.lexically_normal())) return nullptr;
  // Without a root of its own the cache reads the shipped assets, wherever they are at the time.
  std::filesystem::path root =
      root_.empty() ? std::filesystem::path(Application::streamingAssetsPath()) : root_;
  std::filesystem::path full = root / relative;
  SDL_Surface* surface = IMG_Load(full.c_str());
  if (!surface) return nullptr;
  TexturePtr texture = renderer_.CreateTextureFromSurface(surface, relative.stem().string());
  SDL_FreeSurface(surface);
  if (texture) cache_[relativePath] = texture;
  return texture;
}

Sprite TextureCache::LoadSprite(const std::string& relativePath, Border border) {
  Sprite sprite;
  sprite.texture = Load(relativePath);
  if (!sprite.texture) return {};
  sprite.border = border;
  sprite.name = std::filesystem::path(relativePath).stem().string();
  return sprite;
}

}  // namespace engine::render
