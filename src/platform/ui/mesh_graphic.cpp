/*
 * Collects triangles in a vertex list and an index list, and draws them as a UI graphic. A mesh is
 * built in local space only when it was marked dirty or the rectangle changed, while position,
 * scale, tint and fade are applied to a copy at each draw. Soft-edged meshes go through a second
 * cached copy with fringes, renewed when the mesh was rebuilt or its scale changed.
 */
#include "platform/ui/mesh_graphic.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/render/mesh_smoothing.h"
#include "platform/render/renderer.h"

namespace engine::ui {

void VertexHelper::Clear() {
  vertices_.clear();
  indices_.clear();
}

void VertexHelper::AddVert(Vector2 _position, Color _color, Vector2 _uv) {
  vertices_.push_back({_position, _color, _uv});
}

// A triangle naming a vertex that does not exist yet is dropped, so vertices must be added first.
// GetUIVertexStream relies on this and reads the indices unchecked.
void VertexHelper::AddTriangle(int _a, int _b, int _c) {
  const int n = currentVertCount();
  if (_a < 0 || _b < 0 || _c < 0 || _a >= n || _b >= n || _c >= n) return;
  indices_.insert(indices_.end(), {_a, _b, _c});
}

void VertexHelper::AddUIVertexQuad(const std::array<UIVertex, 4>& _quad) {
  const int start = currentVertCount();
  for (const UIVertex& v : _quad) vertices_.push_back(v);
  // The two triangles share the diagonal between corners 0 and 2, so a quad costs four vertices
  // and six indices.
  AddTriangle(start, start + 1, start + 2);
  AddTriangle(start + 2, start + 3, start);
}

void VertexHelper::AddUIVertexTriangleStream(const std::vector<UIVertex>& _stream) {
  // Written as `i + 2 <` because subtracting from an unsigned size would wrap on a short list.
  // Seven vertices give two triangles.
  for (size_t i = 0; i + 2 < _stream.size(); i += 3) {
    const int start = currentVertCount();
    for (size_t k = 0; k < 3; ++k) vertices_.push_back(_stream[i + k]);
    AddTriangle(start, start + 1, start + 2);
  }
}

// Shared vertices are repeated, so a quad comes out as six. To put an edited stream back, call
// Clear first, as adding a stream appends.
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
  // Only marks the mesh; the build waits for the next Draw or mesh(), so several changes cost one
  // build.
  dirty_ = true;
  SetDirty();
}

void MeshGraphic::SetSoftEdges(bool _value) {
  if (softEdges_ == _value) return;
  // The mesh itself stays valid, since fringes are added from it while drawing.
  softEdges_ = _value;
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

// The helper is emptied before the hooks run, so an override need not do it. The dirty mark is
// cleared after them, so a SetVerticesDirty call made inside a hook has no lasting effect.
void MeshGraphic::Rebuild() {
  const Rect local = transform().rect();
  if (!dirty_ && local == builtFor_) return;
  helper_.Clear();
  OnPopulateMesh(helper_);
  OnMeshBuilt(helper_);
  builtFor_ = local;
  dirty_ = false;
  // Tells Draw that its fringed copy belongs to an older mesh.
  ++builds_;
}

// The reference is to the live helper, whose contents change with the next rebuild.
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
  // A state colour (a disabled look) replaces the mesh's colours and keeps their alpha.
  const std::optional<Color>& over = stateColor();
  // The transform once per draw, not once per vertex: it walks up the parents.
  const Vector2 origin = t.WorldOrigin();
  const Vector2 scale = t.WorldScale();
  // Alphas multiply in both cases: a vertex at 0.5 under a state colour at 0.8, faded to 0.5,
  // draws at 0.2.
  auto toWorld = [&](Vector2 _position, Color _color, Vector2 _uv) {
    const Color c = over ? Color{over->r, over->g, over->b, _color.a * over->a * alpha}
                         : Color{_color.r * tint.r, _color.g * tint.g, _color.b * tint.b,
                                 _color.a * tint.a * alpha};
    world_.push_back({origin + _position.Scale(scale), c, _uv});
  };
  // Clearing keeps the memory, so repeated draws seldom allocate.
  world_.clear();
  if (softEdges_ && SoftEdgesSuit()) {
    // One canvas unit of fringe whatever the object's scale.
    const float unit = std::max(std::abs(scale.x), std::abs(scale.y));
    if (fringedBuild_ != builds_ || fringedScale_ != unit) {
      std::vector<render::Vertex> local;
      local.reserve(helper_.vertices().size());
      for (const UIVertex& v : helper_.vertices()) local.push_back({v.position, v.color, v.uv});
      // The width is given in local units: at scale 2 it is 0.5, which the transform brings back
      // to 1. A scale of 0 falls back to 1 to avoid the division.
      fringed_ = render::AddEdgeFringes(local, helper_.indices(), unit > 0 ? 1.0f / unit : 1.0f);
      fringedBuild_ = builds_;
      fringedScale_ = unit;
    }
    world_.reserve(fringed_.size());
    for (const render::Vertex& v : fringed_) toWorld(v.position, v.color, v.uv);
    // The fringed copy is a plain triangle list, so it is drawn without indices, unlike the
    // hard-edged mesh below.
    _r.DrawGeometry(world_);
    return;
  }
  world_.reserve(helper_.vertices().size());
  for (const UIVertex& v : helper_.vertices()) toWorld(v.position, v.color, v.uv);
  _r.DrawGeometry(world_, helper_.indices());
}

}  // namespace engine::ui
