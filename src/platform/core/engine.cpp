/*
 * One engine at a time drives the game through Frame, which advances the time values, takes in
 * posted work, operations, scene loads and platform events, then runs starts, updates, routines
 * and destroys between the systems' hooks. Run repeats Frame and sleeps for as long as
 * SecondsUntilDue allows, so an idle game needs no frames. Requests made during a frame go into
 * lists that a fixed point in a frame empties, which lets hooks ask for changes while objects are
 * being walked. The Time functions read the state that Frame writes.
 */
#include "platform/core/engine.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/application.h"
#include "platform/core/async_loader.h"
#include "platform/core/dispatcher.h"
#include "platform/core/log.h"

namespace engine {

// A started routine. `current` is the handle that gets resumed and whose promise holds the wait;
// SetCurrent can move it away from `root`, but the routine is finished only when `root` is done.
struct RoutineEntry {
  std::uint64_t id = 0;
  Component* owner = nullptr;
  std::string name;
  Routine root;
  Routine::Handle current;
  bool stopped = false;
  bool running = false;
};

namespace detail {
void SetCurrent(RoutineEntry* _entry, Routine::Handle _h) {
  if (_entry) _entry->current = _h;
}
bool FindSceneBuilder(const std::string& _name, SceneBuilder& _builder, int& _index);
void NotifySceneLoaded(Scene& _scene);
}  // namespace detail

namespace {
Engine* current = nullptr;
// Bounds the rounds of starts and of destroys, so hooks that keep queueing more can't trap a frame
// in an endless loop.
constexpr int MAX_START_PASSES = 64;
}  // namespace

Engine::Engine(std::unique_ptr<Clock> _clock, std::unique_ptr<Backend> _backend)
    : clock_(_clock ? std::move(_clock) : std::make_unique<SteadyClock>()),
      backend_(_backend ? std::move(_backend) : std::make_unique<NullBackend>()) {
  // A throwing constructor runs no destructor, so the engine already running keeps its place in
  // `current`.
  if (current) throw Exception("Only one engine can run at a time.");
  current = this;
  time_.startClock = time_.lastFrameClock = clock_->Now();
  activeScene_ = std::make_unique<Scene>("Untitled");
  keptScene_ = std::make_unique<Scene>("DontDestroyOnLoad");
  MainThread::BindToCurrentThread();
  MainThread::SetWaker([this] { backend_->Wake(); });
  Application::ResetQuitRequest();
  Application::SetPlaying(true);
}

Engine::~Engine() {
  // The scenes go first, while `current` is still set, so teardown code can still call
  // Engine::Current().
  DestroyAllScenes();
  routines_.clear();
  // Loader threads post through the waker, which uses backend_, so they must finish before the
  // waker is removed and the backend is freed.
  AsyncLoader::WaitIdle();
  MainThread::SetWaker(nullptr);
  Application::SetPlaying(false);
  current = nullptr;
}

Engine& Engine::Current() {
  if (!current) throw Exception("No engine is running.");
  return *current;
}

bool Engine::HasCurrent() {
  return current != nullptr;
}

void Engine::SetBackend(std::unique_ptr<Backend> _backend) {
  backend_ = _backend ? std::move(_backend) : std::make_unique<NullBackend>();
  MainThread::SetWaker([this] { backend_->Wake(); });
}

std::vector<Scene*> Engine::loadedScenes() {
  return {activeScene_.get(), keptScene_.get()};
}

// ---- the frame ----

void Engine::Frame() {
  const double now = clock_->Now();
  // A clock that steps back counts as no time passed, so game time doesn't run backwards.
  const double unscaled = std::max(0.0, now - time_.lastFrameClock);
  time_.lastFrameClock = now;
  time_.unscaledDeltaTime = unscaled;
  time_.unscaledTime += unscaled;
  // With 0.02 s since the last frame and a scale of 0.5, game time moves on by 0.01 s and unscaled
  // time by 0.02 s.
  time_.deltaTime = unscaled * time_.timeScale;
  time_.time += time_.deltaTime;
  ++time_.frameCount;

  if (quitAtClock_ >= 0 && now >= quitAtClock_) {
    // A negative value means no deadline; resetting it makes the timed quit fire once.
    quitAtClock_ = -1;
    Application::Quit(0);
  }

  MainThread::Drain();
  {
    // The list is taken out first, so an operation queued by a completion waits for the next
    // frame.
    auto finished = std::move(operations_);
    operations_.clear();
    for (auto& op : finished) op->Complete();
  }
  RunSceneLoads();

  eventBuffer_.clear();
  backend_->PollEvents(eventBuffer_);
  for (const auto& e : eventBuffer_) HandleEvent(e);

  // Each pass walks a copy of the list, so a hook may add or remove systems without breaking the
  // loop; the change shows from the next pass.
  for (FrameSystem* s : std::vector<FrameSystem*>(systems_)) s->PreUpdate();
  RunStarts();
  RunUpdates();
  TickRoutines(false);
  // Destroys asked for by updates and routines are carried out before LateUpdate and Render. The
  // second call below handles those asked for since.
  ProcessDestroys();
  for (FrameSystem* s : std::vector<FrameSystem*>(systems_)) s->LateUpdate();
  for (FrameSystem* s : std::vector<FrameSystem*>(systems_)) s->Render();
  // Only end-of-frame waits resume here, after Render and before Present.
  TickRoutines(true);
  ProcessDestroys();
  for (FrameSystem* s : std::vector<FrameSystem*>(systems_)) s->Present();
}

void Engine::Step(double _dt) {
  // Without a manual clock `_dt` has no effect, and the frame covers the real time that has
  // passed.
  if (auto* manual = manualClock()) manual->Advance(_dt);
  Frame();
}

void Engine::StepFor(double _total, double _dt) {
  if (_dt <= 0) return;
  // The small subtraction keeps rounding error from adding a frame: a quotient of
  // 3.0000000000000004 gives 3 steps, not 4. A true remainder still gets a whole step, so 0.25 s
  // in steps of 0.1 s takes 3.
  const auto steps = static_cast<long>(std::ceil(_total / _dt - 1e-9));
  for (long i = 0; i < steps; ++i) Step(_dt);
}

int Engine::Run() {
  MainThread::BindToCurrentThread();
  while (!Application::isQuitRequested()) {
    Frame();
    if (Application::isQuitRequested()) break;
    const double wait = SecondsUntilDue();
    // Zero means a frame is due now, and a negative value sleeps until an event or a Wake.
    if (wait != 0) backend_->WaitEvents(wait);
  }
  Shutdown();
  return Application::exitCode();
}

void Engine::QuitAfter(double _seconds) {
  quitAtClock_ = _seconds < 0 ? -1 : clock_->Now() + _seconds;
  // A loop already asleep worked out its wait without this deadline, so it is woken to do so
  // again.
  backend_->Wake();
}

double Engine::SecondsUntilDue() const {
  if (Application::isQuitRequested()) return 0;
  const double now = clock_->Now();
  // The earliest clock time for another frame. At 60 frames a second, with the last frame at
  // 10.000 and the clock at 10.004, a busy loop waits about 0.0127 s.
  const double nextFrame = time_.lastFrameClock + 1.0 / targetFrameRate_;
  // A due time before the next frame slot is moved to that slot, and one already past gives 0, not
  // a negative number that would mean waiting forever.
  auto paced = [&](double _at) { return std::max(0.0, std::max(_at, nextFrame) - now); };

  bool busy = !pendingStarts_.empty() || !sceneLoads_.empty() || !operations_.empty() ||
              !pendingDestroyObjects_.empty() || !pendingDestroyComponents_.empty() ||
              MainThread::HasPending();
  double earliest = std::numeric_limits<double>::infinity();
  for (const auto& ref : updaters_) {
    const Component* c = ref.get();
    if (!c || !c->wantsUpdate_ || !c->isActiveAndEnabled()) continue;
    // Turns a game time into a clock time. With the last frame at clock 100 and game time 40, a
    // wake at 43 under scale 2 falls at 100 + 3 / 2 = 101.5. A scale of 0 can't be divided by, so
    // the component then counts as busy.
    if (c->updateWakeAt_ > time_.time && time_.timeScale > 0)
      earliest = std::min(earliest,
                          time_.lastFrameClock + (c->updateWakeAt_ - time_.time) / time_.timeScale);
    else
      busy = true;
  }
  for (const FrameSystem* s : systems_)
    if (s->WantsFrames()) busy = true;

  for (const auto& e : routines_) {
    if (e->stopped || !e->current) continue;
    const auto& p = e->current.promise();
    switch (p.kind) {
      case Routine::WaitKind::Seconds:
        // At scale 0 game time stands still and this wait can't end, so it sets no wake time.
        if (time_.timeScale > 0)
          earliest = std::min(earliest,
                              time_.lastFrameClock + (p.resumeAt - time_.time) / time_.timeScale);
        break;
      case Routine::WaitKind::Realtime:
        earliest = std::min(earliest, time_.startClock + p.resumeAt);
        break;
      case Routine::WaitKind::Child:
      case Routine::WaitKind::None:
        break;
      default:
        // The remaining waits depend on frames or on a predicate, which has to be asked again each
        // frame.
        busy = true;
    }
  }
  if (busy) return paced(nextFrame);
  if (quitAtClock_ >= 0) earliest = std::min(earliest, quitAtClock_);
  if (std::isinf(earliest)) return -1;
  return paced(earliest);
}

void Engine::HandleEvent(const PlatformEvent& _event) {
  switch (_event.type) {
    case PlatformEvent::Type::Quit:
      Application::Quit(0);
      break;
    case PlatformEvent::Type::Pause:
      SendApplicationPause(_event.flag);
      break;
    case PlatformEvent::Type::Focus:
      SendApplicationFocus(_event.flag);
      break;
    default:
      break;
  }
  // Systems receive every event, including the types handled above, and after the engine has acted
  // on them.
  for (FrameSystem* s : std::vector<FrameSystem*>(systems_)) s->OnEvent(_event);
}

namespace {
// Collects references before any hook runs, because a hook may destroy components later in the
// list; callers test each reference for null just before using it.
std::vector<Ref<Component>> LiveComponents(const std::vector<Scene*>& _scenes) {
  std::vector<Ref<Component>> out;
  for (Scene* scene : _scenes)
    for (GameObject* root : scene->GetRootGameObjects())
      for (Component* c : root->GetComponentsInChildren<Component>(true)) out.emplace_back(c);
  return out;
}
}  // namespace

void Engine::SendApplicationPause(bool _paused) {
  for (auto& ref : LiveComponents(loadedScenes()))
    if (Component* c = ref.get(); c && c->isActiveAndEnabled()) c->OnApplicationPause(_paused);
}

void Engine::SendApplicationFocus(bool _focused) {
  for (auto& ref : LiveComponents(loadedScenes()))
    if (Component* c = ref.get(); c && c->isActiveAndEnabled()) c->OnApplicationFocus(_focused);
}

void Engine::Shutdown() {
  if (shutDown_) return;
  // Set before the hooks run, so a nested or repeated call does nothing.
  shutDown_ = true;
  for (auto& ref : LiveComponents(loadedScenes()))
    if (Component* c = ref.get(); c && c->awoken_ && !c->destroyed_) c->OnApplicationQuit();
  ProcessDestroys();
  DestroyAllScenes();
}

void Engine::DestroyAllScenes() {
  // Both scenes are torn down before either is freed, so teardown code in one can still reach
  // objects in the other.
  for (Scene* scene : loadedScenes()) {
    if (!scene) continue;
    for (GameObject* root : scene->GetRootGameObjects()) root->Teardown();
  }
  for (Scene* scene : loadedScenes()) {
    if (!scene) continue;
    for (auto& root : scene->roots_) root->MarkSubtreeDestroyed();
    auto roots = std::move(scene->roots_);
    scene->roots_.clear();
    roots.clear();
  }
  // These queues hold raw pointers to objects that have just been freed.
  pendingDestroyObjects_.clear();
  pendingDestroyComponents_.clear();
}

void Engine::AddSystem(FrameSystem* _system) {
  if (std::find(systems_.begin(), systems_.end(), _system) == systems_.end())
    systems_.push_back(_system);
}

void Engine::RemoveSystem(FrameSystem* _system) {
  std::erase(systems_, _system);
}

// ---- starts, updates, destruction ----

void Engine::QueueStart(Component* _component) {
  pendingStarts_.emplace_back(_component);
}

void Engine::RunStarts() {
  // A Start may queue further starts, which the next pass runs in the same frame. What is left
  // after the last pass stays queued for the next frame.
  for (int pass = 0; pass < MAX_START_PASSES && !pendingStarts_.empty(); ++pass) {
    auto batch = std::move(pendingStarts_);
    pendingStarts_.clear();
    for (auto& ref : batch)
      if (Component* c = ref.get()) c->RunStart();
  }
}

void Engine::SetWantsUpdate(Component* _component, bool _wants) {
  if (!_wants) return;  // dropped lazily by RunUpdates
  // A component that turned updates off and on again before the list was cleaned is still in it;
  // adding it twice would update it twice a frame.
  for (auto& ref : updaters_)
    if (ref.get() == _component) return;
  updaters_.emplace_back(_component);
}

void Engine::RunUpdates() {
  // The count is fixed up front, so a component added by an Update first updates in the next
  // frame. Indexing, unlike iterators, survives the list growing.
  const size_t n = updaters_.size();
  for (size_t i = 0; i < n && i < updaters_.size(); ++i) {
    Component* c = updaters_[i].get();
    if (c && c->wantsUpdate_ && c->started_ && c->isActiveAndEnabled()) c->Update();
  }
  // Inactive components stay listed while they want updates, so they carry on when enabled again.
  std::erase_if(updaters_, [](const Ref<Component>& _r) {
    const Component* c = _r.get();
    return !c || !c->wantsUpdate_;
  });
}

void Engine::QueueDestroy(GameObject* _object) {
  pendingDestroyObjects_.push_back(_object);
}

void Engine::QueueDestroy(Component* _component) {
  pendingDestroyComponents_.push_back(_component);
}

void Engine::ProcessDestroys() {
  // Destroy hooks may queue more destroys, and each pass takes the new batch.
  for (int pass = 0; pass < MAX_START_PASSES; ++pass) {
    if (pendingDestroyObjects_.empty() && pendingDestroyComponents_.empty()) return;
    auto objects = std::move(pendingDestroyObjects_);
    auto components = std::move(pendingDestroyComponents_);
    pendingDestroyObjects_.clear();
    pendingDestroyComponents_.clear();

    // Freeing an object frees its whole subtree. If a parent and its child are both queued, only
    // the parent is kept as a root, since handling the child as well would use it after it was
    // freed. Components on such objects are left out likewise. The sorting is done before anything
    // is freed, while each pointer is still valid.
    auto coveredByAncestor = [](const GameObject* _o) {
      for (const GameObject* p = _o->parent(); p; p = p->parent())
        if (p->isPendingDestroy()) return true;
      return false;
    };
    std::vector<GameObject*> roots;
    for (GameObject* o : objects)
      if (!coveredByAncestor(o)) roots.push_back(o);
    std::vector<Component*> lone;
    for (Component* c : components) {
      GameObject* owner = c->gameObject();
      if (owner && !owner->isPendingDestroy() && !coveredByAncestor(owner)) lone.push_back(c);
    }

    for (Component* c : lone) {
      c->RunDestroy();
      c->MarkDestroyed();
      GameObject* owner = c->gameObject();
      auto& list = owner->components_;
      auto it = std::find_if(list.begin(), list.end(), [&](auto& _p) { return _p.get() == c; });
      if (it != list.end()) {
        // The component leaves the list before it is freed, so its destructor meets a list without
        // it.
        std::unique_ptr<Component> owned = std::move(*it);
        list.erase(it);
      }
    }
    for (GameObject* o : roots) {
      o->Teardown();
      // `owned` keeps the object alive through the marking below and frees it at the end of this
      // round.
      std::unique_ptr<GameObject> owned = o->Detach();
      o->MarkSubtreeDestroyed();
    }
  }
}

// ---- scenes ----

void Engine::QueueSceneLoad(const std::string& _name, std::shared_ptr<AsyncOperation> _op) {
  sceneLoads_.push_back({_name, std::move(_op)});
  backend_->Wake();
}

void Engine::QueueOperation(std::shared_ptr<AsyncOperation> _op) {
  operations_.push_back(std::move(_op));
  backend_->Wake();
}

void Engine::RunSceneLoads() {
  // A load requested while these run goes into the emptied list and waits for the next frame.
  auto loads = std::move(sceneLoads_);
  sceneLoads_.clear();
  for (auto& load : loads) {
    LoadSceneNow(load.name);
    if (load.op) load.op->Complete();
  }
}

bool Engine::LoadSceneNow(const std::string& _name) {
  SceneBuilder builder;
  int index = -1;
  // The lookup comes before the running scene is touched, so an unknown name leaves it in place.
  if (!detail::FindSceneBuilder(_name, builder, index)) {
    Debug::LogError("Scene '" + _name +
                    "' couldn't be loaded: no scene of that name is registered.");
    return false;
  }
  std::unique_ptr<Scene> old = std::move(activeScene_);
  // The new scene is already the active one while the old is torn down, and it is still empty
  // then. keptScene_ isn't touched, so its objects outlast the load.
  activeScene_ = std::make_unique<Scene>(_name, index);
  if (old) {
    for (GameObject* root : old->GetRootGameObjects()) root->Teardown();
    for (auto& root : old->roots_) root->MarkSubtreeDestroyed();
    std::erase_if(pendingDestroyObjects_, [&](GameObject* _o) { return _o->scene() == old.get(); });
    old->loaded_ = false;
    old.reset();
  }
  builder(*activeScene_);
  detail::NotifySceneLoaded(*activeScene_);
  return true;
}

// ---- routines ----

RoutineHandle Engine::StartRoutine(Component* _owner, Routine _routine, std::string _name) {
  if (!_routine.valid()) return {};
  auto entry = std::make_unique<RoutineEntry>();
  entry->id = nextRoutineId_++;
  entry->owner = _owner;
  entry->name = std::move(_name);
  entry->root = std::move(_routine);
  entry->current = entry->root.handle();
  // The promise keeps a raw pointer to the entry, which is why entries are allocated one by one:
  // their addresses hold when routines_ grows.
  entry->root.handle().promise().entry = entry.get();
  RoutineEntry* raw = entry.get();
  // The entry is listed before its first resume, so the body can already be found or stopped by
  // name, and may itself start more routines.
  routines_.push_back(std::move(entry));
  ResumeEntry(*raw);
  return {raw->id};
}

void Engine::ResumeEntry(RoutineEntry& _entry) {
  // While set, a tick neither resumes this routine again nor erases it with its body still on the
  // stack.
  _entry.running = true;
  _entry.current.resume();
  _entry.running = false;
  if (_entry.root.done()) {
    _entry.stopped = true;
    // An exception that escapes the body ends this routine alone and is logged rather than thrown
    // into the frame.
    if (auto ex = _entry.root.handle().promise().exception) Debug::LogException(ex);
  }
}

void Engine::TickRoutines(bool _endOfFrame) {
  endOfFramePhase_ = _endOfFrame;
  const std::int64_t frame = time_.frameCount;
  const double realtime = Time::realtimeSinceStartup();
  // Routines started during this pass lie beyond the count and wait for a later one.
  const size_t n = routines_.size();
  for (size_t i = 0; i < n && i < routines_.size(); ++i) {
    RoutineEntry& e = *routines_[i];
    if (e.stopped || e.running || !e.current) continue;
    auto& p = e.current.promise();
    bool ready = false;
    try {
      switch (p.kind) {
        case Routine::WaitKind::NextFrame:
          // A wait marked with frame 7 is first ready in frame 8, so no wait ends in its own
          // frame, even one of zero seconds.
          ready = !_endOfFrame && frame > p.frame;
          break;
        case Routine::WaitKind::Seconds:
          ready = !_endOfFrame && frame > p.frame && time_.time >= p.resumeAt;
          break;
        case Routine::WaitKind::Realtime:
          ready = !_endOfFrame && frame > p.frame && realtime >= p.resumeAt;
          break;
        case Routine::WaitKind::EndOfFrame:
          ready = _endOfFrame && frame > p.frame;
          break;
        case Routine::WaitKind::Until:
          ready = !_endOfFrame && frame > p.frame && p.predicate && p.predicate();
          break;
        case Routine::WaitKind::While:
          // With no predicate a While wait ends on the next frame, whereas an Until wait doesn't
          // end.
          ready = !_endOfFrame && frame > p.frame && !(p.predicate && p.predicate());
          break;
        default:
          break;
      }
    } catch (const std::exception& ex) {
      Debug::LogException(ex);
      // A predicate that throws ends its routine; `ready` is still false, so it isn't resumed.
      e.stopped = true;
    }
    if (ready) ResumeEntry(e);
  }
  std::erase_if(routines_, [](const auto& _e) { return _e->stopped && !_e->running; });
  endOfFramePhase_ = false;
}

void Engine::StopRoutine(std::uint64_t _id) {
  // Stopping only sets a flag, so it is allowed from inside a tick or from the routine itself,
  // which then runs on to its next wait. TickRoutines erases the entry later.
  for (auto& e : routines_)
    if (e->id == _id) e->stopped = true;
}

void Engine::StopRoutines(const Component* _owner) {
  for (auto& e : routines_)
    if (e->owner == _owner) e->stopped = true;
}

void Engine::StopRoutines(const Component* _owner, std::string_view _name) {
  for (auto& e : routines_)
    if (e->owner == _owner && e->name == _name) e->stopped = true;
}

bool Engine::IsRoutineRunning(const Component* _owner, std::string_view _name) const {
  for (const auto& e : routines_)
    if (e->owner == _owner && e->name == _name && !e->stopped) return true;
  return false;
}

size_t Engine::RoutineCount() const {
  size_t n = 0;
  for (const auto& e : routines_)
    if (!e->stopped) ++n;
  return n;
}

// ---- Time ----

namespace {
// Null without an engine, so the Time getters fall back to fixed values instead of throwing.
const Engine::TimeState* State() {
  return Engine::HasCurrent() ? &Engine::Current().timeState() : nullptr;
}
}  // namespace

double Time::time() {
  return State() ? State()->time : 0;
}
double Time::deltaTime() {
  return State() ? State()->deltaTime : 0;
}
double Time::unscaledTime() {
  return State() ? State()->unscaledTime : 0;
}
double Time::unscaledDeltaTime() {
  return State() ? State()->unscaledDeltaTime : 0;
}
double Time::timeScale() {
  return State() ? State()->timeScale : 1;
}
void Time::SetTimeScale(double _scale) {
  // Negative scales become 0, which pauses game time.
  if (Engine::HasCurrent()) Engine::Current().timeState().timeScale = std::max(0.0, _scale);
}
std::int64_t Time::frameCount() {
  return State() ? State()->frameCount : 0;
}
double Time::realtimeSinceStartup() {
  if (!Engine::HasCurrent()) return 0;
  Engine& e = Engine::Current();
  // Read from the clock at each call, so unlike the values above it can move on within a frame.
  return e.clock().Now() - e.timeState().startClock;
}

}  // namespace engine
