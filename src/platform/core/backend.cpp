/*
 * One mutex guards the wake flag and the event queue, and another thread ends the loop's sleep by
 * changing either and then notifying.
 */
#include "platform/core/backend.h"

#include <chrono>

namespace engine {

void NullBackend::WaitEvents(double _timeoutSeconds) {
  std::unique_lock lock(mutex_);
  // A Wake or Push that came before the wait already satisfies this test, so it isn't lost.
  auto ready = [&] { return woken_ || !queued_.empty(); };
  if (_timeoutSeconds < 0)
    cv_.wait(lock, ready);
  else
    cv_.wait_for(lock, std::chrono::duration<double>(_timeoutSeconds), ready);
  woken_ = false;
}

void NullBackend::Wake() {
  {
    std::lock_guard lock(mutex_);
    woken_ = true;
  }
  cv_.notify_all();
}

void NullBackend::PollEvents(std::vector<PlatformEvent>& _out) {
  std::lock_guard lock(mutex_);
  for (auto& e : queued_) _out.push_back(std::move(e));
  queued_.clear();
}

void NullBackend::Push(PlatformEvent _event) {
  {
    std::lock_guard lock(mutex_);
    queued_.push_back(std::move(_event));
  }
  cv_.notify_all();
}

}  // namespace engine
