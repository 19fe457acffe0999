/*
 * Exercises the shared widgets on bare game objects under a test canvas, with no full screen
 * around them. Tests create the objects, hand them to the widget's public fields, then press, tap
 * or activate them and read back labels, flags and log lines. Time passes only through Step and
 * StepFor, so blinks and splashes are checked at exact simulated moments. Widgets that act on
 * becoming active are built on an inactive object and switched on once their fields are filled.
 * Links end in a replaced launcher that records the address, so no browser is started.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/services/url_opener.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "screens/shared/browser_link.h"
#include "screens/shared/export_notice.h"
#include "screens/shared/highligt_on_no_data.h"
#include "screens/shared/slider_with_plus_minus.h"
#include "screens/shared/splash.h"
#include "screens/shared/tabular_ui.h"
#include "support/log_capture.h"
#include "support/test_folders.h"
#include "support/ui_harness.h"

namespace {

using engine::GameObject;
using testsupport::UiHarness;

class WidgetTest : public ::testing::Test {
 protected:
  WidgetTest() : ui_(UiHarness::Options{false, {1080, 1920}}) {}

  bool Logged(const std::string& _part) const { return log_.Contains(_part); }

  // Declared before the harness, so capturing starts before the harness is built and ends after it
  // is gone; swapping the two members would lose lines logged in between.
  testsupport::LogCapture log_;
  UiHarness ui_;
};

// ---- SliderWithPlusMinus ----

struct StepCase {
  // The slider's value before the press, on a range of 0 to 10.
  float start;
  bool plus;
  float expected;
  const char* label;
};

// WidgetTest already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class SliderStepTest : public WidgetTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(SliderStepTest, OneStepStaysInRangeAndShowsOneDecimal) {
  const StepCase c = GetParam();
  auto* object = GameObject::Create("Strength", ui_.canvas());
  auto* slider = GameObject::Create("Slider", object)->AddComponent<engine::ui::Slider>();
  auto* plus = GameObject::Create("Plus", object)->AddComponent<engine::ui::Button>();
  auto* minus = GameObject::Create("Minus", object)->AddComponent<engine::ui::Button>();
  auto* value = GameObject::Create("Value", object)->AddComponent<engine::ui::Text>();
  slider->SetMinValue(0);
  slider->SetMaxValue(10);
  slider->SetValue(c.start);
  auto* widget = object->AddComponent<Game::Common::SliderWithPlusMinus>();
  widget->sliderValue = value;
  int changes = 0;
  // Set before Bind, so the single call expected at the end covers Bind and the press together. A
  // press cut short at the end of the range still has to report its change.
  widget->onValueChange = [&] { ++changes; };
  widget->Bind(slider, plus, minus);

  (c.plus ? plus : minus)->Press();
  EXPECT_FLOAT_EQ(widget->SliderValue(), c.expected);
  EXPECT_EQ(value->text(), c.label);
  EXPECT_EQ(changes, 1);
}

// The step is 0.1 when none is given. 9.95 + 0.1 = 10.05 is held at 10, 0.05 - 0.1 = -0.05 is held
// at 0, and 5.0 - 0.1 = 4.9 needs no holding.
INSTANTIATE_TEST_SUITE_P(Steps, SliderStepTest,
                         ::testing::Values(StepCase{9.95f, true, 10.0f, "10.0"},
                                           StepCase{0.05f, false, 0.0f, "0.0"},
                                           StepCase{5.0f, false, 4.9f, "4.9"}));

TEST_F(WidgetTest, SliderLabelsRoundHalvesAwayAndFollowTheMultiplier) {
  auto* object = GameObject::Create("Strength", ui_.canvas());
  auto* slider = GameObject::Create("Slider", object)->AddComponent<engine::ui::Slider>();
  auto* plus = GameObject::Create("Plus", object)->AddComponent<engine::ui::Button>();
  auto* minus = GameObject::Create("Minus", object)->AddComponent<engine::ui::Button>();
  auto* value = GameObject::Create("Value", object)->AddComponent<engine::ui::Text>();
  auto* low = GameObject::Create("Min", object)->AddComponent<engine::ui::Text>();
  auto* high = GameObject::Create("Max", object)->AddComponent<engine::ui::Text>();
  auto* caption = GameObject::Create("Caption", object)->AddComponent<engine::ui::Text>();
  caption->SetText("Strength");
  auto* widget = object->AddComponent<Game::Common::SliderWithPlusMinus>();
  widget->sliderValue = value;
  widget->sliderMinValue = low;
  widget->sliderMaxValue = high;
  widget->sliderLabel = caption;
  widget->Bind(slider, plus, minus);

  // 2.25 is exact in binary, so it lies truly halfway: rounding to even would print 2.2, rounding
  // away from zero gives 2.3. The multiplier of 0 leaves the label unscaled, and the last argument
  // is the step, so one press gives 2.25 + 0.5 = 2.75.
  widget->SetDefaultValues(false, 0, 10, 2.25f, nullptr, 0, "", 0.5f);
  EXPECT_EQ(value->text(), "2.3");
  EXPECT_EQ(caption->text(), "Strength") << "an empty caption keeps the old one";
  EXPECT_TRUE(plus->interactable());
  plus->Press();
  EXPECT_FLOAT_EQ(widget->SliderValue(), 2.75f);

  // The multiplier of 10 changes the labels: the upper end 10 reads 100 and the value 0.5 reads
  // 5.0. The ends are written without a decimal, the value with one.
  widget->SetDefaultValues(false, 0, 10, 0.5f, nullptr, 10, "Score", 0.1f);
  EXPECT_EQ(low->text(), "0");
  EXPECT_EQ(high->text(), "100");
  EXPECT_EQ(value->text(), "5.0");
  EXPECT_EQ(caption->text(), "Score");

  // An empty range cannot be used.
  widget->SetDefaultValues(true, 3, 3, 3, nullptr, 0, "", 1);
  // The comparison is strict: with both ends at 3 the minimum is not less than the maximum, and
  // the slider and both buttons are switched off together.
  EXPECT_FALSE(widget->IsMinLess());
  EXPECT_FALSE(slider->interactable());
  EXPECT_FALSE(plus->interactable());
  EXPECT_FALSE(minus->interactable());

  // The label follows the value passed in, although 0 lies outside the range of 3 to 3.
  widget->SetValue(0.0f);
  EXPECT_EQ(value->text(), "0.0");
}

// ---- HighligtOnNoData ----

class MarkerTest : public WidgetTest {
 protected:
  // The image starts disabled because the tests read its enabled flag as the sign that the marker
  // was raised. The closing Step runs one frame with all fields wired before a test begins.
  MarkerTest() {
    auto* object = GameObject::Create("Story", ui_.canvas());
    marker_ = object->AddComponent<Game::Common::HighligtOnNoData>();
    image_ = GameObject::Create("Marker", object)->AddComponent<engine::ui::Image>();
    image_->SetEnabled(false);
    marker_->image = image_;
    slider_ = GameObject::Create("Slider", object)->AddComponent<engine::ui::Slider>();
    slider_->SetMaxValue(10);
    field_ = GameObject::Create("Field", object)->AddComponent<engine::ui::InputField>();
    marker_->slider = slider_;
    marker_->inputField = field_;
    ui_.Step();
  }
  Game::Common::HighligtOnNoData* marker_ = nullptr;
  engine::ui::Image* image_ = nullptr;
  engine::ui::Slider* slider_ = nullptr;
  engine::ui::InputField* field_ = nullptr;
};

// A slider at 0 and a field of nothing but blanks count as missing input.
TEST_F(MarkerTest, MissingInputBlinksForItsTimeline) {
  slider_->SetValue(0);
  field_->SetText(" \t ");
  marker_->CheckData();
  EXPECT_TRUE(image_->enabled());
  EXPECT_FALSE(marker_->flag) << "the guard is only held while the blink starts";
  // The marker is still opaque at 3.9 s, has faded below 0.9 at 4.5 s and is off by 5.4 s. The
  // three waits add up, so changing one shifts the later checks.
  ui_.StepFor(3.9);
  EXPECT_TRUE(image_->enabled());
  EXPECT_NEAR(image_->fadeAlpha(), 1.0f, 0.01f);
  ui_.StepFor(0.6);  // 4.5 s: fading out
  EXPECT_TRUE(image_->enabled());
  EXPECT_LT(image_->fadeAlpha(), 0.9f);
  ui_.StepFor(0.9);  // 5.4 s: switched off
  EXPECT_FALSE(image_->enabled());
}

TEST_F(MarkerTest, FilledInputLeavesTheMarkerOff) {
  // The smallest amounts are used on purpose: a value just above 0 and one letter among blanks
  // already count as filled in.
  slider_->SetValue(0.1f);
  field_->SetText("  a ");
  marker_->CheckData();
  ui_.StepFor(1);
  EXPECT_FALSE(image_->enabled());
}

TEST_F(MarkerTest, SecondStartDoesNotPostponeTheFirstSwitchOff) {
  marker_->HighlightComponent();
  ui_.StepFor(2);
  marker_->HighlightComponent();
  // 2 + 3.4 = 5.4 s after the first start but only 3.4 s after the second. Had the second start
  // reset the timeline, the image would still be on, as it is at 3.9 s in the blink test.
  ui_.StepFor(3.4);  // 5.4 s after the first start
  EXPECT_FALSE(image_->enabled());
}

// ---- TabularUI ----

class TabsTest : public WidgetTest {
 protected:
  // Heads and panels are added in pairs, so one index names both. The root stays inactive until
  // the default tab is set, BindTabs has run and the listener is attached; that way raised_ also
  // catches the event of the first activation.
  void Build(int _count, int _defaultTab) {
    root_ = GameObject::Create("Tabs", ui_.canvas());
    root_->SetActive(false);
    tabs_ = root_->AddComponent<Game::Common::TabularUI>();
    auto* group = root_->AddComponent<engine::ui::ToggleGroup>();
    for (int i = 0; i < _count; ++i) {
      auto* head =
          GameObject::Create("Head" + std::to_string(i), root_)->AddComponent<engine::ui::Toggle>();
      head->SetGroup(group);
      tabs_->tabs.push_back(head);
      tabs_->tabPanels.push_back(GameObject::Create("Panel" + std::to_string(i), root_));
    }
    tabs_->defaultTab = _defaultTab;
    tabs_->BindTabs();
    raising_ = tabs_->onClick.AddListener([this](int _index) { raised_.push_back(_index); });
    root_->SetActive(true);
  }
  engine::ui::Toggle* Head(int _i) const { return tabs_->tabs[_i].get(); }
  bool Shown(int _i) const { return tabs_->tabPanels[_i]->activeSelf(); }

  GameObject* root_ = nullptr;
  Game::Common::TabularUI* tabs_ = nullptr;
  std::vector<int> raised_;
  engine::Connection raising_;
};

// The default is the second tab, so a widget that simply showed the first would fail. raised_ must
// hold exactly one entry: index 0 may not be raised on the way.
TEST_F(TabsTest, BecomingActiveShowsTheDefaultTab) {
  Build(2, 1);
  EXPECT_FALSE(Head(0)->isOn());
  EXPECT_TRUE(Head(1)->isOn());
  EXPECT_FALSE(Shown(0));
  EXPECT_TRUE(Shown(1));
  EXPECT_EQ(raised_, std::vector<int>{1});
  EXPECT_EQ(log_.Count(engine::LogType::Error), 0);
}

TEST_F(TabsTest, TappingAHeadShowsItsPanel) {
  Build(2, 0);
  // Forgets the event from Build, so what follows comes from the press. Only the last index is
  // compared, which leaves room for further events while the heads change over.
  raised_.clear();
  Head(1)->Press();
  EXPECT_TRUE(Shown(1));
  EXPECT_FALSE(Shown(0));
  ASSERT_FALSE(raised_.empty());
  EXPECT_EQ(raised_.back(), 1);
}

// Both complaints are logged, yet the lone panel is still shown: too few tabs is reported, not
// treated as a failure.
TEST_F(TabsTest, FewerThanTwoTabsIsReported) {
  Build(1, 0);
  EXPECT_TRUE(Logged("You don't need tabs, as you added tabs less than 2"));
  EXPECT_TRUE(Logged("You don't need tab panels, as you added tab panels less than 2"));
  EXPECT_TRUE(Shown(0));
}

// ---- Splash ----

TEST_F(WidgetTest, SplashShowsOncePerRun) {
  // Whether the splash was shown is remembered beyond a single object, so it is cleared first;
  // otherwise an earlier showing in the same process would hide this one at once.
  Game::Common::Splash::ResetForNewRun();
  auto* object = GameObject::Create("Splash", ui_.canvas());
  object->SetActive(false);
  auto* splash = object->AddComponent<Game::Common::Splash>();
  splash->images.push_back(GameObject::Create("Logo", object)->AddComponent<engine::ui::Image>());
  object->SetActive(true);
  EXPECT_TRUE(Logged("Splash Start"));
  // Still up at 5.2 s and gone at 5.5 s, so the hiding falls between the two.
  ui_.StepFor(5.2);
  EXPECT_TRUE(object->activeSelf());
  ui_.StepFor(0.3);
  EXPECT_FALSE(object->activeSelf());

  object->SetActive(true);
  ui_.Step();
  EXPECT_FALSE(object->activeSelf()) << "a second showing in the same run hides at once";
}

// ---- BrowserLink ----

class BrowserLinkTest : public ::testing::Test {
 protected:
  BrowserLinkTest() {
    engine::UrlOpener::SetLauncher([this](const std::string& _url) {
      opened_.push_back(_url);
      return true;
    });
  }
  // The launcher is shared by the whole process and its lambda holds this fixture's address, so it
  // must be taken out before the fixture is gone.
  ~BrowserLinkTest() override { engine::UrlOpener::SetLauncher(nullptr); }

  // The label's box is 80 high and starts at _y, so taps at 40 and 240 meet the middle of labels
  // placed at 0 and 200. Overflow keeps the text on one line, with the link at its left end.
  engine::ui::RichText* LinkLabel(const std::string& _text, float _y) {
    auto* object = GameObject::Create("About" + std::to_string(int(_y)), ui_.canvas());
    object->rect().Place({0, 0}, {0, 0}, {0, _y}, {800, 80});
    auto* label = object->AddComponent<engine::ui::RichText>();
    label->SetFontSize(40);
    label->SetHorizontalOverflow(engine::HorizontalWrapMode::Overflow);
    label->SetText(_text);
    object->AddComponent<Game::Common::BrowserLink>();
    return label;
  }

  UiHarness ui_;
  std::vector<std::string> opened_;
};

TEST_F(BrowserLinkTest, TapOpensTheLinkUnderThePointerOnly) {
  LinkLabel("<link=https://example.org/help>Help</link> and more words here", 0);
  LinkLabel("<link=javascript:alert(1)>Trap</link>", 200);
  ui_.Step();
  ui_.Tap({20, 40});   // on "Help"
  ui_.Tap({700, 40});  // past the link, on plain words or nothing
  ui_.Tap({20, 240});  // a link with a refused scheme
  // Comparing the whole list shows that three taps led to one opening: neither the plain words nor
  // the javascript link reached the launcher.
  EXPECT_EQ(opened_, std::vector<std::string>{"https://example.org/help"});
}

TEST_F(BrowserLinkTest, AFolderLinkNoOpenerTookSaysWhereTheFolderIs) {
  // Replaces the fixture's launcher with one that still records the address but reports failure,
  // which is what the notice has to react to.
  engine::UrlOpener::SetLauncher([this](const std::string& _url) {
    opened_.push_back(_url);
    return false;  // xdg-open missing
  });
  const testsupport::TempFolder folder("mj-notice-folder");
  // File links are limited to folders allowed beforehand, so this comes before the notice is shown
  // and tapped.
  engine::UrlOpener::AllowFileFolder(folder.path().string());
  auto* parent = GameObject::Create("Window", ui_.canvas());
  parent->rect().Stretch();
  auto* notice = Game::UI::BuildExportNotice(parent, 984, 64, nullptr);
  Game::Common::ExportResult result;
  result.success = true;
  result.path = (folder.path() / "20270103150000.png").string();
  result.folder = folder.path().string();
  notice->Show(result);
  ui_.Step();
  ui_.Step();
  const engine::ui::RichText* label = notice->message.get();
  ASSERT_NE(label->text().find("Open folder"), std::string::npos) << label->text();
  bool tapped = false;
  // Where the link lands depends on font and wrapping, so the label is searched in steps of 8,
  // starting 4 inside its edge. The area is read before the tap, which changes the text, and
  // tapped ends both loops at the first hit.
  const engine::Rect area = label->gameObject()->rect().WorldRect();
  for (float y = area.y + 4; y < area.y + area.height && !tapped; y += 8)
    for (float x = area.x + 4; x < area.x + area.width && !tapped; x += 8)
      if (!label->LinkAt({x, y}).empty()) {
        ui_.Tap({x, y});
        tapped = true;
      }
  ASSERT_TRUE(tapped) << label->text();
  // The launcher was asked once, for the folder and not for the picture in it.
  EXPECT_EQ(opened_, std::vector<std::string>{engine::UrlOpener::FileUrl(result.folder)});
  EXPECT_NE(label->text().find("Couldn't open the folder"), std::string::npos) << label->text();
  // The first character, the leading slash of an absolute path, is left out of the comparison.
  EXPECT_NE(label->text().find(result.folder.substr(1)), std::string::npos) << label->text();
  EXPECT_TRUE(notice->gameObject()->activeSelf()) << "the note stays to say so";
}

}  // namespace
