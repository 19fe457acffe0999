/*
 * Turns a number of seconds into a duration text and drives two counters that show it on a label
 * and hand it to a callback. Both counters set their state, report the starting value with true,
 * write the label and then begin to step. One steps by frame time inside Update and asks to be
 * woken when its text can next change; the other adds or subtracts one after each real-time wait
 * in a routine run by the caller's component. In both, keepCounting ends the run: it turns false
 * once the limit is reached or StopCounting is called.
 */
#include "common/count_down.h"

#include <algorithm>
#include <cmath>

#include "common/utility.h"
#include "platform/core/time.h"
#include "platform/format/date_time.h"

namespace Lumo::Common::Utilities {

std::string DurationText(double _seconds, DurationLanguage _language) {
  if (_language == DurationLanguage::English)
    return Utility::ConvertTime(_seconds, false, true, true);
  // The same parts as the English text, with Chinese units and no spaces between them.
  const engine::TimeSpan span = engine::TimeSpan::FromSeconds(std::fabs(_seconds));
  // 100000 seconds is 1 day, 3 hours, 46 minutes and 40 seconds and reads "1天3小时"; the sign was
  // dropped above, so -100000 reads the same.
  const bool clockParts = span.Days() < 1;
  std::string text;
  auto part = [&text](int _value, const char* _unit) {
    if (_value < 1) return;
    text += std::to_string(_value);
    text += _unit;
  };
  part(span.Days(), "天");
  part(span.Hours(), "小时");
  if (clockParts) {
    part(span.Minutes(), "分");
    part(span.Seconds(), "秒");
  }
  // Every part is skipped when the span is under one second, so 0.4 gives "0秒" rather than an
  // empty label.
  return text.empty() ? "0秒" : text;
}

namespace {

// Game seconds until the shown text can change. It shows the whole seconds of the count, so
// counting down it changes as the count drops below its whole part (at once from 10.0 to 9.99),
// counting up as it reaches the next whole second; and the count stops at its limit. A
// millisecond more lands safely past the edge.
double SecondsUntilTextChanges(double _count, double _limit, bool _increasing) {
  // Counting down from 9.25 to 0 gives 0.25 and a wake in 0.251 s; counting up from 9.25 gives
  // 0.75, unless a limit of 9.5 shortens it to 0.25.
  const double toEdge = _increasing ? std::floor(_count) + 1 - _count : _count - std::floor(_count);
  return std::min(toEdge, std::fabs(_limit - _count)) + 0.001;
}

template <class Owner>
void WriteLabel(Owner& _owner, const std::string& _text) {
  // The plain label wins when both are set; with neither, nothing is written.
  if (auto* plain = _owner.display.get()) {
    plain->SetText(_text);
  } else if (auto* rich = _owner.displayTMP.get()) {
    rich->SetText(_text);
  }
}

}  // namespace

// ---- CountDownUpdate ----

void CountDownUpdate::StartCounting(double _count, double _limit, bool _increasing,
                                    CountDownCallback _onDone) {
  count = _count;
  limit = _limit;
  increasing = _increasing;
  keepCounting = true;
  onDone = std::move(_onDone);
  // The limit is not tested here, so the first report says true even when the count already starts
  // at it.
  if (onDone) onDone(true, TimeInText());
  RefreshLabel();
  SetWantsUpdate(true);
  WakeUpdateIn(SecondsUntilTextChanges(count, limit, increasing));
}

void CountDownUpdate::StartCounting(double _count, double _limit, bool _increasing,
                                    engine::ui::Text* _label, CountDownCallback _onDone) {
  // Stored before delegating, because the shared overload writes the first text at once.
  display = _label;
  StartCounting(_count, _limit, _increasing, std::move(_onDone));
}

void CountDownUpdate::StartCounting(double _count, double _limit, bool _increasing,
                                    engine::ui::RichText* _label, CountDownCallback _onDone) {
  displayTMP = _label;
  StartCounting(_count, _limit, _increasing, std::move(_onDone));
}

void CountDownUpdate::StopCounting() {
  keepCounting = false;
  count = 0;
  SetWantsUpdate(false);
}

std::string CountDownUpdate::TimeInText() const {
  return DurationText(count, DurationLanguage::English);
}

void CountDownUpdate::RefreshLabel() {
  WriteLabel(*this, TimeInText());
}

void CountDownUpdate::Update() {
  // The first callback in StartCounting can stop the count before updates are requested; this
  // check then withdraws that request.
  if (!keepCounting) {
    SetWantsUpdate(false);
    return;
  }
  RefreshLabel();
  const double step = engine::Time::deltaTime();
  count += increasing ? step : -step;
  RefreshLabel();
  // The count is not clamped: a step of 0.016 from 0.010 down to 0 ends at -0.006.
  if (increasing ? count >= limit : count <= limit) keepCounting = false;
  if (onDone) onDone(keepCounting, TimeInText());
  // Tested after the callback, since that may itself have called StopCounting.
  if (!keepCounting) {
    SetWantsUpdate(false);
    return;
  }
  // Nothing on screen changes before the next whole second: let the loop sleep until then.
  WakeUpdateIn(SecondsUntilTextChanges(count, limit, increasing));
}

// ---- CountDown ----

CountDown::~CountDown() {
  // The routine refers to this object; it must not outlive it.
  if (auto* runner = runner_.get(); runner && countDownCoroutine.valid()) {
    runner->StopCoroutine(countDownCoroutine);
  }
}

void CountDown::StartCounting(engine::Component* _component, double _count, double _limit,
                              bool _increasing, CountDownCallback _onDone) {
  // Must precede the assignments below, because it zeroes count; it also keeps an earlier routine
  // on this component from stepping the same count.
  StopCounting(_component);
  count = _count;
  limit = _limit;
  keepCounting = true;
  onDone = std::move(_onDone);
  engine::Routine routine = Counting(_increasing, 1.0);
  if (onDone) onDone(true, TimeInText());
  RefreshLabel();
  if (_component) {
    // Remembered so that the destructor can stop the routine without being given the component.
    runner_ = _component;
    countDownCoroutine = _component->StartCoroutine(std::move(routine));
  }
}

void CountDown::StartCounting(engine::Component* _component, double _count, double _limit,
                              bool _increasing, engine::ui::Text* _label,
                              CountDownCallback _onDone) {
  display = _label;
  StartCounting(_component, _count, _limit, _increasing, std::move(_onDone));
}

void CountDown::StartCounting(engine::Component* _component, double _count, double _limit,
                              bool _increasing, engine::ui::RichText* _label,
                              CountDownCallback _onDone) {
  displayTMP = _label;
  StartCounting(_component, _count, _limit, _increasing, std::move(_onDone));
}

void CountDown::StopCounting(engine::Component* _component) {
  keepCounting = false;
  count = 0;
  if (_component && countDownCoroutine.valid()) _component->StopCoroutine(countDownCoroutine);
  countDownCoroutine = {};
}

std::string CountDown::TimeInText() const {
  return DurationText(count, DurationLanguage::English);
}

void CountDown::RefreshLabel() {
  WriteLabel(*this, TimeInText());
}

// Counting down from 3 to 0 reports true at 2 and 1, then false at 0. Elapsed time is not
// measured, so any delay between waits adds to the total.
engine::Routine CountDown::Counting(bool _increasing, double _stepDelay) {
  while (keepCounting) {
    RefreshLabel();
    co_await engine::WaitForSecondsRealtime{_stepDelay};
    count += _increasing ? 1 : -1;
    RefreshLabel();
    if (_increasing ? count >= limit : count <= limit) keepCounting = false;
    if (onDone) onDone(keepCounting, TimeInText());
  }
}

}  // namespace Lumo::Common::Utilities
