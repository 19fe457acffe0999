/*
 * Builds and runs a month calendar: a header with two arrows and a title, a row of weekday names,
 * and a grid of 42 day buttons made once and refilled for each month. Changes of month go through
 * ChangeVisible, which stores the date, redraws and reports a new month. Redraw writes dates and
 * flags into the cells, and clicks, arrow keys and TabStop then read those cells, so a lookup by
 * date is right only after the redraw. Selecting, showing and focusing are separate states: arrows
 * move focus, while a click selects.
 */
#include "platform/ui/date_picker.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/game_object.h"
#include "platform/render/types.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_system.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace engine::ui {

namespace {
// Drops the time of day, so that comparing two dates with == compares calendar days.
DateTime DayOf(DateTime _d) {
  return DateTime(_d.Year(), _d.Month(), _d.Day());
}

constexpr Color TEXT = render::Rgb(0x24262B);
constexpr Color DIM = render::Rgb(0xA9ADB3);
constexpr Color SELECTED = render::Rgb(0x4A7BD0);

// A day's button, which Tab reaches only when its cell is the grid's stop: Tab goes past the
// grid in one step instead of 42.
class DayButton final : public Button {
 public:
  // MoveFocus asks this of the buttons while collecting the Tab order, so the answer follows the
  // current focus and month. Outside a picker it behaves as an ordinary button.
  bool WantsFocus() const override {
    const auto* picker = gameObject()->GetComponentInParent<DatePicker>();
    return Button::WantsFocus() &&
           (!picker || picker->TabStop() == gameObject()->GetComponent<DayCell>());
  }
};
}  // namespace

std::vector<DateTime> DatePicker::MonthGrid(int _year, int _month) {
  // Six weeks hold every case: at most 6 leading days plus 31 is 37, more than five weeks' 35. If
  // the 1st is a Wednesday (3), back is (3 + 6) % 7 = 2 and the grid opens on that Monday.
  const DateTime first(_year, _month, 1);
  // Days back to the Monday on or before the 1st (Sunday is 0, so it goes back six days).
  const int back = (static_cast<int>(first.GetDayOfWeek()) + 6) % 7;
  std::vector<DateTime> days;
  days.reserve(42);
  DateTime d = first.AddDays(-back);
  for (int i = 0; i < 42; ++i, d = d.AddDays(1)) days.push_back(d);
  return days;
}

void DatePicker::Awake() {
  Build();
}

void DatePicker::OnEnable() {
  Redraw();
}

// Unlike a click, this neither asks accepts_ nor raises onDaySelected; onMonthChanged still fires
// if the month shown changes.
void DatePicker::SetSelectedDate(DateTime _date) {
  selected_ = DayOf(_date);
  ChangeVisible(DayOf(_date));
}

// The visible month stays where it is, since visible_ is not touched.
void DatePicker::ClearSelectedDate() {
  selected_.reset();
  Redraw();
}

DateTime DatePicker::VisibleDate() {
  // Chosen on first use and then kept, so a later change of selection moves the month only through
  // ChangeVisible.
  if (!visible_) visible_ = selected_ ? *selected_ : DayOf(DateTime::Today());
  return *visible_;
}

void DatePicker::SetVisibleDate(DateTime _date) {
  ChangeVisible(DayOf(_date));
}

void DatePicker::PreviousMonth() {
  ChangeVisible(VisibleDate().AddMonths(-1));
}

void DatePicker::NextMonth() {
  ChangeVisible(VisibleDate().AddMonths(1));
}

void DatePicker::ChangeVisible(DateTime _date) {
  // Read before visible_ is overwritten, or the comparison below would never see a change.
  // Listeners run after the redraw, so they find the new month already in the cells.
  const DateTime before = VisibleDate();
  visible_ = _date;
  Redraw();
  if (before.Year() != _date.Year() || before.Month() != _date.Month())
    onMonthChanged.Invoke(_date);
}

std::string DatePicker::DateText(DateTime _date) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", _date.Year(), _date.Month(), _date.Day());
  return buf;
}

void DatePicker::SetCellDecorator(std::function<void(GameObject&)> _decorate) {
  decorate_ = std::move(_decorate);
  if (!decorate_) return;
  // Covers cells that already exist; when there are none yet, Build decorates each one as it makes
  // it. The redraw then reapplies the picker's own texts and colours over the decoration.
  for (DayCell* cell : cells_) decorate_(*cell->gameObject());
  if (built_) Redraw();
}

void DatePicker::SetWeekdayNames(std::vector<std::string> _mondayFirst) {
  // Any list that is not exactly seven names is ignored and the old names stay. Before Build there
  // are no labels, so the names wait in weekdayNames_ until it reads them.
  if (_mondayFirst.size() != 7) return;
  weekdayNames_ = std::move(_mondayFirst);
  for (size_t i = 0; i < weekdayLabels_.size(); ++i)
    if (Text* t = weekdayLabels_[i].get()) t->SetText(weekdayNames_[i]);
}

void DatePicker::SetInteractable(bool _value) {
  interactable_ = _value;
  for (DayCell* cell : cells_)
    if (Button* b = cell->button()) b->SetInteractable(_value);
  if (Button* b = previous_.get()) b->SetInteractable(_value);
  if (Button* b = next_.get()) b->SetInteractable(_value);
}

void DatePicker::Build() {
  // Awake and Redraw both may get here first; the flag keeps the children from being created
  // twice.
  if (built_) return;
  built_ = true;
  GameObject* self = gameObject();

  auto makeNavButton = [&](const char* _name, const char* _glyph) {
    GameObject* o = GameObject::Create(_name, self);
    auto* bg = o->AddComponent<Image>();
    // Fully transparent, yet still a graphic: the canvas hit test looks at a graphic's area, not
    // its colour.
    bg->SetColor({1, 1, 1, 0});
    auto* button = o->AddComponent<Button>();
    GameObject* label = GameObject::Create("Text", o);
    label->rect().Stretch();
    auto* text = label->AddComponent<Text>();
    text->SetText(_glyph);
    text->SetAlignment(TextAnchor::MiddleCenter);
    text->SetFontSize(48);
    // A glyph taller than a small header still shows, centred on it.
    text->SetVerticalOverflow(VerticalWrapMode::Overflow);
    text->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
    return button;
  };
  previous_ = makeNavButton("Previous", "‹");
  next_ = makeNavButton("Next", "›");
  previous_->onClick.AddListener(this, [this] { PreviousMonth(); });
  next_->onClick.AddListener(this, [this] { NextMonth(); });

  GameObject* title = GameObject::Create("Title", self);
  title_ = title->AddComponent<Text>();
  title_->SetAlignment(TextAnchor::MiddleCenter);
  title_->SetFontSize(44);
  title_->SetFontStyle(FontStyle::Bold);

  for (size_t i = 0; i < 7; ++i) {
    GameObject* o = GameObject::Create("Weekday " + std::to_string(i), self);
    auto* t = o->AddComponent<Text>();
    t->SetText(weekdayNames_[i]);
    t->SetAlignment(TextAnchor::MiddleCenter);
    t->SetFontSize(32);
    t->SetColor(render::Rgb(0x6B7078));
    weekdayLabels_.push_back(t);
  }

  GameObject* grid = GameObject::Create("Grid", self);
  grid_ = grid;
  for (int i = 0; i < 42; ++i) {
    GameObject* o = GameObject::Create("Day " + std::to_string(i), grid);
    auto* cell = o->AddComponent<DayCell>();
    auto* bg = o->AddComponent<Image>();
    bg->SetCornerRadius(20);
    Button* button = o->AddComponent<DayButton>();
    GameObject* label = GameObject::Create("Text", o);
    label->rect().Stretch();
    auto* text = label->AddComponent<Text>();
    text->SetAlignment(TextAnchor::MiddleCenter);
    text->SetFontSize(40);
    cell->button_ = button;
    cell->background_ = bg;
    cell->label_ = text;
    // Captures the cell, not a date, because each redraw gives the same button another day.
    button->onClick.AddListener(this, [this, cell] { Select(cell->date); });
    cells_.push_back(cell);
    // Runs last, when the cell's button, background and label are all set and the decorator can
    // use them.
    if (decorate_) decorate_(*o);
  }
}

void DatePicker::Layout() {
  // For a 700 by 1000 picker the header is min(120, 140) = 120 and the weekday row min(64, 80) =
  // 64, leaving cells 100 wide and (1000 - 184) / 6 = 136 high. The day font is 50 clamped to 40,
  // and the inset is 6.
  const Rect own = transform().rect();
  const float w = own.width;
  const float header = std::min(120.0f, own.height * 0.14f);
  const float weekdays = std::min(64.0f, own.height * 0.08f);
  const float cellW = w / 7;
  const float cellH = std::max(0.0f, (own.height - header - weekdays) / 6);
  previous_->transform().Place({0, 0}, {0, 0}, {0, 0}, {header, header});
  next_->transform().Place({1, 0}, {1, 0}, {0, 0}, {header, header});
  title_->transform().Place({0, 0}, {0, 0}, {header, 0}, {std::max(0.0f, w - 2 * header), header});
  for (size_t i = 0; i < weekdayLabels_.size(); ++i)
    weekdayLabels_[i]->transform().Place({0, 0}, {0, 0}, {cellW * static_cast<float>(i), header},
                                         {cellW, weekdays});
  grid_->rect().Place({0, 0}, {0, 0}, {0, header + weekdays}, {w, cellH * 6});
  // Text follows the cell size, so a small calendar stays legible and a large one is not crowded.
  const float dayFont = std::clamp(std::min(cellW, cellH) * 0.5f, 24.0f, 40.0f);
  title_->SetFontSize(std::clamp(header * 0.45f, 28.0f, 44.0f));
  for (auto& label : weekdayLabels_) label->SetFontSize(std::clamp(weekdays * 0.6f, 24.0f, 32.0f));
  for (DayCell* cell : cells_) cell->label()->SetFontSize(dayFont);
  const float inset = std::min(cellW, cellH) * 0.06f;
  for (size_t i = 0; i < cells_.size(); ++i) {
    // Column and row come from the index: cell 8 is column 1, row 1.
    const float x = cellW * static_cast<float>(i % 7), y = cellH * static_cast<float>(i / 7);
    cells_[i]->transform().Place({0, 0}, {0, 0}, {x + inset, y + inset},
                                 {cellW - 2 * inset, cellH - 2 * inset});
  }
}

void DatePicker::Redraw() {
  if (!built_) Build();
  Layout();
  const DateTime month = VisibleDate();
  const DateTime today = DayOf(DateTime::Today());
  title_->SetText(monthNames_[static_cast<size_t>(month.Month() - 1)] + " " +
                  std::to_string(month.Year()));
  const auto days = MonthGrid(month.Year(), month.Month());
  for (size_t i = 0; i < cells_.size(); ++i) {
    DayCell* cell = cells_[i];
    cell->date = days[i];
    // The month number alone is enough, as 42 days cannot reach the same month of another year.
    cell->isCurrentMonth = days[i].Month() == month.Month();
    cell->isToday = days[i] == today;
    cell->isSelected = selected_ && *selected_ == days[i];
    cell->label()->SetText(std::to_string(days[i].Day()));
    cell->label()->SetColor(cell->isSelected       ? Color{1, 1, 1, 1}
                            : cell->isCurrentMonth ? TEXT
                                                   : DIM);
    Image* bg = cell->background();
    bg->SetColor(cell->isSelected ? SELECTED : Color{1, 1, 1, 0});
    bg->SetOutlineThickness(cell->isToday && !cell->isSelected ? 4 : 0);
    // Replaces the transparent colour set above, so it has to come after it.
    if (cell->isToday && !cell->isSelected) bg->SetColor(SELECTED);
    cell->button()->SetInteractable(interactable_);
  }
  // A separate loop, so a listener called for the first cell already sees the whole grid filled
  // in.
  for (DayCell* cell : cells_) cellRedrawn.Invoke(*cell);
}

// The focused cell comes first: if it were not the stop, MoveFocus would not find it in the Tab
// order and would start over from an end. Otherwise it is the selected day, then today, if in the
// shown month, else the 1st.
const DayCell* DatePicker::TabStop() const {
  const CanvasSystem* system = CanvasSystem::Current();
  for (const DayCell* cell : cells_)
    if (system && system->focused() == cell->button()) return cell;
  const DateTime today = DayOf(DateTime::Today());
  // Repeats VisibleDate's choice without storing it, since this method is const.
  const DateTime month = visible_ ? *visible_ : selected_ ? *selected_ : today;
  auto shown = [&month](const DateTime& _day) {
    return _day.Year() == month.Year() && _day.Month() == month.Month();
  };
  if (selected_ && shown(*selected_)) return CellFor(*selected_);
  if (shown(today)) return CellFor(today);
  return CellFor(DateTime(month.Year(), month.Month(), 1));
}

// Returns null for a day outside the 42 now shown.
DayCell* DatePicker::CellFor(DateTime _date) const {
  const DateTime day = DayOf(_date);
  for (DayCell* cell : cells_)
    if (cell->date == day) return cell;
  return nullptr;
}

bool DatePicker::OnChildKey(Component* _focused, const KeyEventData& _key) {
  int days = 0;
  switch (_key.key) {
    case Key::Left:
      days = -1;
      break;
    case Key::Right:
      days = 1;
      break;
    case Key::Up:
      days = -7;
      break;
    case Key::Down:
      days = 7;
      break;
    default:
      // False hands the key on to handlers further up the parents.
      return false;
  }
  if (!interactable_ || !enabled()) return false;
  const DayCell* from = nullptr;
  for (const DayCell* cell : cells_)
    if (cell->button() == _focused) from = cell;
  // The focus is on something other than a day, such as a month arrow.
  if (!from) return false;
  const DateTime target = from->date.AddDays(days);
  // Past the first or last day of the month the neighbouring month is shown, as a tap on one of
  // its days does.
  const DateTime month = VisibleDate();
  if (target.Month() != month.Month() || target.Year() != month.Year()) ChangeVisible(target);
  // Looked up after the month change, which refills the cells: Right on 31 January shows February,
  // and the 1st is then found in its new place.
  DayCell* to = CellFor(target);
  CanvasSystem* system = CanvasSystem::Current();
  if (to && system) system->SetFocus(to->button());
  return true;
}

void DatePicker::Select(DateTime _date) {
  if (!interactable_ || !enabled()) return;
  // A refused day leaves selection and month as they were.
  if (accepts_ && !accepts_(DayOf(_date))) {
    onDayRefused.Invoke(DayOf(_date));
    return;
  }
  // Set before ChangeVisible so its redraw paints the new selection. A day of a neighbouring month
  // also turns the page, and onMonthChanged then comes before onDaySelected.
  selected_ = DayOf(_date);
  ChangeVisible(*selected_);
  onDaySelected.Invoke(*selected_);
}

}  // namespace engine::ui
