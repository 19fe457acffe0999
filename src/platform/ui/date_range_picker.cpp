/*
 * Keeps two optional days and uses a single month grid to set whichever end is being edited. The
 * date setters, field taps and day taps change from_, to_ or editing_ and then call Refresh, which
 * copies that state into the fields, clear buttons, outlines and calendar. onSelectionChanged
 * follows the refresh, so listeners see the widgets up to date. The two days are stored without
 * comparing one with the other.
 */
#include "platform/ui/date_range_picker.h"

#include <cstdio>

#include "platform/core/game_object.h"
#include "platform/render/types.h"
#include "platform/ui/button.h"
#include "platform/ui/date_picker.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace engine::ui {

namespace {
DateTime DayOf(DateTime _d) {
  return DateTime(_d.Year(), _d.Month(), _d.Day());
}
constexpr Color FIELD = render::Rgb(0xFFFFFF);
constexpr Color ACTIVE = render::Rgb(0x4A7BD0);
}  // namespace

std::string DateRangePicker::DateText(const std::optional<DateTime>& _date) {
  return _date ? DatePicker::DateText(*_date) : std::string();
}

void DateRangePicker::SetFromDate(std::optional<DateTime> _date) {
  from_ = _date ? std::optional(DayOf(*_date)) : std::nullopt;
  Refresh();
  onSelectionChanged.Invoke();
}

void DateRangePicker::SetToDate(std::optional<DateTime> _date) {
  to_ = _date ? std::optional(DayOf(*_date)) : std::nullopt;
  Refresh();
  onSelectionChanged.Invoke();
}

void DateRangePicker::SetEditing(End _end) {
  editing_ = _end;
  Refresh();
}

void DateRangePicker::SetLabels(const std::string& _from, const std::string& _to) {
  fromLabel_ = _from;
  toLabel_ = _to;
  Refresh();
}

void DateRangePicker::SetCalendarShown(bool _shown) {
  calendar_->gameObject()->SetActive(_shown);
}

void DateRangePicker::Awake() {
  Build();
}

void DateRangePicker::Build() {
  GameObject* self = gameObject();
  auto makeField = [&](const char* _name, End _end, Ref<Button>& _button, Ref<Text>& _caption,
                       Ref<Text>& _value, Ref<Button>& _clear) {
    GameObject* o = GameObject::Create(_name, self);
    auto* bg = o->AddComponent<Image>();
    bg->SetColor(FIELD);
    bg->SetCornerRadius(24);
    // Must stay the last Image on the field's object, because Refresh takes the last one it finds
    // there as the outline to switch.
    auto* ring = o->AddComponent<Image>();
    ring->SetColor(ACTIVE);
    ring->SetCornerRadius(24);
    ring->SetOutlineThickness(4);
    _button = o->AddComponent<Button>();
    _button->SetTargetGraphic(bg);
    _button->onClick.AddListener(this, [this, _end] { SetEditing(_end); });
    GameObject* c = GameObject::Create("Caption", o);
    c->rect().Stretch(24, 8, 24, 0);
    _caption = c->AddComponent<Text>();
    _caption->SetFontSize(28);
    _caption->SetColor(render::Rgb(0x6B7078));
    GameObject* v = GameObject::Create("Value", o);
    // The 96 on the right leaves room for the clear button, 88 wide and 8 in from the edge.
    v->rect().Stretch(24, 40, 96, 8);
    _value = v->AddComponent<Text>();
    _value->SetFontSize(40);
    _value->SetAlignment(TextAnchor::MiddleLeft);
    GameObject* x = GameObject::Create("Clear", o);
    x->rect().Place({1, 0.5f}, {1, 0.5f}, {-8, 0}, {88, 88});
    auto* xbg = x->AddComponent<Image>();
    xbg->SetColor({1, 1, 1, 0});
    _clear = x->AddComponent<Button>();
    GameObject* xt = GameObject::Create("Text", x);
    xt->rect().Stretch();
    auto* xtext = xt->AddComponent<Text>();
    xtext->SetText("×");
    xtext->SetAlignment(TextAnchor::MiddleCenter);
    xtext->SetColor(render::Rgb(0x6B7078));
  };
  makeField("From", End::From, fromButton_, fromCaption_, fromValue_, fromClear_);
  makeField("To", End::To, toButton_, toCaption_, toValue_, toClear_);
  fromClear_->onClick.AddListener(this, [this] { SetFromDate(std::nullopt); });
  toClear_->onClick.AddListener(this, [this] { SetToDate(std::nullopt); });

  GameObject* cal = GameObject::Create("Calendar", self);
  calendar_ = cal->AddComponent<DatePicker>();
  // Refresh sets the calendar's date through SetSelectedDate, which does not raise onDaySelected,
  // so updating the calendar does not lead back into DayPicked.
  calendar_->onDaySelected.AddListener(this, [this](DateTime _d) { DayPicked(_d); });
  Layout();
  Refresh();
}

void DateRangePicker::Layout() {
  const Rect own = transform().rect();
  const float fieldH = 128, gap = 24;
  // Side by side when there is room, else one above the other.
  const bool stacked = own.width < 700;
  // At 1000 wide each field takes (1000 - 24) / 2 = 488, To starts at 512 and the calendar at 128
  // + 24 = 152. At 600 wide the fields are stacked, To starts 152 down and the calendar at 304.
  const float fieldW = stacked ? own.width : (own.width - gap) / 2;
  fromButton_->transform().Place({0, 0}, {0, 0}, {0, 0}, {fieldW, fieldH});
  toButton_->transform().Place({0, 0}, {0, 0},
                               stacked ? Vector2{0, fieldH + gap} : Vector2{fieldW + gap, 0},
                               {fieldW, fieldH});
  const float top = stacked ? 2 * (fieldH + gap) : fieldH + gap;
  calendar_->transform().Place({0, 0}, {0, 0}, {0, top},
                               {own.width, std::max(0.0f, own.height - top)});
}

void DateRangePicker::Refresh() {
  // Before Build there is nothing to update. The calendar is created last, so once it exists the
  // fields do too, and Build's own Refresh shows dates and labels set earlier.
  if (!calendar_) return;
  Layout();
  fromCaption_->SetText(fromLabel_);
  toCaption_->SetText(toLabel_);
  fromValue_->SetText(FromText());
  toValue_->SetText(ToText());
  fromClear_->gameObject()->SetActive(from_.has_value());
  toClear_->gameObject()->SetActive(to_.has_value());
  // The end being chosen wears an accent outline over its white field.
  auto outline = [](Button* _b, bool _active) {
    _b->gameObject()->GetComponents<Image>().back()->SetEnabled(_active);
  };
  outline(fromButton_.get(), editing_ == End::From);
  outline(toButton_.get(), editing_ == End::To);
  // The calendar mirrors the end being edited. With 10 March just picked as From and To still
  // unset, the selection is cleared but March stays in view, because ClearSelectedDate leaves the
  // visible date alone.
  const std::optional<DateTime>& shown = editing_ == End::From ? from_ : to_;
  if (shown)
    calendar_->SetSelectedDate(*shown);
  else if (calendar_->HasSelectedDate())
    calendar_->ClearSelectedDate();
}

// Picking From moves on to To, while picking To stays there, so a further tap replaces To.
void DateRangePicker::DayPicked(DateTime _date) {
  if (editing_ == End::From) {
    from_ = DayOf(_date);
    editing_ = End::To;
  } else {
    to_ = DayOf(_date);
  }
  Refresh();
  onSelectionChanged.Invoke();
}

}  // namespace engine::ui
