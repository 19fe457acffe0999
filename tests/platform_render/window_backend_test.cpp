/*
 * Opens real SDL windows and checks four things: that they draw what the headless backend draws,
 * that window and canvas positions convert both ways, that SDL events come out translated, and
 * that clipboard text survives. Tests content with the common interface get their backend from
 * Make; those needing the SDL window itself call WindowBackend::Create. Input is simulated by
 * pushing events into SDL's queue, which PollEvents then drains and converts to canvas units.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>

#include "demo_scene.h"
#include "platform/render/render_backend.h"
#include "platform/render/window_backend.h"

namespace engine::render {
namespace {

// EXPECT_TRUE records a failure with the error text but does not stop the test, so a null pointer
// can come back and callers assert on it before use.
std::unique_ptr<RenderBackend> Make(bool _headless) {
  RenderBackendOptions options;
  options.headless = _headless;
  std::string error;
  auto backend = RenderBackend::Create(options, &error);
  EXPECT_TRUE(backend) << error;
  return backend;
}

class WindowBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running, so a machine without a display
    // reports skips instead of failures.
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display; run under xvfb-run";
  }
};

TEST_F(WindowBackendTest, WindowAndHeadlessDrawTheSamePixels) {
  auto window = Make(false);
  auto headless = Make(true);
  ASSERT_TRUE(window && headless);
  rendertest::DrawDemoFrame(window->renderer());
  rendertest::DrawDemoFrame(headless->renderer());
  SizeI size = headless->renderer().canvasSize();
  // Both reads use the headless canvas size and come before EndFrame, so full canvas pixels are
  // compared, not the smaller picture shown in the window.
  Image a = window->renderer().ReadPixels({0, 0, size.w, size.h});
  Image b = headless->renderer().ReadPixels({0, 0, size.w, size.h});
  window->renderer().EndFrame();  // and shows it
  ASSERT_EQ(a.width, size.w);
  // The two limits work together: a channel may be off by at most 2, and fewer than one value in a
  // thousand may differ at all.
  EXPECT_LE(MaxChannelDifference(a, b), 2);
  EXPECT_LT(ShareOfDifferingValues(a, b, 0), 0.001);
}

TEST_F(WindowBackendTest, PointerPositionsArriveInCanvasUnits) {
  auto window = Make(false);
  ASSERT_TRUE(window);
  // The default 540x960 window shows the 1080x1920 canvas at half size.
  Vector2 p = window->WindowToCanvas({270, 480});
  EXPECT_NEAR(p.x, 540, 1);
  EXPECT_NEAR(p.y, 960, 1);
  // Converting back starts from the computed p, not from (540, 960), so an offset allowed above
  // does not count here and 0.01 is enough.
  Vector2 back = window->CanvasToWindow(p);
  EXPECT_NEAR(back.x, 270, 0.01);
  EXPECT_NEAR(back.y, 480, 0.01);
}

TEST_F(WindowBackendTest, AWiderWindowShowsTheCanvasCentredBetweenBars) {
  RenderBackendOptions options;
  // Three different channel values, none used by the drawing below, so a bar cannot be mistaken
  // for canvas and swapped channels would show.
  options.letterbox = Rgb(0x102030);
  std::string error;
  auto window = WindowBackend::Create(options, &error);
  ASSERT_TRUE(window) << error;
  SDL_SetWindowSize(window->window(), 1000, 960);
  std::vector<PlatformEvent> events;
  bool resized = false;
  // The resize is answered asynchronously, so this waits in up to 50 rounds. The flag is only ever
  // set, so a Resize seen in one round is not lost in the next.
  for (int i = 0; i < 50 && !resized; ++i) {
    window->WaitEvents(0.1);
    window->PollEvents(events);
    for (const auto& e : events) resized |= e.type == PlatformEvent::Type::Resize;
  }
  ASSERT_TRUE(resized);
  Renderer& r = window->renderer();
  r.BeginFrame(Rgb(0xFFFFFF));
  r.FillRect({0, 0, 1080, 960}, Rgb(0xFF0000));  // top half of the canvas red
  r.EndFrame();
  Image shown = window->CaptureWindow();
  ASSERT_EQ(shown.width, 1000);
  ASSERT_EQ(shown.height, 960);
  // The 540x960 picture sits at x 230..770; bars on both sides.
  auto at = [&](int _x, int _y) {
    return std::array<int, 3>{shown.At(_x, _y, 0), shown.At(_x, _y, 1), shown.At(_x, _y, 2)};
  };
  // Height limits the scale: min(1000/1080, 960/1920) = 0.5, so the left edge is (1000 - 540) / 2
  // = 230. The red area ends at canvas y 960, window y 480, which leaves y 800 in the white clear
  // colour.
  EXPECT_EQ(at(100, 200), (std::array<int, 3>{0x10, 0x20, 0x30}));
  EXPECT_EQ(at(900, 800), (std::array<int, 3>{0x10, 0x20, 0x30}));
  EXPECT_EQ(at(500, 200), (std::array<int, 3>{255, 0, 0}));
  EXPECT_EQ(at(500, 800), (std::array<int, 3>{255, 255, 255}));
  // And a click in the middle of the window lands in the middle of the canvas.
  Vector2 p = window->WindowToCanvas({500, 480});
  EXPECT_NEAR(p.x, 540, 1);
  EXPECT_NEAR(p.y, 960, 1);
  // Positions are not clamped to the canvas: (100 - 230) / 0.5 = -260.
  EXPECT_LT(window->WindowToCanvas({100, 480}).x, 0);  // on a bar: outside the canvas
}

TEST_F(WindowBackendTest, WindowEventsBecomePlatformEventsInCanvasUnits) {
  std::string error;
  auto window = WindowBackend::Create(RenderBackendOptions{}, &error);
  ASSERT_TRUE(window) << error;
  std::vector<PlatformEvent> events;
  window->PollEvents(events);  // what the window manager said while opening
  events.clear();
  const Uint32 id = SDL_GetWindowID(window->window());
  // SDL_PushEvent returns 1 when the event was queued and 0 when it was filtered out. The
  // assertion leaves only the lambda, so the test body goes on after a failed push.
  auto push = [](SDL_Event _e) { ASSERT_EQ(SDL_PushEvent(&_e), 1); };
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  // The values follow SDL's field order: type, timestamp, window, device, button, state, clicks,
  // padding, x, y. Window position (135, 240) doubles to canvas (270, 480).
  e.button = {SDL_MOUSEBUTTONDOWN, 0, id, 0, SDL_BUTTON_LEFT, SDL_PRESSED, 1, 0, 135, 240};
  push(e);
  e.button.which = SDL_TOUCH_MOUSEID;  // the mouse copy of a touch: dropped
  push(e);
  // SDL gives finger positions as fractions of the window, so (0.5, 0.25) means canvas (540, 480).
  auto finger = [&](Uint32 _type, SDL_FingerID _f, float _x, float _y) {
    SDL_Event t{};
    t.type = _type;
    t.tfinger.type = _type;
    t.tfinger.fingerId = _f;
    t.tfinger.x = _x;
    t.tfinger.y = _y;
    t.tfinger.windowID = id;
    push(t);
  };
  // The mouse is pointer 0 and fingers are numbered from 1: 501 gets 1, 502 gets 2, and lifting
  // 501 frees 1 for 503.
  finger(SDL_FINGERDOWN, 501, 0.5f, 0.25f);
  finger(SDL_FINGERDOWN, 502, 0.1f, 0.1f);
  finger(SDL_FINGERUP, 501, 0.5f, 0.25f);
  finger(SDL_FINGERDOWN, 503, 0.9f, 0.9f);  // takes the freed number
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.windowID = id;
  key.key.keysym.sym = SDLK_RETURN;
  key.key.keysym.mod = KMOD_LSHIFT;
  push(key);
  // Un-maximising also says "restored": that is no resume, since nothing was paused.
  SDL_Event restored{};
  restored.type = SDL_WINDOWEVENT;
  restored.window.windowID = id;
  restored.window.event = SDL_WINDOWEVENT_RESTORED;
  push(restored);
  SDL_Event minimised = restored;
  minimised.window.event = SDL_WINDOWEVENT_MINIMIZED;
  // Now something is paused, so the same restored event counts: the pair yields Pause with flag
  // true, then false.
  push(minimised);
  push(restored);
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  text.text.windowID = id;
  std::strcpy(text.text.text, "你好");
  push(text);
  window->PollEvents(events);

  std::vector<PlatformEvent> got;
  for (const auto& ev : events) {
    // Whatever the X server adds on its own (focus, exposure, sizes, motion) is not under test.
    if (ev.type != PlatformEvent::Type::Focus && ev.type != PlatformEvent::Type::Expose &&
        ev.type != PlatformEvent::Type::Resize && ev.type != PlatformEvent::Type::PointerMove)
      got.push_back(ev);
  }
  // Eleven events were pushed and nine remain, since the mouse copy of the touch and the first
  // restore yield nothing. The size is asserted because fixed indexes follow.
  ASSERT_EQ(got.size(), 9u);
  using T = PlatformEvent::Type;
  EXPECT_EQ(got[0].type, T::PointerDown);
  EXPECT_EQ(got[0].pointerId, 0);
  EXPECT_EQ(got[0].button, 1);
  EXPECT_NEAR(got[0].x, 270, 0.5);  // window 540x960 shows the canvas at half size
  EXPECT_NEAR(got[0].y, 480, 0.5);
  EXPECT_EQ(got[1].type, T::PointerDown);
  EXPECT_EQ(got[1].pointerId, 1);
  EXPECT_NEAR(got[1].x, 540, 1);
  EXPECT_NEAR(got[1].y, 480, 1);
  EXPECT_EQ(got[2].pointerId, 2);
  EXPECT_EQ(got[3].type, T::PointerUp);
  EXPECT_EQ(got[3].pointerId, 1);
  EXPECT_EQ(got[4].type, T::PointerDown);
  EXPECT_EQ(got[4].pointerId, 1);
  EXPECT_EQ(got[5].type, T::KeyDown);
  EXPECT_EQ(got[5].key, Key::Enter);
  EXPECT_EQ(got[5].mods, ModShift);
  EXPECT_EQ(got[6].type, T::Pause);
  EXPECT_TRUE(got[6].flag);
  EXPECT_EQ(got[7].type, T::Pause);
  EXPECT_FALSE(got[7].flag);
  EXPECT_EQ(got[8].type, T::TextInput);
  EXPECT_EQ(got[8].text, "你好");
}

TEST_F(WindowBackendTest, ClipboardRoundTrips) {
  auto window = Make(false);
  ASSERT_TRUE(window);
  // Mixes multi-byte and ASCII characters, so a conversion that damaged UTF-8 would show.
  window->SetClipboardText("今天 good");
  EXPECT_EQ(window->GetClipboardText(), "今天 good");
}

}  // namespace
}  // namespace engine::render
