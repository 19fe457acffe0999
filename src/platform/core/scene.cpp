/*
 * Keeps the process-wide registry of scene builders, prefabs and load listeners, and puts the
 * scene, prefab and lookup functions on top of it. Loads and asset release are passed to the
 * current engine, which gets an AsyncOperation to finish later; completing it runs the callbacks
 * collected so far. Lookups walk the loaded scenes root by root and skip roots that are about to
 * be destroyed.
 */
#include "platform/core/scene.h"

#include <map>
#include <mutex>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace engine {

namespace {
struct Registry {
  std::vector<std::pair<std::string, SceneBuilder>> scenes;
  Event<Scene&> loaded;
  std::map<std::string, Prefab, std::less<>> prefabs;
};
// Built on first use, so registrations made during static initialization in other source files
// find it ready.
Registry& registry() {
  static Registry r;
  return r;
}
}  // namespace

namespace detail {
bool FindSceneBuilder(const std::string& _name, SceneBuilder& _builder, int& _index) {
  auto& scenes = registry().scenes;
  for (size_t i = 0; i < scenes.size(); ++i)
    if (scenes[i].first == _name) {
      // The builder is copied out, so a later registration under the same name does not affect the
      // caller's copy. Both outputs stay untouched when nothing matches.
      _builder = scenes[i].second;
      _index = static_cast<int>(i);
      return true;
    }
  return false;
}
void NotifySceneLoaded(Scene& _scene) {
  registry().loaded.Invoke(_scene);
}
}  // namespace detail

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> out;
  out.reserve(roots_.size());
  for (const auto& r : roots_)
    if (!r->isPendingDestroy()) out.push_back(r.get());
  return out;
}

void AsyncOperation::OnCompleted(std::function<void()> _callback) {
  if (done_) {
    _callback();
    return;
  }
  callbacks_.push_back(std::move(_callback));
}

void AsyncOperation::Complete() {
  if (done_) return;
  // The flag is set and the list moved out before the callbacks run. A callback that calls
  // OnCompleted again is therefore run at once and does not grow the list being walked, and a
  // second Complete does nothing.
  done_ = true;
  progress_ = 1;
  auto callbacks = std::move(callbacks_);
  for (auto& cb : callbacks) cb();
}

void SceneManager::RegisterScene(const std::string& _name, SceneBuilder _builder) {
  auto& scenes = registry().scenes;
  for (auto& [n, b] : scenes)
    if (n == _name) {
      // Replacing in place keeps the position, and with it the build index, of a name already
      // registered.
      b = std::move(_builder);
      return;
    }
  scenes.emplace_back(_name, std::move(_builder));
}

bool SceneManager::HasScene(std::string_view _name) {
  for (auto& [n, b] : registry().scenes)
    if (n == _name) return true;
  return false;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& _name) {
  auto op = std::make_shared<AsyncOperation>();
  if (!HasScene(_name)) {
    Debug::LogError("Scene '" + _name +
                    "' couldn't be loaded: no scene of that name is registered.");
    return op;  // never completes, as a load of an unknown scene never does
  }
  Engine::Current().QueueSceneLoad(_name, op);
  return op;
}

bool SceneManager::LoadScene(const std::string& _name) {
  return Engine::Current().LoadSceneNow(_name);
}

Scene* SceneManager::GetActiveScene() {
  return Engine::HasCurrent() ? &Engine::Current().activeScene() : nullptr;
}

std::vector<Scene*> SceneManager::LoadedScenes() {
  if (!Engine::HasCurrent()) return {};
  return Engine::Current().loadedScenes();
}

Connection SceneManager::AddSceneLoadedListener(std::function<void(Scene&)> _listener) {
  return registry().loaded.AddListener(std::move(_listener));
}

GameObject* Instantiate(const Prefab& _prefab, GameObject* _parent) {
  GameObject* object = GameObject::Create(_prefab.name + "(Clone)", _parent);
  // Build inactive so the hooks of the copy run once it is complete, as for a loaded template.
  object->SetActive(false);
  if (_prefab.build) _prefab.build(*object);
  object->SetActive(_prefab.activeSelf);
  return object;
}

namespace Resources {
void Register(const std::string& _path, Prefab _prefab) {
  registry().prefabs[_path] = std::move(_prefab);
}

const Prefab* Load(const std::string& _path) {
  auto& prefabs = registry().prefabs;
  auto it = prefabs.find(_path);
  // Map nodes do not move, so the pointer stays good while other paths are added; registering the
  // same path again changes the prefab it points to.
  return it == prefabs.end() ? nullptr : &it->second;
}

std::shared_ptr<AsyncOperation> UnloadUnusedAssets() {
  auto op = std::make_shared<AsyncOperation>();
  Engine::Current().QueueOperation(op);
  return op;
}
}  // namespace Resources

GameObject* FindGameObject(std::string_view _path) {
  const size_t slash = _path.find('/');
  // Without a slash the whole path is the root name. "Canvas/MainMenu" gives "Canvas" here and
  // "MainMenu" for FindChild.
  const std::string_view rootName = _path.substr(0, slash);
  for (Scene* scene : SceneManager::LoadedScenes())
    for (GameObject* root : scene->GetRootGameObjects()) {
      if (root->name() != rootName) continue;
      GameObject* found =
          slash == std::string_view::npos ? root : root->FindChild(_path.substr(slash + 1));
      // An inactive match does not end the search, since a later root of the same name may hold an
      // active one.
      if (found && found->activeInHierarchy()) return found;
    }
  return nullptr;
}

}  // namespace engine
