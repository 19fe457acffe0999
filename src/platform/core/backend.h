#pragma once

#include <condition_variable>
#include <mutex>
#include <vector>

#include "platform/core/events.h"

namespace engine {

// Where the player's loop gets platform events from and blocks while nothing is due.
class Backend {
 public:
  virtual ~Backend() = default;
  // Blocks until an event arrives, Wake() is called, or the timeout (seconds) passes; < 0 waits
  // forever.
  virtual void WaitEvents(double _timeoutSeconds) = 0;
  // Thread-safe: ends a WaitEvents early.
  virtual void Wake() = 0;
  // Appends the events that arrived since the last call.
  virtual void PollEvents(std::vector<PlatformEvent>& _out) = 0;
};

// A backend without a window: no events of its own; the loop sleeps on a condition variable.
class NullBackend final : public Backend {
 public:
  void WaitEvents(double _timeoutSeconds) override;
  void Wake() override;
  void PollEvents(std::vector<PlatformEvent>& _out) override;
  // Lets a test or a script feed events as if they came from a window.
  void Push(PlatformEvent _event);

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool woken_ = false;
  std::vector<PlatformEvent> queued_;
};

}  // namespace engine
