#pragma once

#include <functional>
#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/ui/text.h"

namespace Lumo::Common::Utilities {

// Called at every step with (still counting, current value as a duration text).
using CountDownCallback = std::function<void(bool, std::string)>;

// The units a counter's duration text is written in.
enum class DurationLanguage { English, Chinese };

// Whole seconds as a counter shows them: "1d 5h ", "23h 51m 42s", "0s" in English,
// "1天5小时", "23小时51分42秒", "0秒" in Chinese (minutes and seconds are left out once there are
// days, and zero parts always). The counters below report the English text; a screen that
// shows Chinese writes the same count with the Chinese units.
std::string DurationText(double _seconds, DurationLanguage _language);

// Counts seconds up or down to a limit by the frame's (scaled) duration, shows the value as a
// duration text on a label and reports every frame to a callback. Asks for per-frame updates only
// while it counts.
class CountDownUpdate : public engine::Component {
 public:
  double count = 0;
  double limit = 0;
  bool increasing = false;
  bool keepCounting = false;
  CountDownCallback onDone;
  engine::Ref<engine::ui::Text> display;
  engine::Ref<engine::ui::RichText> displayTMP;

  void StartCounting(double _count, double _limit, bool _increasing, CountDownCallback _onDone);
  void StartCounting(double _count, double _limit, bool _increasing, engine::ui::Text* _label,
                     CountDownCallback _onDone);
  void StartCounting(double _count, double _limit, bool _increasing, engine::ui::RichText* _label,
                     CountDownCallback _onDone);
  // Stops without a callback; the label keeps its last text.
  void StopCounting();
  std::string TimeInText() const;

 protected:
  void Update() override;

 private:
  void RefreshLabel();
};

// Counts whole seconds up or down, one per second of real time, in a routine run by a component the
// caller supplies (the routine stops with that component).
class CountDown {
 public:
  CountDown() = default;
  ~CountDown();
  CountDown(const CountDown&) = delete;
  CountDown& operator=(const CountDown&) = delete;

  engine::RoutineHandle countDownCoroutine;
  double count = 0;
  double limit = 0;
  bool keepCounting = false;
  CountDownCallback onDone;
  engine::Ref<engine::ui::Text> display;
  engine::Ref<engine::ui::RichText> displayTMP;

  void StartCounting(engine::Component* _component, double _count, double _limit, bool _increasing,
                     CountDownCallback _onDone);
  void StartCounting(engine::Component* _component, double _count, double _limit, bool _increasing,
                     engine::ui::Text* _label, CountDownCallback _onDone);
  void StartCounting(engine::Component* _component, double _count, double _limit, bool _increasing,
                     engine::ui::RichText* _label, CountDownCallback _onDone);
  void StopCounting(engine::Component* _component);
  std::string TimeInText() const;

 private:
  engine::Routine Counting(bool _increasing, double _stepDelay);
  void RefreshLabel();

  engine::Ref<engine::Component> runner_;
};

}  // namespace Lumo::Common::Utilities
