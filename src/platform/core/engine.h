#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/backend.h"
#include "platform/core/component.h"
#include "platform/core/events.h"
#include "platform/core/game_object.h"
#include "platform/core/routine.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"

namespace engine {

// A part of the player that takes part in every frame: the UI's event routing, tweens, layout and
// drawing plug in here.
class FrameSystem {
 public:
  virtual ~FrameSystem() = default;
  virtual void OnEvent(const PlatformEvent& /*event*/) {}
  virtual void PreUpdate() {}   // after events, before starts and updates
  virtual void LateUpdate() {}  // after updates and routines: tweens, layout
  virtual void Render() {}      // draw the frame when something changed
  virtual void Present() {}     // show it, after the end-of-frame waits
  // True while the system needs frames (animating, dirty); false lets an idle app block.
  virtual bool WantsFrames() const { return false; }
};

struct RoutineEntry;

// The player: owns the scenes, the clock and the frame loop of one running app. One exists at a
// time; tests make their own with a ManualClock and step it.
class Engine {
 public:
  explicit Engine(std::unique_ptr<Clock> _clock = nullptr,
                  std::unique_ptr<Backend> _backend = nullptr);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();
  static bool HasCurrent();

  Clock& clock() { return *clock_; }
  // The manual clock when the engine was made with one, else null.
  ManualClock* manualClock() { return dynamic_cast<ManualClock*>(clock_.get()); }
  Backend& backend() { return *backend_; }
  void SetBackend(std::unique_ptr<Backend> _backend);

  // One frame at the clock's current time.
  void Frame();
  // Advances a manual clock by dt and runs one frame (tests).
  void Step(double _dt);
  // Steps frames of dt until total seconds have passed.
  void StepFor(double _total, double _dt);
  // Runs frames until Application::Quit; blocks between frames while nothing is due. Returns the
  // exit code. The quit hooks run and the scenes are torn down before it returns.
  int Run();
  // OnApplicationQuit for every live component, then tears the scenes down (Run calls this).
  void Shutdown();
  // Broadcasts pause/resume and focus to every active component.
  void SendApplicationPause(bool _paused);
  void SendApplicationFocus(bool _focused);

  void AddSystem(FrameSystem* _system);
  void RemoveSystem(FrameSystem* _system);

  double targetFrameRate() const { return targetFrameRate_; }
  void SetTargetFrameRate(double _fps) { targetFrameRate_ = _fps > 0 ? _fps : 60; }
  // Quit by itself after this much real time (seconds from now); < 0 cancels.
  void QuitAfter(double _seconds);

  // Seconds until the next frame is due, < 0 when nothing is due (the loop may block).
  double SecondsUntilDue() const;

  // ---- used by the engine's own parts ----
  struct TimeState {
    double time = 0, deltaTime = 0, unscaledTime = 0, unscaledDeltaTime = 0, timeScale = 1;
    double startClock = 0, lastFrameClock = 0;
    std::int64_t frameCount = 0;
  };
  TimeState& timeState() { return time_; }
  Scene& activeScene() { return *activeScene_; }
  Scene& keptScene() { return *keptScene_; }
  std::vector<Scene*> loadedScenes();
  void QueueStart(Component* _component);
  void QueueDestroy(GameObject* _object);
  void QueueDestroy(Component* _component);
  void SetWantsUpdate(Component* _component, bool _wants);
  void ProcessDestroys();
  void QueueSceneLoad(const std::string& _name, std::shared_ptr<AsyncOperation> _op);
  bool LoadSceneNow(const std::string& _name);
  void QueueOperation(std::shared_ptr<AsyncOperation> _op);  // completes next frame

  RoutineHandle StartRoutine(Component* _owner, Routine _routine, std::string _name);
  void StopRoutine(std::uint64_t _id);
  void StopRoutines(const Component* _owner);
  void StopRoutines(const Component* _owner, std::string_view _name);
  bool IsRoutineRunning(const Component* _owner, std::string_view _name) const;
  size_t RoutineCount() const;
  bool inFramePhaseEndOfFrame() const { return endOfFramePhase_; }

 private:
  void RunStarts();
  void RunUpdates();
  void TickRoutines(bool _endOfFrame);
  void ResumeEntry(RoutineEntry& _entry);
  void RunSceneLoads();
  void HandleEvent(const PlatformEvent& _event);
  void DestroyAllScenes();

  std::unique_ptr<Clock> clock_;
  std::unique_ptr<Backend> backend_;
  TimeState time_;
  double targetFrameRate_ = 60;
  double quitAtClock_ = -1;
  bool endOfFramePhase_ = false;
  bool shutDown_ = false;

  std::unique_ptr<Scene> activeScene_;
  std::unique_ptr<Scene> keptScene_;
  std::vector<Ref<Component>> pendingStarts_;
  std::vector<Ref<Component>> updaters_;
  std::vector<GameObject*> pendingDestroyObjects_;
  std::vector<Component*> pendingDestroyComponents_;
  std::vector<FrameSystem*> systems_;
  struct SceneLoad {
    std::string name;
    std::shared_ptr<AsyncOperation> op;
  };
  std::vector<SceneLoad> sceneLoads_;
  std::vector<std::shared_ptr<AsyncOperation>> operations_;
  std::vector<std::unique_ptr<RoutineEntry>> routines_;
  std::uint64_t nextRoutineId_ = 1;
  std::vector<PlatformEvent> eventBuffer_;
};

}  // namespace engine
