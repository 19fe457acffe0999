#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/format/date_time.h"
#include "platform/ui/event.h"
#include "platform/ui/handlers.h"

namespace engine::ui {

class Button;
class Image;
class Text;

// One day of the month grid. The system finds its own additions (a marker) on the same object.
class DayCell : public Component {
 public:
  DateTime date;               // 00:00 of the day
  bool isCurrentMonth = true;  // false for the neighbouring months' days that fill the grid
  bool isToday = false;
  bool isSelected = false;

  Button* button() const { return button_.get(); }
  Image* background() const { return background_.get(); }
  Text* label() const { return label_.get(); }

 private:
  friend class DatePicker;
  Ref<Button> button_;
  Ref<Image> background_;
  Ref<Text> label_;
};

// A month grid of day cells, weeks starting on Monday, with previous / next month buttons. It
// builds its children itself (header, weekday names, 42 cells) and redraws them when the month or
// the selection changes; after each redraw `cellRedrawn` runs for every cell so the system can
// mark days. A tap on a day selects it and raises `onDaySelected`. The grid is one stop of Tab,
// on its day (see TabStop); with a day focused, the arrow keys move the focus a day or a week, on
// into the previous or next month, and Enter or Space selects it.
class DatePicker : public Component, public PointerHandler {
 public:
  Event<DateTime> onDaySelected;
  // A tap (or Enter) on a day the day filter refuses: nothing is selected and the month stays.
  Event<DateTime> onDayRefused;
  Event<DayCell&> cellRedrawn;
  // The month shown changed (navigation, or a day of a neighbouring month picked).
  Event<DateTime> onMonthChanged;

  bool HasSelectedDate() const { return selected_.has_value(); }
  std::optional<DateTime> SelectedDate() const { return selected_; }
  void SetSelectedDate(DateTime _date);
  void ClearSelectedDate();
  // The day whose month is shown: today until something else is chosen, the selected day after a
  // selection, and the same day of the month (or the month's last) after previous / next.
  DateTime VisibleDate();
  void SetVisibleDate(DateTime _date);
  void PreviousMonth();
  void NextMonth();
  // The text form of a date: "yyyy-MM-dd".
  static std::string DateText(DateTime _date);

  // Places the cells of the visible month (and the neighbouring days that fill its weeks).
  void Redraw();
  const std::vector<DayCell*>& cells() const { return cells_; }
  // The cell showing `date` in the current grid, or null.
  DayCell* CellFor(DateTime _date) const;
  // The 42 days of the grid of a month: six Monday-first weeks starting on or before the 1st.
  static std::vector<DateTime> MonthGrid(int _year, int _month);

  // Runs on every new cell object after the picker built it (the system adds its components).
  // Cells built already get it at once.
  void SetCellDecorator(std::function<void(GameObject&)> _decorate);
  void SetMonthNames(std::vector<std::string> _names) { monthNames_ = std::move(_names); }
  void SetWeekdayNames(std::vector<std::string> _mondayFirst);
  Text* title() const { return title_.get(); }
  Button* previousButton() const { return previous_.get(); }
  Button* nextButton() const { return next_.get(); }
  // Whether taps on days do anything (the system switches it with the picker's enabled flag too).
  void SetInteractable(bool _value);
  // Which days a tap may select (unset: every day).
  void SetDayFilter(std::function<bool(DateTime)> _accepts) { accepts_ = std::move(_accepts); }
  // The one cell Tab reaches: the focused one while the focus is in the grid, else the selected
  // day, else today, else the 1st, whichever is first in the month shown.
  const DayCell* TabStop() const;

  bool OnChildKey(Component* _focused, const KeyEventData& _key) override;

 protected:
  void Awake() override;
  void OnEnable() override;

 private:
  void Build();
  void Layout();
  void Select(DateTime _date);
  void ChangeVisible(DateTime _date);

  std::optional<DateTime> selected_;
  std::optional<DateTime> visible_;
  std::vector<DayCell*> cells_;
  std::vector<Ref<Text>> weekdayLabels_;
  Ref<Text> title_;
  Ref<Button> previous_, next_;
  Ref<GameObject> grid_;
  std::function<void(GameObject&)> decorate_;
  std::function<bool(DateTime)> accepts_;
  std::vector<std::string> monthNames_{"January",   "February", "March",    "April",
                                       "May",       "June",     "July",     "August",
                                       "September", "October",  "November", "December"};
  std::vector<std::string> weekdayNames_{"Mo", "Tu", "We", "Th", "Fr", "Sa", "Su"};
  bool built_ = false;
  bool interactable_ = true;
};

}  // namespace engine::ui
