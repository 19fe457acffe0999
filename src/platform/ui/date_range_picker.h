#pragma once

#include <optional>
#include <string>

#include "platform/core/component.h"
#include "platform/format/date_time.h"
#include "platform/ui/event.h"

namespace engine::ui {

class Button;
class DatePicker;
class Text;

// Two dates, From and To, each of which may be unset. Two fields show them; tapping a field picks
// which end the month grid below sets next; a tap on a day sets that end and moves on to To. A
// field's clear button unsets it. Every change raises `onSelectionChanged`.
class DateRangePicker : public Component {
 public:
  enum class End { From, To };

  Event<> onSelectionChanged;

  std::optional<DateTime> FromDate() const { return from_; }
  std::optional<DateTime> ToDate() const { return to_; }
  void SetFromDate(std::optional<DateTime> _date);
  void SetToDate(std::optional<DateTime> _date);
  // "yyyy-MM-dd", or "" when unset.
  static std::string DateText(const std::optional<DateTime>& _date);
  std::string FromText() const { return DateText(from_); }
  std::string ToText() const { return DateText(to_); }

  End editing() const { return editing_; }
  void SetEditing(End _end);
  DatePicker* calendar() const { return calendar_.get(); }
  void SetLabels(const std::string& _from, const std::string& _to);
  // Hides the month grid (a screen that shows it only while a field is being chosen).
  void SetCalendarShown(bool _shown);

 protected:
  void Awake() override;

 private:
  void Build();
  void Layout();
  void Refresh();
  void DayPicked(DateTime _date);

  std::optional<DateTime> from_, to_;
  End editing_ = End::From;
  Ref<DatePicker> calendar_;
  Ref<Text> fromCaption_, toCaption_, fromValue_, toValue_;
  Ref<Button> fromButton_, toButton_, fromClear_, toClear_;
  std::string fromLabel_ = "From", toLabel_ = "To";
};

}  // namespace engine::ui
