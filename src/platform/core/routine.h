#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

class Component;

// What a routine can wait for: co_await WaitForSeconds{1.2};
struct WaitForSeconds {
  double seconds;  // scaled game time
};
struct WaitForSecondsRealtime {
  double seconds;  // real time, unaffected by the time scale
};
struct WaitForEndOfFrame {};  // after the frame is drawn, before it is shown
struct NextFrame {};          // the next frame's routine step
struct WaitUntil {
  std::function<bool()> predicate;  // checked once per frame
};
struct WaitWhile {
  std::function<bool()> predicate;
};

struct RoutineEntry;

// A routine: a coroutine owned by a component and resumed by the player's frame loop. Other
// routines can be awaited from inside one (co_await Child()), and the parent goes on when the child
// ends.
class [[nodiscard]] Routine {
 public:
  enum class WaitKind { None, NextFrame, Seconds, Realtime, EndOfFrame, Until, While, Child };

  struct promise_type {  // NOLINT(readability-identifier-naming): the name C++ coroutines look up
    WaitKind kind = WaitKind::None;
    double resumeAt = 0;
    std::int64_t frame = 0;
    std::function<bool()> predicate;
    std::coroutine_handle<promise_type> continuation;
    RoutineEntry* entry = nullptr;
    std::exception_ptr exception;

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> _h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { exception = std::current_exception(); }

    std::suspend_always await_transform(WaitForSeconds _w);
    std::suspend_always await_transform(WaitForSecondsRealtime _w);
    std::suspend_always await_transform(WaitForEndOfFrame);
    std::suspend_always await_transform(NextFrame);
    std::suspend_always await_transform(WaitUntil _w);
    std::suspend_always await_transform(WaitWhile _w);

    struct ChildAwaiter;
    ChildAwaiter await_transform(Routine&& _child);
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& _other) noexcept : handle_(std::exchange(_other.handle_, {})) {}
  Routine& operator=(Routine&& _other) noexcept {
    if (this != &_other) {
      Reset();
      handle_ = std::exchange(_other.handle_, {});
    }
    return *this;
  }
  ~Routine() { Reset(); }

  bool valid() const { return static_cast<bool>(handle_); }
  bool done() const { return !handle_ || handle_.done(); }
  Handle handle() const { return handle_; }

 private:
  explicit Routine(Handle _h) : handle_(_h) {}
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

// Awaiting another routine runs it as a child; the parent goes on when the child ends.
struct Routine::promise_type::ChildAwaiter {
  Routine child;
  bool await_ready() const noexcept { return !child.handle() || child.handle().done(); }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> _parent) noexcept;
  void await_resume();
};

inline Routine::promise_type::ChildAwaiter Routine::promise_type::await_transform(
    Routine&& _child) {
  return ChildAwaiter{std::move(_child)};
}

// Identifies a started routine so it can be stopped later.
struct RoutineHandle {
  std::uint64_t id = 0;
  bool valid() const { return id != 0; }
};

}  // namespace engine
