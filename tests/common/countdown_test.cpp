#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/count_down.h"
#include "platform/core/game_object.h"
#include "platform/ui/text.h"
#include "support/engine_fixture.h"

namespace {

using Lumo::Common::Utilities::CountDown;
using Lumo::Common::Utilities::CountDownUpdate;
using Lumo::Common::Utilities::DurationLanguage;
using Lumo::Common::Utilities::DurationText;
using Call = std::pair<bool, std::string>;

class CountDownTest : public testsupport::EngineTest {
 protected:
  Lumo::Common::Utilities::CountDownCallback Record() {
    return [this](bool _counting, std::string _text) { calls_.emplace_back(_counting, _text); };
  }
  engine::GameObject* object_ = engine::GameObject::Create("Timer");
  std::vector<Call> calls_;
};

TEST_F(CountDownTest, RoutineCountsWholeSecondsOfRealTime) {
  auto* runner = object_->AddComponent<engine::ui::Text>();
  auto* label = object_->AddComponent<engine::ui::Text>();
  CountDown timer;
  timer.StartCounting(runner, 3, 0, false, label, Record());
  EXPECT_EQ(calls_, (std::vector<Call>{{true, "3s"}}));
  EXPECT_EQ(label->text(), "3s");

  engine::Time::SetTimeScale(0.25);  // real time is unaffected by the time scale
  StepFor(0.9, 0.1);
  EXPECT_EQ(calls_.size(), 1u);
  StepFor(0.2, 0.1);
  EXPECT_EQ(calls_.back(), (Call{true, "2s"}));
  EXPECT_EQ(label->text(), "2s");
  StepFor(2.0, 0.1);
  EXPECT_EQ(calls_, (std::vector<Call>{{true, "3s"}, {true, "2s"}, {true, "1s"}, {false, "0s"}}));
  EXPECT_FALSE(timer.keepCounting);
  StepFor(3.0, 0.1);
  EXPECT_EQ(calls_.size(), 4u);
  engine::Time::SetTimeScale(1);
}

TEST_F(CountDownTest, RoutineRestartsStopsAndDiesWithItsComponent) {
  auto* runner = object_->AddComponent<engine::ui::Text>();
  CountDown timer;
  timer.StartCounting(runner, 0, 10, true, Record());
  StepFor(1.05, 0.05);
  EXPECT_EQ(calls_.back(), (Call{true, "1s"}));
  // A new start replaces the running count.
  timer.StartCounting(runner, 100, 0, false, Record());
  StepFor(1.05, 0.05);
  EXPECT_EQ(calls_.back(), (Call{true, "1m 39s"}));
  const size_t before = calls_.size();
  timer.StopCounting(runner);
  EXPECT_EQ(timer.count, 0);
  StepFor(2.0, 0.1);
  EXPECT_EQ(calls_.size(), before);

  timer.StartCounting(runner, 5, 0, false, Record());
  object_->SetActive(false);  // routines stop with their component
  StepFor(2.0, 0.1);
  EXPECT_EQ(calls_.back(), (Call{true, "5s"}));
}

TEST_F(CountDownTest, PerFrameCounterReportsEveryFrameUntilTheLimit) {
  auto* label = object_->AddComponent<engine::ui::RichText>();
  auto* counter = object_->AddComponent<CountDownUpdate>();
  Step();  // started
  counter->StartCounting(0.5, 0, false, label, Record());
  EXPECT_EQ(calls_, (std::vector<Call>{{true, "0s"}}));
  EXPECT_TRUE(counter->wantsUpdate());
  Step(0.2);
  Step(0.2);
  EXPECT_EQ(calls_.size(), 3u);
  EXPECT_TRUE(calls_.back().first);
  Step(0.2);  // 0.5 - 0.6 <= 0
  ASSERT_EQ(calls_.size(), 4u);
  EXPECT_EQ(calls_.back(), (Call{false, "0s"}));
  EXPECT_FALSE(counter->wantsUpdate());
  Step(0.2);
  EXPECT_EQ(calls_.size(), 4u);
  EXPECT_EQ(label->text(), "0s");
}

TEST_F(CountDownTest, PerFrameCounterFollowsScaledTimeAndStopsSilently) {
  auto* plain = object_->AddComponent<engine::ui::Text>();
  auto* rich = object_->AddComponent<engine::ui::RichText>();
  auto* counter = object_->AddComponent<CountDownUpdate>();
  Step();
  counter->displayTMP = rich;
  counter->StartCounting(58, 120, true, plain, Record());  // both labels: only the plain one
  engine::Time::SetTimeScale(2);
  Step(1.0);
  EXPECT_EQ(plain->text(), "1m ");
  EXPECT_EQ(rich->text(), "");
  engine::Time::SetTimeScale(1);
  const size_t before = calls_.size();
  counter->StopCounting();
  EXPECT_EQ(counter->count, 0);
  Step(1.0);
  EXPECT_EQ(calls_.size(), before);
  EXPECT_EQ(plain->text(), "1m ");

  // A start already past the limit stops after one step, with a final callback.
  calls_.clear();
  counter->StartCounting(-5, 0, true, Record());
  EXPECT_EQ(calls_.back(), (Call{true, "5s"}));  // shown by magnitude
  counter->StopCounting();
  counter->StartCounting(5, 10, false, Record());
  Step(0.1);
  EXPECT_EQ(calls_.back(), (Call{false, "4s"}));
}

// The label changes once a second, so between changes the counter lets the frame loop sleep: the
// loop's next wake is the moment the shown text changes, never a frame away.
TEST_F(CountDownTest, PerFrameCounterSleepsUntilItsTextChanges) {
  struct Case {
    double count, limit;
    bool increasing;
    double wake;  // seconds until the loop must run again (never sooner than the next frame)
    const char* textAfter;
  };
  const Case cases[] = {
      {10.5, 0, false, 0.501, "9s"},     // down: the text drops below 10 after half a second
      {10.0, 0, false, 1.0 / 60, "9s"},  // down from a whole second: it changes at once
      {0.25, 10, true, 0.751, "1s"},     // up: at the next whole second
      {7.5, 7.2, false, 0.301, "7s"},    // the limit comes first
  };
  for (const Case& c : cases) {
    engine::GameObject* object = engine::GameObject::Create("Counter");
    auto* label = object->AddComponent<engine::ui::Text>();
    auto* counter = object->AddComponent<CountDownUpdate>();
    Step();
    counter->StartCounting(c.count, c.limit, c.increasing, label, Record());
    EXPECT_NEAR(engine_.SecondsUntilDue(), c.wake, 1e-6) << c.count;
    Step(c.wake);
    EXPECT_EQ(label->text(), c.textAfter) << c.count;
    engine::GameObject::Destroy(object);
    Step();
  }
}

// A Chinese reader sees Chinese units only, with no spaces between the parts.
TEST(DurationTextTest, EveryPartHasItsUnitInTheLanguageShown) {
  struct Case {
    const char* name;
    double seconds;
    const char* english;
    const char* chinese;
  };
  const Case cases[] = {
      {"hours, minutes and seconds", 23 * 3600 + 51 * 60 + 42, "23h 51m 42s", "23小时51分42秒"},
      {"minutes and seconds", 65, "1m 5s", "1分5秒"},
      {"no seconds", 2 * 3600 + 5 * 60, "2h 5m ", "2小时5分"},
      {"days hide minutes and seconds", 86400 + 5 * 3600 + 7 * 60, "1d 5h ", "1天5小时"},
      {"a fraction counts whole seconds", 9.99, "9s", "9秒"},
      {"nothing left", 0, "0s", "0秒"},
      {"a negative count by its magnitude", -5, "5s", "5秒"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DurationText(c.seconds, DurationLanguage::Chinese), c.chinese) << c.name;
    EXPECT_EQ(DurationText(c.seconds, DurationLanguage::English), c.english) << c.name;
  }
}

}  // namespace
