#include "platform/ui/mesh_graphic.h"

#include "platform/core/game_object.h"
#include "platform/render/renderer.h"

namespace engine::ui {

void VertexHelper::Clear() {
  vertices_.clear();
  indices_.clear();
}

void VertexHelper::AddVert(Vector2 position, Color color, Vector2 uv) {
  vertices_.push_back({position, color, uv});
}

void VertexHelper::AddTriangle(int a, int b, int c) {
  const int n = currentVertCount();
  if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) return;
  indices_.insert(indices_.end(), {a, b, c});
}

void VertexHelper::AddUIVertexQuad(const std::array<UIVertex, 4>& quad) {
  const int start = currentVertCount();
  for (const UIVertex& v : quad) vertices_.push_back(v);
  AddTriangle(start, start + 1, start + 2);
  AddTriangle(start + 2, start + 3, start);
}

void VertexHelper::AddUIVertexTriangleStream(const std::vector<UIVertex>& stream) {
  for (size_t i = 0; i + 2 < stream.size(); i += 3) {
    const int start = currentVertCount();
    for (size_t k = 0; k < 3; ++k) vertices_.push_back(stream[i + k]);
    AddTriangle(start, start + 1, start + 2);
  }
}

void VertexHelper::GetUIVertexStream(std::vector<UIVertex>& stream) const {
  stream.clear();
  stream.reserve(indices_.size());
  for (int i : indices_) stream.push_back(vertices_[static_cast<size_t>(i)]);
}

void VertexHelper::PopulateUIVertex(UIVertex& vertex, int index) const {
  if (index < 0 || index >= currentVertCount()) return;
  vertex = vertices_[static_cast<size_t>(index)];
}

void VertexHelper::SetUIVertex(const UIVertex& vertex, int index) {
  if (index < 0 || index >= currentVertCount()) return;
  vertices_[static_cast<size_t>(index)] = vertex;
}

// ---- MeshGraphic ----

void MeshGraphic::SetVerticesDirty() {
  dirty_ = true;
  SetDirty();
}

void MeshGraphic::OnPopulateMesh(VertexHelper& vh) {
  vh.Clear();
  const Rect r = transform().rect();
  const Color c = color();
  vh.AddUIVertexQuad(
      {UIVertex{{r.xMin(), r.yMin()}, c, {0, 0}}, UIVertex{{r.xMax(), r.yMin()}, c, {1, 0}},
       UIVertex{{r.xMax(), r.yMax()}, c, {1, 1}}, UIVertex{{r.xMin(), r.yMax()}, c, {0, 1}}});
}

void MeshGraphic::Rebuild() {
  const Rect local = transform().rect();
  if (!dirty_ && local == builtFor_) return;
  helper_.Clear();
  OnPopulateMesh(helper_);
  builtFor_ = local;
  dirty_ = false;
}

const VertexHelper& MeshGraphic::mesh() {
  Rebuild();
  return helper_;
}

void MeshGraphic::Draw(render::Renderer& r, const Rect&) {
  Rebuild();
  if (helper_.indices().empty()) return;
  const RectTransform& t = transform();
  const Color tint = stateTint();
  const float alpha = fadeAlpha();
  world_.clear();
  world_.reserve(helper_.vertices().size());
  for (const UIVertex& v : helper_.vertices()) {
    const Color c{v.color.r * tint.r, v.color.g * tint.g, v.color.b * tint.b,
                  v.color.a * tint.a * alpha};
    world_.push_back({t.LocalToWorld(v.position), c, v.uv});
  }
  r.DrawGeometry(world_, helper_.indices());
}

}  // namespace engine::ui
