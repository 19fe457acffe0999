#include "platform/core/routine.h"

#include "platform/core/engine.h"

namespace engine {

struct RoutineEntry;

namespace detail {
void SetCurrent(RoutineEntry* entry, Routine::Handle h);
}

namespace {
void Mark(Routine::promise_type& p, Routine::WaitKind kind) {
  p.kind = kind;
  p.frame = Engine::HasCurrent() ? Engine::Current().timeState().frameCount : 0;
}
}  // namespace

std::suspend_always Routine::promise_type::await_transform(WaitForSeconds w) {
  Mark(*this, WaitKind::Seconds);
  resumeAt = Time::time() + w.seconds;
  return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
  Mark(*this, WaitKind::Realtime);
  resumeAt = Time::realtimeSinceStartup() + w.seconds;
  return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitForEndOfFrame) {
  Mark(*this, WaitKind::EndOfFrame);
  // Resumes at the end of this frame; awaited during the end-of-frame step itself, at the next one.
  if (!Engine::HasCurrent() || !Engine::Current().inFramePhaseEndOfFrame()) frame -= 1;
  return {};
}

std::suspend_always Routine::promise_type::await_transform(NextFrame) {
  Mark(*this, WaitKind::NextFrame);
  return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitUntil w) {
  Mark(*this, WaitKind::Until);
  predicate = std::move(w.predicate);
  return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitWhile w) {
  Mark(*this, WaitKind::While);
  predicate = std::move(w.predicate);
  return {};
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
  auto& p = h.promise();
  if (p.continuation) {
    detail::SetCurrent(p.entry, p.continuation);
    return p.continuation;
  }
  return std::noop_coroutine();
}

std::coroutine_handle<> Routine::promise_type::ChildAwaiter::await_suspend(
    std::coroutine_handle<promise_type> parent) noexcept {
  auto& cp = child.handle().promise();
  cp.continuation = parent;
  cp.entry = parent.promise().entry;
  parent.promise().kind = WaitKind::Child;
  detail::SetCurrent(cp.entry, child.handle());
  return child.handle();
}

void Routine::promise_type::ChildAwaiter::await_resume() {
  if (child.handle() && child.handle().promise().exception)
    std::rethrow_exception(child.handle().promise().exception);
}

}  // namespace engine
