/*
 * Notes on a coroutine's promise what it is waiting for, and hands control between a parent
 * coroutine and the child it awaits. Each wait stores its kind, the current frame number and,
 * where needed, a due time or predicate, then suspends, so those fields are what the resuming side
 * has to go by. Starting and ending a child both return the next handle to run, after telling
 * SetCurrent about the switch.
 */
#include "platform/core/routine.h"

#include "platform/core/engine.h"

namespace engine {

struct RoutineEntry;

namespace detail {
void SetCurrent(RoutineEntry* _entry, Routine::Handle _h);
}

namespace {
void Mark(Routine::promise_type& _p, Routine::WaitKind _kind) {
  _p.kind = _kind;
  _p.frame = Engine::HasCurrent() ? Engine::Current().timeState().frameCount : 0;
}
}  // namespace

std::suspend_always Routine::promise_type::await_transform(WaitForSeconds _w) {
  Mark(*this, WaitKind::Seconds);
  resumeAt = Time::time() + _w.seconds;
  return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitForSecondsRealtime _w) {
  Mark(*this, WaitKind::Realtime);
  resumeAt = Time::realtimeSinceStartup() + _w.seconds;
  return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitForEndOfFrame) {
  // Begun in frame 10 before the end-of-frame step, the wait stores 9; begun during that step, it
  // stores 10.
  Mark(*this, WaitKind::EndOfFrame);
  // Resumes at the end of this frame; awaited during the end-of-frame step itself, at the next one.
  if (!Engine::HasCurrent() || !Engine::Current().inFramePhaseEndOfFrame()) frame -= 1;
  return {};
}

std::suspend_always Routine::promise_type::await_transform(NextFrame) {
  Mark(*this, WaitKind::NextFrame);
  return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitUntil _w) {
  Mark(*this, WaitKind::Until);
  predicate = std::move(_w.predicate);
  return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitWhile _w) {
  Mark(*this, WaitKind::While);
  predicate = std::move(_w.predicate);
  return {};
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> _h) noexcept {
  auto& p = _h.promise();
  if (p.continuation) {
    detail::SetCurrent(p.entry, p.continuation);
    return p.continuation;
  }
  return std::noop_coroutine();
}

std::coroutine_handle<> Routine::promise_type::ChildAwaiter::await_suspend(
    std::coroutine_handle<promise_type> _parent) noexcept {
  auto& cp = child.handle().promise();
  cp.continuation = _parent;
  // The child shares the parent's entry, so nested children at any depth belong to the same
  // started routine.
  cp.entry = _parent.promise().entry;
  _parent.promise().kind = WaitKind::Child;
  detail::SetCurrent(cp.entry, child.handle());
  return child.handle();
}

void Routine::promise_type::ChildAwaiter::await_resume() {
  // The awaiter owns the child, so its promise and stored exception still exist here.
  if (child.handle() && child.handle().promise().exception)
    std::rethrow_exception(child.handle().promise().exception);
}

}  // namespace engine
