/*
 * Checks when coroutines started on a component resume, and what ends them. Small routines wait on
 * one of the engine's awaitables and then write a frame number, a time, a count or a trace entry
 * through a reference. The tests start them on a host component, advance the manual frames and
 * compare what was written. Because routines hold references to a test's local variables, they
 * must not be resumed after those variables are gone. The last test checks how long the engine
 * reports it can sleep.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "support/engine_fixture.h"

namespace {

using engine::GameObject;
using engine::Routine;

class Host : public engine::Component {};

class RoutineTest : public testsupport::EngineTest {
 protected:
  // Initialised after the base fixture is built, so the object is created once the fixture's
  // engine is there. The routines started on it depend on this component staying enabled and
  // alive.
  Host* host_ = GameObject::Create("Host")->AddComponent<Host>();
};

// The outputs are references kept in the suspended coroutine, so the caller's variables must
// outlive it. Callers preset them to -1 to recognise a wait that has not ended.
Routine WaitThenMark(double _seconds, std::int64_t& _resumedFrame, double& _resumedAt) {
  co_await engine::WaitForSeconds{_seconds};
  _resumedFrame = engine::Time::frameCount();
  _resumedAt = engine::Time::time();
}

TEST_F(RoutineTest, ScaledWaitResumesInTheFrameThatCrossesIt) {
  std::int64_t frame = -1;
  double at = -1;
  host_->StartCoroutine(WaitThenMark(1.2, frame, at));
  // A quarter second is exact in binary, so the sums carry no rounding error and the time can be
  // compared directly.
  for (int i = 0; i < 4; ++i) Step(0.25);  // 1.0 s
  EXPECT_EQ(frame, -1);
  Step(0.25);  // 1.25 s: the first frame at or past 1.2 s
  EXPECT_EQ(frame, 5);
  EXPECT_DOUBLE_EQ(at, 1.25);
}

Routine RealtimeWait(double _seconds, bool& _done) {
  co_await engine::WaitForSecondsRealtime{_seconds};
  _done = true;
}

TEST_F(RoutineTest, TimeScaleStretchesScaledWaitsOnly) {
  std::int64_t frame = -1;
  double at = -1;
  bool realDone = false;
  // At half speed the first real second gives 0.5 s of scaled time, ending the realtime wait but
  // not the scaled one. The next second brings scaled time to 1.0 in frame 8, after 4 + 4
  // quarter-second steps.
  engine::Time::SetTimeScale(0.5);
  host_->StartCoroutine(WaitThenMark(1.0, frame, at));
  host_->StartCoroutine(RealtimeWait(1.0, realDone));
  StepFor(1.0, 0.25);
  EXPECT_TRUE(realDone);
  EXPECT_EQ(frame, -1) << "only 0.5 s of scaled time have passed";
  StepFor(1.0, 0.25);
  EXPECT_EQ(frame, 8);
}

// Has no end of its own, so the count grows by one per frame until something stops the routine.
Routine Counter(int& _count) {
  for (;;) {
    co_await engine::NextFrame{};
    ++_count;
  }
}

TEST_F(RoutineTest, RoutinesStopWithTheirComponent) {
  int count = 0;
  host_->StartCoroutine(Counter(count));
  Step();
  Step();
  EXPECT_EQ(count, 2);
  // Disabling discards the routine at once, so enabling again finds nothing to resume and the
  // count stays at 2.
  host_->SetEnabled(false);
  Step();
  host_->SetEnabled(true);
  Step();
  EXPECT_EQ(count, 2) << "a disabled component's routines are gone, not paused";
  EXPECT_EQ(engine_.RoutineCount(), 0u);

  host_->StartCoroutine(Counter(count));
  // Destruction is deferred, so the next Step still resumes the counter once, from 2 to 3.
  GameObject::Destroy(host_->gameObject());
  Step();
  EXPECT_EQ(count, 3) << "the object lives until the end of the frame it was destroyed in";
  Step();
  Step();
  EXPECT_EQ(count, 3);
}

TEST_F(RoutineTest, StopByNameAndByHandle) {
  int a = 0, b = 0;
  // A routine can be stopped by the returned handle or by the name given here. B is stopped after
  // one frame and A after two, hence the counts 1 and 2.
  auto handle = host_->StartCoroutine(Counter(a), "A");
  host_->StartCoroutine(Counter(b), "B");
  Step();
  EXPECT_TRUE(host_->IsCoroutineRunning("B"));
  host_->StopCoroutine("B");
  EXPECT_FALSE(host_->IsCoroutineRunning("B"));
  Step();
  host_->StopCoroutine(handle);
  Step();
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 1);
}

Routine Child(std::vector<std::string>& _trace) {
  _trace.push_back("child start");
  co_await engine::WaitForSeconds{0.5};
  _trace.push_back("child end");
}

Routine Parent(std::vector<std::string>& _trace) {
  _trace.push_back("parent start");
  // The child starts at once, inside this await, and the parent goes on in the same frame in which
  // the child ends.
  co_await Child(_trace);
  _trace.push_back("parent after child");
  // The trace holds four entries here and nothing else adds to it, so the condition stays false
  // and the parent remains suspended.
  co_await engine::WaitUntil{[&] { return _trace.size() > 10; }};
  _trace.push_back("never");
}

TEST_F(RoutineTest, AwaitingARoutineRunsItAsAChild) {
  std::vector<std::string> trace;
  host_->StartCoroutine(Parent(trace));
  EXPECT_EQ(trace, (std::vector<std::string>{"parent start", "child start"}))
      << "a routine runs at once up to its first wait";
  StepFor(0.5, 0.25);
  EXPECT_EQ(trace.back(), "parent after child");
  Step();
  EXPECT_EQ(trace.size(), 4u);
}

// Records when the engine calls its drawing stages. The trace pointer must be set before the first
// frame, as both methods use it unchecked.
class Drawer : public engine::FrameSystem {
 public:
  void Render() override { trace->push_back("render"); }
  void Present() override { trace->push_back("present"); }
  std::vector<std::string>* trace = nullptr;
};

Routine EndOfFrame(std::vector<std::string>& _trace) {
  co_await engine::WaitForEndOfFrame{};
  _trace.push_back("end of frame");
}

TEST_F(RoutineTest, EndOfFrameComesAfterDrawingAndBeforePresenting) {
  std::vector<std::string> trace;
  Drawer drawer;
  drawer.trace = &trace;
  // The engine is given the address of a local variable, so the system has to be removed again
  // before the test returns.
  engine_.AddSystem(&drawer);
  host_->StartCoroutine(EndOfFrame(trace));
  Step();
  engine_.RemoveSystem(&drawer);
  EXPECT_EQ(trace, (std::vector<std::string>{"render", "end of frame", "present"}));
}

Routine Throws() {
  // Waiting a frame first makes the exception surface while the engine resumes the routine, not
  // inside StartCoroutine.
  co_await engine::NextFrame{};
  throw std::runtime_error("boom");
}

TEST_F(RoutineTest, AFailingRoutineIsLoggedAndEnds) {
  host_->StartCoroutine(Throws());
  Step();
  // The logged text joins the exception's type, written with a dot, and its message.
  EXPECT_TRUE(Logged(engine::LogType::Exception, "std.runtime_error: boom"));
  EXPECT_EQ(engine_.RoutineCount(), 0u);
}

TEST_F(RoutineTest, InactiveComponentCannotStartRoutines) {
  int count = 0;
  host_->gameObject()->SetActive(false);
  // Starting on an inactive object yields an invalid handle and leaves no routine behind.
  EXPECT_FALSE(host_->StartCoroutine(Counter(count)).valid());
  EXPECT_EQ(engine_.RoutineCount(), 0u);
}

// Notes the frame on both sides of the wait, so the difference shows how many frames it took.
Routine NextFrameFromHere(std::int64_t& _waitedIn, std::int64_t& _resumedIn) {
  _waitedIn = engine::Time::frameCount();
  co_await engine::NextFrame{};
  _resumedIn = engine::Time::frameCount();
}

// Takes the first wait as a function, so the measured wait can begin at whatever point of a frame
// that first wait resumes.
Routine AfterWait(Routine (*_wait)(), std::int64_t& _waitedIn, std::int64_t& _resumedIn) {
  co_await _wait();
  co_await NextFrameFromHere(_waitedIn, _resumedIn);
}

Routine OneFrame() {
  co_await engine::NextFrame{};
}
Routine EndOfThisFrame() {
  co_await engine::WaitForEndOfFrame{};
}

// Starts the wait from its Start or its first Update, inside the frame.
class FrameStarter : public engine::Component {
 public:
  // Set by the test after AddComponent, which is early enough because Start reads it in the first
  // frame.
  bool fromUpdate = false;
  std::int64_t waitedIn = -1, resumedIn = -1;
  void Start() override {
    if (!fromUpdate) StartCoroutine(NextFrameFromHere(waitedIn, resumedIn));
    SetWantsUpdate(fromUpdate);
  }
  void Update() override {
    StartCoroutine(NextFrameFromHere(waitedIn, resumedIn));
    // Turned off at once so that the wait is started a single time.
    SetWantsUpdate(false);
  }
};

TEST_F(RoutineTest, ANextFrameWaitResumesInTheFollowingFrameWhereverItBegins) {
  enum class From { BetweenFrames, Start, Update, RoutineStep, EndOfFrame };
  struct Case {
    const char* what;
    From from;
  } cases[] = {
      {"between frames", From::BetweenFrames},
      {"a component's Start", From::Start},
      {"a component's Update", From::Update},
      {"a routine resumed by the frame", From::RoutineStep},
      {"the end of a frame", From::EndOfFrame},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Gets the frame count to at least 1, so the check on waitedIn below tells a real frame from
    // the -1 of a wait that did not begin.
    Step();
    std::int64_t waitedIn = -1, resumedIn = -1;
    FrameStarter* starter = nullptr;
    switch (c.from) {
      case From::BetweenFrames:
        host_->StartCoroutine(NextFrameFromHere(waitedIn, resumedIn));
        break;
      case From::Start:
      case From::Update:
        starter = GameObject::Create("Starter")->AddComponent<FrameStarter>();
        starter->fromUpdate = c.from == From::Update;
        break;
      case From::RoutineStep:
        host_->StartCoroutine(AfterWait(OneFrame, waitedIn, resumedIn));
        break;
      case From::EndOfFrame:
        host_->StartCoroutine(AfterWait(EndOfThisFrame, waitedIn, resumedIn));
        break;
    }
    // The longest path needs two frames: one for the first wait to resume and one for the measured
    // wait.
    for (int i = 0; i < 4; ++i) Step();
    if (starter) {
      // In these cases the routine wrote to the component's own fields, so they are copied out
      // before the component is destroyed.
      waitedIn = starter->waitedIn;
      resumedIn = starter->resumedIn;
      GameObject::Destroy(starter->gameObject());
    }
    host_->StopAllCoroutines();  // a wait that never ended must not outlive its counters
    ASSERT_GE(waitedIn, 1);
    EXPECT_EQ(resumedIn, waitedIn + 1);
  }
}

Routine RealtimeWaitFromHere(double _seconds, std::int64_t& _resumedIn, double& _resumedAt) {
  co_await engine::WaitForSecondsRealtime{_seconds};
  _resumedIn = engine::Time::frameCount();
  _resumedAt = engine::Time::realtimeSinceStartup();
}

TEST_F(RoutineTest, ARealtimeWaitEndsOnTimeWhateverTheTimeScale) {
  for (double scale : {0.5, 1.0, 2.0}) {
    SCOPED_TRACE(scale);
    engine::Time::SetTimeScale(scale);
    const double startedAt = engine::Time::realtimeSinceStartup();
    // Half a second passes under the new scale before the wait starts, so the wait must count from
    // its own beginning.
    StepFor(0.5, 0.25);
    std::int64_t resumedIn = -1;
    double resumedAt = -1;
    host_->StartCoroutine(RealtimeWaitFromHere(1.0, resumedIn, resumedAt));
    const std::int64_t waitedIn = engine::Time::frameCount();
    // Three frames make 0.75 s, too short at any of the scales; the fourth completes the second,
    // hence waitedIn + 4.
    StepFor(0.75, 0.25);
    EXPECT_EQ(resumedIn, -1) << "not before a second of real time";
    StepFor(1.0, 0.25);
    // 0.5 s before the wait and 1 s of it, in frames of a quarter second.
    EXPECT_EQ(resumedIn, waitedIn + 4);
    EXPECT_DOUBLE_EQ(resumedAt - startedAt, 1.5);
    host_->StopAllCoroutines();
  }
  engine::Time::SetTimeScale(1);
}

// Overrides no hook; it exists to make SetWantsUpdate callable from the test.
class Updater : public engine::Component {
 public:
  using Component::SetWantsUpdate;
};

TEST_F(RoutineTest, IdleEngineHasNothingDueUntilWorkAppears) {
  Step();
  // A negative result means that nothing is scheduled, which differs from zero, meaning due now.
  EXPECT_LT(engine_.SecondsUntilDue(), 0) << "nothing to do: the loop may block";

  std::int64_t frame = -1;
  double at = -1;
  host_->StartCoroutine(WaitThenMark(2.0, frame, at));
  EXPECT_NEAR(engine_.SecondsUntilDue(), 2.0, 1e-9) << "sleeps until the wait is due";

  auto* u = GameObject::Create("U")->AddComponent<Updater>();
  Step();
  u->SetWantsUpdate(true);
  // The nearest deadline wins: a frame interval of 1/60 s comes before the wait that is still
  // pending.
  EXPECT_NEAR(engine_.SecondsUntilDue(), 1.0 / 60, 1e-9) << "an updating component paces frames";
  u->SetWantsUpdate(false);
  Step();
  // With updates off again, the pending two-second wait sets the deadline once more, and the
  // frames stepped so far have used up less than a second of it.
  EXPECT_GT(engine_.SecondsUntilDue(), 1.0);
}

}  // namespace
