#pragma once

#include <chrono>
#include <cstdint>

namespace engine {

// Source of real time in seconds. Tests inject a ManualClock and step it; the app uses SteadyClock.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual double Now() const = 0;
};

class SteadyClock final : public Clock {
 public:
  double Now() const override {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
  }
};

class ManualClock final : public Clock {
 public:
  explicit ManualClock(double _start = 0) : now_(_start) {}
  double Now() const override { return now_; }
  void Advance(double _seconds) { now_ += _seconds; }
  void Set(double _seconds) { now_ = _seconds; }

 private:
  double now_;
};

// Frame times of the running engine. Scaled time follows the time scale; unscaled and real time do
// not.
class Time {
 public:
  static double time();                  // scaled seconds since start, at the start of this frame
  static double deltaTime();             // scaled duration of the last frame
  static double unscaledTime();          // unscaled seconds since start, at the start of this frame
  static double unscaledDeltaTime();     // unscaled duration of the last frame
  static double realtimeSinceStartup();  // read from the clock now
  static double timeScale();
  static void SetTimeScale(double _scale);
  static std::int64_t frameCount();
};

}  // namespace engine
