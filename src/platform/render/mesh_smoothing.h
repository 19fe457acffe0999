#pragma once

#include <span>
#include <vector>

#include "platform/render/types.h"

namespace engine::render {

// The software rasteriser draws triangles with hard, stair-stepped edges. This adds a thin fringe
// outside every outer edge of a mesh (an edge no other triangle shares), fading from the edge's
// colours to transparent over `width` canvas units, so lines and shapes look antialiased. Returns a
// plain triangle list, each triangle followed by its fringes. Indices that point outside the
// vertices are skipped.
std::vector<Vertex> AddEdgeFringes(std::span<const Vertex> _vertices, std::span<const int> _indices,
                                   float _width = 1.0f);

}  // namespace engine::render
