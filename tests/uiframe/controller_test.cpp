/*
 * Tests one screen controller by itself, without a frame or layer around it: how showing and
 * hiding change its activity, visibility and properties, and how the fade, scale and slide
 * transitions run and end. The fixture's listeners and the test window write into one shared
 * journal, so the tests can check the order of events as well as their number. Time moves only
 * through StepFor, which lets a test stop half-way through a transition and look. Each transition
 * test sets its animations on the window before the first show or hide that uses them.
 */
#include <gtest/gtest.h>

#include "platform/core/time.h"
#include "platform/ui/canvas.h"
#include "screen_fixture.h"
#include "uiframe/transitions/scale_screen_transition.h"
#include "uiframe/transitions/simple_fade_transition.h"
#include "uiframe/transitions/slide_screen_transition.h"

namespace uiframetest {
namespace {

// A lone screen on the canvas, with the notifications written down in order.
class ControllerTest : public FrameTest {
 protected:
  // The size matters to the slide tests, whose offsets are this width and height. The object is
  // switched off last, so each test starts from a hidden screen and has to show it or activate it
  // itself.
  ControllerTest() {
    screenObject_ = engine::GameObject::Create("Screen");
    screenObject_->rect().SetSizeDelta({1000, 1800});
    window_ = screenObject_->AddComponent<TestWindow>();
    window_->journal = &journal_;
    inWatch_ = window_->InTransitionFinished().AddListener(
        [this](IUIScreenController*) { journal_.push_back("InTransitionFinished"); });
    outWatch_ = window_->OutTransitionFinished().AddListener(
        [this](IUIScreenController*) { journal_.push_back("OutTransitionFinished"); });
    screenObject_->SetActive(false);
  }
  // A screen without a CanvasGroup counts as fully opaque.
  float Alpha() const {
    auto* group = screenObject_->GetComponent<engine::ui::CanvasGroup>();
    return group ? group->alpha() : 1.0f;
  }
  // Empties the journal as it reads it, so each check sees just what happened since the previous
  // one.
  std::vector<std::string> Take() { return std::exchange(journal_, {}); }

  engine::GameObject* screenObject_ = nullptr;
  TestWindow* window_ = nullptr;
  std::vector<std::string> journal_;
  // The listeners push into journal_, so their connections are declared after it and are destroyed
  // before it.
  engine::Connection inWatch_, outWatch_;
};

using Calls = std::vector<std::string>;

// Without a transition the finish is reported inside the call, before the properties are set or
// the hiding work runs. With an animation the order turns round: the screen's own work comes first
// and the finish arrives frames later, as the fade test shows.
TEST_F(ControllerTest, ShowAndHideWithoutTransitionsAreImmediate) {
  window_->Show(nullptr);
  EXPECT_EQ(Take(), (Calls{"InTransitionFinished", "Screen.OnPropertiesSet"}));
  EXPECT_TRUE(window_->IsVisible());
  EXPECT_TRUE(screenObject_->activeSelf());

  // Already shown: no transition, the notification at once, and the properties set again.
  window_->Show(nullptr);
  EXPECT_EQ(Take(), (Calls{"InTransitionFinished", "Screen.OnPropertiesSet"}));

  // Hiding without animation deactivates first and then undoes the screen's work.
  window_->Hide(false);
  EXPECT_EQ(Take(), (Calls{"OutTransitionFinished", "Screen.WhileHiding"}));
  EXPECT_FALSE(window_->IsVisible());
  EXPECT_FALSE(screenObject_->activeSelf());
}

// The second show passes null, yet it still counts as setting the properties: the counter reaches
// 2 while the note stays "first".
TEST_F(ControllerTest, NullPropertiesKeepTheHeldOnes) {
  auto props = std::make_shared<NoteProperties>();
  props->note = "first";
  window_->Show(props);
  window_->Hide(false);
  window_->Show(nullptr);
  EXPECT_EQ(window_->LastNote(), "first");
  EXPECT_EQ(window_->propertiesSet, 2);
}

// The type is checked before anything else happens, so a refused show leaves no notification and
// the object stays inactive.
TEST_F(ControllerTest, WrongPropertiesTypeShowsNothing) {
  window_->Show(std::make_shared<PanelProperties>());
  EXPECT_TRUE(Logged(engine::LogType::Error,
                     "Properties passed have wrong type! (Lumo.UI.PanelProperties instead of "
                     "uiframetest.NoteProperties)"));
  EXPECT_TRUE(Take().empty());
  EXPECT_FALSE(screenObject_->activeSelf());
}

// Of two children the screen starts at index 0; showing it moves it to the last index, 1, which is
// drawn on top.
TEST_F(ControllerTest, ShownWindowMovesInFrontOfItsSiblings) {
  auto* parent = engine::GameObject::Create("Parent");
  screenObject_->SetParent(parent);
  engine::GameObject::Create("Other", parent);
  ASSERT_EQ(screenObject_->GetSiblingIndex(), 0);
  window_->Show(nullptr);
  EXPECT_EQ(screenObject_->GetSiblingIndex(), 1);
}

// The priority is read from the properties at the time of the call, so dropping them changes the
// answer to None.
TEST_F(ControllerTest, PanelWithoutPropertiesHasNoPriority) {
  auto* object = engine::GameObject::Create("Panel");
  auto* panel = object->AddComponent<TestPanel>();
  panel->SetStartingProperties(std::make_shared<PanelProperties>(PanelPriority::Blocker));
  EXPECT_EQ(panel->Priority(), PanelPriority::Blocker);
  panel->DropProperties();
  EXPECT_EQ(panel->Priority(), PanelPriority::None);
}

// Follows one fade through show, pause, end, hide and the next show. At 0.25 s the alpha is about
// a half in both directions, and the tolerance of 0.06 allows for the coarse 0.05 s frames.
TEST_F(ControllerTest, FadeRunsOnScaledTimeAndEndsOpaque) {
  auto* in = screenObject_->AddComponent<SimpleFadeTransition>();
  auto* out = screenObject_->AddComponent<SimpleFadeTransition>();
  out->fadeOut = true;
  window_->SetAnimIn(in);
  window_->SetAnimOut(out);

  window_->Show(nullptr);
  // InTransitionFinished is absent here: with an animation the properties are set at once and the
  // finish waits for the fade.
  EXPECT_EQ(Take(), Calls{"Screen.OnPropertiesSet"});
  EXPECT_FLOAT_EQ(Alpha(), 0);
  StepFor(0.25, 0.05);
  EXPECT_NEAR(Alpha(), 0.5, 0.06);
  EXPECT_FALSE(window_->IsVisible());

  engine::Time::SetTimeScale(0);  // scaled time stands still, and so does the fade
  StepFor(1, 0.05);
  EXPECT_NEAR(Alpha(), 0.5, 0.06);
  // The time scale has to be back at 1 before the next step, or the fade would stay at half.
  engine::Time::SetTimeScale(1);

  // Only scaled time counts: 0.25 s before the pause and 0.35 s now make 0.6 s, enough to finish,
  // while the second spent at scale 0 adds nothing.
  StepFor(0.35, 0.05);
  EXPECT_FLOAT_EQ(Alpha(), 1);
  EXPECT_TRUE(window_->IsVisible());
  EXPECT_EQ(Take(), Calls{"InTransitionFinished"});

  window_->Hide(true);
  EXPECT_EQ(Take(), Calls{"Screen.WhileHiding"}) << "the screen undoes its work as the hide starts";
  StepFor(0.25, 0.05);
  EXPECT_NEAR(Alpha(), 0.5, 0.06);
  EXPECT_TRUE(screenObject_->activeSelf());
  StepFor(0.35, 0.05);
  EXPECT_FLOAT_EQ(Alpha(), 1) << "a fade-out ends opaque, just before the screen goes";
  EXPECT_FALSE(screenObject_->activeSelf());
  EXPECT_EQ(Take(), Calls{"OutTransitionFinished"});

  window_->Show(nullptr);
  EXPECT_FLOAT_EQ(Alpha(), 0) << "the next fade-in starts again from nothing";
}

// Starting a fade on a component that is still fading calls the older callback at once, inside the
// second Animate. Each callback has to run exactly once, so a caller waiting for the first fade is
// neither forgotten nor told twice.
TEST_F(ControllerTest, NewFadeCompletesTheRunningOne) {
  auto* fade = screenObject_->AddComponent<SimpleFadeTransition>();
  // Animate is called directly here, without a Show that would activate the screen, and a fade on
  // an inactive object cannot step.
  screenObject_->SetActive(true);
  int first = 0, second = 0;
  fade->Animate(screenObject_, [&] { ++first; });
  StepFor(0.1, 0.05);
  fade->Animate(screenObject_, [&] { ++second; });
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  StepFor(0.6, 0.05);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
}

// The fade completes inside Hide without a single frame, so the journal shows the order of a hide
// without animation.
TEST_F(ControllerTest, FadeOfAHiddenScreenEndsAtOnce) {
  // Hiding everything hides screens that are already hidden; their fade cannot step.
  auto* out = screenObject_->AddComponent<SimpleFadeTransition>();
  out->fadeOut = true;
  window_->SetAnimOut(out);
  window_->Hide(true);
  EXPECT_EQ(Take(), (Calls{"OutTransitionFinished", "Screen.WhileHiding"}));
  EXPECT_FALSE(out->isFading());
}

// Transitions on the tween player, which runs with the canvas system.
class TweenTransitionTest : public ControllerTest {
 protected:
  engine::Vector3 Scale() const { return screenObject_->rect().localScale(); }
  engine::Vector2 Position() const { return screenObject_->rect().anchoredPosition(); }
};

// Opening takes 0.125 s for x and then 0.25 s for y, with x starting at 0 and y at 0.02. The steps
// add up to 0.0625, 0.25 and 0.45 s: the middle of the first stage, the middle of the second, and
// past the end at 0.375 s. Closing shrinks both axes together and is half done after 0.25 s.
TEST_F(TweenTransitionTest, ScaleOpensSidewaysThenUpwardsOnUnscaledTime) {
  auto* in = screenObject_->AddComponent<ScaleScreenTransition>();
  auto* out = screenObject_->AddComponent<ScaleScreenTransition>();
  out->isOutAnimation = true;
  window_->SetAnimIn(in);
  window_->SetAnimOut(out);
  engine::Time::SetTimeScale(0);  // a paused game still animates its screens

  window_->Show(nullptr);
  EXPECT_EQ(Scale(), (engine::Vector3{0, 0.02f, 0}));
  StepFor(0.0625, 0.0125);  // half of the sideways step (0.125 s)
  // One frame of 0.0125 s is a tenth of the sideways stage, so 0.11 lets the reading be one frame
  // off.
  EXPECT_NEAR(Scale().x, 0.5, 0.11);
  EXPECT_NEAR(Scale().y, 0.02, 1e-4);
  StepFor(0.0625 + 0.125, 0.0125);  // the sideways step done, half of the upward one (0.25 s)
  EXPECT_NEAR(Scale().x, 1, 1e-4);
  EXPECT_NEAR(Scale().y, 0.5, 0.1);
  EXPECT_FALSE(window_->IsVisible());
  StepFor(0.2, 0.0125);
  EXPECT_EQ(Scale(), (engine::Vector3{1, 1, 1}));
  EXPECT_TRUE(window_->IsVisible());

  window_->Hide(true);
  StepFor(0.25, 0.0125);
  EXPECT_NEAR(Scale().x, 0.5, 0.05);
  EXPECT_NEAR(Scale().y, 0.5, 0.05);
  StepFor(0.3, 0.0125);
  EXPECT_FALSE(screenObject_->activeSelf());
  EXPECT_EQ(Scale(), (engine::Vector3{1, 1, 1})) << "reset for the next show";
  engine::Time::SetTimeScale(1);
}

// 0.125 s is the middle of the fade; the further 0.5 s goes past both the fade and the 0.375 s the
// scaling needs.
TEST_F(TweenTransitionTest, ScaleFadeRunsOnScaledTimeAndEndsOpaque) {
  auto* in = screenObject_->AddComponent<ScaleScreenTransition>();
  in->doFade = true;
  window_->SetAnimIn(in);
  window_->Show(nullptr);
  EXPECT_FLOAT_EQ(Alpha(), 0);
  StepFor(0.125, 0.0125);  // half of the fade (0.25 s)
  EXPECT_NEAR(Alpha(), 0.5, 0.1);
  StepFor(0.5, 0.0125);
  EXPECT_FLOAT_EQ(Alpha(), 1);
  EXPECT_TRUE(window_->IsVisible());
}

// The hide comes 0.2 s into a slide that started away from {10, 20}. The journal must lack
// InTransitionFinished, and one more second of frames gives a tween left running the time to
// report or to move the screen.
TEST_F(TweenTransitionTest, HidingWithoutAnimationStopsARunningShow) {
  auto* in = screenObject_->AddComponent<SlideScreenTransition>();
  window_->SetAnimIn(in);
  screenObject_->rect().SetAnchoredPosition({10, 20});
  window_->Show(nullptr);
  StepFor(0.2, 0.0125);
  window_->Hide(false);
  EXPECT_EQ(Take(),
            (Calls{"Screen.OnPropertiesSet", "OutTransitionFinished", "Screen.WhileHiding"}));
  StepFor(1, 0.0125);
  EXPECT_TRUE(Take().empty()) << "the dropped show must not finish later";
  EXPECT_FALSE(window_->IsVisible());
  EXPECT_EQ(Position(), (engine::Vector2{10, 20})) << "its place is not left half-way";
}

// One direction of the slide test. The offsets equal the screen's size from the fixture: 1000
// units to the left or right, 1800 up or down, with a negative y for Top.
struct SlideCase {
  const char* name;
  SlideScreenTransition::Position origin;
  engine::Vector2 offset;  // where the screen starts (in) or ends (out)
};

class SlideTest : public TweenTransitionTest, public ::testing::WithParamInterface<SlideCase> {};

// The same offset serves both ways: a show starts there and ends at {0, 0}, a hide goes back
// towards it. For Left the show starts at x = -1000 and is near -500 after 0.25 s. Once hidden,
// the screen is put back at {0, 0}, so a later slide measures from its real place and not from the
// offset.
TEST_P(SlideTest, SlidesBetweenItsPlaceAndOneScreenBeside) {
  const SlideCase& c = GetParam();
  auto* in = screenObject_->AddComponent<SlideScreenTransition>();
  in->origin = c.origin;
  auto* out = screenObject_->AddComponent<SlideScreenTransition>();
  out->origin = c.origin;
  out->isOutAnimation = true;
  window_->SetAnimIn(in);
  window_->SetAnimOut(out);

  window_->Show(nullptr);
  EXPECT_EQ(Position(), c.offset);
  StepFor(0.25, 0.0125);
  const engine::Vector2 half = Position();
  EXPECT_NEAR(half.x, c.offset.x / 2, 25);
  EXPECT_NEAR(half.y, c.offset.y / 2, 25);
  EXPECT_EQ(half.x, std::round(half.x)) << "positions snap to whole units";
  StepFor(0.3, 0.0125);
  EXPECT_EQ(Position(), (engine::Vector2{0, 0}));
  EXPECT_TRUE(window_->IsVisible());

  window_->Hide(true);
  StepFor(0.25, 0.0125);
  EXPECT_NEAR(Position().x, c.offset.x / 2, 25);
  EXPECT_NEAR(Position().y, c.offset.y / 2, 25);
  StepFor(0.3, 0.0125);
  EXPECT_FALSE(screenObject_->activeSelf());
  EXPECT_EQ(Position(), (engine::Vector2{0, 0})) << "back at its remembered place";
}

// The case name becomes the last part of the test's name, as in "/Left", so the names must be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Origins, SlideTest,
    ::testing::Values(SlideCase{"Left", SlideScreenTransition::Position::Left, {-1000, 0}},
                      SlideCase{"Right", SlideScreenTransition::Position::Right, {1000, 0}},
                      SlideCase{"Top", SlideScreenTransition::Position::Top, {0, -1800}},
                      SlideCase{"Bottom", SlideScreenTransition::Position::Bottom, {0, 1800}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace uiframetest
