#include <gtest/gtest.h>

#include "platform/ui/image.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/mesh_graphic.h"
#include "platform/ui/text.h"
#include "support/ui_harness.h"

namespace engine::ui {
namespace {

using testsupport::UiHarness;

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
  group->padding = {20, 10, 20, 30};
  group->spacing = 8;
  group->controlChildWidth = true;
  group->fitHeight = true;
  GameObject* a = Box(list, "A", {100, 100});
  GameObject* hidden = Box(list, "Hidden", {100, 500});
  hidden->SetActive(false);
  GameObject* b = Box(list, "B", {100, 40});
  b->rect().SetPivot({0.5f, 0.5f});
  ui.Step();
  EXPECT_EQ(a->rect().WorldRect(), (Rect{120, 60, 560, 100}));
  EXPECT_EQ(b->rect().WorldRect(), (Rect{120, 168, 560, 40}));
  EXPECT_FLOAT_EQ(list->rect().WorldRect().height, 10 + 100 + 8 + 40 + 30);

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
  g->constraintCount = 3;
  std::vector<GameObject*> cells;
  for (int i = 0; i < 7; ++i) cells.push_back(Box(grid, "C" + std::to_string(i), {1, 1}));
  ui.Step();
  EXPECT_EQ(cells[0]->rect().WorldRect(), (Rect{0, 0, 120, 150}));
  EXPECT_EQ(cells[2]->rect().WorldRect(), (Rect{260, 0, 120, 150}));
  EXPECT_EQ(cells[3]->rect().WorldRect(), (Rect{0, 170, 120, 150}));
  EXPECT_EQ(cells[6]->rect().WorldRect(), (Rect{0, 340, 120, 150}));
}

// A drawable that builds a two-quad strip and recolours its first vertex through the helper.
class Strip : public MeshGraphic {
 protected:
  void OnPopulateMesh(VertexHelper& _vh) override {
    const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
    for (int i = 0; i < 2; ++i) {
      const float x = i * 50.0f;
      _vh.AddUIVertexQuad({UIVertex{{x, 0}, red}, UIVertex{{x + 50, 0}, red},
                           UIVertex{{x + 50, 40}, blue}, UIVertex{{x, 40}, blue}});
    }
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
  const VertexHelper& mesh = strip->mesh();
  EXPECT_EQ(mesh.currentVertCount(), 8);
  EXPECT_EQ(mesh.currentIndexCount(), 12);
  EXPECT_EQ(mesh.vertices()[0].color, (Color{0, 1, 0, 1}));

  std::vector<UIVertex> stream;
  mesh.GetUIVertexStream(stream);
  ASSERT_EQ(stream.size(), 12u);
  VertexHelper copy;
  copy.AddUIVertexTriangleStream(stream);
  std::vector<UIVertex> again;
  copy.GetUIVertexStream(again);
  ASSERT_EQ(again.size(), stream.size());
  for (size_t i = 0; i < stream.size(); ++i) {
    EXPECT_EQ(again[i].position, stream[i].position);
    EXPECT_EQ(again[i].color, stream[i].color);
  }
  copy.AddTriangle(0, 1, 50);  // an index past the vertices is refused
  EXPECT_EQ(copy.currentIndexCount(), 12);
}

}  // namespace
}  // namespace engine::ui
