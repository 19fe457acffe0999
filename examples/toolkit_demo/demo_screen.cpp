/*
 * Builds a whole screen of widgets as a tree of objects under the canvas it is handed. Small
 * helpers each create a placed child and attach its components, and one long function calls them
 * from the top of the screen to the bottom with literal coordinates. Every helper takes its parent
 * first and positions are relative to that parent, so a parent has to exist before its contents.
 * The two mesh classes compute their triangles from their own rect when asked to populate. Nothing
 * is returned or kept here: the object tree holds the result.
 */
#include "toolkit_demo/demo_screen.h"

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/render/types.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/date_picker.h"
#include "platform/ui/date_range_picker.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/mesh_graphic.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

namespace uidemo {

using namespace engine;
using namespace engine::ui;
using render::Rgb;

namespace {

// The look's starting values, kept together.
struct Theme {
  Color background = Rgb(0xF7F5F2);
  Color card = Rgb(0xFFFFFF);
  Color border = Rgb(0xE4E1DC);
  Color text = Rgb(0x24262B);
  Color secondary = Rgb(0x6B7078);
  Color accent = Rgb(0x3F6FB5);
  Color positive = Rgb(0xE0A526);
  Color negative = Rgb(0x5B6FA8);
} const THEME;

// x and y go in as the position and width and height as the size, with y growing downwards.
// Contents of a card therefore start again from its corner, as in {32, 24} for the rich text.
GameObject* Node(GameObject* _parent, const std::string& _name, Rect _at) {
  GameObject* o = GameObject::Create(_name, _parent);
  o->rect().Place({0, 0}, {0, 0}, {_at.x, _at.y}, {_at.width, _at.height});
  return o;
}

// Each call adds another Image, so use it once per object. A radius of half the side gives a
// circle, as with the 64-unit slider handle and its radius of 32.
Image* Fill(GameObject* _o, Color _c, float _radius = 0) {
  auto* image = _o->AddComponent<Image>();
  image->SetColor(_c);
  image->SetCornerRadius(_radius);
  return image;
}

// Returns the concrete type, so a caller asking for RichText can go on to set line spacing or
// listen for links without a cast. T needs the four setters used below.
template <class T = Text>
T* Label(GameObject* _parent, const std::string& _name, Rect _at, const std::string& _text,
         float _size = 40, TextAnchor _anchor = TextAnchor::MiddleLeft, Color _color = THEME.text) {
  GameObject* o = Node(_parent, _name, _at);
  auto* t = o->AddComponent<T>();
  t->SetText(_text);
  t->SetFontSize(_size);
  t->SetAlignment(_anchor);
  t->SetColor(_color);
  return t;
}

// The card's own Image is the fill, and the outline sits on a child. The outline ignores raycasts
// so that pointer hits reach the card, which later doubles as the dropdown, the input field or the
// scroll list.
GameObject* Card(GameObject* _parent, const std::string& _name, Rect _at) {
  GameObject* o = Node(_parent, _name, _at);
  Fill(o, THEME.card, 28);
  GameObject* edge = Node(o, "Border", {0, 0, _at.width, _at.height});
  edge->rect().Stretch();
  auto* line = Fill(edge, THEME.border, 28);
  line->SetOutlineThickness(2);
  line->SetRaycastTarget(false);
  return o;
}

Button* MakeButton(GameObject* _parent, const std::string& _name, Rect _at,
                   const std::string& _text, Color _fill, Color _ink) {
  GameObject* o = Node(_parent, _name, _at);
  Fill(o, _fill, 28);
  auto* b = o->AddComponent<Button>();
  auto* t =
      Label(o, "Text", {0, 0, _at.width, _at.height}, _text, 40, TextAnchor::MiddleCenter, _ink);
  t->gameObject()->rect().Stretch();
  return b;
}

// The row adds up to 300 by 72: a 56-unit box with 8 above and below, a gap of 20, then a label
// 224 wide. A null group leaves the toggle independent of the others.
Toggle* MakeToggle(GameObject* _parent, const std::string& _name, float _x, float _y,
                   const std::string& _text, ToggleGroup* _group) {
  GameObject* o = Node(_parent, _name, {_x, _y, 300, 72});
  GameObject* box = Node(o, "Background", {0, 8, 56, 56});
  Fill(box, THEME.card, 14);
  auto* frame = box->AddComponent<Image>();
  frame->SetColor(THEME.secondary);
  frame->SetCornerRadius(14);
  frame->SetOutlineThickness(3);
  GameObject* check = Node(box, "Checkmark", {10, 10, 36, 36});
  auto* mark = Fill(check, THEME.accent, 8);
  mark->SetRaycastTarget(false);
  Label(o, "Label", {76, 0, 224, 72}, _text, 36);
  // Fully transparent, yet it covers the whole row, so a press on the label or the gap counts as
  // well as one on the box.
  auto* hit = o->AddComponent<Image>();
  hit->SetColor({1, 1, 1, 0});
  auto* toggle = o->AddComponent<Toggle>();
  toggle->SetGraphic(mark);
  toggle->SetGroup(_group);
  return toggle;
}

// A smooth band under a line, built from quads with four coloured vertices, like the chart.
class DemoChart : public MeshGraphic {
 protected:
  void OnPopulateMesh(VertexHelper& _vh) override {
    const Rect r = transform().rect();
    const int n = 40;
    // Height of the curve at sample i, as a fraction of the rect. For i = 10, t is 0.25 and the
    // fraction is 0.55 - 0.3 * 0.997 * 0.9, about 0.28, or 45 units down in a rect 160 tall. The
    // swing shrinks as t grows, and the curve stays inside the rect throughout.
    auto y = [&](int _i) {
      const float t = static_cast<float>(_i) / n;
      return r.yMin() + r.height * (0.55f - 0.3f * std::sin(t * 6.0f) * (1 - 0.4f * t));
    };
    // Taken from the theme and not from color(), so setting this graphic's colour does not
    // recolour the chart.
    const Color top = THEME.positive, bottom = THEME.positive.WithAlpha(0.08f);
    for (int i = 0; i < n; ++i) {
      const float x0 = r.xMin() + r.width * i / n, x1 = r.xMin() + r.width * (i + 1) / n;
      // Neighbouring quads share the sample at i + 1, which keeps the band free of gaps. The
      // opaque upper vertices and nearly clear lower ones make the fade.
      _vh.AddUIVertexQuad({UIVertex{{x0, y(i)}, top}, UIVertex{{x1, y(i + 1)}, top},
                           UIVertex{{x1, r.yMax()}, bottom}, UIVertex{{x0, r.yMax()}, bottom}});
    }
    // The line itself: a thick strip offset along each segment's normal.
    const Color ink = Rgb(0xB07A10);
    // Added after the band so that the line lies on top of it.
    for (int i = 0; i < n; ++i) {
      const float x0 = r.xMin() + r.width * i / n, x1 = r.xMin() + r.width * (i + 1) / n;
      const float dx = x1 - x0, dy = y(i + 1) - y(i), len = std::hypot(dx, dy);
      // (-dy, dx) is perpendicular to the segment. Dividing by len and scaling by 3 puts each edge
      // 3 units from the curve, so the line is 6 thick at any slope. This relies on len being
      // above zero, which holds while the rect has width.
      const float nx = -dy / len * 3, ny = dx / len * 3;
      _vh.AddUIVertexQuad(
          {UIVertex{{x0 + nx, y(i) + ny}, ink}, UIVertex{{x1 + nx, y(i + 1) + ny}, ink},
           UIVertex{{x1 - nx, y(i + 1) - ny}, ink}, UIVertex{{x0 - nx, y(i) - ny}, ink}});
    }
  }
};

// The dropdown's arrow: one triangle.
class DownArrow : public MeshGraphic {
 protected:
  // Two corners at yMin and the tip at yMax make it point down. The indices 0, 1, 2 count on these
  // being the first vertices in the helper.
  void OnPopulateMesh(VertexHelper& _vh) override {
    const Rect r = transform().rect();
    const Color c = color();
    _vh.AddVert({r.xMin(), r.yMin()}, c);
    _vh.AddVert({r.xMax(), r.yMin()}, c);
    _vh.AddVert({r.center().x, r.yMax()}, c);
    _vh.AddTriangle(0, 1, 2);
  }
};

}  // namespace

void BuildToolkitDemo(GameObject* _canvas) {
  // The usable width is 984. Paired cards split it into 470, a gap of 24 and the remaining 490,
  // which is where the offset 494 and the width w - 494 below come from.
  const float m = 48, w = 1080 - 2 * m;
  Label(_canvas, "Title", {m, 40, w, 90}, "Toolkit demo · 控件演示", 64, TextAnchor::MiddleLeft)
      ->SetFontStyle(FontStyle::Bold);

  // Rich text, wrapped, mixing English and Chinese.
  GameObject* textCard = Card(_canvas, "TextCard", {m, 150, w, 230});
  auto* rich = Label<RichText>(
      textCard, "Rich", {32, 24, w - 64, 182},
      "<b>Rich text</b> with <color=#C0504D>colour</color>, <i>italics</i> and a "
      "<link=help><color=#3F6FB5>link</color></link>. 今天的心情很好，中文和English混排。",
      40, TextAnchor::UpperLeft);
  rich->SetLineSpacing(1.15f);
  rich->linkClicked.AddListener(rich, [](const std::string&) {});

  // Buttons: primary, secondary, disabled.
  MakeButton(_canvas, "Save", {m, 410, 300, 120}, "Save 保存", THEME.accent, {1, 1, 1, 1});
  MakeButton(_canvas, "Cancel", {m + 324, 410, 300, 120}, "Cancel", THEME.card, THEME.text);
  MakeButton(_canvas, "Disabled", {m + 648, 410, w - 648, 120}, "Disabled", THEME.accent,
             {1, 1, 1, 1})
      ->SetInteractable(false);

  // Toggles in a group, and one on its own.
  auto* group = _canvas->AddComponent<ToggleGroup>();
  // Lets the lit toggle be switched off again, so Calm and Tired may both be off.
  group->SetAllowSwitchOff(true);
  MakeToggle(_canvas, "Calm", m, 560, "Calm 平静", group)->SetIsOn(true);
  MakeToggle(_canvas, "Tired", m + 330, 560, "Tired 累", group);
  MakeToggle(_canvas, "Alone", m + 660, 560, "On its own", nullptr)->SetIsOn(true);

  // Slider with its value.
  GameObject* sliderObject = Node(_canvas, "Strength", {m, 670, w - 160, 80});
  GameObject* track = Node(sliderObject, "Track", {0, 30, w - 160, 20});
  Fill(track, THEME.border, 10)->SetRaycastTarget(false);
  // Given no size of its own here; it is handed to the slider below as the fill rect.
  GameObject* fill = Node(track, "Fill", {0, 0, 0, 0});
  fill->rect().SetSizeDelta({0, 0});
  Fill(fill, THEME.positive, 10)->SetRaycastTarget(false);
  GameObject* handle = Node(sliderObject, "Handle", {0, 0, 64, 64});
  Fill(handle, THEME.card, 32)->SetRaycastTarget(false);
  auto* ring = handle->AddComponent<Image>();
  ring->SetColor(THEME.positive);
  ring->SetCornerRadius(32);
  ring->SetOutlineThickness(6);
  // Gives presses a target over the full 824 by 80 area, since the track and fill have turned
  // theirs off.
  auto* hit = sliderObject->AddComponent<Image>();
  hit->SetColor({1, 1, 1, 0});
  auto* slider = sliderObject->AddComponent<Slider>();
  slider->SetTargetGraphic(nullptr);
  // Raised before the value is set, so that 6.5 lies within the range.
  slider->SetMaxValue(10);
  slider->SetFillRect(fill);
  slider->SetHandleRect(handle);
  auto* value = Label(_canvas, "StrengthValue", {m + w - 140, 670, 140, 80}, "6.5/10", 40,
                      TextAnchor::MiddleRight);
  // Registered before SetValue below, so the initial value can pass through the same formatting.
  // The longest text up to the maximum, "10.0/10", needs 8 bytes with its terminator.
  slider->onValueChanged.AddListener(value, [value](float _v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.1f/10", _v);
    value->SetText(buf);
  });
  slider->SetValue(6.5f);

  // Dropdown and text inputs side by side.
  GameObject* dd = Card(_canvas, "Colour", {m, 780, 470, 120});
  auto* dropdown = dd->AddComponent<Dropdown>();
  // The caption starts empty, as its text is the dropdown's to fill in.
  dropdown->SetCaptionText(Label(dd, "Label", {32, 0, 350, 120}, "", 40));
  Node(dd, "Arrow", {400, 48, 32, 24})->AddComponent<DownArrow>()->SetColor(THEME.secondary);
  dropdown->AddOptions(std::vector<std::string>{"Amber 琥珀", "Slate 石板", "Violet 紫"});

  GameObject* in = Card(_canvas, "Name", {m + 494, 780, w - 494, 120});
  auto* inputText = Label(in, "Text", {32, 0, w - 494 - 64, 120}, "", 40);
  auto* input = in->AddComponent<InputField>();
  input->SetTextComponent(inputText);
  input->SetCharacterLimit(12);
  input->SetText("小明 Li");

  // A scroll list of rows laid out by a vertical group, clipped by its viewport.
  GameObject* list = Card(_canvas, "List", {m, 930, 470, 330});
  // The card itself serves as the viewport. Five rows of 84 with four gaps of 12 take 468 before
  // padding, more than its height of 330, so the list has something to scroll.
  list->AddComponent<RectMask>();
  auto* scroll = list->AddComponent<ScrollRect>();
  // The height of 10 is a placeholder: fitHeight below lets the column fit its rows.
  GameObject* content = Node(list, "Content", {0, 0, 470, 10});
  auto* column = content->AddComponent<VerticalLayoutGroup>();
  column->padding = {24, 16, 24, 16};
  column->spacing = 12;
  column->controlChildWidth = true;
  column->fitHeight = true;
  scroll->SetContent(content);
  const char* rows[] = {"Monday 周一", "Tuesday 周二", "Wednesday 周三", "Thursday 周四",
                        "Friday 周五"};
  for (const char* row : rows) {
    // The width of 100 is likewise provisional because the column controls child widths, while the
    // height of 84 is the row's own.
    GameObject* r = Node(content, row, {0, 0, 100, 84});
    Fill(r, THEME.background, 20);
    r->AddComponent<Button>();
    auto* t = Label(r, "Text", {0, 0, 100, 84}, row, 36);
    t->gameObject()->rect().Stretch(24, 0, 24, 0);
  }

  // A grid of colour chips with an alpha group over half of them.
  GameObject* chips = Card(_canvas, "Chips", {m + 494, 930, w - 494, 330});
  GameObject* gridObject = Node(chips, "Grid", {24, 24, w - 494 - 48, 282});
  auto* grid = gridObject->AddComponent<GridLayoutGroup>();
  // Four cells of 92 and three gaps of 24 make 440, just inside the grid's width of 442. Changing
  // the cell size, the gap or the column count means redoing this sum.
  grid->cellSize = {92, 92};
  grid->cellSpacing = {24, 48};
  grid->padding = {0, 40, 0, 0};
  grid->constraintCount = 4;
  const Color chipColors[] = {THEME.positive, Rgb(0xEAC46A), Rgb(0x9CC26B), Rgb(0x6FAE8F),
                              THEME.negative, Rgb(0x8A7DC2), Rgb(0x6C8FB8), Rgb(0xA3A9B3)};
  for (int i = 0; i < 8; ++i) {
    GameObject* chip = Node(gridObject, "Chip " + std::to_string(i), {0, 0, 1, 1});
    Fill(chip, chipColors[i], 46);
    // Chips 4 to 7 form the second row. Each gets its own group, so the first row stays fully
    // opaque.
    if (i >= 4) chip->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
  }

  // The mesh drawable.
  GameObject* chartCard = Card(_canvas, "Chart", {m, 1290, w, 200});
  GameObject* chart = Node(chartCard, "Mesh", {24, 20, w - 48, 160});
  chart->AddComponent<DemoChart>();

  // The month picker and the range picker.
  GameObject* monthCard = Card(_canvas, "Month", {m, 1520, 470, 360});
  GameObject* month = Node(monthCard, "Picker", {12, 8, 446, 344});
  auto* picker = month->AddComponent<DatePicker>();
  picker->SetSelectedDate(DateTime::Today().AddDays(-3));

  GameObject* rangeCard = Card(_canvas, "RangeCard", {m + 494, 1520, w - 494, 360});
  GameObject* range = Node(rangeCard, "Range", {12, 12, w - 494 - 24, 336});
  auto* rangePicker = range->AddComponent<DateRangePicker>();
  rangePicker->SetLabels("From 从", "To 到");
  rangePicker->SetCalendarShown(false);
  // The range runs from 14 days back up to today, and the month picker above selects the day three
  // days back, so both follow the current day.
  rangePicker->SetFromDate(DateTime::Today().AddDays(-14));
  rangePicker->SetToDate(DateTime::Today());
}

}  // namespace uidemo
