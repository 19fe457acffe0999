#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "support/log_capture.h"

namespace testsupport {

// A running engine on a manual clock, with the log captured instead of printed.
class EngineTest : public ::testing::Test {
 protected:
  EngineTest() : engine_(std::make_unique<engine::ManualClock>()) {}

  void Step(double _dt = 1.0 / 60) { engine_.Step(_dt); }
  void StepFor(double _total, double _dt = 1.0 / 60) { engine_.StepFor(_total, _dt); }
  engine::ManualClock& clock() { return *engine_.manualClock(); }

  bool Logged(engine::LogType _type, const std::string& _text) const {
    return log_.Logged(_type, _text);
  }

  LogCapture log_;
  engine::Engine engine_;
};

}  // namespace testsupport
