#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/format/date_time.h"
#include "platform/render/render_backend.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_system.h"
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
  EXPECT_TRUE(backend) << error;
  if (!backend) return {};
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
  EXPECT_LE(render::MaxChannelDifference(window, headless), 2);
  EXPECT_LT(render::ShareOfDifferingValues(window, headless, 0), 0.001);
}

}  // namespace
