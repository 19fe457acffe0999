/*
 * Runs timed animations: a TweenManager advances its tweens at each Update, and a tween turns its
 * elapsed time into an eased progress that Apply puts into effect. The builder functions create
 * tweens and register them with the current manager. A Sequence is itself a tween, whose Apply
 * drives its steps in order. Completion callbacks may start or kill tweens in the middle of a
 * loop, so the manager's loops walk a copy of its list.
 */
#include "platform/tween/tween.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace engine::tween {

namespace {
// The manager that the builders register with, null when there is none. A new manager takes this
// place, and its destructor hands it back to the one before.
TweenManager* current = nullptr;
}

Tween::Tween(const Object* _target, float _duration)
    : duration_(std::max(0.0f, _duration)), target_(_target), hasTarget_(_target != nullptr) {
  createdFrame_ = Time::frameCount();
}

// hasTarget_ tells a tween that never had a target, which counts as alive, from one whose target
// is gone.
bool Tween::TargetAlive() const {
  return !hasTarget_ || target_;
}

// Returns true while there is more to do, and false once the tween is completed or killed.
bool Tween::Advance(double _dt) {
  if (killed_ || completed_) return false;
  if (!TargetAlive()) {
    killed_ = true;
    return false;
  }
  elapsed_ += _dt;
  if (elapsed_ < delay_) return true;
  // Begin runs once, after the delay and before the first Apply, so a start value read there is
  // the one at that moment.
  if (!begun_) {
    begun_ = true;
    Begin();
  }
  // The delay is part of elapsed_: with delay 1, duration 2 and elapsed_ 2, t is 0.5. A zero
  // duration finishes at once.
  const double t = duration_ > 0 ? (elapsed_ - delay_) / duration_ : 1.0;
  if (t >= 1.0) {
    Apply(1.0f);
    // Set before the callback runs, so a Kill from inside it finds the tween finished and does
    // nothing.
    completed_ = true;
    if (onComplete_) onComplete_();
    return false;
  }
  Apply(Evaluate(ease_, static_cast<float>(t)));
  return true;
}

// With _complete the tween jumps to its end, skipping any delay left, and calls onComplete_.
// Otherwise, or when the target is gone, it stops where it is without that call.
void Tween::Kill(bool _complete) {
  if (killed_ || completed_) return;
  if (_complete && TargetAlive()) {
    if (!begun_) {
      begun_ = true;
      Begin();
    }
    Apply(1.0f);
    completed_ = true;
    if (onComplete_) onComplete_();
    return;
  }
  killed_ = true;
}

// ---- Sequence ----

Sequence& Sequence::Append(TweenPtr _step) {
  if (!_step) return *this;
  // The builders have already registered the step. Left there, it would be advanced by both the
  // manager and the sequence.
  if (TweenManager::Current()) TweenManager::Current()->Remove(_step.get());
  Step s;
  // A step starts where the steps so far end: lengths 1 and 0.5 start at 0 and 1, and the total
  // becomes 1.5.
  s.start = duration_;
  s.length = _step->duration();
  s.tween = std::move(_step);
  duration_ += s.length;
  steps_.push_back(std::move(s));
  return *this;
}

Sequence& Sequence::AppendInterval(float _seconds) {
  Step s;
  s.start = duration_;
  s.length = std::max(0.0f, _seconds);
  duration_ += s.length;
  steps_.push_back(std::move(s));
  return *this;
}

// The step has no length, so it runs when the clock reaches its start and does not delay what
// follows.
Sequence& Sequence::AppendCallback(std::function<void()> _action) {
  Step s;
  s.start = duration_;
  s.callback = std::move(_action);
  steps_.push_back(std::move(s));
  return *this;
}

// The eased progress times the total length is the sequence's clock. Steps finish strictly in
// order: several short ones may finish in one call, but the first unfinished one ends the loop.
void Sequence::Apply(float _eased) {
  const double now = static_cast<double>(_eased) * duration_;
  for (Step& step : steps_) {
    if (step.done) continue;
    // A step runs once the sequence's clock has reached its start; the last frame finishes all.
    if (now < step.start && _eased < 1.0f) break;
    if (step.tween) {
      const double local = std::min<double>(now - step.start, step.length);
      const double already = step.tween->elapsed_;
      // Advance takes an increment, so the time the step has already had is subtracted: start 1,
      // clock 1.2 and elapsed_ 0.1 give 0.1. The lower bound of 0 keeps a step from running
      // backwards when an ease moves the clock back.
      if (!step.tween->Advance(std::max(0.0, (_eased >= 1.0f ? step.length : local) - already)) ||
          _eased >= 1.0f) {
        // On the last frame a step can still be active, for example through a delay of its own,
        // and is forced to its end.
        if (step.tween->IsActive()) step.tween->Kill(true);
        step.done = true;
        continue;
      }
      break;
    }
    if (now >= step.start + step.length || _eased >= 1.0f) {
      if (step.callback) step.callback();
      step.done = true;
      continue;
    }
    break;
  }
}

// ---- TweenManager ----

TweenManager::TweenManager() : previous_(current) {
  current = this;
}
TweenManager::~TweenManager() {
  if (current == this) current = previous_;
}
TweenManager* TweenManager::Current() {
  return current;
}

void TweenManager::Play(TweenPtr _tween) {
  // A tween listed twice would move at double speed.
  if (_tween && std::find(tweens_.begin(), tweens_.end(), _tween) == tweens_.end())
    tweens_.push_back(std::move(_tween));
}

bool TweenManager::Remove(const Tween* _tween) {
  return std::erase_if(tweens_, [_tween](const TweenPtr& _t) { return _t.get() == _tween; }) > 0;
}

void TweenManager::Update() {
  const std::int64_t frame = Time::frameCount();
  // The copy also shares ownership, so a tween that a callback removes is not destroyed while it
  // is advancing.
  const auto snapshot = tweens_;
  for (const TweenPtr& t : snapshot) {
    // Checked at its turn, since an earlier tween's callback may have killed this one.
    if (!t->IsActive()) continue;
    if (t->createdFrame_ == frame) continue;  // made this frame: starts moving next frame
    t->Advance(t->unscaled() ? Time::unscaledDeltaTime() : Time::deltaTime());
  }
  std::erase_if(tweens_, [](const TweenPtr& _t) { return !_t->IsActive(); });
}

int TweenManager::Kill(const Object* _target, bool _complete) {
  int count = 0;
  const auto snapshot = tweens_;
  for (const TweenPtr& t : snapshot) {
    if (t->IsActive() && t->target() == _target) {
      t->Kill(_complete);
      ++count;
    }
  }
  std::erase_if(tweens_, [](const TweenPtr& _t) { return !_t->IsActive(); });
  return count;
}

void TweenManager::KillAll(bool _complete) {
  const auto snapshot = tweens_;
  for (const TweenPtr& t : snapshot) t->Kill(_complete);
  tweens_.clear();
}

int TweenManager::ActiveCount() const {
  return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(),
                                        [](const TweenPtr& _t) { return _t->IsActive(); }));
}

// ---- builders ----

TweenPtr Start(TweenPtr _tween) {
  if (TweenManager* manager = TweenManager::Current()) {
    manager->Play(_tween);
  } else {
    // Nothing would ever move it: finish at once so callers waiting for completion go on.
    Debug::LogError("Tween started without a running UI; it jumps to its end");
    // Applies the end state.
    _tween->Kill(true);
  }
  return _tween;
}

namespace {
// Not clamped: the Back curves pass factors below 0 or above 1 to overshoot.
float Lerp(float _a, float _b, float _t) {
  return _a + (_b - _a) * _t;
}
}  // namespace

TweenPtr Scale(GameObject* _target, Vector3 _scale, float _duration) {
  // Shared by the two lambdas: the first stores the starting scale, the second reads it at each
  // step. Both use the raw target pointer, which is why the target is also given to the tween,
  // whose liveness check comes before Begin and Apply.
  auto from = std::make_shared<Vector3>();
  return Start(std::make_shared<CallbackTween>(
      _target, _duration, [_target, from] { *from = _target->rect().localScale(); },
      [_target, from, _scale](float _t) {
        _target->rect().SetLocalScale({Lerp(from->x, _scale.x, _t), Lerp(from->y, _scale.y, _t),
                                       Lerp(from->z, _scale.z, _t)});
      }));
}

TweenPtr Scale(GameObject* _target, float _scale, float _duration) {
  return Scale(_target, Vector3{_scale, _scale, _scale}, _duration);
}

TweenPtr ScaleX(GameObject* _target, float _x, float _duration) {
  auto from = std::make_shared<float>(0);
  return Start(std::make_shared<CallbackTween>(
      _target, _duration, [_target, from] { *from = _target->rect().localScale().x; },
      [_target, from, _x](float _t) {
        // Read afresh at each step so that only x changes, which lets a ScaleY run on the same
        // object at the same time.
        Vector3 s = _target->rect().localScale();
        s.x = Lerp(*from, _x, _t);
        _target->rect().SetLocalScale(s);
      }));
}

TweenPtr ScaleY(GameObject* _target, float _y, float _duration) {
  auto from = std::make_shared<float>(0);
  return Start(std::make_shared<CallbackTween>(
      _target, _duration, [_target, from] { *from = _target->rect().localScale().y; },
      [_target, from, _y](float _t) {
        Vector3 s = _target->rect().localScale();
        s.y = Lerp(*from, _y, _t);
        _target->rect().SetLocalScale(s);
      }));
}

TweenPtr AnchorPos(GameObject* _target, Vector2 _position, float _duration, bool _snapping) {
  auto from = std::make_shared<Vector2>();
  return Start(std::make_shared<CallbackTween>(
      _target, _duration, [_target, from] { *from = _target->rect().anchoredPosition(); },
      [_target, from, _position, _snapping](float _t) {
        Vector2 p{Lerp(from->x, _position.x, _t), Lerp(from->y, _position.y, _t)};
        // Rounds what is shown, not the stored start, so the rounding errors do not add up.
        if (_snapping) p = {std::round(p.x), std::round(p.y)};
        _target->rect().SetAnchoredPosition(p);
      }));
}

std::shared_ptr<Sequence> MakeSequence(const Object* _target) {
  auto sequence = std::make_shared<Sequence>(_target);
  // Registered while still empty. Update skips a tween in the frame it was made, which gives the
  // caller that frame to append the steps.
  Start(sequence);
  return sequence;
}

int Kill(const Object* _target, bool _complete) {
  TweenManager* manager = TweenManager::Current();
  return manager ? manager->Kill(_target, _complete) : 0;
}

}  // namespace engine::tween
