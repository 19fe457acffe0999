// The connectivity check on the stepped clock with a scripted ping: no real echo is sent.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/internet_check.h"
#include "platform/core/game_object.h"
#include "platform/services/network.h"
#include "support/engine_fixture.h"

namespace {

using engine::NetworkReachability;
using Lumo::Common::Utilities::InternetCheck;
using Lumo::Common::Utilities::InternetCheckUpdate;
using Call = std::pair<bool, std::string>;

// An echo the test answers by hand.
struct Script {
  // The fixture holds the same Script as the ping, so a test can answer the echo after the check
  // has started and read the flags after the ping is gone.
  bool done = false;
  int time = -1;
  bool dropped = false;
};
// Reports whatever its Script says at the moment of asking, so an echo set between two steps is
// seen at the next frame that polls the ping.
class ScriptedPing : public engine::Ping {
 public:
  ScriptedPing(std::string _address, std::shared_ptr<Script> _script)
      : address_(std::move(_address)), script_(std::move(_script)) {}
  // The flag is set nowhere else, so it tells exactly when the check released its ping. The shared
  // Script outlives this object, which keeps the flag readable afterwards.
  ~ScriptedPing() override { script_->dropped = true; }
  bool isDone() const override { return script_->done; }
  // Before the echo is marked done the time reads -1, the same value a failed ping reports, so
  // isDone is what tells pending from failed.
  int time() const override { return script_->done ? script_->time : -1; }
  const std::string& ip() const override { return address_; }

 private:
  std::string address_;
  std::shared_ptr<Script> script_;
};

class Runner : public engine::Component {};

// Each ping the factory makes adds one entry to pinged_ and one to scripts_, so the last script
// belongs to the most recent check. An empty pinged_ proves that no ping was asked for.
class InternetCheckTest : public testsupport::EngineTest {
 protected:
  InternetCheckTest() {
    // With a local network reported the check goes on to ping; other values make it answer at
    // once, as a later test shows.
    engine::SetReachabilityOverride(NetworkReachability::ReachableViaLocalAreaNetwork);
    engine::SetPingFactory([this](const std::string& _address) {
      pinged_.push_back(_address);
      scripts_.push_back(std::make_shared<Script>());
      return std::make_unique<ScriptedPing>(_address, scripts_.back());
    });
  }
  // The factory, the reachability and the time scale are set through static calls and outlast the
  // fixture. The factory lambda also captures this, so it must be removed before the object is
  // gone.
  ~InternetCheckTest() override {
    engine::SetPingFactory(nullptr);
    engine::SetReachabilityOverride(std::nullopt);
    engine::Time::SetTimeScale(1);
  }

  Lumo::Common::Utilities::InternetCheckCallback Record() {
    return
        [this](bool _available, std::string _detail) { calls_.emplace_back(_available, _detail); };
  }
  // Needs a ping to exist already, because back() on an empty vector is undefined. Nothing is
  // delivered here: the check notices the answer on a later Step.
  void Echo(int _milliseconds) {
    scripts_.back()->done = true;
    scripts_.back()->time = _milliseconds;
  }

  engine::GameObject* object_ = engine::GameObject::Create("SignIn");
  // Members are initialised in declaration order, so object_ has to stay above this line.
  Runner* runner_ = object_->AddComponent<Runner>();
  std::vector<std::string> pinged_;
  std::vector<std::shared_ptr<Script>> scripts_;
  std::vector<Call> calls_;
};

TEST_F(InternetCheckTest, TheEchoMustComeWithinTwoSecondsOfGameTime) {
  struct Case {
    std::vector<double> steps;  // frame durations before the echo is answered
    int echoMs;                 // -1: the ping fails
    std::vector<Call> expected;
  };
  const Case cases[] = {
      // Answered at 1.9 s: in time.
      {{1.0, 0.9}, 23, {{true, "Ping: 127.0.0.1  t: 23ms"}}},
      // Still pending at 2 s: too late, even though the echo comes right after.
      {{1.0, 1.0}, 23, {{false, "0ms"}}},
      // No echo at all.
      {{0.5}, -1, {{false, "0ms"}}},
  };
  engine::GameObject* updaterObject = engine::GameObject::Create("Updater");
  auto* updater = updaterObject->AddComponent<InternetCheckUpdate>();
  updater->pingAddress = "127.0.0.1";
  // The same cases run against both forms, the shared object and the component, so their results
  // and texts must match exactly.
  for (int form = 0; form < 2; ++form) {
    for (const Case& c : cases) {
      calls_.clear();
      std::shared_ptr<InternetCheck> check;
      if (form == 0) {
        check = InternetCheck::IsConnectedToInternet(runner_, Record(), "127.0.0.1");
      } else {
        updater->IsConnectedToInternet(Record());
      }
      // In the first case 1.0 + 0.9 leaves the check pending at 1.9 s, and the 0.01 step after the
      // echo ends it at 1.91 s. In the second, 1.0 + 1.0 already reaches the limit before the echo
      // is set.
      for (double dt : c.steps) Step(dt);
      Echo(c.echoMs);
      Step(0.01);
      // One more frame after the check has ended: a second callback would make calls_ longer than
      // the single expected entry.
      Step(0.5);
      EXPECT_EQ(calls_, c.expected) << (form == 0 ? "InternetCheck" : "InternetCheckUpdate")
                                    << " after " << c.steps.size() << " steps";
      EXPECT_TRUE(scripts_.back()->dropped) << "the ping is dropped once the check ends";
      EXPECT_EQ(form == 0 ? check->IsInternetAvailable : updater->IsInternetAvailable,
                c.expected.front().first);
    }
  }
  EXPECT_FALSE(updater->wantsUpdate()) << "an idle check costs no frames";
  // Two forms times three cases make six pings, one for each check.
  EXPECT_EQ(pinged_, std::vector<std::string>(6, "127.0.0.1"));
}

TEST_F(InternetCheckTest, TheWaitIsGameTimeAndFollowsTheTimeScale) {
  engine::Time::SetTimeScale(0.5);
  auto check = InternetCheck::IsConnectedToInternet(runner_, Record(), "127.0.0.1");
  // Measured in unscaled time these 3 s would be past the two-second limit and calls_ would
  // already hold a failure.
  Step(3.0);  // 1.5 s of game time
  EXPECT_TRUE(calls_.empty());
  Echo(4);
  Step(0.1);
  EXPECT_EQ(calls_, (std::vector<Call>{{true, "Ping: 127.0.0.1  t: 4ms"}}));
}

TEST_F(InternetCheckTest, WithoutALocalNetworkItAnswersAtOnceWithoutAPing) {
  for (auto reach :
       {NetworkReachability::ReachableViaCarrierDataNetwork, NetworkReachability::NotReachable}) {
    engine::SetReachabilityOverride(reach);
    calls_.clear();
    auto check = InternetCheck::IsConnectedToInternet(runner_, Record(), "127.0.0.1");
    EXPECT_EQ(calls_, (std::vector<Call>{{false, "0ms"}})) << engine::ToString(reach);
    auto* updater = object_->AddComponent<InternetCheckUpdate>();
    updater->pingAddress = "127.0.0.1";
    updater->IsConnectedToInternet(Record());
    // One answer from each form, both given inside the call itself, since no Step runs in this
    // test.
    EXPECT_EQ(calls_.size(), 2u);
    EXPECT_EQ(calls_.back(), (Call{false, "0ms"}));
  }
  EXPECT_TRUE(pinged_.empty());
}

TEST_F(InternetCheckTest, WithoutACallbackTheResultIsStillKept) {
  auto check = InternetCheck::IsConnectedToInternet(runner_, nullptr, "127.0.0.1");
  Echo(1);
  // With no callback to look at, the result is read from the check object, which the returned
  // pointer keeps reachable.
  Step();
  EXPECT_TRUE(check->IsInternetAvailable);
  EXPECT_EQ(check->ping, nullptr);
}

TEST_F(InternetCheckTest, ASecondCheckOnTheComponentReplacesTheFirst) {
  auto* updater = object_->AddComponent<InternetCheckUpdate>();
  updater->pingAddress = "127.0.0.1";
  std::vector<Call> first;
  updater->IsConnectedToInternet(
      [&first](bool _available, std::string _detail) { first.emplace_back(_available, _detail); });
  Step(1.5);
  updater->IsConnectedToInternet(Record());
  // The first ping is released inside the second call, before another frame is stepped.
  EXPECT_TRUE(scripts_.front()->dropped);
  Step(1.5);  // 1.5 s into the second check, 3 s into the first
  EXPECT_TRUE(calls_.empty());
  Echo(9);
  Step();
  // The replaced check reports neither success nor failure, although its own two seconds have
  // passed by now.
  EXPECT_TRUE(first.empty());
  EXPECT_EQ(calls_, (std::vector<Call>{{true, "Ping: 127.0.0.1  t: 9ms"}}));
}

TEST_F(InternetCheckTest, TheCheckStopsWithItsComponent) {
  InternetCheck::IsConnectedToInternet(runner_, Record(), "127.0.0.1");
  Step();
  engine::GameObject::Destroy(object_);
  Step();
  Echo(3);
  // The echo is set and the step runs past the limit, so a routine still alive would have to call
  // back one way or the other.
  Step(3.0);
  EXPECT_TRUE(calls_.empty());
  EXPECT_TRUE(scripts_.back()->dropped) << "the routine's end lets the ping go";
}

}  // namespace
