/*
 * Draws known shapes, meshes, textures and clips on a small SDL canvas, reads the pixels back and
 * compares them with colours worked out by hand. The canvas tests share a fixture that opens a
 * white frame on a 200 by 100 canvas, so a body can draw at once, and a sample that is still white
 * was not painted. Tolerance is zero where a pixel must be fully covered or untouched, and wider
 * where blending or interpolation rounds. The remaining tests cover the texture cache's path
 * rules, a headless backend with its event queue, and the arithmetic that sizes windows and
 * letterboxes.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/render/mesh_smoothing.h"
#include "platform/render/png.h"
#include "platform/render/render_backend.h"
#include "platform/render/sdl_canvas.h"
#include "support/test_folders.h"

namespace engine::render {
namespace {

// Channels are ints so that they compare and print as numbers, not as characters.
struct Rgb8 {
  int r, g, b;
};

Rgb8 PixelAt(const Image& _image, int _x, int _y) {
  return {_image.At(_x, _y, 0), _image.At(_x, _y, 1), _image.At(_x, _y, 2)};
}

// Failures here are non-fatal, so one bad pixel can report up to three channels and the test goes
// on. A tolerance of 0 demands an exact match.
void ExpectNear(Rgb8 _got, Rgb8 _want, int _tolerance, const std::string& _where) {
  EXPECT_NEAR(_got.r, _want.r, _tolerance) << _where;
  EXPECT_NEAR(_got.g, _want.g, _tolerance) << _where;
  EXPECT_NEAR(_got.b, _want.b, _tolerance) << _where;
}

class CanvasTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp makes gtest skip the test body, so the bodies use canvas_ without
  // checking it. The frame is left open because most of them draw and read within it.
  void SetUp() override {
    canvas_ = SdlCanvas::Create({200, 100});
    ASSERT_TRUE(canvas_);
    canvas_->BeginFrame(WHITE);
  }
  std::unique_ptr<SdlCanvas> canvas_;
};

// A failed comparison of colours names their channels.
TEST(ColorPrint, AFailureShowsTheChannels) {
  EXPECT_EQ(::testing::PrintToString(Color{1, 0.5f, 0, 1}), "Color{1, 0.5, 0, 1}");
}

TEST_F(CanvasTest, CaptureOfAKnownRectangleEqualsTheDrawnPixels) {
  canvas_->FillRect({20, 10, 60, 40}, Rgb(0x336699));
  // This rectangle starts at x 80, exactly where the first one ends (20 + 60), so a gap or overlap
  // of one pixel at the seam fails the test.
  canvas_->FillRect({80, 10, 40, 40}, Rgb(0xCC2211));
  Image during = canvas_->ReadPixels({10, 5, 120, 50});
  canvas_->EndFrame();  // captures run after the frame has ended
  Image shot = canvas_->ReadPixels({10, 5, 120, 50});
  EXPECT_EQ(shot, during);
  ASSERT_EQ(shot.width, 120);
  ASSERT_EQ(shot.height, 50);
  ASSERT_EQ(shot.channels, 3);
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      // Image coordinates start at the captured region's corner, so adding 10 and 5 gives canvas
      // coordinates: image pixel (10, 5) is canvas pixel (20, 10), the first blue one.
      int cx = x + 10, cy = y + 5;
      Rgb8 want{255, 255, 255};
      if (cy >= 10 && cy < 50 && cx >= 20 && cx < 80) want = {0x33, 0x66, 0x99};
      if (cy >= 10 && cy < 50 && cx >= 80 && cx < 120) want = {0xCC, 0x22, 0x11};
      Rgb8 got = PixelAt(shot, x, y);
      // The fatal assertion stops at the first wrong pixel; otherwise a shifted picture could
      // report thousands of the 6000 pixels.
      ASSERT_TRUE(got.r == want.r && got.g == want.g && got.b == want.b)
          << "pixel " << cx << "," << cy;
    }
  }
}

TEST_F(CanvasTest, CaptureIsClampedToTheCanvas) {
  // From x 190 only 200 - 190 = 10 columns remain, and from y 90 only 10 rows, so the request for
  // 50 by 50 shrinks to 10 by 10.
  EXPECT_EQ(canvas_->ReadPixels({190, 90, 50, 50}).width, 10);
  EXPECT_EQ(canvas_->ReadPixels({190, 90, 50, 50}).height, 10);
  // A region wholly off the canvas, or one of zero width, gives an empty image.
  EXPECT_TRUE(canvas_->ReadPixels({300, 0, 10, 10}).Empty());
  EXPECT_TRUE(canvas_->ReadPixels({0, 0, 0, 10}).Empty());
}

TEST_F(CanvasTest, AlphaGroupsMultiplyAndBlendOverWhatIsBelow) {
  canvas_->FillRect({0, 0, 200, 100}, BLACK);
  canvas_->PushAlpha(0.5f);
  canvas_->PushAlpha(0.5f);
  EXPECT_FLOAT_EQ(canvas_->currentAlpha(), 0.25f);
  // White over black at alpha 0.25 gives 255 * 0.25, about 64. After one pop the alpha is back to
  // 0.5, so the second fill gives about 128.
  canvas_->FillRect({0, 0, 100, 100}, WHITE);
  canvas_->PopAlpha();
  canvas_->FillRect({100, 0, 100, 100}, WHITE);
  canvas_->PopAlpha();
  Image shot = canvas_->ReadPixels({0, 0, 200, 100});
  ExpectNear(PixelAt(shot, 50, 50), {64, 64, 64}, 2, "quarter alpha");
  ExpectNear(PixelAt(shot, 150, 50), {128, 128, 128}, 2, "half alpha");
}

TEST_F(CanvasTest, ClipsNestAndAnEmptyClipDrawsNothing) {
  canvas_->PushClip({10, 10, 100, 50});
  canvas_->PushClip({50, 0, 100, 100});  // intersects to 50..110 x 10..60
  canvas_->FillRect({0, 0, 200, 100}, BLACK);
  canvas_->PushClip({500, 500, 10, 10});  // nothing left
  // An empty intersection must block drawing; if it were taken as "no clip", this fill would turn
  // the whole canvas red.
  canvas_->FillRect({0, 0, 200, 100}, Rgb(0xFF0000));
  canvas_->PopClip();
  canvas_->PopClip();
  canvas_->PopClip();
  canvas_->FillRect({190, 90, 10, 10}, Rgb(0x00FF00));  // no clip any more
  Image shot = canvas_->ReadPixels({0, 0, 200, 100});
  ExpectNear(PixelAt(shot, 60, 20), {0, 0, 0}, 0, "inside both clips");
  ExpectNear(PixelAt(shot, 30, 20), {255, 255, 255}, 0, "outside the inner clip");
  ExpectNear(PixelAt(shot, 60, 70), {255, 255, 255}, 0, "outside the outer clip");
  ExpectNear(PixelAt(shot, 195, 95), {0, 255, 0}, 0, "after popping all clips");
  // Counts over the whole canvas, since a leak could land anywhere. White pixels also have r at
  // 255, so green and blue must be checked too.
  int red = 0;
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 200; ++x) {
      Rgb8 p = PixelAt(shot, x, y);
      if (p.r == 255 && p.g == 0 && p.b == 0) ++red;
    }
  }
  EXPECT_EQ(red, 0) << "the fill under the empty clip leaked";
}

TEST_F(CanvasTest, MeshVerticesCarryTheirColours) {
  const Color red = Rgb(0xFF0000), blue = Rgb(0x0000FF);
  std::vector<Vertex> quad = {
      {{0, 0}, red, {}}, {{100, 0}, red, {}}, {{100, 100}, blue, {}}, {{0, 100}, blue, {}}};
  // Index 99 is out of range for four vertices. The two valid triangles must still be drawn.
  std::vector<int> indices = {0, 1, 2, 0, 2, 3, 0, 2, 99};  // the last triangle points nowhere
  canvas_->DrawGeometry(quad, indices);
  Image shot = canvas_->ReadPixels({0, 0, 200, 100});
  // Colour changes only with y. Row 2 has its centre at 2.5 of 100, so red is about 249 and blue
  // about 6; row 97 mirrors that, and row 50 is an even mix.
  Rgb8 top = PixelAt(shot, 50, 2), bottom = PixelAt(shot, 50, 97), middle = PixelAt(shot, 50, 50);
  EXPECT_GT(top.r, 240);
  EXPECT_LT(top.b, 15);
  EXPECT_GT(bottom.b, 240);
  EXPECT_LT(bottom.r, 15);
  EXPECT_NEAR(middle.r, 128, 6);
  EXPECT_NEAR(middle.b, 128, 6);
  ExpectNear(PixelAt(shot, 150, 50), {255, 255, 255}, 0, "outside the mesh");
}

TEST_F(CanvasTest, SmoothMeshesSoftenOuterEdgesOnly) {
  const Color ink = BLACK;
  // Builds a quad from y 10 to 20 as two separate triangles without indices, so shared corners
  // appear twice and shared edges must be found by position.
  auto quad = [&](float _x0, float _x1) {
    return std::vector<Vertex>{{{_x0, 10}, ink, {}}, {{_x1, 10}, ink, {}}, {{_x1, 20}, ink, {}},
                               {{_x0, 10}, ink, {}}, {{_x1, 20}, ink, {}}, {{_x0, 20}, ink, {}}};
  };
  // Two quads side by side: the edge they share and their diagonals get no fringe.
  std::vector<Vertex> mesh = quad(10, 50);
  std::vector<Vertex> right = quad(50, 90);
  mesh.insert(mesh.end(), right.begin(), right.end());
  std::vector<Vertex> smooth = AddEdgeFringes(mesh, {});
  // Each quad keeps its top, its bottom and one side, which makes six outer edges. The 12 vertices
  // therefore grow by 36 to 48.
  EXPECT_EQ(smooth.size(), mesh.size() + 6 * 6);  // six outer edges, two triangles each

  canvas_->DrawSmoothGeometry(mesh);
  Image shot = canvas_->ReadPixels({0, 0, 200, 100});
  // Samples run from x 12 to 87 on both sides of the seam at x 50. The body ends at y 20, so
  // without a fringe row 20 would be pure white.
  for (int x = 12; x < 88; x += 5) {
    ExpectNear(PixelAt(shot, x, 15), {0, 0, 0}, 0, "body at x " + std::to_string(x));
    int below = PixelAt(shot, x, 20).r;  // the row just under the bottom edge
    EXPECT_GT(below, 40) << x;
    EXPECT_LT(below, 215) << x;
    ExpectNear(PixelAt(shot, x, 22), {255, 255, 255}, 0, "past the fringe");
  }
}

TEST_F(CanvasTest, RoundedRectangleHasSoftCornersAndASolidBody) {
  canvas_->FillRoundedRect({20, 10, 160, 80}, 30, BLACK);
  Image shot = canvas_->ReadPixels({0, 0, 200, 100});
  ExpectNear(PixelAt(shot, 21, 11), {255, 255, 255}, 0, "outside the corner arc");
  ExpectNear(PixelAt(shot, 100, 50), {0, 0, 0}, 0, "body");
  ExpectNear(PixelAt(shot, 100, 10), {0, 0, 0}, 0, "top edge between corners");
  ExpectNear(PixelAt(shot, 20, 50), {0, 0, 0}, 0, "left edge between corners");
  ExpectNear(PixelAt(shot, 19, 50), {255, 255, 255}, 0, "just left of the rectangle");
  // Along the arc there are antialiased, partly covered pixels.
  int partial = 0;
  // The corner circle is centred on (50, 40) with radius 30, so row 12 crosses its arc near x 38,
  // inside this range.
  for (int x = 20; x < 50; ++x) {
    int v = PixelAt(shot, x, 12).r;
    if (v > 10 && v < 245) ++partial;
  }
  EXPECT_GT(partial, 0);
}

TEST_F(CanvasTest, OutlineLeavesTheInsideUntouched) {
  canvas_->StrokeRoundedRect({20, 10, 160, 80}, 20, 4, Rgb(0x0000FF));
  Image shot = canvas_->ReadPixels({0, 0, 200, 100});
  // The rectangle's top edge is at y 10, so the 4-unit stroke must cover row 11 and must not reach
  // row 15.
  ExpectNear(PixelAt(shot, 100, 11), {0, 0, 255}, 0, "top stroke");
  ExpectNear(PixelAt(shot, 100, 50), {255, 255, 255}, 0, "inside");
  ExpectNear(PixelAt(shot, 100, 15), {255, 255, 255}, 0, "just inside the stroke");
}

TEST_F(CanvasTest, TexturesAreTintedAndNineSliced) {
  // A 3x3 picture: a red frame around a green centre.
  Image picture(3, 3, 4);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) {
      std::uint8_t* p = picture.Row(y) + x * 4;
      bool centre = x == 1 && y == 1;
      p[0] = centre ? 0 : 255;
      p[1] = centre ? 255 : 0;
      p[2] = 0;
      p[3] = 255;
    }
  TexturePtr texture = canvas_->CreateTexture(picture);
  ASSERT_TRUE(texture);
  DrawTextureOptions sliced;
  sliced.slices = {1, 1, 1, 1};
  sliced.sliceScale = 5;  // 5-unit frame whatever the size
  // Nearest sampling keeps red and green from mixing at texel borders, which the exact checks
  // below rely on.
  sliced.linear = false;
  canvas_->DrawTexture(*texture, {0, 0, 100, 100}, sliced);
  DrawTextureOptions tinted;
  tinted.tint = Color{1, 1, 1, 0.5f};
  tinted.linear = false;
  // Each texel covers 10 by 10 units here, so the green centre spans 120 to 130 across and 20 to
  // 30 down. Half-transparent green over white gives about (128, 255, 128).
  canvas_->DrawTexture(*texture, {110, 10, 30, 30}, tinted);
  Image shot = canvas_->ReadPixels({0, 0, 200, 100});
  ExpectNear(PixelAt(shot, 2, 50), {255, 0, 0}, 0, "left border");
  ExpectNear(PixelAt(shot, 50, 97), {255, 0, 0}, 0, "bottom border");
  ExpectNear(PixelAt(shot, 7, 50), {0, 255, 0}, 0, "stretched centre");
  ExpectNear(PixelAt(shot, 125, 25), {128, 255, 128}, 2, "half-transparent centre over white");
}

TEST_F(CanvasTest, TexturesOutlivingTheirCanvasAreHarmless) {
  TexturePtr texture = canvas_->CreateTexture(Image(4, 4, 4));
  ASSERT_TRUE(texture);
  // The canvas goes first while the texture handle is still held, so the texture's native pointer
  // must already be null when the handle is released.
  canvas_.reset();
  EXPECT_EQ(texture->native(), nullptr);
  texture.reset();  // must not free through a destroyed renderer (the sanitizer would see it)
}

TEST_F(CanvasTest, PicturesLoadOnceFromInsideTheirRootOnly) {
  const testsupport::TempFolder folder("mj-textures");
  const auto root = folder / "root";
  std::filesystem::create_directories(root / "Sprites");
  Image picture(6, 4, 4);
  for (auto& v : picture.pixels) v = 200;
  ASSERT_TRUE(WritePngFile(root / "Sprites" / "happy.png", picture));
  // This file really exists next to the root, so the refusals below come from the path leaving the
  // root and not from a missing file.
  ASSERT_TRUE(WritePngFile(root.parent_path() / "outside.png", picture));
  TextureCache& cache = canvas_->textures();
  cache.SetRoot(root);
  TexturePtr first = cache.Load("Sprites/happy.png");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->size(), (SizeI{6, 4}));
  // A second load of the same path must give back the same texture, not a new one.
  EXPECT_EQ(cache.Load("Sprites/happy.png"), first);
  Sprite sprite = cache.LoadSprite("Sprites/happy.png", {1, 1, 1, 1});
  EXPECT_EQ(sprite.name, "happy");
  EXPECT_EQ(sprite.SourceRect(), (RectI{0, 0, 6, 4}));
  // Covers a direct climb, a climb hidden behind a valid folder, an absolute path, a missing file
  // and an empty path. Each must yield a null texture.
  for (const char* refused :
       {"../outside.png", "Sprites/../../outside.png", "/etc/passwd", "Sprites/missing.png", ""}) {
    EXPECT_FALSE(cache.Load(refused)) << refused;
  }
  EXPECT_FALSE(cache.LoadSprite("Sprites/missing.png"));
}

TEST(RenderBackend, HeadlessBackendDrawsAndQueuesPushedEvents) {
  RenderBackendOptions options;
  options.headless = true;
  options.canvas = {108, 192};
  std::string error;
  auto backend = RenderBackend::Create(options, &error);
  ASSERT_TRUE(backend) << error;
  EXPECT_TRUE(backend->headless());
  EXPECT_EQ(backend->renderer().canvasSize(), (SizeI{108, 192}));
  // A new renderer counts as dirty before its first frame, and a completed frame clears that.
  EXPECT_TRUE(backend->renderer().dirty());
  backend->renderer().BeginFrame(Rgb(0x102030));
  backend->renderer().EndFrame();
  EXPECT_FALSE(backend->renderer().dirty());
  Image shot = backend->renderer().ReadPixels({0, 0, 108, 192});
  ExpectNear(PixelAt(shot, 107, 191), {0x10, 0x20, 0x30}, 0, "cleared canvas");

  PlatformEvent tap;
  tap.type = PlatformEvent::Type::PointerDown;
  tap.x = 12;
  backend->Push(tap);
  backend->WaitEvents(10);  // returns at once: an event is queued
  std::vector<PlatformEvent> events;
  backend->PollEvents(events);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].x, 12);
  // Emptying the vector first makes the second poll show that the event was taken off the queue
  // and is not delivered twice.
  events.clear();
  backend->PollEvents(events);
  EXPECT_TRUE(events.empty());

  // The non-ASCII characters check that multi-byte text survives the round trip.
  backend->SetClipboardText("copied 复制");
  EXPECT_EQ(backend->GetClipboardText(), "copied 复制");
}

TEST(RenderBackend, FirstWindowSizeSuitsTheScreen) {
  struct Case {
    SizeI usable;
    float dpiScale;
    SizeI want;
  } cases[] = {
      {{1920, 1040}, 1.0f, {540, 960}},    // fits as asked
      {{1920, 1040}, 1.1f, {540, 960}},    // near 96 dpi: unchanged
      {{3840, 2100}, 2.0f, {1080, 1920}},  // dense: doubled
      {{1366, 728}, 1.0f, {389, 692}},     // small laptop: 95% of the height, same shape
      {{3840, 1600}, 2.0f, {855, 1520}},   // dense but short: the screen limits it
      {{0, 0}, 1.0f, {540, 960}},          // unknown screen
  };
  // For the small laptop, 95% of 728 is about 692 and 692 * 540 / 960 is about 389. On the short
  // dense screen the doubled height of 1920 exceeds 95% of 1600, so the result is 1520 high and
  // 855 wide.
  for (const Case& c : cases) {
    EXPECT_EQ(FitWindowSize({540, 960}, c.usable, c.dpiScale), c.want)
        << c.usable.w << "x" << c.usable.h << " @" << c.dpiScale;
  }
}

TEST(RenderBackend, LetterboxKeepsTheCanvasShapeAndCentresIt) {
  struct Case {
    SizeF outer;
    Rect want;
  } cases[] = {
      {{540, 960}, {0, 0, 540, 960}},      // same shape, half size
      {{1000, 960}, {230, 0, 540, 960}},   // wide window: bars left and right
      {{540, 1200}, {0, 120, 540, 960}},   // tall window: bars above and below
      {{2160, 3840}, {0, 0, 2160, 3840}},  // high-density drawable
      {{0, 100}, {0, 0, 0, 0}},
  };
  // The smaller of the two ratios sets the scale. For 1000 by 960 that is 960 / 1920 = 0.5, giving
  // 540 by 960 with (1000 - 540) / 2 = 230 on each side. A window of zero width gives an all-zero
  // rectangle, not a centred empty one.
  for (const Case& c : cases) {
    EXPECT_EQ(LetterboxRect({1080, 1920}, c.outer), c.want) << c.outer.w << "x" << c.outer.h;
  }
}

}  // namespace
}  // namespace engine::render
