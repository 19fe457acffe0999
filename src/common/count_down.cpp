#include "common/count_down.h"

#include <cmath>

#include "common/utility.h"
#include "platform/core/time.h"

namespace Lumo::Common::Utilities {

namespace {

std::string DurationText(double count) {
  return Utility::ConvertTime(count, false, true, true);
}

template <class Owner>
void WriteLabel(Owner& owner, const std::string& text) {
  if (auto* plain = owner.display.get()) {
    plain->SetText(text);
  } else if (auto* rich = owner.displayTMP.get()) {
    rich->SetText(text);
  }
}

}  // namespace

// ---- CountDownUpdate ----

void CountDownUpdate::StartCounting(double count_, double limit_, bool increasing_,
                                    CountDownCallback onDone_) {
  count = count_;
  limit = limit_;
  increasing = increasing_;
  keepCounting = true;
  onDone = std::move(onDone_);
  if (onDone) onDone(true, TimeInText());
  RefreshLabel();
  SetWantsUpdate(true);
}

void CountDownUpdate::StartCounting(double count_, double limit_, bool increasing_,
                                    engine::ui::Text* label, CountDownCallback onDone_) {
  display = label;
  StartCounting(count_, limit_, increasing_, std::move(onDone_));
}

void CountDownUpdate::StartCounting(double count_, double limit_, bool increasing_,
                                    engine::ui::RichText* label, CountDownCallback onDone_) {
  displayTMP = label;
  StartCounting(count_, limit_, increasing_, std::move(onDone_));
}

void CountDownUpdate::StopCounting() {
  keepCounting = false;
  count = 0;
  SetWantsUpdate(false);
}

std::string CountDownUpdate::TimeInText() const {
  return DurationText(count);
}

void CountDownUpdate::RefreshLabel() {
  WriteLabel(*this, TimeInText());
}

void CountDownUpdate::Update() {
  if (!keepCounting) {
    SetWantsUpdate(false);
    return;
  }
  RefreshLabel();
  const double step = engine::Time::deltaTime();
  count += increasing ? step : -step;
  RefreshLabel();
  if (increasing ? count >= limit : count <= limit) keepCounting = false;
  if (onDone) onDone(keepCounting, TimeInText());
  if (!keepCounting) SetWantsUpdate(false);
}

// ---- CountDown ----

CountDown::~CountDown() {
  // The routine refers to this object; it must not outlive it.
  if (auto* runner = runner_.get(); runner && countDownCoroutine.valid()) {
    runner->StopCoroutine(countDownCoroutine);
  }
}

void CountDown::StartCounting(engine::Component* component, double count_, double limit_,
                              bool increasing, CountDownCallback onDone_) {
  StopCounting(component);
  count = count_;
  limit = limit_;
  keepCounting = true;
  onDone = std::move(onDone_);
  engine::Routine routine = Counting(increasing, 1.0);
  if (onDone) onDone(true, TimeInText());
  RefreshLabel();
  if (component) {
    runner_ = component;
    countDownCoroutine = component->StartCoroutine(std::move(routine));
  }
}

void CountDown::StartCounting(engine::Component* component, double count_, double limit_,
                              bool increasing, engine::ui::Text* label, CountDownCallback onDone_) {
  display = label;
  StartCounting(component, count_, limit_, increasing, std::move(onDone_));
}

void CountDown::StartCounting(engine::Component* component, double count_, double limit_,
                              bool increasing, engine::ui::RichText* label,
                              CountDownCallback onDone_) {
  displayTMP = label;
  StartCounting(component, count_, limit_, increasing, std::move(onDone_));
}

void CountDown::StopCounting(engine::Component* component) {
  keepCounting = false;
  count = 0;
  if (component && countDownCoroutine.valid()) component->StopCoroutine(countDownCoroutine);
  countDownCoroutine = {};
}

std::string CountDown::TimeInText() const {
  return DurationText(count);
}

void CountDown::RefreshLabel() {
  WriteLabel(*this, TimeInText());
}

engine::Routine CountDown::Counting(bool increasing, double stepDelay) {
  while (keepCounting) {
    RefreshLabel();
    co_await engine::WaitForSecondsRealtime{stepDelay};
    count += increasing ? 1 : -1;
    RefreshLabel();
    if (increasing ? count >= limit : count <= limit) keepCounting = false;
    if (onDone) onDone(keepCounting, TimeInText());
  }
}

}  // namespace Lumo::Common::Utilities
