/*
 * Runs blocking jobs on a small set of threads that are started on demand. Run queues a job under
 * one mutex; a worker takes it from the front, runs it unlocked and then lowers busy_. Since busy_
 * covers queued and running jobs alike, it decides both when a thread is added and when WaitIdle
 * wakes. At exit stopping_ drops what is still queued and makes each CancelFlag read as cancelled.
 */
#include "platform/cloud/background.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/log.h"

namespace engine::cloud {

namespace {

// Enough for a sign-in waiting on the browser, an upload and a token refresh at once.
constexpr int THREAD_COUNT = 4;

class Pool {
 public:
  static Pool& Get() {
    static Pool pool;
    return pool;
  }

  Pool() {
    // Jobs post into the dispatcher until they stop: constructing its queue first makes it
    // outlive this pool at exit.
    (void)engine::MainThread::HasPending();
  }

  ~Pool() {
    {
      std::lock_guard lock(mutex_);
      // Set under the mutex, so a worker between testing its wait condition and falling asleep
      // cannot miss the wake-up.
      stopping_.store(true);
      jobs_.clear();
    }
    wake_.notify_all();
    for (auto& thread : threads_) thread.join();
  }

  void Run(std::function<void()> _job) {
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
      jobs_.push_back(std::move(_job));
      // Counted before the comparison: with two threads and one job running, a second job makes it
      // 2, not above 2, so the idle thread takes it.
      ++busy_;
      // A new thread only when every thread already has a job.
      if (static_cast<int>(threads_.size()) < THREAD_COUNT &&
          busy_ > static_cast<int>(threads_.size()))
        threads_.emplace_back([this] { Work(); });
    }
    wake_.notify_one();
  }

  void WaitIdle() {
    std::unique_lock lock(mutex_);
    idleWake_.wait(lock, [this] { return busy_ == 0; });
  }

  int Busy() {
    std::lock_guard lock(mutex_);
    return busy_;
  }

  bool Stopping() const { return stopping_.load(); }

 private:
  void Work() {
    std::unique_lock lock(mutex_);
    while (true) {
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (stopping_) return;
      std::function<void()> job = std::move(jobs_.front());
      jobs_.pop_front();
      lock.unlock();
      try {
        job();
      } catch (...) {
        engine::Debug::LogException(std::current_exception());
      }
      // Destroys the captures while unlocked, as their destructors may call Run, and before the
      // count falls, so WaitIdle returns after they are gone.
      job = nullptr;
      lock.lock();
      if (--busy_ == 0) idleWake_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idleWake_;
  std::deque<std::function<void()>> jobs_;
  std::vector<std::thread> threads_;
  int busy_ = 0;
  std::atomic<bool> stopping_{false};
};

}  // namespace

bool CancelFlag::IsCancelled() const {
  return flag_->load() || Pool::Get().Stopping();
}

void Background::Run(std::function<void()> _job) {
  Pool::Get().Run(std::move(_job));
}

void Background::Run(std::function<void(const std::string&)> _onThrow, std::function<void()> _job) {
  Pool::Get().Run([job = std::move(_job), onThrow = std::move(_onThrow)] {
    std::string what;
    try {
      job();
      return;
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
      what = "an unknown error";
    }
    if (onThrow) onThrow(what);
  });
}

void Background::WaitIdle() {
  Pool::Get().WaitIdle();
}

int Background::Busy() {
  return Pool::Get().Busy();
}

}  // namespace engine::cloud
