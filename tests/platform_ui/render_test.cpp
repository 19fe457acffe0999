/*
 * Builds small UI trees on a headless harness and checks what comes out: pixels, counts of drawn
 * frames, cached text pictures, link hits, caret positions and the reported input area. Each test
 * makes its own UiHarness, creates objects under its canvas, steps the clock or sends a tap, and
 * then reads the result. That order matters, because layout and drawing happen in a step: a change
 * made after the last step is not yet in the renderer's pixels. The expected numbers follow from
 * the rectangles given to Place, measured in canvas pixels from the top left with y growing
 * downwards.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/format/date_time.h"
#include "platform/render/headless_backend.h"
#include "platform/render/text/text_service.h"
#include "platform/ui/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/text.h"
#include "support/ui_harness.h"
#include "toolkit_demo/demo_screen.h"

namespace engine::ui {
namespace {

using testsupport::UiHarness;

struct Rgb8 {
  int r, g, b;
};
// Reads channels 0 to 2 of one pixel as plain ints, so expected and actual values can be
// subtracted in ASSERT_NEAR without wrapping below zero.
Rgb8 At(const render::Image& _image, int _x, int _y) {
  return {_image.At(_x, _y, 0), _image.At(_x, _y, 1), _image.At(_x, _y, 2)};
}

TEST(UiRenderTest, TheDemoScreenMatchesItsCommittedScreenshot) {
  UiHarness ui;
  // The clock is pinned before the demo is built, so a date read during building or stepping is
  // the same on every run and cannot differ from the committed picture.
  ScopedNowOverride now{[] { return DateTime(2026, 12, 22, 21, 0, 0, DateTimeKind::Utc); }};
  uidemo::BuildToolkitDemo(ui.canvas());
  ui.StepFor(0.1);
  const render::Image frame = ui.Capture();
  ASSERT_EQ(frame.width, 1080);
  ASSERT_EQ(frame.height, 1920);
  EXPECT_TRUE(testsupport::MatchesReference(
      frame, testsupport::SourcePath("docs/screenshots/toolkit-demo.png")));
}

TEST(UiRenderTest, CaptureOfAKnownRectangleHasTheWidgetsPixelsAndAlpha) {
  UiHarness ui;
  ui.ui().SetBackground({1, 1, 1, 1});
  GameObject* box = GameObject::Create("Box", ui.canvas());
  // The last two pairs are the top-left corner and the size: the box covers columns 100 to 399 and
  // rows 200 to 299.
  box->rect().Place({0, 0}, {0, 0}, {100, 200}, {300, 100});
  box->AddComponent<Image>()->SetColor(render::Rgb(0x336699));
  // Half-transparent through an alpha group: blended over the white background.
  GameObject* veil = GameObject::Create("Veil", ui.canvas());
  veil->rect().Place({0, 0}, {0, 0}, {500, 200}, {100, 100});
  veil->AddComponent<Image>()->SetColor({0, 0, 0, 1});
  veil->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
  // Faded out completely: draws nothing.
  GameObject* gone = GameObject::Create("Gone", ui.canvas());
  gone->rect().Place({0, 0}, {0, 0}, {700, 200}, {100, 100});
  auto* goneImage = gone->AddComponent<Image>();
  goneImage->SetColor({1, 0, 0, 1});
  // The fade takes 0.2 s and the test steps 0.3 s, so the alpha has reached 0 before the capture.
  // Its square, columns 700 to 799, must therefore be white.
  goneImage->CrossFadeAlpha(0, 0.2f, false);
  ui.StepFor(0.3);

  // The captured region is x, y, width, height. It starts at canvas point (50, 150), which is why
  // the loop adds 50 and 150 to get from a shot pixel back to canvas coordinates.
  const render::Image shot = ui.Capture({50, 150, 800, 200});
  ASSERT_EQ(shot.width, 800);
  ASSERT_EQ(shot.channels, 3);
  // A stride of 7 keeps the test quick and still meets the edges: x = 49 is canvas column 99, the
  // last one left of the box, and x = 350 is column 400, the first one past it.
  for (int y = 0; y < shot.height; y += 7) {
    for (int x = 0; x < shot.width; x += 7) {
      const int cx = x + 50, cy = y + 150;
      const bool inRow = cy >= 200 && cy < 300;
      Rgb8 want{255, 255, 255};
      if (inRow && cx >= 100 && cx < 400) want = {0x33, 0x66, 0x99};
      // Black at alpha 0.5 over white gives 127.5 per channel. It may be rounded either way, hence
      // the tolerance of 1 below.
      if (inRow && cx >= 500 && cx < 600) want = {128, 128, 128};
      const Rgb8 got = At(shot, x, y);
      ASSERT_NEAR(got.r, want.r, 1) << cx << "," << cy;
      ASSERT_NEAR(got.g, want.g, 1) << cx << "," << cy;
      ASSERT_NEAR(got.b, want.b, 1) << cx << "," << cy;
    }
  }
}

TEST(UiRenderTest, AnObjectsScreenRectangleReadsBackItsOwnPixels) {
  UiHarness ui;
  ui.ui().SetBackground({1, 1, 1, 1});
  GameObject* area = GameObject::Create("Chart", ui.canvas());
  area->rect().Place({0, 0}, {0, 0}, {120, 300}, {500, 250});
  area->AddComponent<Image>()->SetColor(render::Rgb(0x20A060));
  ui.Step();
  // As the export does it: corners to screen points, bottom-left plus size, then the read.
  const auto corners = area->rect().GetWorldCorners();  // top-left, top-right, bottom-right, ...
  const Camera camera = Camera::main();
  // Corner 3 is the bottom left, since the corners run clockwise from the top left. Its canvas y
  // is 300 + 250 = 550, and the screen counts from the bottom, so its screen y is 1920 - 550 =
  // 1370. The top right lies at 1920 - 300 = 1620, which gives a height of 250.
  const Vector3 bottomLeft = camera.WorldToScreenPoint({corners[3].x, corners[3].y});
  const Vector3 topRight = camera.WorldToScreenPoint({corners[1].x, corners[1].y});
  EXPECT_FLOAT_EQ(bottomLeft.y, 1920 - 550) << "screen y grows upwards";
  const render::RectI pixels = camera.ScreenRectToCanvasPixels(
      bottomLeft.x, bottomLeft.y, topRight.x - bottomLeft.x, topRight.y - bottomLeft.y);
  // The conversion flips y back: the top row is 1920 - (1370 + 250) = 300, the rectangle the
  // object was placed at.
  EXPECT_EQ(pixels, (render::RectI{120, 300, 500, 250}));
  const render::Image shot = ui.Capture(pixels);
  ASSERT_EQ(shot.width, 500);
  ASSERT_EQ(shot.height, 250);
  // The first, a middle and the last row and column are read, so a region shifted by a single
  // pixel would pick up the white background.
  for (int y : {0, 124, 249})
    for (int x : {0, 250, 499}) {
      EXPECT_EQ(At(shot, x, y).r, 0x20);
      EXPECT_EQ(At(shot, x, y).g, 0xA0);
    }
}

TEST(UiRenderTest, AnIdleCanvasDrawsNothingUntilSomethingChanges) {
  UiHarness ui;
  GameObject* o = GameObject::Create("Label", ui.canvas());
  o->rect().Place({0, 0}, {0, 0}, {0, 0}, {600, 100});
  auto* label = o->AddComponent<Text>();
  label->SetText("Hello");
  ui.StepFor(0.1);
  // The baseline is taken after 0.1 s, once the first drawing has settled; the later counts are
  // relative to it, so the number of start-up frames does not matter.
  const int drawn = ui.ui().framesDrawn();
  ui.StepFor(1.0);
  EXPECT_EQ(ui.ui().framesDrawn(), drawn);
  EXPECT_FALSE(ui.ui().WantsFrames());

  label->SetText("Hello");  // the same text: nothing to draw
  ui.Step();
  EXPECT_EQ(ui.ui().framesDrawn(), drawn);
  label->SetText("你好");
  // The request for a frame must be there as soon as the text changes, before any step, or a
  // sleeping app would not wake to show it.
  EXPECT_TRUE(ui.ui().WantsFrames());
  ui.Step();
  EXPECT_EQ(ui.ui().framesDrawn(), drawn + 1);
  o->rect().SetAnchoredPosition({10, 0});
  ui.Step();
  EXPECT_EQ(ui.ui().framesDrawn(), drawn + 2);
}

// Drawing keeps what it found among an object's components; adding and removing them shows.
TEST(UiRenderTest, ComponentsAddedOrRemovedAfterAFrameShowAtTheNext) {
  UiHarness ui;
  ui.ui().SetBackground({1, 1, 1, 1});
  GameObject* box = GameObject::Create("Box", ui.canvas());
  box->rect().Place({0, 0}, {0, 0}, {100, 100}, {200, 100});
  box->AddComponent<Image>()->SetColor(render::Rgb(0x336699));
  // Steps one frame and tells whether pixel (150, 150), inside the box, has the box's blue value.
  // The white background has 0xFF there, so a box that is not drawn gives false.
  auto blue = [&] {
    ui.Step();
    return At(ui.renderer()->ReadPixels({150, 150, 1, 1}), 0, 0).b == 0x99;
  };
  ASSERT_TRUE(blue());
  auto* group = box->AddComponent<CanvasGroup>();
  group->SetAlpha(0);
  EXPECT_FALSE(blue());
  // This destroys only the component, not the box. With the alpha of 0 gone, the image must show
  // again.
  GameObject::Destroy(group);
  EXPECT_TRUE(blue());
  GameObject::Destroy(box->GetComponent<Image>());
  EXPECT_FALSE(blue());
  box->AddComponent<Image>()->SetColor(render::Rgb(0x336699));
  EXPECT_TRUE(blue());
}

// An object drawn whole off the canvas: taller than the canvas, partly below its edge, under a
// mask and invisible on the canvas itself (alpha 0), shown and filled in the same frame. The
// picture holds all of it at its own coordinates, and the canvas keeps what it showed.
TEST(UiRenderTest, AnObjectDrawnOffscreenIsWholeAndLeavesTheCanvasAsItWas) {
  UiHarness ui;
  ui.ui().SetBackground({1, 1, 1, 1});
  GameObject* viewport = GameObject::Create("Viewport", ui.canvas());
  // The viewport covers rows 1200 to 1599. The object starts 300 below its top, at row 1500, so
  // the mask leaves 100 rows of it in view and most of its height falls below the canvas.
  viewport->rect().Place({0, 0}, {0, 0}, {0, 1200}, {1080, 400});
  viewport->AddComponent<RectMask>();
  GameObject* whole = GameObject::Create("Whole", viewport);
  whole->rect().Place({0, 0}, {0, 0}, {40, 300}, {600, 0});
  whole->AddComponent<CanvasGroup>()->SetAlpha(0);
  auto* column = whole->AddComponent<VerticalLayoutGroup>();
  column->padding = {10, 10, 10, 10};
  column->controlChildWidth = true;
  // The height given above is 0 and comes from the children instead: 10 + 3 * 1000 + 10 = 3020.
  // The bands have no width of their own either; the column gives them 600 - 20 = 580.
  column->fitHeight = true;
  const unsigned colours[] = {0x336699, 0x20A060, 0xC2413B};
  for (unsigned colour : colours) {
    GameObject* band = GameObject::Create("Band", whole);
    band->rect().SetSizeDelta({0, 1000});
    band->AddComponent<Image>()->SetColor(render::Rgb(colour));
  }
  ui.Step();
  const render::Image before = ui.Capture();
  // Reads the renderer's pixels without stepping first, so the check right after the offscreen
  // drawing sees what that drawing left behind rather than a fresh frame.
  auto canvas = [&] { return ui.renderer()->ReadPixels({0, 0, 1080, 1920}); };
  whole->SetActive(false);
  ui.Step();
  whole->SetActive(true);  // no frame laid it out since

  const render::Image picture = ui.ui().RenderOffscreen(whole, render::Rgb(0xF7F5F2));
  ASSERT_EQ(picture.width, 600);
  ASSERT_EQ(picture.height, 3020);
  for (int band = 0; band < 3; ++band) {
    const int r = static_cast<int>(colours[band] >> 16), g = (colours[band] >> 8) & 0xFF;
    // These are the first, a middle and the last row of each band. Band 1, for example, starts
    // below the padding and band 0, at row 1010, and ends at row 2009.
    for (int y : {10 + 1000 * band, 509 + 1000 * band, 1009 + 1000 * band}) {
      EXPECT_EQ(At(picture, 300, y).r, r) << "band " << band << " row " << y;
      EXPECT_EQ(At(picture, 300, y).g, g) << "band " << band << " row " << y;
    }
  }
  // The three points lie in the top left corner, in the bottom padding (rows 3010 to 3019) and in
  // the right padding (columns 590 to 599).
  for (const auto& [x, y] : {std::pair{5, 5}, std::pair{300, 3015}, std::pair{595, 1500}})
    EXPECT_EQ(At(picture, x, y).g, 0xF5) << "the padding shows the background at " << x << "," << y;
  EXPECT_EQ(whole->rect().WorldRect().y, 1500) << "back in its place";
  EXPECT_EQ(render::MaxChannelDifference(canvas(), before), 0);
  ui.Step();
  EXPECT_EQ(render::MaxChannelDifference(canvas(), before), 0) << "the next frame still matches";
}

// While nothing changes, the labels of hidden windows are laid out and rendered a share at a
// time, so showing one later makes no new pictures; then the app may sleep again.
TEST(UiRenderTest, HiddenLabelsAreMadeReadyWhileIdleAndShownWithoutNewPictures) {
  UiHarness ui;
  GameObject* window = GameObject::Create("Window", ui.canvas());
  window->rect().Stretch();
  // Two columns, all inside the canvas: lines out of sight get no picture, shown or not.
  for (int i = 0; i < 40; ++i) {
    GameObject* o = GameObject::Create("Label " + std::to_string(i), window);
    // Column i % 2 and row i / 2 place the labels. The last row starts at 20 + 64 * 19 = 1236 and
    // the second column ends at 1050, so all of them fit into 1080 by 1920.
    o->rect().Place({0, 0}, {0, 0}, {20 + 530.0f * (i % 2), 20 + 64.0f * (i / 2)}, {500, 64});
    o->AddComponent<Text>()->SetText("Hidden label number " + std::to_string(i));
  }
  window->SetActive(false);
  ui.Step();
  const int drawn = ui.ui().framesDrawn();
  const std::size_t pictures = ui.renderer()->text().cachedTextures();
  ui.StepFor(1.0);
  EXPECT_FALSE(ui.ui().WantsFrames());
  EXPECT_EQ(ui.ui().framesDrawn(), drawn);  // nothing was drawn for it
  // Every label has its own text, so none can share a picture with another, and 40 labels need at
  // least 40 new ones.
  EXPECT_GE(ui.renderer()->text().cachedTextures(), pictures + 40);
  const std::size_t ready = ui.renderer()->text().cachedTextures();
  window->SetActive(true);
  ui.Step();
  EXPECT_EQ(ui.ui().framesDrawn(), drawn + 1);
  // An unchanged count shows that the one frame that reveals the window used the prepared
  // pictures.
  EXPECT_EQ(ui.renderer()->text().cachedTextures(), ready);
}

TEST(UiRenderTest, ATapOnALinkOfARichLabelReportsItsId) {
  UiHarness ui;
  GameObject* o = GameObject::Create("Terms", ui.canvas());
  o->rect().Place({0, 0}, {0, 0}, {0, 0}, {1000, 100});
  auto* rich = o->AddComponent<RichText>();
  rich->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
  rich->SetText("Read the <link=terms>terms</link> first");
  std::vector<std::string> links;
  const Connection seeing =
      rich->linkClicked.AddListener([&](const std::string& _id) { links.push_back(_id); });
  // The layout must exist before the link's rectangle can be read from it.
  ui.Step();
  auto layout = rich->CurrentLayout();
  ASSERT_TRUE(layout);
  ASSERT_EQ(layout->links.size(), 1u);
  ASSERT_FALSE(layout->links[0].rects.empty());
  // The label sits at the canvas origin, so the centre of this rectangle can be tapped as it is.
  const Rect link = layout->links[0].rects[0];
  ui.Tap(link.center());
  ui.Tap({5, 50});  // on "Read": no link there
  EXPECT_EQ(links, std::vector<std::string>{"terms"});
}

}  // namespace
}  // namespace engine::ui

namespace engine::ui {
namespace {

TEST(UiRenderTest, ATapInsideAFocusedFieldPutsTheCaretWhereItLands) {
  UiHarness ui;
  GameObject* o = GameObject::Create("Name", ui.canvas());
  o->rect().Place({0, 0}, {0, 0}, {0, 0}, {900, 120});
  o->AddComponent<Image>();
  GameObject* textObject = GameObject::Create("Text", o);
  // The text starts 20 pixels inside the field, so the tap at x = 21 below lands on the left edge
  // of the first letter and puts the caret at 0.
  textObject->rect().Stretch(20, 0, 20, 0);
  auto* label = textObject->AddComponent<Text>();
  label->SetAlignment(TextAnchor::MiddleLeft);
  auto* field = o->AddComponent<InputField>();
  field->SetText("abcdef");
  ui.Tap({450, 60});
  ASSERT_TRUE(field->isFocused());
  EXPECT_EQ(field->caretPosition(), 6) << "past the text: the end";
  ui.Tap({21, 60});
  EXPECT_EQ(field->caretPosition(), 0);
  ui.Type("X");
  EXPECT_EQ(field->text(), "Xabcdef");
  // Between the third and fourth letters.
  const Rect caret = field->CaretRect();
  // Position 4 counts the typed X as well: it lies after "Xabc", between c and d.
  field->SetCaretPosition(4);
  const float afterC = field->CaretRect().x;
  EXPECT_GT(afterC, caret.x);
  // One pixel right of the caret is still nearer to this gap than to the one after d, so the tap
  // must give 4 again.
  ui.Tap({afterC + 1, 60});
  EXPECT_EQ(field->caretPosition(), 4);
}

TEST(UiRenderTest, AFocusedFieldTellsTheInputMethodWhereItIs) {
  UiHarness ui;
  auto* output = dynamic_cast<render::HeadlessBackend*>(&ui.engine().backend());
  ASSERT_NE(output, nullptr);
  GameObject* o = GameObject::Create("Story", ui.canvas());
  o->rect().Place({0, 0}, {0, 0}, {40, 700}, {1000, 300});
  o->AddComponent<Image>();
  GameObject::Create("Text", o)->AddComponent<Text>();
  o->AddComponent<InputField>();
  EXPECT_EQ(output->textInputArea(), Rect{}) << "nothing focused yet";
  // The point lies inside the field, which covers x 40 to 1039 and y 700 to 999. The area reported
  // is the field's whole rectangle, not the caret's.
  ui.Tap({500, 850});
  EXPECT_EQ(output->textInputArea(), (Rect{40, 700, 1000, 300}));
}

}  // namespace
}  // namespace engine::ui
