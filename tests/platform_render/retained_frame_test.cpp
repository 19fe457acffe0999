// A retained frame redraws only where it paints differently from the last one: its pixels must be
// those of a full redraw, whatever changed, and it must not redraw much more than what changed.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/render/draw_list.h"
#include "platform/render/sdl_canvas.h"
#include "platform/render/text/text_service.h"

namespace engine::render {
namespace {

constexpr SizeI CANVAS{400, 300};

// What a frame of the little scene shows; each case changes some of it.
struct Scene {
  std::string label = "Time left: 10s";
  Vector2 picture{150, 120};  // a 24x24 picture drawn at 80x60, filtered
  float overlay = 0;          // alpha of a band laid over the picture and the label
  Rect clip{0, 0, 400, 300};  // clips the stripes
  Color mesh = Rgb(0x3C8D7A);
  bool badge = true;  // a small extra card
  float groupAlpha = 1;
  bool backdrop = false;  // an opaque fill over the whole canvas first, as a window's background
};

// The textures live as long as the canvas, as a widget's sprites do.
struct Pictures {
  TexturePtr gradient;
  TexturePtr frame;  // nine-sliced
};

Pictures MakePictures(Renderer& _r) {
  Image gradient(24, 24, 4);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24; ++x) {
      std::uint8_t* p = gradient.Row(y) + x * 4;
      p[0] = std::uint8_t(x * 10);
      p[1] = std::uint8_t(y * 10);
      p[2] = std::uint8_t(255 - x * 5);
      p[3] = std::uint8_t(120 + y * 5);
    }
  Image frame(12, 12, 4);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) {
      std::uint8_t* p = frame.Row(y) + x * 4;
      const bool edge = x < 3 || y < 3 || x > 8 || y > 8;
      p[0] = edge ? 40 : 230;
      p[1] = edge ? 60 : 220;
      p[2] = edge ? 200 : 180;
      p[3] = 255;
    }
  return {_r.CreateTexture(gradient), _r.CreateTexture(frame)};
}

void Draw(Renderer& _r, const Pictures& _p, const Scene& _s) {
  if (_s.backdrop) _r.FillRect({0, 0, float(CANVAS.w), float(CANVAS.h)}, Rgb(0xEFEAE4));
  _r.FillRoundedRect({20, 20, 360, 200}, 24, Rgb(0xFFFFFF));
  _r.StrokeRoundedRect({20, 20, 360, 200}, 24, 2, Rgb(0xDDD8D0));
  _r.PushClip(_s.clip);
  for (int i = 0; i < 6; ++i) _r.FillRect({30.5f + i * 20, 40, 8, 150}, Rgb(0xE8A33D, 0.6f));
  _r.PopClip();
  DrawTextureOptions scaled;
  scaled.tint = Rgb(0xFFEEDD);
  _r.DrawTexture(*_p.gradient, {_s.picture.x, _s.picture.y, 80, 60}, scaled);
  DrawTextureOptions sliced;
  sliced.slices = {3, 3, 3, 3};
  sliced.sliceScale = 2;
  _r.DrawTexture(*_p.frame, {260, 40, 100, 70}, sliced);
  TextStyle style;
  style.fontSize = 28;
  style.color = Rgb(0x24262B);
  _r.text().DrawText(_s.label, style, {40, 230, 330, 40});
  const Vertex a{{300, 150}, _s.mesh, {}}, b{{380, 190}, Rgb(0x5B6FA8), {}},
      c{{310, 210}, _s.mesh, {}};
  const Vertex mesh[] = {a, b, c};
  _r.DrawGeometry(mesh);
  if (_s.badge) _r.FillRoundedRect({330, 240, 50, 40}, 12, Rgb(0xC0504D));
  _r.PushAlpha(_s.groupAlpha);
  _r.FillRect({60, 270, 100, 20}, Rgb(0x8A7DC2));
  _r.PopAlpha();
  if (_s.overlay > 0) _r.FillRect({0, 150, 400, 60}, Rgb(0x000000, _s.overlay));
}

Image FullRedraw(const Scene& _s) {
  auto canvas = SdlCanvas::Create(CANVAS);
  EXPECT_TRUE(canvas);
  const Pictures pictures = MakePictures(*canvas);
  canvas->BeginFrame(Rgb(0xF7F5F2));
  Draw(*canvas, pictures, _s);
  canvas->EndFrame();
  return canvas->ReadPixels({0, 0, CANVAS.w, CANVAS.h});
}

long long Covered(const std::vector<RectI>& _areas) {
  long long sum = 0;
  for (const RectI& a : _areas) sum += AreaI(a);
  return sum;
}

TEST(RetainedFrame, ARedrawOfWhatChangedGivesThePixelsOfAFullOne) {
  struct Case {
    const char* what;
    std::function<void(Scene&)> change;
  };
  const Case cases[] = {
      {"the label's text", [](Scene& _s) { _s.label = "Time left: 9s"; }},
      {"the scaled picture moves a little",
       [](Scene& _s) {
         _s.picture = {153.5f, 121};
       }},
      {"a band is laid over part of the picture and the label",
       [](Scene& _s) { _s.overlay = 0.3f; }},
      {"the clip of the stripes",
       [](Scene& _s) {
         _s.clip = {0, 0, 95.5f, 300};
       }},
      {"the mesh's colour", [](Scene& _s) { _s.mesh = Rgb(0xC0504D); }},
      {"a card goes away", [](Scene& _s) { _s.badge = false; }},
      {"an alpha group", [](Scene& _s) { _s.groupAlpha = 0.4f; }},
  };
  for (const bool backdrop : {false, true})
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      SCOPED_TRACE(backdrop ? "over a backdrop" : "over the background");
      Scene before, after;
      before.backdrop = after.backdrop = backdrop;
      c.change(after);
      auto canvas = SdlCanvas::Create(CANVAS);
      ASSERT_TRUE(canvas);
      const Pictures pictures = MakePictures(*canvas);
      for (const Scene* s : {&before, &after}) {
        canvas->BeginRetainedFrame(Rgb(0xF7F5F2));
        Draw(*canvas, pictures, *s);
        canvas->EndFrame();
      }
      const std::vector<RectI> changed = canvas->changedAreas();
      const Image partial = canvas->ReadPixels({0, 0, CANVAS.w, CANVAS.h});
      const Image full = FullRedraw(after);
      ASSERT_EQ(partial.width, CANVAS.w);
      EXPECT_EQ(MaxChannelDifference(partial, full), 0);
      // Something was redrawn, and far from everything.
      EXPECT_FALSE(changed.empty());
      EXPECT_LT(Covered(changed), AreaI({0, 0, CANVAS.w, CANVAS.h}) / 2);
    }
}

TEST(RetainedFrame, AnUnchangedFrameRedrawsNothingAndAnotherBackgroundEverything) {
  auto canvas = SdlCanvas::Create(CANVAS);
  ASSERT_TRUE(canvas);
  const Pictures pictures = MakePictures(*canvas);
  std::vector<std::vector<RectI>> changed;
  for (Color background : {Rgb(0xF7F5F2), Rgb(0xF7F5F2), Rgb(0x202020)}) {
    canvas->BeginRetainedFrame(background);
    Draw(*canvas, pictures, Scene{});
    canvas->EndFrame();
    changed.push_back(canvas->changedAreas());
  }
  const std::vector<RectI> whole{RectI{0, 0, CANVAS.w, CANVAS.h}};
  EXPECT_EQ(changed[0], whole);  // nothing to compare the first one with
  EXPECT_TRUE(changed[1].empty());
  EXPECT_EQ(changed[2], whole);
}

TEST(RetainedFrame, ReadingMidFrameSeesWhatWasDrawnAndTheNextFrameStillMatches) {
  auto canvas = SdlCanvas::Create(CANVAS);
  ASSERT_TRUE(canvas);
  const Pictures pictures = MakePictures(*canvas);
  canvas->BeginRetainedFrame(Rgb(0xF7F5F2));
  Draw(*canvas, pictures, Scene{});
  canvas->EndFrame();
  // A capture in the middle of a frame shows the draws so far, over the background.
  canvas->BeginRetainedFrame(Rgb(0xF7F5F2));
  canvas->FillRect({10, 10, 50, 50}, Rgb(0x336699));
  const Image during = canvas->ReadPixels({0, 0, 100, 100});
  ASSERT_EQ(during.width, 100);
  EXPECT_EQ(during.At(30, 30, 2), 0x99);
  EXPECT_EQ(during.At(80, 80, 0), 0xF7);  // the card of the last frame is not there yet
  Scene later;
  later.label = "Time left: 8s";
  Draw(*canvas, pictures, later);
  canvas->EndFrame();
  canvas->BeginRetainedFrame(Rgb(0xF7F5F2));
  Draw(*canvas, pictures, later);
  canvas->EndFrame();
  EXPECT_TRUE(canvas->changedAreas().size() == 1);  // the square went away
  EXPECT_EQ(MaxChannelDifference(canvas->ReadPixels({0, 0, CANVAS.w, CANVAS.h}), FullRedraw(later)),
            0);
}

}  // namespace
}  // namespace engine::render
