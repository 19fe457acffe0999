#pragma once

#include <functional>
#include <string>

namespace engine {

// Reads files off the main thread; the callback runs on the main thread in a later frame.
class AsyncLoader {
 public:
  using Callback = std::function<void(bool _ok, std::string _bytes, std::string _error)>;
  // Accepts a plain path or a "file://" URL.
  static void ReadFile(const std::string& _pathOrUrl, Callback _callback);
  // Waits for the loads in flight (used at shutdown and by tests).
  static void WaitIdle();
  static int InFlight();
};

}  // namespace engine
