#pragma once

#include <functional>

namespace engine {

// Work handed to the main thread from any thread; it runs at the start of the next frame.
class MainThread {
 public:
  static void Post(std::function<void()> _work);
  // Runs what is queued now (the player calls this once per frame). Returns how many ran.
  static int Drain();
  static bool HasPending();
  static bool IsMainThread();
  // The player installs these: the main thread's identity and a way to wake its loop.
  static void BindToCurrentThread();
  static void SetWaker(std::function<void()> _waker);
};

}  // namespace engine
