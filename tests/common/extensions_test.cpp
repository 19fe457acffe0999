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
  ExtensionsTest() { engine::MainThread::BindToCurrentThread(); }
  engine::GameObject* object = engine::GameObject::Create("Owner");
  engine::Component* owner = object->AddComponent<engine::ui::Text>();
  std::vector<std::string> calls;
};

TEST_F(ExtensionsTest, DelayedInvocationWaitsScaledTimeThenCallsActionAndCallback) {
  MonoExtension::InvokeExtension(
      owner, 1.0, [&] { calls.push_back("action"); }, [&] { calls.push_back("callback"); });
  MonoExtension::InvokeExtension<int>(
      owner, 0.5, [&](int v) { calls.push_back(std::to_string(v)); }, 7);
  MonoExtension::InvokeExtension<int, std::string>(
      owner, 2.0, [&](int v) { calls.push_back("p" + std::to_string(v)); }, 3,
      [&](std::string s) { calls.push_back(s); }, std::string("done"));
  StepFor(0.45, 0.05);
  EXPECT_TRUE(calls.empty());
  StepFor(0.1, 0.05);
  EXPECT_EQ(calls, (std::vector<std::string>{"7"}));
  engine::Time::SetTimeScale(0.5);  // scaled time: the next 0.5 s of game time takes 1 s
  StepFor(0.8, 0.05);
  EXPECT_EQ(calls.size(), 1u);
  StepFor(0.3, 0.05);
  EXPECT_EQ(calls, (std::vector<std::string>{"7", "action", "callback"}));
  engine::Time::SetTimeScale(1);
  StepFor(1.1, 0.05);
  EXPECT_EQ(calls, (std::vector<std::string>{"7", "action", "callback", "p3", "done"}));
  EXPECT_THROW(MonoExtension::InvokeExtension(owner, 1.0, nullptr), std::invalid_argument);
}

TEST_F(ExtensionsTest, DelayedInvocationStopsWithItsComponent) {
  MonoExtension::InvokeExtension(owner, 1.0, [&] { calls.push_back("action"); });
  object->SetActive(false);
  StepFor(2.0, 0.1);
  EXPECT_TRUE(calls.empty());
}

TEST_F(ExtensionsTest, RepeatedInvocationByIntervalOrFrameEnd) {
  int byInterval = 0;
  int byFrame = 0;
  MonoExtension::UpdateExtension(
      owner, [&] { ++byInterval; }, 1.0, 0.5);
  auto* other = object->AddComponent<engine::ui::RichText>();
  MonoExtension::UpdateExtension(
      other, [&] { ++byFrame; }, 0, 0);
  StepFor(0.95, 0.1);  // within the start delay
  EXPECT_EQ(byInterval, 0);
  const int framesSoFar = byFrame;
  EXPECT_GE(framesSoFar, 9);
  StepFor(0.6, 0.1);  // start delay over, one interval passed
  EXPECT_EQ(byInterval, 1);
  StepFor(1.0, 0.1);
  EXPECT_EQ(byInterval, 3);
  Step(0.1);
  EXPECT_EQ(byFrame, framesSoFar + 17);  // one call per frame end: 6 + 10 + 1 frames
  owner->StopAllCoroutines();
  StepFor(2.0, 0.1);
  EXPECT_EQ(byInterval, 3);
}

// Runs frames until the timer thread has posted its work and it ran, or gives up after 5 s.
template <class Done>
bool PumpUntil(engine::Engine& e, Done done) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done() && std::chrono::steady_clock::now() < limit) {
    if (engine::MainThread::HasPending()) {
      e.Step(1.0 / 60);
    } else {
      std::this_thread::yield();
    }
  }
  return done();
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
  AwaitExtension::InvokeAwait(
      0, [] { throw std::runtime_error("no network"); }, [&] { callbackRan = true; });
  ASSERT_TRUE(PumpUntil(engine_, [&] {
    for (const auto& l : logs_)
      if (l.text.find("no network") != std::string::npos) return true;
    return false;
  }));
  EXPECT_FALSE(callbackRan);
}

TEST_F(ExtensionsTest, AwaitTasksCompleteAfterTheCallbackOrCarryTheFailure) {
  std::vector<std::string> order;
  AwaitTask task = AwaitExtension::InvokeAwaitTask(
      0.01, [&] { order.push_back("action"); }, [&] { order.push_back("callback"); });
  task.ContinueWith(
      [&](const AwaitTask& t) { order.push_back(t.IsFaulted() ? "faulted" : "continued"); });
  EXPECT_FALSE(task.IsCompleted());
  ASSERT_TRUE(PumpUntil(engine_, [&] { return task.IsCompleted(); }));
  EXPECT_EQ(order, (std::vector<std::string>{"action", "callback", "continued"}));

  AwaitTask failing = AwaitExtension::InvokeAwaitTask(0, [] { throw std::runtime_error("x"); });
  ASSERT_TRUE(PumpUntil(engine_, [&] { return failing.IsCompleted(); }));
  EXPECT_TRUE(failing.IsFaulted());
  EXPECT_THROW(std::rethrow_exception(failing.Exception()), std::runtime_error);

  // Timers fire in the order they are due, not the order they were set.
  std::vector<int> fired;
  AwaitExtension::InvokeAwait(0.05, [&] { fired.push_back(2); });
  AwaitExtension::InvokeAwait(0.0, [&] { fired.push_back(1); });
  AwaitTask delay = AwaitExtension::GetAwaiter(engine::TimeSpan::FromMilliseconds(80));
  ASSERT_TRUE(PumpUntil(engine_, [&] { return delay.IsCompleted(); }));
  EXPECT_EQ(fired, (std::vector<int>{1, 2}));
}

TEST_F(ExtensionsTest, LoggerShowsComponentsByTheirText) {
  Lumo::Common::GameLogger::LogSender(owner, "hello");
  ASSERT_FALSE(logs_.empty());
  EXPECT_EQ(logs_.back().text, "[" + owner->ToString() + "]: hello");
  EXPECT_NE(owner->ToString().find("Owner"), std::string::npos);
}

}  // namespace
