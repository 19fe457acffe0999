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

  Tween& SetEase(Ease _ease) {
    ease_ = _ease;
    return *this;
  }
  // Unscaled: the tween ignores the time scale (runs on real frame time).
  Tween& SetUpdate(bool _unscaledTime) {
    unscaled_ = _unscaledTime;
    return *this;
  }
  Tween& SetDelay(float _seconds) {
    delay_ = _seconds;
    return *this;
  }
  Tween& OnComplete(std::function<void()> _action) {
    onComplete_ = std::move(_action);
    return *this;
  }

  // Stops the tween where it is; with `complete` it first jumps to the end and runs OnComplete.
  void Kill(bool _complete = false);
  bool IsActive() const { return !killed_ && !completed_; }
  bool IsComplete() const { return completed_; }
  float duration() const { return duration_; }
  const Object* target() const { return target_.get(); }
  bool unscaled() const { return unscaled_; }

  // Advances by dt seconds; false once finished or killed. Used by the manager and sequences.
  bool Advance(double _dt);

 protected:
  Tween(const Object* _target, float _duration);
  virtual void Begin() {}                 // read the start value
  virtual void Apply(float /*eased*/) {}  // write the value at eased progress 0..1
  virtual bool TargetAlive() const;

  float duration_;
  Ease ease_ = Ease::Linear;

 private:
  friend class TweenManager;
  friend class Sequence;
  Ref<const Object> target_;
  bool hasTarget_;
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
  CallbackTween(const Object* _target, float _duration, std::function<void()> _begin,
                std::function<void(float)> _apply)
      : Tween(_target, _duration), begin_(std::move(_begin)), apply_(std::move(_apply)) {}

 protected:
  void Begin() override {
    if (begin_) begin_();
  }
  void Apply(float _eased) override { apply_(_eased); }

 private:
  std::function<void()> begin_;
  std::function<void(float)> apply_;
};

// Steps played one after another. Appending a tween takes it over from the manager (it no longer
// plays alone); the sequence's time mode applies to the whole, each step keeps its own ease.
class Sequence : public Tween {
 public:
  explicit Sequence(const Object* _target = nullptr) : Tween(_target, 0) {}
  Sequence& Append(TweenPtr _step);
  Sequence& AppendInterval(float _seconds);
  Sequence& AppendCallback(std::function<void()> _action);

 protected:
  void Apply(float _eased) override;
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

  void Play(TweenPtr _tween);
  // Takes a tween back out (a sequence adopting it); false when it was not playing here.
  bool Remove(const Tween* _tween);
  void Update();
  // Kills every tween on `target` without completing it (or completing it); returns how many.
  int Kill(const Object* _target, bool _complete = false);
  void KillAll(bool _complete = false);
  int ActiveCount() const;
  bool empty() const { return tweens_.empty(); }

 private:
  std::vector<TweenPtr> tweens_;
  TweenManager* previous_;
};

// ---- the tweens screens use; each starts playing at once on the current manager ----

// Plays any tween at once on the current manager (or finishes it at once when no UI runs).
TweenPtr Start(TweenPtr _tween);
// Uniform or per-axis scale of an object's rectangle.
TweenPtr Scale(GameObject* _target, float _scale, float _duration);
TweenPtr Scale(GameObject* _target, Vector3 _scale, float _duration);
TweenPtr ScaleX(GameObject* _target, float _x, float _duration);
TweenPtr ScaleY(GameObject* _target, float _y, float _duration);
// Anchored position; with `snapping` every written value is rounded to whole units.
TweenPtr AnchorPos(GameObject* _target, Vector2 _position, float _duration, bool _snapping = false);
// A sequence, played when created; append its steps in the same frame.
std::shared_ptr<Sequence> MakeSequence(const Object* _target = nullptr);
// Kills all tweens on the target (an object, an alpha group, a graphic) without completing them.
int Kill(const Object* _target, bool _complete = false);

}  // namespace engine::tween
