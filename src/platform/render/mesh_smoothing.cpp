/*
 * Turns a mesh into a plain triangle list and borders its outer edges with quads that fade to zero
 * alpha. One pass over the triangles counts how often each edge occurs, under a key made from its
 * two end positions. A second pass copies each triangle out and adds a quad where that count is
 * one. Matching goes by position, not by index, so triangles that repeat a corner as separate
 * vertices still count as neighbours.
 */
#include "platform/render/mesh_smoothing.h"

#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace engine::render {
namespace {

// Positions are matched on a 1/64-unit grid, so edges shared by neighbouring quads are found even
// after floating-point noise.
std::uint64_t Quantise(Vector2 _p) {
  // The mask keeps the low 32 bits, so -1.0 becomes -64 and then 0xFFFFFFC0, and x and y fit side
  // by side in one key.
  auto q = [](float _v) { return std::uint64_t(std::llround(double(_v) * 64.0)) & 0xFFFFFFFFu; };
  return (q(_p.x) << 32) | q(_p.y);
}

struct EdgeKey {
  std::uint64_t a, b;
  bool operator==(const EdgeKey&) const = default;
};

struct EdgeHash {
  std::size_t operator()(const EdgeKey& _k) const {
    return std::hash<std::uint64_t>()(_k.a) * 31 ^ std::hash<std::uint64_t>()(_k.b);
  }
};

// Orders the two ends, since neighbouring triangles may walk a shared edge in opposite directions.
EdgeKey KeyOf(Vector2 _p, Vector2 _q) {
  std::uint64_t a = Quantise(_p), b = Quantise(_q);
  return a < b ? EdgeKey{a, b} : EdgeKey{b, a};
}

}  // namespace

std::vector<Vertex> AddEdgeFringes(std::span<const Vertex> _vertices, std::span<const int> _indices,
                                   float _width) {
  std::vector<Vertex> tris;
  if (_indices.empty()) {
    tris.assign(_vertices.begin(), _vertices.begin() + _vertices.size() / 3 * 3);
  } else {
    tris.reserve(_indices.size());
    for (std::size_t i = 0; i + 2 < _indices.size(); i += 3) {
      bool valid = true;
      for (int k = 0; k < 3; ++k) {
        int index = _indices[i + k];
        if (index < 0 || std::size_t(index) >= _vertices.size()) valid = false;
      }
      if (!valid) continue;
      for (int k = 0; k < 3; ++k) tris.push_back(_vertices[_indices[i + k]]);
    }
  }
  const std::size_t triangleCount = tris.size() / 3;
  std::unordered_map<EdgeKey, int, EdgeHash> uses;
  uses.reserve(triangleCount * 3);
  for (std::size_t t = 0; t < triangleCount; ++t) {
    for (int e = 0; e < 3; ++e) {
      ++uses[KeyOf(tris[t * 3 + e].position, tris[t * 3 + (e + 1) % 3].position)];
    }
  }
  // Each triangle is followed by its own fringes, so the painter's order of the mesh is kept.
  std::vector<Vertex> out;
  out.reserve(tris.size() * 2);
  for (std::size_t t = 0; t < triangleCount; ++t) {
    out.insert(out.end(), tris.begin() + t * 3, tris.begin() + t * 3 + 3);
    for (int e = 0; e < 3; ++e) {
      const Vertex a = tris[t * 3 + e];
      const Vertex b = tris[t * 3 + (e + 1) % 3];
      const Vector2 c = tris[t * 3 + (e + 2) % 3].position;
      if (uses[KeyOf(a.position, b.position)] != 1) continue;
      Vector2 d = b.position - a.position;
      float length = std::sqrt(d.x * d.x + d.y * d.y);
      if (length <= 0) continue;
      // For an edge from (0,0) to (4,0) with third corner (0,3) this gives (0,1); the flip below
      // makes it (0,-1), so width 1 puts the fringe's far side at y = -1.
      Vector2 n{-d.y / length, d.x / length};
      // Point the normal away from the triangle's third corner.
      Vector2 toC = c - a.position;
      if (n.x * toC.x + n.y * toC.y > 0) n = n * -1.0f;
      // Near zero, the third corner lies on the edge's own line and neither side is the outer one.
      if (std::abs(n.x * toC.x + n.y * toC.y) < 1e-6f) continue;  // degenerate triangle
      Vertex a2{a.position + n * _width, a.color.WithAlpha(0), a.uv};
      Vertex b2{b.position + n * _width, b.color.WithAlpha(0), b.uv};
      out.insert(out.end(), {a, b, b2, a, b2, a2});
    }
  }
  return out;
}

}  // namespace engine::render
