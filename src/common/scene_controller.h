#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "common/game_utilities.h"
#include "common/singleton.h"
#include "platform/core/scene.h"

namespace Lumo::Common::Managers {

// The scenes that can be loaded; a member's name is the scene's name.
enum class GameScene : int32_t {
  Main = 0,
  Game = 1,
  Loading = 2,
  Tutorial = 3,
  Level = 4,
  Credits = 5
};

}  // namespace Lumo::Common::Managers

template <>
struct Lumo::Common::Utilities::EnumMembers<Lumo::Common::Managers::GameScene> {
  using E = Lumo::Common::Managers::GameScene;
  static constexpr std::array<std::pair<std::string_view, E>, 6> MEMBERS{{{"Main", E::Main},
                                                                          {"Game", E::Game},
                                                                          {"Loading", E::Loading},
                                                                          {"Tutorial", E::Tutorial},
                                                                          {"Level", E::Level},
                                                                          {"Credits", E::Credits}}};
};

namespace Lumo::Common::Managers {

// Switches scenes through a state machine that advances one step per frame: collect garbage, load
// the next scene asynchronously, release unused resources, record the new scene, report readiness.
class SceneController : public Utilities::Singleton<SceneController> {
 public:
  enum class SceneState : int32_t {
    Reset = 0,
    Preload = 1,
    Load = 2,
    Unload = 3,
    Postload = 4,
    Ready = 5,
    Run = 6,
    Count = 7,
  };

  GameScene firstScene = GameScene::Main;
  int32_t currentSceneName = static_cast<int32_t>(GameScene::Main);
  int32_t nextSceneName = static_cast<int32_t>(GameScene::Main);
  std::shared_ptr<engine::AsyncOperation> resourceUnloadTask;
  std::shared_ptr<engine::AsyncOperation> sceneLoadTask;
  SceneState sceneState = SceneState::Run;
  std::unique_ptr<std::array<std::function<void()>, 7>> updateDelegates;
  std::function<void()> onSceneReady;

  // The name of the engine's active scene.
  std::string CurrentSceneName() const;

  static void SwitchScene(GameScene _next, std::function<void()> _onSceneReady);
  static void SwitchScene(int _next, std::function<void()> _onSceneReady);

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void LogStep(const char* _label) const;
  void UpdateSceneReset();
  void UpdateScenePreload();
  void UpdateSceneLoad();
  void UpdateSceneUnload();
  void UpdateScenePostload();
  void UpdateSceneReady();
  void UpdateSceneRun();
};

}  // namespace Lumo::Common::Managers
