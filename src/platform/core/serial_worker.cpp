#include "platform/core/serial_worker.h"

#include <utility>

namespace engine {

SerialWorker::~SerialWorker() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void SerialWorker::Submit(const std::string& _lane, std::function<void()> _job) {
  std::function<void()> replaced;  // let go outside the lock: it may hold a lot
  {
    std::lock_guard lock(mutex_);
    bool placed = false;
    for (Job& job : waiting_)
      if (job.lane == _lane) {
        replaced = std::exchange(job.work, std::move(_job));
        placed = true;
        break;
      }
    if (!placed) waiting_.push_back(Job{_lane, std::move(_job)});
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
  }
  wake_.notify_one();
}

bool SerialWorker::WaitIdle(std::chrono::steady_clock::time_point _deadline) {
  std::unique_lock lock(mutex_);
  return idle_.wait_until(lock, _deadline, [this] { return waiting_.empty() && !running_; });
}

bool SerialWorker::IsIdle() const {
  std::lock_guard lock(mutex_);
  return waiting_.empty() && !running_;
}

void SerialWorker::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
    if (waiting_.empty()) return;  // stopping, and nothing left to do
    Job job = std::move(waiting_.front());
    waiting_.pop_front();
    running_ = true;
    lock.unlock();
    try {
      job.work();
    } catch (...) {
      // A job reports its own failures; one that throws must not end the thread.
    }
    job.work = nullptr;  // what it held goes before the job counts as done
    lock.lock();
    running_ = false;
    if (waiting_.empty()) idle_.notify_all();
  }
}

}  // namespace engine
