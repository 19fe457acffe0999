#pragma once

#include <exception>
#include <functional>
#include <memory>

#include "platform/format/date_time.h"

namespace Lumo::Common::Extensions {

// The result of a timed operation. It completes (or fails) on the main thread, where its
// continuations then run.
class AwaitTask {
 public:
  AwaitTask();
  bool IsCompleted() const;
  bool IsFaulted() const;
  std::exception_ptr Exception() const;
  // Runs continuation on the main thread once the task has completed or failed (at once when it
  // already has, if called on the main thread).
  void ContinueWith(std::function<void(const AwaitTask&)> _continuation) const;

  // Used by the timer.
  void Complete(std::exception_ptr _failure = nullptr) const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

// Delays measured by a timer (real time, not frames). The work runs on the main thread, posted
// through the player's dispatcher, so it may touch the journal and widgets.
class AwaitExtension {
 public:
  // A task that completes after the span.
  static AwaitTask GetAwaiter(engine::TimeSpan _span);
  // Returns at once; after the delay calls action, then callBack when given. A failure in either is
  // logged, not reported to the caller.
  static void InvokeAwait(double _delayInSeconds, std::function<void()> _action,
                          std::function<void()> _callBack = nullptr);
  // The same, with a task that completes after callBack or fails with the failure.
  static AwaitTask InvokeAwaitTask(double _delayInSeconds, std::function<void()> _action,
                                   std::function<void()> _callBack = nullptr);
};

}  // namespace Lumo::Common::Extensions
