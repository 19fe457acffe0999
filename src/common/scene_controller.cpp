/*
 * Moves the app from one scene to another with handlers that Update picks from a table by the
 * current state, one per frame. SwitchScene only records the wanted scene and the callback and
 * turns updates on; Run notices the difference and starts the walk through Reset, Preload, Load,
 * Unload, Postload and Ready, back to Run. Load and Unload hold the walk until their engine task
 * is done. Once the wanted and recorded scenes match in Run, updates are turned off again.
 */
#include "common/scene_controller.h"

#include "platform/core/log.h"

namespace Lumo::Common::Managers {

namespace {

std::string SceneNameOf(int32_t _value) {
  return Utilities::EnumName(static_cast<GameScene>(_value));
}

}  // namespace

// Asks the engine, so during a switch it can differ from currentSceneName, a number this class
// writes only in UpdateScenePostload.
std::string SceneController::CurrentSceneName() const {
  engine::Scene* active = engine::SceneManager::GetActiveScene();
  return active ? active->name() : std::string();
}

void SceneController::SwitchScene(GameScene _next, std::function<void()> _onSceneReady) {
  // Instance() would create a controller on demand; without one, the request and its callback are
  // dropped here instead.
  if (!HasInstance()) return;
  SceneController* controller = Instance();
  controller->onSceneReady = std::move(_onSceneReady);
  if (static_cast<int32_t>(_next) != controller->currentSceneName) {
    controller->nextSceneName = static_cast<int32_t>(_next);
    controller->SetWantsUpdate(true);
  }
}

void SceneController::SwitchScene(int _next, std::function<void()> _onSceneReady) {
  SwitchScene(Utilities::GameUtilities::ParseEnum<GameScene>(_next), std::move(_onSceneReady));
}

void SceneController::Awake() {
  Singleton::Awake();
  if (!IsRegisteredInstance()) return;  // a duplicate that removed itself
  // The enum value is the index, so the size has to match the number of states before Count.
  updateDelegates = std::make_unique<std::array<std::function<void()>, 7>>();
  auto& table = *updateDelegates;
  table[static_cast<size_t>(SceneState::Reset)] = [this] { UpdateSceneReset(); };
  table[static_cast<size_t>(SceneState::Preload)] = [this] { UpdateScenePreload(); };
  table[static_cast<size_t>(SceneState::Load)] = [this] { UpdateSceneLoad(); };
  table[static_cast<size_t>(SceneState::Unload)] = [this] { UpdateSceneUnload(); };
  table[static_cast<size_t>(SceneState::Postload)] = [this] { UpdateScenePostload(); };
  table[static_cast<size_t>(SceneState::Ready)] = [this] { UpdateSceneReady(); };
  table[static_cast<size_t>(SceneState::Run)] = [this] { UpdateSceneRun(); };
  sceneState = SceneState::Run;
  // With firstScene left at Main this equals currentSceneName and nothing is loaded; with Level, 4
  // differs from 0 and the first update starts a switch.
  nextSceneName = static_cast<int32_t>(firstScene);
  // Resting in Run with nothing to do needs no frames.
  SetWantsUpdate(nextSceneName != currentSceneName);
}

void SceneController::Update() {
  const auto index = static_cast<size_t>(sceneState);
  // Once OnDestroy has released the table, an update does nothing.
  if (updateDelegates && index < updateDelegates->size() && (*updateDelegates)[index]) {
    (*updateDelegates)[index]();
  }
}

void SceneController::OnDestroy() {
  if (updateDelegates) {
    for (auto& handler : *updateDelegates) handler = nullptr;
    updateDelegates.reset();
  }
  Singleton::OnDestroy();
}

void SceneController::LogStep(const char* _label) const {
  engine::Debug::Log(std::string(_label) + CurrentSceneName());
}

void SceneController::UpdateSceneReset() {
  LogStep("SceneController-UpdateSceneReset-Current: ");
  engine::GC::Collect();
  sceneState = SceneState::Preload;
}

void SceneController::UpdateScenePreload() {
  LogStep("SceneController-UpdateScenePreload-Current: ");
  sceneLoadTask = engine::SceneManager::LoadSceneAsync(SceneNameOf(nextSceneName));
  sceneState = SceneState::Load;
}

void SceneController::UpdateSceneLoad() {
  LogStep("SceneController-UpdateSceneLoad-Current: ");
  // A load the engine refused (no task) counts as finished: the failure is the engine's to report.
  if (!sceneLoadTask || sceneLoadTask->isDone()) sceneState = SceneState::Unload;
}

void SceneController::UpdateSceneUnload() {
  LogStep("SceneController-UpdateSceneUnload-Current: ");
  // The first pass starts the release and later passes poll it. The task is reset when done, so
  // the next switch starts a new one instead of finding this one finished.
  if (!resourceUnloadTask) {
    resourceUnloadTask = engine::Resources::UnloadUnusedAssets();
    if (!resourceUnloadTask) sceneState = SceneState::Postload;
  } else if (resourceUnloadTask->isDone()) {
    resourceUnloadTask.reset();
    sceneState = SceneState::Postload;
  }
}

void SceneController::UpdateScenePostload() {
  LogStep("SceneController-UpdateScenePostload-Current: ");
  currentSceneName = nextSceneName;
  sceneState = SceneState::Ready;
}

void SceneController::UpdateSceneReady() {
  LogStep("SceneController-UpdateSceneReady-Current: ");
  engine::GC::Collect();
  // The state changes before the callback runs, so the callback finds the machine in Run and
  // currentSceneName already updated.
  sceneState = SceneState::Run;
  if (onSceneReady) onSceneReady();
}

void SceneController::UpdateSceneRun() {
  if (currentSceneName != nextSceneName) {
    sceneState = SceneState::Reset;
  } else {
    SetWantsUpdate(false);
  }
}

}  // namespace Lumo::Common::Managers
