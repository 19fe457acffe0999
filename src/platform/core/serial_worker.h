#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace engine {

// One thread that runs jobs one after the other, in the order they were handed over, so that
// slow work (the disk, a big text) never holds up the frame. A job handed over on a lane replaces
// the job of that lane that is still waiting: only the newest of several waiting ones runs.
// Results go back through MainThread::Post, or wherever a job puts them.
class SerialWorker {
 public:
  SerialWorker() = default;
  // Runs what is still waiting, then ends the thread.
  ~SerialWorker();
  SerialWorker(const SerialWorker&) = delete;
  SerialWorker& operator=(const SerialWorker&) = delete;

  // Any thread. The thread starts with the first job.
  void Submit(const std::string& _lane, std::function<void()> _job);
  // Blocks until no job is waiting or running, or until _deadline; true when that is so.
  bool WaitIdle(std::chrono::steady_clock::time_point _deadline);
  bool IsIdle() const;

 private:
  struct Job {
    std::string lane;
    std::function<void()> work;
  };
  void Run();

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<Job> waiting_;
  bool running_ = false;  // a job is under way
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace engine
