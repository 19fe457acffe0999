/*
 * Runs work on the main thread after a real-time delay and lets a caller follow it through a task.
 * The public calls wrap their work in a closure and put it into one process-wide queue, whose
 * background thread sleeps until the earliest entry is due and posts it to the main-thread
 * dispatcher. Where a task was handed out, the closure completes it, and that runs the
 * continuations waiting on it. Copies of a task share one mutex-guarded state, so the closure and
 * the caller see the same result.
 */
#include "common/await_extension.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <queue>
#include <thread>
#include <vector>

#include "platform/core/dispatcher.h"
#include "platform/core/log.h"

namespace Lumo::Common::Extensions {

namespace {

using Clock = std::chrono::steady_clock;

// One timer thread for every delay of the process: it sleeps until the earliest one is due and
// posts its work to the main thread.
class TimerQueue {
 public:
  static TimerQueue& Get() {
    static TimerQueue queue;
    return queue;
  }

  void Schedule(double _delaySeconds, std::function<void()> _work) {
    // The negated test turns NaN, as well as a negative delay, into 0, which is due at once.
    if (!(_delaySeconds > 0)) _delaySeconds = 0;
    const auto due = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                        std::chrono::duration<double>(_delaySeconds));
    {
      std::lock_guard lock(mutex_);
      // The thread starts with the first delay; testing this under the lock keeps two first
      // callers from both starting it.
      if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
      entries_.push(Entry{due, sequence_++, std::move(_work)});
    }
    // The new entry may be due before the one the thread is sleeping for (1 s against 10 s), so
    // the thread must wake and look at the top again.
    wake_.notify_one();
  }

  TimerQueue() {
    // The dispatcher's queue must outlive this one, which posts into it until it stops: touching it
    // first makes it constructed earlier, and so destroyed later, at exit.
    (void)engine::MainThread::HasPending();
  }

  // Work still waiting in the queue at exit is dropped, not run. The join keeps the members alive
  // until the thread has left Run.
  ~TimerQueue() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
  }

 private:
  struct Entry {
    Clock::time_point due;
    uint64_t sequence;
    std::function<void()> work;
    // Used through std::greater, this puts the earliest due time on top; entries with equal times
    // leave in the order they were scheduled.
    bool operator>(const Entry& _other) const {
      return due != _other.due ? due > _other.due : sequence > _other.sequence;
    }
  };

  void Run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
      if (entries_.empty()) {
        wake_.wait(lock);
        continue;
      }
      // Copied because the wait releases the lock, and a push in the meantime can move the
      // entries.
      const auto due = entries_.top().due;
      if (Clock::now() < due) {
        wake_.wait_until(lock, due);
        continue;
      }
      std::function<void()> work = entries_.top().work;
      entries_.pop();
      lock.unlock();
      engine::MainThread::Post(std::move(work));
      lock.lock();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> entries_;
  uint64_t sequence_ = 0;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace

struct AwaitTask::State {
  mutable std::mutex mutex;
  bool done = false;
  std::exception_ptr failure;
  std::vector<std::function<void(const AwaitTask&)>> continuations;
};

AwaitTask::AwaitTask() : state_(std::make_shared<State>()) {}

bool AwaitTask::IsCompleted() const {
  std::lock_guard lock(state_->mutex);
  return state_->done;
}

bool AwaitTask::IsFaulted() const {
  std::lock_guard lock(state_->mutex);
  return state_->done && state_->failure != nullptr;
}

std::exception_ptr AwaitTask::Exception() const {
  std::lock_guard lock(state_->mutex);
  return state_->failure;
}

void AwaitTask::ContinueWith(std::function<void(const AwaitTask&)> _continuation) const {
  if (!_continuation) return;
  {
    // The test and the push share the lock with the swap in Complete, so a continuation either
    // gets into the list taken there or finds done already set.
    std::lock_guard lock(state_->mutex);
    if (!state_->done) {
      state_->continuations.push_back(std::move(_continuation));
      return;
    }
  }
  if (engine::MainThread::IsMainThread()) {
    _continuation(*this);
  } else {
    AwaitTask self = *this;
    engine::MainThread::Post(
        [self, continuation = std::move(_continuation)] { continuation(self); });
  }
}

// The first call decides the result and later ones do nothing. The continuations run in the order
// they were added, on the calling thread.
void AwaitTask::Complete(std::exception_ptr _failure) const {
  std::vector<std::function<void(const AwaitTask&)>> waiting;
  {
    std::lock_guard lock(state_->mutex);
    if (state_->done) return;
    state_->done = true;
    state_->failure = _failure;
    // Taken out so that they run without the lock: a continuation may query this task or add
    // another continuation, which would deadlock on the held mutex.
    waiting.swap(state_->continuations);
  }
  for (auto& continuation : waiting) continuation(*this);
}

AwaitTask AwaitExtension::GetAwaiter(engine::TimeSpan _span) {
  AwaitTask task;
  TimerQueue::Get().Schedule(_span.TotalSeconds(), [task] { task.Complete(); });
  return task;
}

void AwaitExtension::InvokeAwait(double _delayInSeconds, std::function<void()> _action,
                                 std::function<void()> _callBack) {
  TimerQueue::Get().Schedule(_delayInSeconds,
                             [action = std::move(_action), callBack = std::move(_callBack)] {
                               try {
                                 if (action) action();
                                 if (callBack) callBack();
                               } catch (...) {
                                 engine::Debug::LogException(std::current_exception());
                               }
                             });
}

AwaitTask AwaitExtension::InvokeAwaitTask(double _delayInSeconds, std::function<void()> _action,
                                          std::function<void()> _callBack) {
  AwaitTask task;
  TimerQueue::Get().Schedule(_delayInSeconds,
                             [task, action = std::move(_action), callBack = std::move(_callBack)] {
                               try {
                                 if (action) action();
                                 if (callBack) callBack();
                                 // Completing last means continuations find both action and
                                 // callBack finished. If action throws, callBack is skipped and
                                 // the task becomes faulted with that exception.
                                 task.Complete();
                               } catch (...) {
                                 task.Complete(std::current_exception());
                               }
                             });
  return task;
}

}  // namespace Lumo::Common::Extensions
