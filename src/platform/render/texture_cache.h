#pragma once

#include <filesystem>
#include <string>
#include <unordered_map>

#include "platform/render/texture.h"

namespace engine::render {

class Renderer;

// Loads pictures (PNG, JPEG, anything SDL2_image reads) from one root folder, once each. An empty
// root means the app's shipped assets folder (engine::Application::streamingAssetsPath()).
class TextureCache {
 public:
  TextureCache(Renderer& _renderer, std::filesystem::path _root);

  void SetRoot(std::filesystem::path _root);
  const std::filesystem::path& root() const { return root_; }

  // `relativePath` is below the root ("Sprites/happy.png"); paths that climb out of the root are
  // refused. Returns nullptr (and logs nothing) when the file is missing or unreadable.
  TexturePtr Load(const std::string& _relativePath);
  // A whole-texture sprite named after the file stem, or an empty sprite.
  Sprite LoadSprite(const std::string& _relativePath, Border _border = {});

  void Clear() { cache_.clear(); }
  std::size_t size() const { return cache_.size(); }

 private:
  Renderer& renderer_;
  std::filesystem::path root_;
  std::unordered_map<std::string, TexturePtr> cache_;
};

}  // namespace engine::render
