#include <gtest/gtest.h>

#include <cstdlib>

#include "demo_scene.h"
#include "platform/render/render_backend.h"

namespace engine::render {
namespace {

std::unique_ptr<RenderBackend> Make(bool headless) {
  RenderBackendOptions options;
  options.headless = headless;
  std::string error;
  auto backend = RenderBackend::Create(options, &error);
  EXPECT_TRUE(backend) << error;
  return backend;
}

class WindowBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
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
  Image a = window->renderer().ReadPixels({0, 0, size.w, size.h});
  Image b = headless->renderer().ReadPixels({0, 0, size.w, size.h});
  window->renderer().EndFrame();  // and shows it
  ASSERT_EQ(a.width, size.w);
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
  Vector2 back = window->CanvasToWindow(p);
  EXPECT_NEAR(back.x, 270, 0.01);
  EXPECT_NEAR(back.y, 480, 0.01);
}

}  // namespace
}  // namespace engine::render
