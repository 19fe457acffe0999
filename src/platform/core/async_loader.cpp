/*
 * Reads each file on its own detached thread and posts the outcome to the main thread, while a
 * mutex-guarded count of running loads lets WaitIdle block until it reaches zero.
 */
#include "platform/core/async_loader.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/core/dispatcher.h"
#include "platform/core/file_system.h"

namespace engine {

namespace {
std::mutex mutex;
std::condition_variable idle;
int inFlight = 0;

std::string PathFromUrl(const std::string& _pathOrUrl) {
  constexpr std::string_view SCHEME = "file://";
  if (_pathOrUrl.rfind(SCHEME, 0) == 0) return _pathOrUrl.substr(SCHEME.size());
  return _pathOrUrl;
}
}  // namespace

void AsyncLoader::ReadFile(const std::string& _pathOrUrl, Callback _callback) {
  {
    std::lock_guard lock(mutex);
    // Counted before the thread starts, so a WaitIdle right after this call cannot miss the load.
    ++inFlight;
  }
  std::thread([path = PathFromUrl(_pathOrUrl), callback = std::move(_callback)]() mutable {
    std::string bytes, error;
    const bool ok = ReadWholeFile(path, bytes, &error);
    MainThread::Post([callback = std::move(callback), ok, bytes = std::move(bytes),
                      error = std::move(error)]() mutable {
      if (callback) callback(ok, std::move(bytes), std::move(error));
    });
    std::lock_guard lock(mutex);
    // Lowered only after the post: when WaitIdle returns, the callbacks are queued but may not
    // have run yet.
    if (--inFlight == 0) idle.notify_all();
  }).detach();
}

void AsyncLoader::WaitIdle() {
  std::unique_lock lock(mutex);
  idle.wait(lock, [] { return inFlight == 0; });
}

int AsyncLoader::InFlight() {
  std::lock_guard lock(mutex);
  return inFlight;
}

}  // namespace engine
