#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace engine::cloud {

// Set when the work it was handed to should stop early (its owner is gone, the app quits).
class CancelFlag {
 public:
  CancelFlag() : flag_(std::make_shared<std::atomic<bool>>(false)) {}
  void Cancel() const { flag_->store(true); }
  // True once Cancel ran, or once the background threads are shutting down.
  bool IsCancelled() const;

 private:
  std::shared_ptr<std::atomic<bool>> flag_;
};

// A few threads for blocking network and disk work, so the frame loop never waits on them. Jobs
// run in the order given when a thread is free; whatever they hand to the app goes through the
// main-thread dispatcher (engine::MainThread::Post).
class Background {
 public:
  static void Run(std::function<void()> _job);
  // The same for a job that owes a completion: when _job throws, _onThrow gets what it threw (on
  // the same thread) and hands over a failure instead, so nobody is left waiting for it.
  static void Run(std::function<void(const std::string&)> _onThrow, std::function<void()> _job);
  // Runs _work on a background thread and hands its result to _then on the main thread.
  template <class T>
  static void RunThen(std::function<T()> _work, std::function<void(T)> _then);
  // Blocks until no job is queued or running (tests, benchmarks).
  static void WaitIdle();
  // Jobs queued or running now.
  static int Busy();
};

}  // namespace engine::cloud

#include "platform/core/dispatcher.h"

namespace engine::cloud {

template <class T>
void Background::RunThen(std::function<T()> _work, std::function<void(T)> _then) {
  Run([work = std::move(_work), then = std::move(_then)]() mutable {
    auto result = std::make_shared<T>(work());
    engine::MainThread::Post([then = std::move(then), result] { then(std::move(*result)); });
  });
}

}  // namespace engine::cloud
