#pragma once

#include <array>
#include <vector>

#include "platform/render/types.h"
#include "platform/ui/graphic.h"

namespace engine::ui {

// One vertex of a UI mesh: position in the object's local space (relative to its pivot, y down),
// colour, texture coordinate.
struct UIVertex {
  UIVertex() = default;
  UIVertex(Vector2 _position, Color _color = {1, 1, 1, 1}, Vector2 _uv = {})
      : position(_position), color(_color), uv(_uv) {}
  Vector2 position;
  Color color{1, 1, 1, 1};
  Vector2 uv;
};

// Collects the vertices and triangles a drawable builds.
class VertexHelper {
 public:
  void Clear();
  int currentVertCount() const { return static_cast<int>(vertices_.size()); }
  int currentIndexCount() const { return static_cast<int>(indices_.size()); }

  void AddVert(Vector2 _position, Color _color, Vector2 _uv = {});
  void AddVert(const UIVertex& _vertex) { vertices_.push_back(_vertex); }
  void AddTriangle(int _a, int _b, int _c);
  // Four corners in order (clockwise or counter-clockwise): two triangles.
  void AddUIVertexQuad(const std::array<UIVertex, 4>& _quad);
  // A list of triangles, three vertices each (a trailing incomplete triangle is dropped).
  void AddUIVertexTriangleStream(const std::vector<UIVertex>& _stream);
  // The triangles as a flat list, three vertices each.
  void GetUIVertexStream(std::vector<UIVertex>& _stream) const;
  // Reads and writes back one vertex (out of range: nothing happens).
  void PopulateUIVertex(UIVertex& _vertex, int _index) const;
  void SetUIVertex(const UIVertex& _vertex, int _index);

  const std::vector<UIVertex>& vertices() const { return vertices_; }
  const std::vector<int>& indices() const { return indices_; }

 private:
  std::vector<UIVertex> vertices_;
  std::vector<int> indices_;
};

// A graphic that builds its own mesh. Subclasses override OnPopulateMesh; the mesh is rebuilt when
// SetVerticesDirty is called or the rectangle changes, and drawn tinted by the graphic's colour.
class MeshGraphic : public Graphic {
 public:
  void SetVerticesDirty();
  // The mesh as last built (rebuilt now when dirty).
  const VertexHelper& mesh();

  // Soft outer edges (a fringe fading to transparent, see AddEdgeFringes) instead of hard ones:
  // for lines and shapes. The fringes are made once per mesh build, not per drawn frame.
  bool softEdges() const { return softEdges_; }
  void SetSoftEdges(bool _value);

  void Draw(render::Renderer& _renderer, const Rect& _area) override;

 protected:
  // The default fills the rectangle with one quad in the graphic's colour.
  virtual void OnPopulateMesh(VertexHelper& _vh);
  // Runs after every build, for a last pass over the whole mesh (a change of coordinates, say).
  virtual void OnMeshBuilt(VertexHelper& /*vh*/) {}
  // Whether the mesh as last built gets its soft edges (asked after each build).
  virtual bool SoftEdgesSuit() const { return true; }

 private:
  void Rebuild();
  VertexHelper helper_;
  bool dirty_ = true;
  bool softEdges_ = false;
  Rect builtFor_{};
  unsigned builds_ = 0;
  unsigned fringedBuild_ = ~0u;
  float fringedScale_ = 0;
  std::vector<render::Vertex> fringed_;  // local space, a plain triangle list
  std::vector<render::Vertex> world_;
};

}  // namespace engine::ui
