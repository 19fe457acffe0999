/*
 * Lays out boxes with vertical, horizontal and grid groups and compares the rectangles they end up
 * with, then checks how a mesh helper stores and copies triangles. The layout tests share one
 * path: create a parent with a group, add children, run a frame with Step and read WorldRect,
 * since changes to the tree show up in the rectangles after that frame. Arrangements along a
 * single line come from a table that feeds one parameterised test. The expected numbers are sums
 * of padding, spacing and child sizes, so changing an input means working them out again.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/ui/image.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/mesh_graphic.h"
#include "platform/ui/text.h"
#include "support/ui_harness.h"

namespace engine {
// Rects in failure messages as numbers, not bytes.
void PrintTo(const Rect& _r, std::ostream* _out) {
  *_out << "{" << _r.x << ", " << _r.y << ", " << _r.width << ", " << _r.height << "}";
}
}  // namespace engine

namespace engine::ui {
namespace {

using testsupport::UiHarness;

// The size given is the box's own wish; a group may overrule it through width control, a cell size
// or flexible weights.
GameObject* Box(GameObject* _parent, const std::string& _name, Vector2 _size) {
  GameObject* o = GameObject::Create(_name, _parent);
  o->rect().SetSizeDelta(_size);
  o->AddComponent<Image>();
  return o;
}

TEST(LayoutGroupTest, VerticalGroupStacksShownChildrenAndFitsItsContent) {
  UiHarness ui{{.render = false}};
  GameObject* list = GameObject::Create("List", ui.canvas());
  list->rect().Place({0, 0}, {0, 0}, {100, 50}, {600, 10});
  auto* group = list->AddComponent<VerticalLayoutGroup>();
  // The order is left, top, right, bottom: the first child starts at 100 + 20 across and 50 + 10
  // down, and the 30 is added below the last one.
  group->padding = {20, 10, 20, 30};
  group->spacing = 8;
  // Stretches the boxes from their own 100 to the inner width, 600 - 20 - 20 = 560.
  group->controlChildWidth = true;
  // Replaces the list's starting height of 10 with the height its shown children need.
  group->fitHeight = true;
  GameObject* a = Box(list, "A", {100, 100});
  GameObject* hidden = Box(list, "Hidden", {100, 500});
  hidden->SetActive(false);
  GameObject* b = Box(list, "B", {100, 40});
  // A centred pivot, unlike that of the other box, checks that the group places a child by its
  // edges and not by its pivot point.
  b->rect().SetPivot({0.5f, 0.5f});
  ui.Step();
  EXPECT_EQ(a->rect().WorldRect(), (Rect{120, 60, 560, 100}));
  // 60 + 100 + 8 = 168: the hidden box between the two takes neither its height nor a spacing.
  EXPECT_EQ(b->rect().WorldRect(), (Rect{120, 168, 560, 40}));
  EXPECT_FLOAT_EQ(list->rect().WorldRect().height, 10 + 100 + 8 + 40 + 30);

  // Once shown, the box takes its place in child order, between A and B, and brings a spacing of
  // its own.
  hidden->SetActive(true);
  ui.Step();
  EXPECT_FLOAT_EQ(b->rect().WorldRect().y, 60 + 100 + 8 + 500 + 8);
}

TEST(LayoutGroupTest, GridFillsRowsOfItsColumnCount) {
  UiHarness ui{{.render = false}};
  GameObject* grid = GameObject::Create("Grid", ui.canvas());
  grid->rect().Place({0, 0}, {0, 0}, {0, 0}, {1000, 1000});
  auto* g = grid->AddComponent<GridLayoutGroup>();
  g->cellSize = {120, 150};
  g->cellSpacing = {10, 20};
  // Counts columns here: seven cells make rows of three, three and one.
  g->constraintCount = 3;
  std::vector<GameObject*> cells;
  // Created at 1 x 1, so the sizes checked below can come from nothing but the group's cell size.
  for (int i = 0; i < 7; ++i) cells.push_back(Box(grid, "C" + std::to_string(i), {1, 1}));
  ui.Step();
  EXPECT_EQ(cells[0]->rect().WorldRect(), (Rect{0, 0, 120, 150}));
  // Two steps of cell width plus gap: 2 * (120 + 10) = 260. Rows step by 150 + 20 = 170 in the
  // same way.
  EXPECT_EQ(cells[2]->rect().WorldRect(), (Rect{260, 0, 120, 150}));
  EXPECT_EQ(cells[3]->rect().WorldRect(), (Rect{0, 170, 120, 150}));
  EXPECT_EQ(cells[6]->rect().WorldRect(), (Rect{0, 340, 120, 150}));
}

// One child of a line in a table case: its own size, and its LayoutElement when any field is set.
struct LineChild {
  Vector2 size;
  // Along means the direction the group stacks in: height for a column, width for a row. A
  // negative value stands for no minimum.
  float minAlong = -1;
  // A share of the space left over, relative to the other weights in the line; 0 keeps the child's
  // own size along the line.
  float flexAlong = 0;
  // Above 0 the child fills the breadth between the paddings; otherwise it keeps its size and the
  // alignment places it.
  float flexAcross = 0;
};

struct LineCase {
  const char* name;
  bool vertical;
  Padding padding;
  float spacing;
  TextAnchor alignment;
  std::vector<LineChild> children;
  std::vector<Rect> expected;  // canvas rects; the group sits at (0,0) and is 600 x 400
};

class LineLayoutTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineLayoutTest, PlacesFixedAndFlexibleChildren) {
  const LineCase& c = GetParam();
  UiHarness ui{{.render = false}};
  GameObject* line = GameObject::Create("Line", ui.canvas());
  line->rect().Place({0, 0}, {0, 0}, {0, 0}, {600, 400});
  // The two branches yield unrelated pointer types, so one is cast to the common base to give the
  // conditional a single type.
  LayoutGroup* group = c.vertical
                           ? static_cast<LayoutGroup*>(line->AddComponent<VerticalLayoutGroup>())
                           : line->AddComponent<HorizontalLayoutGroup>();
  group->padding = c.padding;
  group->spacing = c.spacing;
  group->childAlignment = c.alignment;
  std::vector<GameObject*> children;
  for (const LineChild& spec : c.children) {
    GameObject* child = Box(line, "C" + std::to_string(children.size()), spec.size);
    // A child with nothing set gets no LayoutElement at all, so the cases also cover plain
    // children beside flexible ones.
    if (spec.minAlong >= 0 || spec.flexAlong > 0 || spec.flexAcross > 0) {
      // Each conditional below picks a field to assign to, turning the table's along and across
      // into height and width. A minimum of -1 is handed on as it is.
      auto* e = child->AddComponent<LayoutElement>();
      (c.vertical ? e->minHeight : e->minWidth) = spec.minAlong;
      (c.vertical ? e->flexibleHeight : e->flexibleWidth) = spec.flexAlong;
      (c.vertical ? e->flexibleWidth : e->flexibleHeight) = spec.flexAcross;
    }
    children.push_back(child);
  }
  ui.Step();
  // A fatal check, since the loop indexes the expected list by child number and would run past a
  // shorter one.
  ASSERT_EQ(children.size(), c.expected.size());
  for (size_t i = 0; i < children.size(); ++i)
    EXPECT_EQ(children[i]->rect().WorldRect(), c.expected[i]) << "child " << i;
}

// Each case's name becomes part of its test name, so names must be unique and made of letters,
// digits or underscores. In the row case, 600 - 32 - 48 - 2 * 16 - 120 - 200 leaves 168 for the
// title, which starts at 32 + 120 + 16 = 168. In the across case, the fixed child is centred
// between the paddings: 20 + (550 - 100) / 2 = 245. In the last case the block is 100 + 10 + 200 =
// 310 wide, so it starts at 600 - 310 = 290, and each child's bottom rests on 400.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineLayoutTest,
    ::testing::Values(
        // 400 - 20 padding - 20 spacing - 100 fixed leaves 260, shared 1 : 3.
        LineCase{"WeightsShareTheLeftover",
                 true,
                 {0, 10, 0, 10},
                 10,
                 TextAnchor::UpperLeft,
                 {{{50, 100}}, {{50, 0}, -1, 1}, {{50, 0}, -1, 3}},
                 {{0, 10, 50, 100}, {0, 120, 50, 65}, {0, 195, 50, 195}}},
        // 250 left: an even share (125) is below the first one's 200, so it keeps 200.
        LineCase{"AMinimumHoldsAndTheRestIsSharedAgain",
                 true,
                 {},
                 0,
                 TextAnchor::UpperLeft,
                 {{{50, 150}}, {{50, 0}, 200, 1}, {{50, 0}, -1, 1}},
                 {{0, 0, 50, 150}, {0, 150, 50, 200}, {0, 350, 50, 50}}},
        // The fixed children overflow: flexible ones shrink to their minimum, none below zero.
        LineCase{"NoRoomLeavesFlexibleChildrenAtTheirMinimum",
                 true,
                 {},
                 0,
                 TextAnchor::UpperLeft,
                 {{{50, 300}}, {{50, 0}, 20, 1}, {{50, 0}, -1, 1}, {{50, 150}}},
                 {{0, 0, 50, 300}, {0, 300, 50, 20}, {0, 320, 50, 0}, {0, 320, 50, 150}}},
        // A flexible weight across the line stretches the child over the inner breadth.
        LineCase{"AcrossAFlexibleChildStretches",
                 true,
                 {20, 0, 30, 0},
                 0,
                 TextAnchor::UpperCenter,
                 {{{100, 40}}, {{100, 40}, -1, 0, 1}},
                 {{245, 0, 100, 40}, {20, 40, 550, 40}}},
        // A row: back, a title taking the rest, an action; centred across, padded at both ends.
        LineCase{"ARowGivesTheMiddleWhatTheEndsLeave",
                 false,
                 {32, 0, 48, 0},
                 16,
                 TextAnchor::MiddleLeft,
                 {{{120, 120}}, {{0, 120}, -1, 1}, {{200, 100}}},
                 {{32, 140, 120, 120}, {168, 140, 168, 120}, {352, 150, 200, 100}}},
        // Nothing flexible: alignment places the block, as before flexible children existed.
        LineCase{"FixedChildrenFollowTheAlignment",
                 false,
                 {},
                 10,
                 TextAnchor::LowerRight,
                 {{{100, 50}}, {{200, 80}}},
                 {{290, 350, 100, 50}, {400, 320, 200, 80}}}),
    [](const ::testing::TestParamInfo<LineCase>& _info) { return std::string(_info.param.name); });

TEST(LayoutGroupTest, AFittedColumnCountsFlexibleChildrenAtTheirMinimum) {
  UiHarness ui{{.render = false}};
  GameObject* column = GameObject::Create("Column", ui.canvas());
  column->rect().Place({0, 0}, {0, 0}, {0, 0}, {300, 10});
  auto* group = column->AddComponent<VerticalLayoutGroup>();
  group->padding = {0, 8, 0, 8};
  group->spacing = 4;
  group->fitHeight = true;
  Box(column, "Fixed", {300, 100});
  // Its own height of 500 is far above its minimum, so a group that counted the box's size would
  // miss the expected total by a wide margin.
  GameObject* flexible = Box(column, "Flexible", {300, 500});
  auto* e = flexible->AddComponent<LayoutElement>();
  e->flexibleHeight = 1;
  e->minHeight = 30;
  ui.Step();
  // Comes to 150. A fitted column has no leftover to share, so the flexible child counts with its
  // minimum of 30 and also gets exactly that.
  EXPECT_FLOAT_EQ(column->rect().WorldRect().height, 8 + 100 + 4 + 30 + 8);
  EXPECT_EQ(flexible->rect().WorldRect(), (Rect{0, 112, 300, 30}));
}

// A page of nested stacks (column, row, column) settles in the frame it is built: each group sizes
// its children before they place their own.
TEST(LayoutGroupTest, NestedStacksSettleInOneFrame) {
  UiHarness ui{{.render = false}};
  GameObject* page = GameObject::Create("Page", ui.canvas());
  page->rect().Place({0, 0}, {0, 0}, {0, 0}, {1000, 1000});
  page->AddComponent<VerticalLayoutGroup>()->padding = {10, 10, 10, 10};
  Box(page, "Header", {980, 100});
  // Adds the weights and hands the object back, so it can wrap a Box call in one expression.
  auto flexible = [](GameObject* _o, float _width, float _height) {
    auto* e = _o->AddComponent<LayoutElement>();
    e->flexibleWidth = _width;
    e->flexibleHeight = _height;
    return _o;
  };
  // Created with no size, so the body's whole area has to come from its weights. The groups inside
  // it need that area before they can divide it.
  GameObject* body = flexible(Box(page, "Body", {0, 0}), 1, 1);
  body->AddComponent<HorizontalLayoutGroup>()->spacing = 20;
  flexible(Box(body, "Left", {0, 0}), 1, 1);
  GameObject* right = flexible(Box(body, "Right", {0, 0}), 1, 1);
  right->AddComponent<VerticalLayoutGroup>();
  Box(right, "Top", {50, 200});
  GameObject* rest = flexible(Box(right, "Rest", {0, 0}), 1, 1);
  // A single frame for three levels: sizing the children before their parents would leave the
  // inner rectangles wrong here.
  ui.Step();
  // The page's inner height is 1000 - 20 = 980, and the header takes 100 of it, leaving 880 from y
  // 110 down.
  EXPECT_EQ(body->rect().WorldRect(), (Rect{10, 110, 980, 880}));
  // Two equal weights share 980 - 20 = 960, so each gets 480 and the right one starts at 10 + 480
  // + 20 = 510.
  EXPECT_EQ(right->rect().WorldRect(), (Rect{510, 110, 480, 880}));
  // Below the 200 of the top box, 880 - 200 = 680 remain.
  EXPECT_EQ(rest->rect().WorldRect(), (Rect{510, 310, 480, 680}));
}

// A wrapped label with a fitter grows its fitted column to its whole text, and never shrinks
// below its minimum.
TEST(LayoutGroupTest, AFittedLabelGrowsItsColumn) {
  UiHarness ui;
  GameObject* column = GameObject::Create("Column", ui.canvas());
  column->rect().Place({0, 0}, {0, 0}, {0, 0}, {400, 10});
  auto* group = column->AddComponent<VerticalLayoutGroup>();
  group->padding = {0, 0, 0, 20};
  group->controlChildWidth = true;
  group->fitHeight = true;
  GameObject* story = GameObject::Create("Story", column);
  // Starts with no size: the width comes from the column, the height from the fitter and the
  // minimum.
  story->rect().Place({0, 0}, {0, 0}, {0, 0}, {0, 0});
  auto* text = story->AddComponent<Text>();
  text->SetFontSize(40);
  text->SetHorizontalOverflow(HorizontalWrapMode::Wrap);
  story->AddComponent<LayoutElement>()->minHeight = 100;
  story->AddComponent<TextHeightFitter>();

  text->SetText("Short.");
  ui.Step();
  EXPECT_FLOAT_EQ(story->rect().WorldRect().height, 100);
  // The minimum of 100 plus the bottom padding of 20; one short line needs less than the minimum.
  EXPECT_FLOAT_EQ(column->rect().WorldRect().height, 120);

  text->SetText(
      "A walk by the river in the morning, then coffee with a friend, then a long "
      "call with my sister in the evening.");
  ui.Step();
  // The expected height is measured from the text itself at the column's width, so no line height
  // of the font is written into the test.
  const float lines = text->PreferredSizeAt(400).y;
  // Must exceed the minimum of 100 clearly; otherwise the checks below could pass on the minimum
  // alone.
  EXPECT_GT(lines, 150) << "the text wraps over several lines at 400";
  EXPECT_FLOAT_EQ(story->rect().WorldRect().height, lines);
  EXPECT_FLOAT_EQ(column->rect().WorldRect().height, lines + 20);
  EXPECT_FLOAT_EQ(story->rect().WorldRect().width, 400);
}

// A drawable that builds a two-quad strip and recolours its first vertex through the helper.
class Strip : public MeshGraphic {
 protected:
  // Each quad adds four vertices of its own, so the two on the shared edge at x 50 are stored
  // twice. The corners go round the outline, red along y 0 and blue along y 40.
  void OnPopulateMesh(VertexHelper& _vh) override {
    const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
    for (int i = 0; i < 2; ++i) {
      const float x = i * 50.0f;
      _vh.AddUIVertexQuad({UIVertex{{x, 0}, red}, UIVertex{{x + 50, 0}, red},
                           UIVertex{{x + 50, 40}, blue}, UIVertex{{x, 40}, blue}});
    }
    // Works on a copy: the vertex is read out, recoloured and written back, and the mesh changes
    // at the write. The position and other fields survive because they were read first.
    UIVertex v;
    _vh.PopulateUIVertex(v, 0);
    v.color = {0, 1, 0, 1};
    _vh.SetUIVertex(v, 0);
    _vh.SetUIVertex(v, 99);  // out of range: ignored
  }
};

TEST(MeshGraphicTest, TrianglesReadAndWrittenBackKeepTheirShape) {
  UiHarness ui{{.render = false}};
  GameObject* o = GameObject::Create("Chart", ui.canvas());
  o->rect().Place({0, 0}, {0, 0}, {10, 10}, {100, 40});
  auto* strip = o->AddComponent<Strip>();
  // No frame is run before this, so mesh() itself has to deliver the populated mesh.
  const VertexHelper& mesh = strip->mesh();
  EXPECT_EQ(mesh.currentVertCount(), 8);
  // Two triangles of three indices for each of the two quads.
  EXPECT_EQ(mesh.currentIndexCount(), 12);
  // Green instead of the red it was added with shows that the write to index 0 took effect.
  EXPECT_EQ(mesh.vertices()[0].color, (Color{0, 1, 0, 1}));

  std::vector<UIVertex> stream;
  // The stream holds one vertex per index, so corners shared by two triangles are repeated: 12
  // entries from 8 vertices.
  mesh.GetUIVertexStream(stream);
  ASSERT_EQ(stream.size(), 12u);
  VertexHelper copy;
  // Builds a second mesh from plain triangles. The two are compared as streams, because the copy
  // need not share vertices the way the original does.
  copy.AddUIVertexTriangleStream(stream);
  std::vector<UIVertex> again;
  copy.GetUIVertexStream(again);
  ASSERT_EQ(again.size(), stream.size());
  // Corner by corner in order, so a triangle that was swapped or turned round would show up. The
  // fatal size check above keeps both indexes in range.
  for (size_t i = 0; i < stream.size(); ++i) {
    EXPECT_EQ(again[i].position, stream[i].position);
    EXPECT_EQ(again[i].color, stream[i].color);
  }
  copy.AddTriangle(0, 1, 50);  // an index past the vertices is refused
  // The count stays at the 12 of the copied triangles, so a refused triangle adds none of its
  // indices, not even the two valid ones.
  EXPECT_EQ(copy.currentIndexCount(), 12);
}

}  // namespace
}  // namespace engine::ui
