#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/connection.h"
#include "platform/core/game_object.h"

namespace engine {

// A set of root objects loaded together.
class Scene {
 public:
  explicit Scene(std::string _name, int _buildIndex = -1)
      : name_(std::move(_name)), buildIndex_(_buildIndex) {}
  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  bool isLoaded() const { return loaded_; }
  std::vector<GameObject*> GetRootGameObjects() const;

 private:
  friend class GameObject;
  friend class Engine;
  friend class SceneManager;
  std::string name_;
  int buildIndex_;
  bool loaded_ = true;
  std::vector<std::unique_ptr<GameObject>> roots_;
};

// An operation that finishes in a later frame (scene loads, resource release).
class AsyncOperation {
 public:
  bool isDone() const { return done_; }
  float progress() const { return done_ ? 1.0f : progress_; }
  void OnCompleted(std::function<void()> _callback);

  void Complete();  // used by the engine
 private:
  bool done_ = false;
  float progress_ = 0;
  std::vector<std::function<void()>> callbacks_;
};

using SceneBuilder = std::function<void(Scene&)>;

class SceneManager {
 public:
  // Scenes are made by builder functions registered under a name (the build index is the order).
  static void RegisterScene(const std::string& _name, SceneBuilder _builder);
  static bool HasScene(std::string_view _name);
  // Replaces the active scene in a later frame; objects kept with DontDestroyOnLoad stay.
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& _name);
  // Replaces the active scene now (start-up, tests).
  static bool LoadScene(const std::string& _name);
  static Scene* GetActiveScene();
  static std::vector<Scene*> LoadedScenes();  // active scene and the kept-objects scene
  // Called after every load with the new scene, until the connection ends.
  static Connection AddSceneLoadedListener(std::function<void(Scene&)> _listener);
};

// A template of objects: a name and a function that fills a fresh object.
struct Prefab {
  std::string name;
  std::function<void(GameObject&)> build;
  bool activeSelf = true;  // the copy's own active flag once built
};
// Builds a copy named "<template name>(Clone)" under parent (a root when parent is null).
GameObject* Instantiate(const Prefab& _prefab, GameObject* _parent = nullptr);

namespace Resources {
void Register(const std::string& _path, Prefab _prefab);
const Prefab* Load(const std::string& _path);
std::shared_ptr<AsyncOperation> UnloadUnusedAssets();
}  // namespace Resources

namespace GC {
// There is no collector; kept so callers can say where one would run.
inline void Collect() {}
}  // namespace GC

// Every component of type T in the loaded scenes, in hierarchy order.
template <class T>
std::vector<T*> FindObjectsOfType(bool _includeInactive = false) {
  std::vector<T*> out;
  for (Scene* scene : SceneManager::LoadedScenes())
    for (GameObject* root : scene->GetRootGameObjects())
      for (T* found : root->GetComponentsInChildren<T>(_includeInactive)) out.push_back(found);
  return out;
}
template <class T>
T* FindObjectOfType(bool _includeInactive = false) {
  for (Scene* scene : SceneManager::LoadedScenes())
    for (GameObject* root : scene->GetRootGameObjects())
      if (T* found = root->GetComponentInChildren<T>(_includeInactive)) return found;
  return nullptr;
}
// An active object by path from a scene root, "Canvas/MainMenu".
GameObject* FindGameObject(std::string_view _path);

}  // namespace engine
