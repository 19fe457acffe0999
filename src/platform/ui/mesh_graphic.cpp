#include "platform/ui/mesh_graphic.h"

#include "platform/core/game_object.h"
#include "platform/render/renderer.h"

namespace engine::ui {

void VertexHelper::Clear() {
  vertices_.clear();
  indices_.clear();
}

void VertexHelper::AddVert(Vector2 _position, Color _color, Vector2 _uv) {
  vertices_.push_back({_position, _color, _uv});
}

void VertexHelper::AddTriangle(int _a, int _b, int _c) {
  const int n = currentVertCount();
  if (_a < 0 || _b < 0 || _c < 0 || _a >= n || _b >= n || _c >= n) return;
  indices_.insert(indices_.end(), {_a, _b, _c});
}

void VertexHelper::AddUIVertexQuad(const std::array<UIVertex, 4>& _quad) {
  const int start = currentVertCount();
  for (const UIVertex& v : _quad) vertices_.push_back(v);
  AddTriangle(start, start + 1, start + 2);
  AddTriangle(start + 2, start + 3, start);
}

void VertexHelper::AddUIVertexTriangleStream(const std::vector<UIVertex>& _stream) {
  for (size_t i = 0; i + 2 < _stream.size(); i += 3) {
    const int start = currentVertCount();
    for (size_t k = 0; k < 3; ++k) vertices_.push_back(_stream[i + k]);
    AddTriangle(start, start + 1, start + 2);
  }
}

void VertexHelper::GetUIVertexStream(std::vector<UIVertex>& _stream) const {
  _stream.clear();
  _stream.reserve(indices_.size());
  for (int i : indices_) _stream.push_back(vertices_[static_cast<size_t>(i)]);
}

void VertexHelper::PopulateUIVertex(UIVertex& _vertex, int _index) const {
  if (_index < 0 || _index >= currentVertCount()) return;
  _vertex = vertices_[static_cast<size_t>(_index)];
}

void VertexHelper::SetUIVertex(const UIVertex& _vertex, int _index) {
  if (_index < 0 || _index >= currentVertCount()) return;
  vertices_[static_cast<size_t>(_index)] = _vertex;
}

// ---- MeshGraphic ----

void MeshGraphic::SetVerticesDirty() {
  dirty_ = true;
  SetDirty();
}

void MeshGraphic::OnPopulateMesh(VertexHelper& _vh) {
  _vh.Clear();
  const Rect r = transform().rect();
  const Color c = color();
  _vh.AddUIVertexQuad(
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

void MeshGraphic::Draw(render::Renderer& _r, const Rect&) {
  Rebuild();
  if (helper_.indices().empty()) return;
  const RectTransform& t = transform();
  const Color tint = stateTint();
  const float alpha = fadeAlpha();
  world_.clear();
  world_.reserve(helper_.vertices().size());
  const std::optional<Color>& over = stateColor();
  for (const UIVertex& v : helper_.vertices()) {
    const Color c = over ? Color{over->r, over->g, over->b, v.color.a * over->a * alpha}
                         : Color{v.color.r * tint.r, v.color.g * tint.g, v.color.b * tint.b,
                                 v.color.a * tint.a * alpha};
    world_.push_back({t.LocalToWorld(v.position), c, v.uv});
  }
  _r.DrawGeometry(world_, helper_.indices());
}

}  // namespace engine::ui
