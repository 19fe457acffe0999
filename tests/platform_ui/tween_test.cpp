/*
 * Runs tweens on a panel by stepping the harness in small time steps and checks where they end,
 * when they report completion and what kill, time scale and destruction do to them. A tween is
 * created on a target and moves only while the harness steps; nothing waits for real time. Tests
 * step past the duration to see the end, or stop partway to see a value in between.
 */
#include <gtest/gtest.h>

#include "platform/core/time.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas.h"
#include "platform/ui/fade.h"
#include "platform/ui/image.h"
#include "support/ui_harness.h"

namespace engine::tween {
namespace {

using testsupport::UiHarness;

class TweenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    target_ = GameObject::Create("Panel", ui_.canvas());
    target_->rect().Place({0, 0}, {0, 0}, {10, 20}, {200, 100});
  }
  // The time scale is shared by the whole program, so a test that set it to 0 would otherwise
  // freeze the scaled tweens of the next one.
  void TearDown() override { Time::SetTimeScale(1); }
  UiHarness ui_{{.render = false}};
  GameObject* target_ = nullptr;
};

TEST_F(TweenTest, TweensEndExactlyOnTheirTargetsWithEveryEase) {
  for (Ease ease : {Ease::Linear, Ease::InQuad, Ease::OutCubic, Ease::InOutSine, Ease::OutBack,
                    Ease::OutBounce}) {
    target_->rect().SetLocalScale({1, 1, 1});
    target_->rect().SetAnchoredPosition({10, 20});
    // The panel is kept from one ease to the next, so the group is added only in the first round;
    // scale, position and alpha go back to their starting values each time.
    auto* group = target_->GetComponent<ui::CanvasGroup>();
    if (!group) group = target_->AddComponent<ui::CanvasGroup>();
    group->SetAlpha(1);
    int completed = 0;
    Scale(target_, 0.0f, 0.5f)->SetEase(ease).OnComplete([&] { ++completed; });
    // The last argument snaps to whole units: -333.3 ends at -333 and 47.6 at 48.
    AnchorPos(target_, {-333.3f, 47.6f}, 0.4f, true)->SetEase(ease);
    Fade(group, 0.25f, 0.3f)->SetEase(ease);
    // 0.25 s is shorter than the shortest tween, 0.3 s, and with 0.5 s more the longest, 0.5 s, is
    // over as well.
    ui_.StepFor(0.25, 1.0 / 60);
    EXPECT_EQ(completed, 0);
    ui_.StepFor(0.5, 1.0 / 60);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(target_->rect().localScale(), (Vector3{0, 0, 0})) << static_cast<int>(ease);
    EXPECT_EQ(target_->rect().anchoredPosition(), (Vector2{-333, 48})) << "snapped to whole units";
    EXPECT_FLOAT_EQ(group->alpha(), 0.25f);
    EXPECT_EQ(ui_.ui().tweens().ActiveCount(), 0);
  }
}

TEST_F(TweenTest, KillStopsWhereItIsWithoutCompleting) {
  int completed = 0;
  Scale(target_, 0.0f, 1.0f)->OnComplete([&] { ++completed; });
  AnchorPos(target_, {500, 20}, 1.0f);
  ui_.StepFor(0.5, 0.1);
  const float x = target_->rect().localScale().x;
  EXPECT_GT(x, 0.3f);
  EXPECT_LT(x, 0.7f);
  // Returns how many tweens it stopped: the scale and the position of this target.
  EXPECT_EQ(Kill(target_), 2);
  ui_.StepFor(1.0, 0.1);
  EXPECT_FLOAT_EQ(target_->rect().localScale().x, x) << "left where it was";
  EXPECT_EQ(completed, 0);

  // Kill with completion jumps to the end and runs the callback.
  Scale(target_, 2.0f, 1.0f)->OnComplete([&] { ++completed; });
  ui_.Step(0.1);
  Kill(target_, true);
  EXPECT_FLOAT_EQ(target_->rect().localScale().x, 2);
  EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, UnscaledTweensIgnoreTheTimeScaleAndScaledOnesWait) {
  GameObject* other = GameObject::Create("Other", ui_.canvas());
  Time::SetTimeScale(0);
  // With a time scale of 0 only the tween set to unscaled time moves. Its 0.5 s are over within
  // the second; the other keeps its starting scale of 1.
  Scale(target_, 0.0f, 0.5f)->SetUpdate(true);
  Scale(other, 0.0f, 0.5f);
  ui_.StepFor(1.0, 0.1);
  EXPECT_FLOAT_EQ(target_->rect().localScale().x, 0);
  EXPECT_FLOAT_EQ(other->rect().localScale().x, 1);
}

TEST_F(TweenTest, ASequencePlaysItsStepsInTurnWithTheirOwnDurations) {
  // The screen transition's shape: X to 1 over 0.125 s, then Y to 1 over 0.25 s.
  target_->rect().SetLocalScale({0, 0.02f, 0});
  bool done = false;
  auto sequence = MakeSequence(target_);
  sequence->Append(ScaleX(target_, 1, 0.125f));
  sequence->Append(ScaleY(target_, 1, 0.25f));
  sequence->OnComplete([&] { done = true; });
  // The X step takes 0.125 s, which leaves about 0.005 s of Y's 0.25 s: Y is still near its 0.02.
  ui_.StepFor(0.13, 0.01);
  EXPECT_FLOAT_EQ(target_->rect().localScale().x, 1);
  EXPECT_NEAR(target_->rect().localScale().y, 0.02f, 0.05f) << "Y has barely begun";
  EXPECT_FALSE(done);
  // Together 0.39 s, a little more than the 0.375 s of both steps.
  ui_.StepFor(0.26, 0.01);
  EXPECT_TRUE(done);
  EXPECT_FLOAT_EQ(target_->rect().localScale().y, 1);

  // Killing the sequence by its target stops its steps too.
  target_->rect().SetLocalScale({0, 0, 0});
  auto again = MakeSequence(target_);
  again->Append(ScaleX(target_, 1, 1));
  ui_.StepFor(0.3, 0.1);
  Kill(target_);
  const float x = target_->rect().localScale().x;
  ui_.StepFor(1, 0.1);
  EXPECT_FLOAT_EQ(target_->rect().localScale().x, x);
  // Killed after 0.3 s of a one-second step, so X has to stay short of its target.
  EXPECT_LT(x, 1);
}

TEST_F(TweenTest, ATweenOnADestroyedObjectStopsQuietly) {
  bool done = false;
  Scale(target_, 0.0f, 1.0f)->OnComplete([&] { done = true; });
  ui_.Step(0.1);
  // Destroyed 0.1 s into a one-second tween. The two seconds that follow would be enough to finish
  // it, yet it neither reports completion nor stays in the active count.
  GameObject::Destroy(target_);
  ui_.StepFor(2, 0.1);
  EXPECT_FALSE(done);
  EXPECT_EQ(ui_.ui().tweens().ActiveCount(), 0);
}

TEST_F(TweenTest, CrossFadeAlphaEndsOnItsAlphaOverScaledOrRealTime) {
  auto* image = target_->AddComponent<ui::Image>();
  image->CrossFadeAlpha(0, 1, false);
  ui_.StepFor(0.5, 0.05);
  // The tolerance of 0.06 leaves room for one step of 0.05 s either way.
  EXPECT_NEAR(image->fadeAlpha(), 0.5f, 0.06f);
  ui_.StepFor(0.6, 0.05);
  EXPECT_FLOAT_EQ(image->fadeAlpha(), 0);
  EXPECT_FALSE(image->isFading());
  // The fade is kept apart from the colour, so a faded-out image still has its own alpha of 1.
  EXPECT_EQ(image->color(), (Color{1, 1, 1, 1})) << "the colour itself is kept";

  Time::SetTimeScale(0);
  image->CrossFadeAlpha(1, 0.5f, true);
  ui_.StepFor(0.6, 0.05);
  EXPECT_FLOAT_EQ(image->fadeAlpha(), 1) << "real time runs while the game is paused";
  // The same fade on scaled time: with the scale still 0 it never leaves 1.
  image->CrossFadeAlpha(0, 0.5f, false);
  ui_.StepFor(0.6, 0.05);
  EXPECT_FLOAT_EQ(image->fadeAlpha(), 1) << "scaled time stands still";
}

}  // namespace
}  // namespace engine::tween
