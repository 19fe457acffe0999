/*
 * Exercises the delayed, repeated and awaited calls that the extension helpers schedule, and the
 * way the logger names a component. Delayed and repeated calls run as coroutines of a component
 * and move with the fixture's stepped frames, so their tests advance game time with StepFor and
 * compare the calls recorded so far. Awaited calls wait on a real timer thread and are posted back
 * to the main thread, so those tests pump frames under a wall-clock limit instead.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "common/await_extension.h"
#include "common/game_logger.h"
#include "common/mono_extension.h"
#include "platform/core/dispatcher.h"
#include "platform/ui/text.h"
#include "support/engine_fixture.h"

namespace {

using Lumo::Common::Extensions::AwaitExtension;
using Lumo::Common::Extensions::AwaitTask;
using Lumo::Common::Extensions::MonoExtension;

class ExtensionsTest : public testsupport::EngineTest {
 protected:
  // Awaited work is posted to the main thread, so the thread that runs the test has to be bound as
  // that thread first.
  ExtensionsTest() { engine::MainThread::BindToCurrentThread(); }
  engine::GameObject* object_ = engine::GameObject::Create("Owner");
  engine::Component* owner_ = object_->AddComponent<engine::ui::Text>();
  std::vector<std::string> calls_;
};

TEST_F(ExtensionsTest, DelayedInvocationWaitsScaledTimeThenCallsActionAndCallback) {
  MonoExtension::InvokeExtension(
      owner_, 1.0, [&] { calls_.push_back("action"); }, [&] { calls_.push_back("callback"); });
  // The value for each callable follows it in the argument list: 7 goes to this action, and below
  // 3 goes to the action and "done" to the callback.
  MonoExtension::InvokeExtension<int>(
      owner_, 0.5, [&](int _v) { calls_.push_back(std::to_string(_v)); }, 7);
  MonoExtension::InvokeExtension<int, std::string>(
      owner_, 2.0, [&](int _v) { calls_.push_back("p" + std::to_string(_v)); }, 3,
      [&](std::string _s) { calls_.push_back(_s); }, std::string("done"));
  StepFor(0.45, 0.05);
  EXPECT_TRUE(calls_.empty());
  StepFor(0.1, 0.05);
  EXPECT_EQ(calls_, (std::vector<std::string>{"7"}));
  engine::Time::SetTimeScale(0.5);  // scaled time: the next 0.5 s of game time takes 1 s
  // At half speed 0.8 s adds only 0.4 s, so game time goes from 0.55 s to 0.95 s, just short of
  // the 1.0 s call. The next 0.3 s add 0.15 s and pass it at 1.1 s.
  StepFor(0.8, 0.05);
  EXPECT_EQ(calls_.size(), 1u);
  StepFor(0.3, 0.05);
  EXPECT_EQ(calls_, (std::vector<std::string>{"7", "action", "callback"}));
  engine::Time::SetTimeScale(1);
  StepFor(1.1, 0.05);
  EXPECT_EQ(calls_, (std::vector<std::string>{"7", "action", "callback", "p3", "done"}));
  // An empty action is refused by the call itself, not when the delay is over.
  EXPECT_THROW(MonoExtension::InvokeExtension(owner_, 1.0, nullptr), std::invalid_argument);
}

TEST_F(ExtensionsTest, DelayedInvocationStopsWithItsComponent) {
  MonoExtension::InvokeExtension(owner_, 1.0, [&] { calls_.push_back("action"); });
  object_->SetActive(false);
  StepFor(2.0, 0.1);
  EXPECT_TRUE(calls_.empty());
}

TEST_F(ExtensionsTest, RepeatedInvocationByIntervalOrFrameEnd) {
  int byInterval = 0;
  int byFrame = 0;
  // The first call comes one interval after the start delay, at 1.0 + 0.5 = 1.5 s, then at 2.0 s
  // and 2.5 s. That gives the count of 1 at 1.55 s and of 3 at 2.55 s.
  MonoExtension::UpdateExtension(
      owner_, [&] { ++byInterval; }, 1.0, 0.5);
  auto* other = object_->AddComponent<engine::ui::RichText>();
  MonoExtension::UpdateExtension(
      other, [&] { ++byFrame; }, 0, 0);
  StepFor(0.95, 0.1);  // within the start delay
  EXPECT_EQ(byInterval, 0);
  // 0.95 s is no whole number of 0.1 s steps, so the count is taken as found and the later check
  // is relative to it.
  const int framesSoFar = byFrame;
  EXPECT_GE(framesSoFar, 9);
  StepFor(0.6, 0.1);  // start delay over, one interval passed
  EXPECT_EQ(byInterval, 1);
  StepFor(1.0, 0.1);
  EXPECT_EQ(byInterval, 3);
  Step(0.1);
  EXPECT_EQ(byFrame, framesSoFar + 17);  // one call per frame end: 6 + 10 + 1 frames
  // Another 2 s would have brought four more calls if the coroutine were still alive.
  owner_->StopAllCoroutines();
  StepFor(2.0, 0.1);
  EXPECT_EQ(byInterval, 3);
}

// Runs frames until the timer thread has posted its work and it ran, or gives up after 5 s.
template <class Done>
bool PumpUntil(engine::Engine& _e, Done _done) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!_done() && std::chrono::steady_clock::now() < limit) {
    // A frame is stepped only when work is waiting, so game time stands still while the real timer
    // runs.
    if (engine::MainThread::HasPending()) {
      _e.Step(1.0 / 60);
    } else {
      std::this_thread::yield();
    }
  }
  return _done();
}

TEST_F(ExtensionsTest, AwaitedWorkRunsOnTheMainThreadAfterTheTimer) {
  std::atomic<bool> ranOnMain{false};
  bool finished = false;
  AwaitExtension::InvokeAwait(
      0.01, [&] { ranOnMain = engine::MainThread::IsMainThread(); }, [&] { finished = true; });
  EXPECT_FALSE(finished);  // returns at once
  ASSERT_TRUE(PumpUntil(engine_, [&] { return finished; }));
  EXPECT_TRUE(ranOnMain);

  // A failure is logged, never thrown at the caller.
  bool callbackRan = false;
  // The exception arises after InvokeAwait has returned, so the log is the place to look for it;
  // the failure also skips the callback.
  AwaitExtension::InvokeAwait(
      0, [] { throw std::runtime_error("no network"); }, [&] { callbackRan = true; });
  ASSERT_TRUE(PumpUntil(engine_, [&] { return log_.Contains("no network"); }));
  EXPECT_FALSE(callbackRan);
}

TEST_F(ExtensionsTest, AwaitTasksCompleteAfterTheCallbackOrCarryTheFailure) {
  std::vector<std::string> order;
  AwaitTask task = AwaitExtension::InvokeAwaitTask(
      0.01, [&] { order.push_back("action"); }, [&] { order.push_back("callback"); });
  task.ContinueWith(
      [&](const AwaitTask& _t) { order.push_back(_t.IsFaulted() ? "faulted" : "continued"); });
  EXPECT_FALSE(task.IsCompleted());
  ASSERT_TRUE(PumpUntil(engine_, [&] { return task.IsCompleted(); }));
  EXPECT_EQ(order, (std::vector<std::string>{"action", "callback", "continued"}));

  // A failed task still counts as completed. It keeps the exception for whoever asks, so the wait
  // below ends.
  AwaitTask failing = AwaitExtension::InvokeAwaitTask(0, [] { throw std::runtime_error("x"); });
  ASSERT_TRUE(PumpUntil(engine_, [&] { return failing.IsCompleted(); }));
  EXPECT_TRUE(failing.IsFaulted());
  EXPECT_THROW(std::rethrow_exception(failing.Exception()), std::runtime_error);

  // Timers fire in the order they are due, not the order they were set.
  std::vector<int> fired;
  // The later timer is set first. The 80 ms delay serves as the end mark: once it completes, the 0
  // ms and 50 ms timers must both have fired.
  AwaitExtension::InvokeAwait(0.05, [&] { fired.push_back(2); });
  AwaitExtension::InvokeAwait(0.0, [&] { fired.push_back(1); });
  AwaitTask delay = AwaitExtension::GetAwaiter(engine::TimeSpan::FromMilliseconds(80));
  ASSERT_TRUE(PumpUntil(engine_, [&] { return delay.IsCompleted(); }));
  EXPECT_EQ(fired, (std::vector<int>{1, 2}));
}

TEST_F(ExtensionsTest, LoggerShowsComponentsByTheirText) {
  Lumo::Common::GameLogger::LogSender(owner_, "hello");
  const auto lines = log_.lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().text, "[" + owner_->ToString() + "]: hello");
  EXPECT_NE(owner_->ToString().find("Owner"), std::string::npos);
}

}  // namespace
