/*
 * Operates sliders, toggles and dropdowns, partly by setting values from code and partly by taps,
 * drags and the wheel at canvas positions. Listeners collect each reported value, so the tests can
 * tell a real change from a setting that changes nothing or was asked to stay silent. The fixture
 * lays out plain objects at known rectangles, and the tap positions in the tests are worked out
 * from those numbers.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/dropdown.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "support/ui_harness.h"

namespace engine::ui {
namespace {

using testsupport::UiHarness;

class WidgetsTest : public ::testing::Test {
 protected:
  // Puts an object with an Image at a rectangle measured from the top-left corner of its parent; a
  // null parent means the canvas.
  GameObject* Place(const std::string& _name, Rect _at, GameObject* _parent = nullptr) {
    GameObject* o = GameObject::Create(_name, _parent ? _parent : ui_.canvas());
    o->rect().Place({0, 0}, {0, 0}, {_at.x, _at.y}, {_at.width, _at.height});
    o->AddComponent<Image>();
    return o;
  }
  UiHarness ui_{{.render = false}};
};

TEST_F(WidgetsTest, SliderClampsToItsRangeAndRoundsWholeNumbers) {
  struct Case {
    float min, max;
    bool whole;
    float set, want;
  };
  // A half rounds up (4.5 gives 5, 4.49 gives 4) and the range wins over the rounding (10.6 gives
  // 10, not 11). In the range 1..1 each value becomes 1.
  const Case cases[] = {
      {0, 10, false, 4.25f, 4.25f}, {0, 10, false, -3, 0},   {0, 10, false, 12, 10},
      {0, 10, true, 4.5f, 5},       {0, 10, true, 4.49f, 4}, {0, 10, true, 10.6f, 10},
      {1, 1, false, 7, 1},          {2, 8, true, 0, 2},
  };
  auto* slider = Place("Slider", {0, 0, 1000, 100})->AddComponent<Slider>();
  for (const Case& c : cases) {
    // One slider goes through all the cases, so everything is set again before the value. Before
    // the last case the minimum is 2 while the maximum is still 1, and the slider has to come out
    // of that state correctly.
    slider->SetWholeNumbers(c.whole);
    slider->SetMinValue(c.min);
    slider->SetMaxValue(c.max);
    slider->SetValue(c.set);
    EXPECT_FLOAT_EQ(slider->value(), c.want)
        << "range " << c.min << ".." << c.max << (c.whole ? " whole" : "") << ", set " << c.set;
  }
}

TEST_F(WidgetsTest, SliderReportsOnlyRealChangesAndFollowsTheFinger) {
  auto* slider = Place("Slider", {100, 0, 1000, 100})->AddComponent<Slider>();
  slider->SetMinValue(0);
  slider->SetMaxValue(10);
  std::vector<float> seen;
  const Connection seeing =
      slider->onValueChanged.AddListener([&](float _v) { seen.push_back(_v); });

  slider->SetValue(10);
  slider->SetValue(11);  // clamped to the same value: no report
  // Changes the value without a report, which is why 3 is missing from the list below.
  slider->SetValueWithoutNotify(3);
  EXPECT_EQ(seen, std::vector<float>{10});
  EXPECT_FLOAT_EQ(slider->value(), 3);

  // Narrowing the range pulls the value in and says so.
  slider->SetMaxValue(2);
  EXPECT_FLOAT_EQ(slider->value(), 2);
  EXPECT_EQ(seen.back(), 2);

  slider->SetMaxValue(10);
  slider->SetWholeNumbers(true);
  // The slider starts at x = 100 and is 1000 wide, so this is 250 / 1000 of the range 0..10, or
  // 2.5.
  ui_.PointerDown({100 + 250, 50});  // a quarter along
  EXPECT_FLOAT_EQ(slider->value(), 3) << "2.5 rounds to a whole number";
  // Both moves are beyond the slider's right end at 1100; it keeps following the pointer until it
  // is released.
  ui_.PointerMove({2000, 50});
  ui_.PointerMove({2100, 50});
  ui_.PointerUp({2100, 50});
  EXPECT_FLOAT_EQ(slider->value(), 10) << "dragging past the end stops at the maximum";

  slider->SetInteractable(false);
  // On an active slider this place would mean 0.5, far from the 10 that has to stay.
  ui_.Tap({150, 50});
  EXPECT_FLOAT_EQ(slider->value(), 10);
}

TEST_F(WidgetsTest, ToggleGroupIsExclusiveOnlyForTogglesThatJoinedIt) {
  auto* group = ui_.canvas()->AddComponent<ToggleGroup>();
  std::vector<Toggle*> members, free;
  for (int i = 0; i < 3; ++i) {
    auto* t =
        Place("Member" + std::to_string(i), {0, 150.0f * i, 100, 100})->AddComponent<Toggle>();
    // Only the members are given the group; the free toggles never hear of it.
    t->SetGroup(group);
    members.push_back(t);
    // The editor hands its group to each entry but does not apply it: these stay independent.
    free.push_back(
        Place("Free" + std::to_string(i), {300, 150.0f * i, 100, 100})->AddComponent<Toggle>());
  }
  // No toggle has been switched on by hand; the group has done it for the first member by the end
  // of this step.
  ui_.Step();
  EXPECT_TRUE(members[0]->isOn()) << "a group that must keep one on starts with the first";

  // The members start at y = 0, 150 and 300, so y = 350 is the middle of the third one.
  ui_.Tap({50, 350});
  EXPECT_FALSE(members[0]->isOn());
  EXPECT_TRUE(members[2]->isOn());
  ui_.Tap({50, 350});
  EXPECT_TRUE(members[2]->isOn()) << "the last one on stays on without allowSwitchOff";

  group->SetAllowSwitchOff(true);
  ui_.Tap({50, 350});
  EXPECT_FALSE(group->AnyTogglesOn());

  // One tap on each free toggle, 150 apart: all three are on at once, which a group would not
  // allow.
  for (int i = 0; i < 3; ++i) ui_.Tap({350, 50 + 150.0f * i});
  for (Toggle* t : free) EXPECT_TRUE(t->isOn());
  ui_.Tap({350, 50});
  EXPECT_FALSE(free[0]->isOn());
  EXPECT_TRUE(free[1]->isOn());
}

TEST_F(WidgetsTest, ToggleReportsItsChangesAndGroupSwitchOffsAreReportedToo) {
  auto* group = ui_.canvas()->AddComponent<ToggleGroup>();
  // With this set the group accepts that no toggle is on, both at the start and after b goes off.
  group->SetAllowSwitchOff(true);
  auto* a = Place("A", {0, 0, 100, 100})->AddComponent<Toggle>();
  auto* b = Place("B", {0, 200, 100, 100})->AddComponent<Toggle>();
  a->SetGroup(group);
  b->SetGroup(group);
  std::vector<std::string> seen;
  const Connection seeingA =
      a->onValueChanged.AddListener([&](bool _on) { seen.push_back(_on ? "a on" : "a off"); });
  const Connection seeingB =
      b->onValueChanged.AddListener([&](bool _on) { seen.push_back(_on ? "b on" : "b off"); });
  a->SetIsOn(true);
  // The group switches a off first, so "a off" is reported ahead of "b on".
  b->SetIsOn(true);
  // Silent, and it leaves b off, so the next line changes nothing and is silent too.
  b->SetIsOnWithoutNotify(false);
  b->SetIsOn(false);  // no change
  EXPECT_EQ(seen, (std::vector<std::string>{"a on", "a off", "b on"}));
}

TEST_F(WidgetsTest, DropdownPicksAnOptionFromItsListAndReportsOnlyChanges) {
  GameObject* o = Place("Picture", {100, 100, 600, 120});
  GameObject* caption = GameObject::Create("Label", o);
  caption->rect().Stretch();
  auto* dropdown = o->AddComponent<Dropdown>();
  dropdown->SetCaptionText(caption->AddComponent<Text>());
  dropdown->AddOptions(std::vector<std::string>{"Sun", "Moon", "Star"});
  std::vector<int> seen;
  const Connection seeing =
      dropdown->onValueChanged.AddListener([&](int _v) { seen.push_back(_v); });
  EXPECT_EQ(dropdown->captionText()->text(), "Sun");

  ui_.Tap("Canvas/Picture");
  ASSERT_TRUE(dropdown->isExpanded());
  // The open list hangs under the canvas and not under the dropdown. Items count from 0, so Item 2
  // is "Star".
  ui_.Tap("Canvas/Dropdown List/Viewport/Content/Item 2");
  EXPECT_FALSE(dropdown->isExpanded());
  EXPECT_EQ(dropdown->value(), 2);
  EXPECT_EQ(dropdown->captionText()->text(), "Star");

  ui_.Tap("Canvas/Picture");
  ui_.Tap("Canvas/Dropdown List/Viewport/Content/Item 2");  // the same option again
  ui_.Tap("Canvas/Picture");
  ui_.Tap({1000, 1800});  // outside the list: closes it, picks nothing
  EXPECT_FALSE(dropdown->isExpanded());
  EXPECT_EQ(seen, std::vector<int>{2});

  // Goes back to 0 without a report, so that the clamped 7 is a real change from 0 to 2; with the
  // value still at 2 it would not be reported.
  dropdown->SetValueWithoutNotify(0);
  dropdown->SetValue(7);
  EXPECT_EQ(dropdown->value(), 2) << "clamped to the last option";
  EXPECT_EQ(seen, (std::vector<int>{2, 2}));
  // Without options the value falls back to 0 and the caption is emptied.
  dropdown->ClearOptions();
  EXPECT_EQ(dropdown->value(), 0);
  EXPECT_EQ(dropdown->captionText()->text(), "");
}

TEST_F(WidgetsTest, ALongDropdownListScrollsAndOpensOnTheChosenOption) {
  GameObject* o = Place("Time", {100, 1500, 600, 120});
  auto* dropdown = o->AddComponent<Dropdown>();
  std::vector<std::string> times;
  // Half-hour steps: 1 gives "0:30", 40 gives "20:00" and 47 gives "23:30".
  for (int i = 0; i < 48; ++i) times.push_back(std::to_string(i / 2) + (i % 2 ? ":30" : ":00"));
  dropdown->AddOptions(times);
  dropdown->SetValue(40);
  ui_.Tap("Canvas/Time");
  ASSERT_TRUE(dropdown->isExpanded());
  GameObject* viewport = ui_.Find("Canvas/Dropdown List/Viewport");
  const Rect view = viewport->rect().WorldRect();
  // 48 rows of 120 would need 5760 units, three times the height of the canvas. The dropdown ends
  // at 1620, which leaves 300 below it and 1500 above.
  EXPECT_LT(view.height, 48 * 120.0f) << "it does not run off the canvas";
  EXPECT_GE(view.y, 0) << "near the bottom edge it opens upwards, inside the canvas";
  EXPECT_LE(view.yMax(), 1500) << "above the closed dropdown";
  const Rect chosen = ui_.Find("Canvas/Dropdown List/Viewport/Content/Item 40")->rect().WorldRect();
  EXPECT_GE(chosen.y, view.y);
  EXPECT_LE(chosen.yMax(), view.yMax()) << "the chosen option is in view";

  // The wheel scrolls the list (not what is behind it); a tap then picks a row in view.
  ui_.Wheel(view.center(), 100);
  const Rect first = ui_.Find("Canvas/Dropdown List/Viewport/Content/Item 0")->rect().WorldRect();
  EXPECT_FLOAT_EQ(first.y, view.y);
  ui_.Tap(first.center());
  EXPECT_EQ(dropdown->value(), 0);
  EXPECT_FALSE(dropdown->isExpanded());
}

}  // namespace
}  // namespace engine::ui
