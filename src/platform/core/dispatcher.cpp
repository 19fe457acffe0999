/*
 * Work from any thread joins one mutex-guarded queue, and the waker then ends the main loop's
 * sleep so that a frame can drain it.
 */
#include "platform/core/dispatcher.h"

#include <deque>
#include <mutex>
#include <thread>

namespace engine {

namespace {
struct Queue {
  std::mutex mutex;
  std::deque<std::function<void()>> work;
  std::function<void()> waker;
  std::thread::id mainThread = std::this_thread::get_id();
};
Queue& queue() {
  static Queue q;
  return q;
}
}  // namespace

void MainThread::Post(std::function<void()> _work) {
  Queue& q = queue();
  std::function<void()> waker;
  {
    std::lock_guard lock(q.mutex);
    q.work.push_back(std::move(_work));
    // The waker is copied here and called after the lock is released, so it may use this queue
    // itself without deadlock.
    waker = q.waker;
  }
  if (waker) waker();
}

int MainThread::Drain() {
  Queue& q = queue();
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard lock(q.mutex);
    // Swapping the batch out lets the work run without the lock. Anything it posts waits for the
    // next Drain, so work that reposts itself can't hold up the frame.
    batch.swap(q.work);
  }
  for (auto& fn : batch) fn();
  return static_cast<int>(batch.size());
}

bool MainThread::HasPending() {
  Queue& q = queue();
  std::lock_guard lock(q.mutex);
  return !q.work.empty();
}

bool MainThread::IsMainThread() {
  Queue& q = queue();
  std::lock_guard lock(q.mutex);
  return q.mainThread == std::this_thread::get_id();
}

void MainThread::BindToCurrentThread() {
  Queue& q = queue();
  std::lock_guard lock(q.mutex);
  q.mainThread = std::this_thread::get_id();
}

void MainThread::SetWaker(std::function<void()> _waker) {
  Queue& q = queue();
  std::lock_guard lock(q.mutex);
  q.waker = std::move(_waker);
}

}  // namespace engine
