#include "app/scene_setup.h"

#include "platform/core/log.h"
#include "platform/core/scene.h"

namespace app {

bool CreateBackend(const Options& /*options*/, std::unique_ptr<engine::Backend>& backend,
                   std::string& /*error*/) {
  backend = std::make_unique<engine::NullBackend>();
  return true;
}

bool BuildApp(engine::Engine& /*player*/, const Options& /*options*/) {
  engine::SceneManager::RegisterScene("Main",
                                      [](engine::Scene&) { engine::GameObject::Create("App"); });
  return engine::SceneManager::LoadScene("Main");
}

}  // namespace app
