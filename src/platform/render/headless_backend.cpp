/*
 * Hands events and wake-ups from one thread to another: Push and Wake change the state under the
 * mutex and then notify, WaitEvents sleeps until either has happened, and PollEvents empties the
 * queue.
 */
#include "platform/render/headless_backend.h"

#include <algorithm>
#include <chrono>

namespace engine::render {

HeadlessBackend::HeadlessBackend(std::unique_ptr<SdlCanvas> _canvas)
    : canvas_(std::move(_canvas)) {}

void HeadlessBackend::WaitEvents(double _timeoutSeconds) {
  std::unique_lock lock(mutex_);
  // Tested before sleeping too, so a Wake that came earlier is not lost.
  auto ready = [&] { return woken_ || !queued_.empty(); };
  if (_timeoutSeconds < 0) {
    cv_.wait(lock, ready);
  } else {
    // Clamped: a huge duration would overflow the clock's time point.
    cv_.wait_for(lock, std::chrono::duration<double>(std::min(_timeoutSeconds, 86400.0)), ready);
  }
  // Several wake-ups before this point count as one. Queued events stay, so the next wait returns
  // at once until PollEvents takes them.
  woken_ = false;
}

void HeadlessBackend::Wake() {
  {
    std::lock_guard lock(mutex_);
    woken_ = true;
  }
  cv_.notify_all();
}

void HeadlessBackend::PollEvents(std::vector<PlatformEvent>& _out) {
  std::lock_guard lock(mutex_);
  for (auto& event : queued_) _out.push_back(std::move(event));
  queued_.clear();
}

void HeadlessBackend::Push(PlatformEvent _event) {
  {
    std::lock_guard lock(mutex_);
    queued_.push_back(std::move(_event));
  }
  cv_.notify_all();
}

std::string HeadlessBackend::GetClipboardText() {
  std::lock_guard lock(mutex_);
  return clipboard_;
}

void HeadlessBackend::SetClipboardText(const std::string& _text) {
  std::lock_guard lock(mutex_);
  clipboard_ = _text;
}

}  // namespace engine::render
