/*
 * Draws the demo screen through real backends and compares pictures: a window against headless,
 * and a partial redraw against a full one of the same state. Each run creates a backend, hands it
 * to an engine with a manual clock and puts a canvas system with the demo on top, so time moves
 * only by the steps given. Pictures are read right after the step that drew them, because the next
 * frame replaces them. Window tests need a display and are skipped without one.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/format/date_time.h"
#include "platform/render/draw_list.h"
#include "platform/render/render_backend.h"
#include "platform/render/window_backend.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_system.h"
#include "platform/ui/date_picker.h"
#include "platform/ui/image.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"
#include "toolkit_demo/demo_screen.h"

namespace {

using namespace engine;

// The demo screen as drawn by one backend.
render::Image RenderDemo(bool _headless) {
  Debug::SetConsoleEcho(false);
  render::RenderBackendOptions options;
  options.headless = _headless;
  std::string error;
  auto backend = render::RenderBackend::Create(options, &error);
  // An ASSERT cannot be used in a function that returns a value. The empty image returned below
  // makes the caller's check of the width fail instead.
  EXPECT_TRUE(backend) << error;
  if (!backend) return {};
  // The engine takes over the backend further down; this pointer stays usable as long as the
  // engine lives.
  render::RenderBackend* rb = backend.get();
  ScopedNowOverride now{[] { return DateTime(2026, 12, 22, 21, 0, 0, DateTimeKind::Utc); }};
  Engine player(std::make_unique<ManualClock>(), std::move(backend));
  render::Image frame;
  {
    ui::CanvasSystem system(&rb->renderer());
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<ui::Canvas>();
    uidemo::BuildToolkitDemo(canvas);
    for (int i = 0; i < 3; ++i) player.Step(1.0 / 60);
    // After three settling steps a complete redraw is forced, so both backends are compared on a
    // full frame.
    system.MarkDirty();
    player.Step(1.0 / 60);
    frame = rb->renderer().ReadPixels({0, 0, 1080, 1920});
    player.Shutdown();
  }
  return frame;
}

TEST(UiWindowTest, TheDemoScreenLooksTheSameInAWindowAndHeadless) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display; run under xvfb-run";
  const render::Image window = RenderDemo(false);
  const render::Image headless = RenderDemo(true);
  ASSERT_EQ(window.width, 1080);
  ASSERT_EQ(headless.width, 1080);
  // The two may round differently: no channel value may be off by more than 2, and fewer than one
  // value in a thousand may differ at all.
  EXPECT_LE(render::MaxChannelDifference(window, headless), 2);
  EXPECT_LT(render::ShareOfDifferingValues(window, headless, 0), 0.001);
}

// What the user sees after a change: the canvas, and in a window the window's picture too.
struct Shown {
  render::Image canvas;
  // Stays empty, with a width of 0, when the backend has no window.
  render::Image window;
  // The areas redrawn by the latest frame, so they have to be fetched before another one is drawn.
  std::vector<render::RectI> changed;
};

Shown Look(render::RenderBackend& _backend) {
  Shown shown;
  shown.canvas = _backend.renderer().ReadPixels({0, 0, 1080, 1920});
  if (auto* window = dynamic_cast<render::WindowBackend*>(&_backend))
    shown.window = window->CaptureWindow();
  shown.changed = _backend.renderer().changedAreas();
  return shown;
}

// After each change one frame redraws only what changed; then a forced redraw of the same state
// draws everything. Both must show the same, on the canvas and in the window (of `_window` size;
// zero: the first one, half the canvas).
void ExpectPartialRedrawsLikeFullOnes(bool _headless, render::SizeI _window = {}) {
  Debug::SetConsoleEcho(false);
  render::RenderBackendOptions options;
  options.headless = _headless;
  std::string error;
  auto backend = render::RenderBackend::Create(options, &error);
  ASSERT_TRUE(backend) << error;
  render::RenderBackend* rb = backend.get();
  if (auto* window = dynamic_cast<render::WindowBackend*>(rb)) {
    if (_window.w > 0) SDL_SetWindowSize(window->window(), _window.w, _window.h);
    // A new or resized window hears from the display for a while (shown, exposed, focused,
    // resized), and each of those redraws everything: the changes wait for 0.3 s of quiet.
    bool resized = _window.w == 0;
    int quiet = 0;
    // Ends after three rounds in a row without events, once the resize has been seen. At most 50
    // waits of 0.1 s, about 5 s, so a display that never answers fails the assertion below instead
    // of hanging.
    for (int i = 0; i < 50 && (!resized || quiet < 3); ++i) {
      std::vector<PlatformEvent> events;
      window->WaitEvents(0.1);
      window->PollEvents(events);
      for (const auto& e : events) resized |= e.type == PlatformEvent::Type::Resize;
      quiet = events.empty() ? quiet + 1 : 0;
    }
    ASSERT_TRUE(resized);
  }
  ScopedNowOverride now{[] { return DateTime(2026, 12, 22, 21, 0, 0, DateTimeKind::Utc); }};
  Engine player(std::make_unique<ManualClock>(), std::move(backend));
  {
    ui::CanvasSystem system(&rb->renderer());
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<ui::Canvas>();
    uidemo::BuildToolkitDemo(canvas);
    for (int i = 0; i < 3; ++i) player.Step(1.0 / 60);
    struct Change {
      const char* what;
      std::function<void()> make;
    };
    // Each entry touches a small part of the screen in a different way. They are made one after
    // another on the same canvas, so later ones start from the state the earlier ones left.
    const Change changes[] = {
        {"the slider's value and its label",
         [&] { canvas->FindChild("Strength")->GetComponent<ui::Slider>()->SetValue(3.2f); }},
        {"a toggle of the group",
         [&] { canvas->FindChild("Tired")->GetComponent<ui::Toggle>()->SetIsOn(true); }},
        {"the list scrolled under its clip",
         [&] {
           canvas->FindChild("List")->GetComponent<ui::ScrollRect>()->SetVerticalNormalizedPosition(
               0.4f);
         }},
        {"a chip behind an alpha group",
         [&] {
           canvas->FindChild("Chips/Grid/Chip 5")
               ->GetComponent<ui::Image>()
               ->SetColor(render::Rgb(0x3C8D7A));
         }},
        {"another day chosen",
         [&] {
           canvas->FindChild("Month/Picker")
               ->GetComponent<ui::DatePicker>()
               ->SetSelectedDate(DateTime(2026, 12, 9));
         }},
    };
    for (const Change& change : changes) {
      SCOPED_TRACE(change.what);
      change.make();
      player.Step(1.0 / 60);
      // Taken before MarkDirty, while the canvas still holds the old picture with only the changed
      // parts drawn anew.
      const Shown partial = Look(*rb);
      system.MarkDirty();
      // No time passes in this step, so nothing can move between the two pictures and any
      // difference comes from the redraw itself.
      player.Step(0);
      const Shown full = Look(*rb);
      ASSERT_EQ(partial.canvas.width, 1080);
      EXPECT_EQ(render::MaxChannelDifference(partial.canvas, full.canvas), 0);
      if (!_headless) {
        ASSERT_GT(partial.window.width, 0);
        EXPECT_EQ(render::MaxChannelDifference(partial.window, full.window), 0);
      }
      long long redrawn = 0;
      // Areas are simply added up, so parts that overlap count twice.
      for (const render::RectI& area : partial.changed) redrawn += render::AreaI(area);
      EXPECT_GT(redrawn, 0);
      // A quarter of the canvas is 518400 pixels. Without this bound a renderer that redraws
      // everything each time would pass the comparison as well.
      EXPECT_LT(redrawn, 1080 * 1920 / 4);
    }
    player.Shutdown();
  }
}

TEST(UiRedrawTest, APartialRedrawShowsWhatAFullOneShowsHeadless) {
  ExpectPartialRedrawsLikeFullOnes(true);
}

TEST(UiRedrawTest, APartialRedrawShowsWhatAFullOneShowsInAWindow) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display; run under xvfb-run";
  {
    // The inner block ends this label, so a failure in the second run is not reported under both.
    SCOPED_TRACE("half the canvas");
    ExpectPartialRedrawsLikeFullOnes(false);
  }
  SCOPED_TRACE("a size of its own");
  // Not in the proportions of the canvas: 613 / 1080 is about 0.57 and 1031 / 1920 about 0.54.
  // Changed areas therefore do not fall on whole window pixels as neatly as at half size.
  ExpectPartialRedrawsLikeFullOnes(false, {613, 1031});
}

}  // namespace
