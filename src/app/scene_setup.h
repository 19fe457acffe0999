#pragma once

#include <memory>
#include <string>

#include "app/options.h"
#include "platform/core/backend.h"
#include "platform/core/engine.h"

namespace engine::render {
class RenderBackend;
}

namespace app {

// The window (or the offscreen canvas with --headless) the app draws into.
std::unique_ptr<engine::render::RenderBackend> CreateBackend(const Options& _options,
                                                             std::string& _error);

// Everything the app's scene needs that outlives a scene load: the UI's frame system.
class AppScene {
 public:
  AppScene(engine::Engine& _player, engine::render::RenderBackend& _backend);
  ~AppScene();
  AppScene(const AppScene&) = delete;
  AppScene& operator=(const AppScene&) = delete;

  // Registers and loads the app's scene: the composition root object and the canvas with its
  // screens. False when the scene cannot be built; _error then says why when the user must hear
  // it (a script's own errors are logged).
  bool Load(const Options& _options, std::string* _error = nullptr);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace app
