#include "platform/render/headless_backend.h"

#include <algorithm>
#include <chrono>

namespace engine::render {

HeadlessBackend::HeadlessBackend(std::unique_ptr<SdlCanvas> canvas) : canvas_(std::move(canvas)) {}

void HeadlessBackend::WaitEvents(double timeoutSeconds) {
  std::unique_lock lock(mutex_);
  auto ready = [&] { return woken_ || !queued_.empty(); };
  if (timeoutSeconds < 0) {
    cv_.wait(lock, ready);
  } else {
    // Clamped: a huge duration would overflow the clock's time point.
    cv_.wait_for(lock, std::chrono::duration<double>(std::min(timeoutSeconds, 86400.0)), ready);
  }
  woken_ = false;
}

void HeadlessBackend::Wake() {
  {
    std::lock_guard lock(mutex_);
    woken_ = true;
  }
  cv_.notify_all();
}

void HeadlessBackend::PollEvents(std::vector<PlatformEvent>& out) {
  std::lock_guard lock(mutex_);
  for (auto& event : queued_) out.push_back(std::move(event));
  queued_.clear();
}

void HeadlessBackend::Push(PlatformEvent event) {
  {
    std::lock_guard lock(mutex_);
    queued_.push_back(std::move(event));
  }
  cv_.notify_all();
}

std::string HeadlessBackend::GetClipboardText() {
  std::lock_guard lock(mutex_);
  return clipboard_;
}

void HeadlessBackend::SetClipboardText(const std::string& text) {
  std::lock_guard lock(mutex_);
  clipboard_ = text;
}

}  // namespace engine::render
