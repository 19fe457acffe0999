#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/tween/ease.h"

namespace engine {
class GameObject;
}

namespace engine::tween {

class TweenManager;

// One animated value over a duration. The start value is read when the tween begins (its first
// frame after creation, or its turn in a sequence), so tweens chained on one property follow on.
// A tween whose target is destroyed stops quietly.
class Tween : public std::enable_shared_from_this<Tween> {
 public:
  virtual ~Tween() = default;

  Tween& SetEase(Ease ease) {
    ease_ = ease;
    return *this;
  }
  // Unscaled: the tween ignores the time scale (runs on real frame time).
  Tween& SetUpdate(bool unscaledTime) {
    unscaled_ = unscaledTime;
    return *this;
  }
  Tween& SetDelay(float seconds) {
    delay_ = seconds;
    return *this;
  }
  Tween& OnComplete(std::function<void()> action) {
    onComplete_ = std::move(action);
    return *this;
  }

  // Stops the tween where it is; with `complete` it first jumps to the end and runs OnComplete.
  void Kill(bool complete = false);
  bool IsActive() const { return !killed_ && !completed_; }
  bool IsComplete() const { return completed_; }
  float duration() const { return duration_; }
  const Object* target() const { return target_; }
  bool unscaled() const { return unscaled_; }

  // Advances by dt seconds; false once finished or killed. Used by the manager and sequences.
  bool Advance(double dt);

 protected:
  Tween(const Object* target, float duration);
  virtual void Begin() {}                 // read the start value
  virtual void Apply(float /*eased*/) {}  // write the value at eased progress 0..1
  virtual bool TargetAlive() const;

  float duration_;
  Ease ease_ = Ease::Linear;

 private:
  friend class TweenManager;
  friend class Sequence;
  const Object* target_;
  std::weak_ptr<const bool> alive_;
  bool unscaled_ = false;
  float delay_ = 0;
  double elapsed_ = 0;
  bool begun_ = false;
  bool killed_ = false;
  bool completed_ = false;
  std::int64_t createdFrame_ = -1;
  std::function<void()> onComplete_;
};

using TweenPtr = std::shared_ptr<Tween>;

// A tween over any value: `begin` reads the start, `apply` gets the eased progress.
class CallbackTween : public Tween {
 public:
  CallbackTween(const Object* target, float duration, std::function<void()> begin,
                std::function<void(float)> apply)
      : Tween(target, duration), begin_(std::move(begin)), apply_(std::move(apply)) {}

 protected:
  void Begin() override {
    if (begin_) begin_();
  }
  void Apply(float eased) override { apply_(eased); }

 private:
  std::function<void()> begin_;
  std::function<void(float)> apply_;
};

// Steps played one after another. Appending a tween takes it over from the manager (it no longer
// plays alone); the sequence's time mode applies to the whole, each step keeps its own ease.
class Sequence : public Tween {
 public:
  explicit Sequence(const Object* target = nullptr) : Tween(target, 0) {}
  Sequence& Append(TweenPtr step);
  Sequence& AppendInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> action);

 protected:
  void Apply(float eased) override;
  bool TargetAlive() const override { return true; }

 private:
  struct Step {
    TweenPtr tween;  // null for an interval or callback
    float start = 0, length = 0;
    std::function<void()> callback;
    bool done = false;
  };
  std::vector<Step> steps_;
};

// Runs the tweens of one player, once a frame in its late update.
class TweenManager {
 public:
  TweenManager();
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // The manager of the running UI, or null when none exists.
  static TweenManager* Current();

  void Play(TweenPtr tween);
  // Takes a tween back out (a sequence adopting it); false when it was not playing here.
  bool Remove(const Tween* tween);
  void Update();
  // Kills every tween on `target` without completing it (or completing it); returns how many.
  int Kill(const Object* target, bool complete = false);
  void KillAll(bool complete = false);
  int ActiveCount() const;
  bool empty() const { return tweens_.empty(); }

 private:
  std::vector<TweenPtr> tweens_;
  TweenManager* previous_;
};

// ---- the tweens screens use; each starts playing at once on the current manager ----

// Plays any tween at once on the current manager (or finishes it at once when no UI runs).
TweenPtr Start(TweenPtr tween);
// Uniform or per-axis scale of an object's rectangle.
TweenPtr Scale(GameObject* target, float scale, float duration);
TweenPtr Scale(GameObject* target, Vector3 scale, float duration);
TweenPtr ScaleX(GameObject* target, float x, float duration);
TweenPtr ScaleY(GameObject* target, float y, float duration);
// Anchored position; with `snapping` every written value is rounded to whole units.
TweenPtr AnchorPos(GameObject* target, Vector2 position, float duration, bool snapping = false);
// A sequence, played when created; append its steps in the same frame.
std::shared_ptr<Sequence> MakeSequence(const Object* target = nullptr);
// Kills all tweens on the target (an object, an alpha group, a graphic) without completing them.
int Kill(const Object* target, bool complete = false);

}  // namespace engine::tween
