#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace testsupport {

// A running engine on a manual clock, with the log captured instead of printed.
class EngineTest : public ::testing::Test {
 protected:
  EngineTest() : engine_(std::make_unique<engine::ManualClock>()) {
    engine::Debug::SetConsoleEcho(false);
    listener_ = engine::Debug::AddListener(
        [this](const std::string& _text, const std::string&, engine::LogType _type) {
          logs_.push_back({_type, _text});
        });
  }

  void Step(double _dt = 1.0 / 60) { engine_.Step(_dt); }
  void StepFor(double _total, double _dt = 1.0 / 60) { engine_.StepFor(_total, _dt); }
  engine::ManualClock& clock() { return *engine_.manualClock(); }

  struct Line {
    engine::LogType type;
    std::string text;
  };
  bool Logged(engine::LogType _type, const std::string& _text) const {
    for (const auto& l : logs_)
      if (l.type == _type && l.text == _text) return true;
    return false;
  }

  engine::Engine engine_;
  std::vector<Line> logs_;
  engine::Connection listener_;  // last, so it ends before what it fills
};

}  // namespace testsupport
