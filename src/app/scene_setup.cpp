#include "app/scene_setup.h"

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/render/render_backend.h"
#include "platform/ui/canvas_system.h"

namespace app {

std::unique_ptr<engine::render::RenderBackend> CreateBackend(const Options& options,
                                                             std::string& error) {
  engine::render::RenderBackendOptions backendOptions;
  backendOptions.headless = options.headless;
  return engine::render::RenderBackend::Create(backendOptions, &error);
}

struct AppScene::Impl {
  engine::Engine& player;
  engine::render::RenderBackend& backend;
  engine::ui::CanvasSystem canvas;
  Impl(engine::Engine& p, engine::render::RenderBackend& b)
      : player(p), backend(b), canvas(&b.renderer()) {
    player.AddSystem(&canvas);
  }
  ~Impl() { player.RemoveSystem(&canvas); }
};

AppScene::AppScene(engine::Engine& player, engine::render::RenderBackend& backend)
    : impl_(std::make_unique<Impl>(player, backend)) {}

AppScene::~AppScene() = default;

bool AppScene::Load(const Options& /*options*/) {
  engine::SceneManager::RegisterScene("Main",
                                      [](engine::Scene&) { engine::GameObject::Create("App"); });
  return engine::SceneManager::LoadScene("Main");
}

}  // namespace app
