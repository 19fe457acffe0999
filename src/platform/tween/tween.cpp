#include "platform/tween/tween.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace engine::tween {

namespace {
TweenManager* current = nullptr;
}

Tween::Tween(const Object* target, float duration)
    : duration_(std::max(0.0f, duration)), target_(target) {
  if (target) alive_ = target->AliveToken();
  createdFrame_ = Time::frameCount();
}

bool Tween::TargetAlive() const {
  if (!target_) return true;
  auto token = alive_.lock();
  return token && *token;
}

bool Tween::Advance(double dt) {
  if (killed_ || completed_) return false;
  if (!TargetAlive()) {
    killed_ = true;
    return false;
  }
  elapsed_ += dt;
  if (elapsed_ < delay_) return true;
  if (!begun_) {
    begun_ = true;
    Begin();
  }
  const double t = duration_ > 0 ? (elapsed_ - delay_) / duration_ : 1.0;
  if (t >= 1.0) {
    Apply(1.0f);
    completed_ = true;
    if (onComplete_) onComplete_();
    return false;
  }
  Apply(Evaluate(ease_, static_cast<float>(t)));
  return true;
}

void Tween::Kill(bool complete) {
  if (killed_ || completed_) return;
  if (complete && TargetAlive()) {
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

Sequence& Sequence::Append(TweenPtr step) {
  if (!step) return *this;
  if (TweenManager::Current()) TweenManager::Current()->Remove(step.get());
  Step s;
  s.start = duration_;
  s.length = step->duration();
  s.tween = std::move(step);
  duration_ += s.length;
  steps_.push_back(std::move(s));
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  Step s;
  s.start = duration_;
  s.length = std::max(0.0f, seconds);
  duration_ += s.length;
  steps_.push_back(std::move(s));
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> action) {
  Step s;
  s.start = duration_;
  s.callback = std::move(action);
  steps_.push_back(std::move(s));
  return *this;
}

void Sequence::Apply(float eased) {
  const double now = static_cast<double>(eased) * duration_;
  for (Step& step : steps_) {
    if (step.done) continue;
    // A step runs once the sequence's clock has reached its start; the last frame finishes all.
    if (now < step.start && eased < 1.0f) break;
    if (step.tween) {
      const double local = std::min<double>(now - step.start, step.length);
      const double already = step.tween->elapsed_;
      if (!step.tween->Advance(std::max(0.0, (eased >= 1.0f ? step.length : local) - already)) ||
          eased >= 1.0f) {
        if (step.tween->IsActive()) step.tween->Kill(true);
        step.done = true;
        continue;
      }
      break;
    }
    if (now >= step.start + step.length || eased >= 1.0f) {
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

void TweenManager::Play(TweenPtr tween) {
  if (tween && std::find(tweens_.begin(), tweens_.end(), tween) == tweens_.end())
    tweens_.push_back(std::move(tween));
}

bool TweenManager::Remove(const Tween* tween) {
  return std::erase_if(tweens_, [tween](const TweenPtr& t) { return t.get() == tween; }) > 0;
}

void TweenManager::Update() {
  const std::int64_t frame = Time::frameCount();
  const auto snapshot = tweens_;
  for (const TweenPtr& t : snapshot) {
    if (!t->IsActive()) continue;
    if (t->createdFrame_ == frame) continue;  // made this frame: starts moving next frame
    t->Advance(t->unscaled() ? Time::unscaledDeltaTime() : Time::deltaTime());
  }
  std::erase_if(tweens_, [](const TweenPtr& t) { return !t->IsActive(); });
}

int TweenManager::Kill(const Object* target, bool complete) {
  int count = 0;
  const auto snapshot = tweens_;
  for (const TweenPtr& t : snapshot) {
    if (t->IsActive() && t->target() == target) {
      t->Kill(complete);
      ++count;
    }
  }
  std::erase_if(tweens_, [](const TweenPtr& t) { return !t->IsActive(); });
  return count;
}

void TweenManager::KillAll(bool complete) {
  const auto snapshot = tweens_;
  for (const TweenPtr& t : snapshot) t->Kill(complete);
  tweens_.clear();
}

int TweenManager::ActiveCount() const {
  return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(),
                                        [](const TweenPtr& t) { return t->IsActive(); }));
}

// ---- builders ----

TweenPtr Start(TweenPtr tween) {
  if (TweenManager* manager = TweenManager::Current()) {
    manager->Play(tween);
  } else {
    // Nothing would ever move it: finish at once so callers waiting for completion go on.
    Debug::LogError("Tween started without a running UI; it jumps to its end");
    tween->Kill(true);
  }
  return tween;
}

namespace {
float Lerp(float a, float b, float t) {
  return a + (b - a) * t;
}
}  // namespace

TweenPtr Scale(GameObject* target, Vector3 scale, float duration) {
  auto from = std::make_shared<Vector3>();
  return Start(std::make_shared<CallbackTween>(
      target, duration, [target, from] { *from = target->rect().localScale(); },
      [target, from, scale](float t) {
        target->rect().SetLocalScale(
            {Lerp(from->x, scale.x, t), Lerp(from->y, scale.y, t), Lerp(from->z, scale.z, t)});
      }));
}

TweenPtr Scale(GameObject* target, float scale, float duration) {
  return Scale(target, Vector3{scale, scale, scale}, duration);
}

TweenPtr ScaleX(GameObject* target, float x, float duration) {
  auto from = std::make_shared<float>(0);
  return Start(std::make_shared<CallbackTween>(
      target, duration, [target, from] { *from = target->rect().localScale().x; },
      [target, from, x](float t) {
        Vector3 s = target->rect().localScale();
        s.x = Lerp(*from, x, t);
        target->rect().SetLocalScale(s);
      }));
}

TweenPtr ScaleY(GameObject* target, float y, float duration) {
  auto from = std::make_shared<float>(0);
  return Start(std::make_shared<CallbackTween>(
      target, duration, [target, from] { *from = target->rect().localScale().y; },
      [target, from, y](float t) {
        Vector3 s = target->rect().localScale();
        s.y = Lerp(*from, y, t);
        target->rect().SetLocalScale(s);
      }));
}

TweenPtr AnchorPos(GameObject* target, Vector2 position, float duration, bool snapping) {
  auto from = std::make_shared<Vector2>();
  return Start(std::make_shared<CallbackTween>(
      target, duration, [target, from] { *from = target->rect().anchoredPosition(); },
      [target, from, position, snapping](float t) {
        Vector2 p{Lerp(from->x, position.x, t), Lerp(from->y, position.y, t)};
        if (snapping) p = {std::round(p.x), std::round(p.y)};
        target->rect().SetAnchoredPosition(p);
      }));
}

std::shared_ptr<Sequence> MakeSequence(const Object* target) {
  auto sequence = std::make_shared<Sequence>(target);
  Start(sequence);
  return sequence;
}

int Kill(const Object* target, bool complete) {
  TweenManager* manager = TweenManager::Current();
  return manager ? manager->Kill(target, complete) : 0;
}

}  // namespace engine::tween
