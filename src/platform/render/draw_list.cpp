/*
 * Works out which parts of the canvas must be redrawn by comparing the draw calls of two frames.
 * Calls equal at the start and end of both lists are skipped, and the bounds of the differing ones
 * become areas. These are merged, grown around calls that must not be cut, and replaced by the
 * full canvas when they cover at least half of it.
 */
#include "platform/render/draw_list.h"

#include <climits>
#include <cmath>
#include <cstring>

namespace engine::render {

namespace {

// Beyond this many separate areas one rectangle around them all is cheaper to keep and draw.
constexpr std::size_t MAX_AREAS = 32;

bool SameRect(const SDL_Rect& _a, const SDL_Rect& _b) {
  return _a.x == _b.x && _a.y == _b.y && _a.w == _b.w && _a.h == _b.h;
}

bool SameColor(const SDL_Color& _a, const SDL_Color& _b) {
  return _a.r == _b.r && _a.g == _b.g && _a.b == _b.b && _a.a == _b.a;
}

bool Touch(const RectI& _a, const RectI& _b) {
  // Shared edges and corners count: an area at x 0 with width 10 touches one at x 10, but not one
  // at x 11.
  return _a.x <= _b.x + _b.w && _b.x <= _a.x + _a.w && _a.y <= _b.y + _b.h && _b.y <= _a.y + _a.h;
}

// Overlapping or touching areas become one, until none touch.
void Merge(std::vector<RectI>& _areas) {
  // A grown area can reach one it was already compared with, so passes repeat until one merges
  // nothing. Each merge removes an area, so this ends.
  for (bool merged = true; merged;) {
    merged = false;
    for (std::size_t i = 0; i < _areas.size(); ++i) {
      for (std::size_t j = i + 1; j < _areas.size();) {
        if (Touch(_areas[i], _areas[j])) {
          _areas[i] = UnionI(_areas[i], _areas[j]);
          // The last area fills the gap, and j stays put so that the moved one is tested too.
          _areas[j] = _areas.back();
          _areas.pop_back();
          merged = true;
        } else {
          ++j;
        }
      }
    }
  }
  if (_areas.size() > MAX_AREAS) {
    RectI all;
    for (const RectI& a : _areas) all = UnionI(all, a);
    _areas.assign(1, all);
  }
}

}  // namespace

RectI CoverI(const Rect& _r) {
  // Written as negations so that a NaN size also gives an empty result.
  if (!(_r.width > 0) || !(_r.height > 0)) return {};
  // Far outside any canvas, but safe to add to.
  constexpr double LIMIT = INT_MAX / 4;
  // Clamped before the cast, as converting a double outside the range of int is undefined.
  auto whole = [&](double _v) { return static_cast<int>(std::clamp(_v, -LIMIT, LIMIT)); };
  if (!std::isfinite(_r.x) || !std::isfinite(_r.y) || !std::isfinite(_r.xMax()) ||
      !std::isfinite(_r.yMax()))
    return {whole(-LIMIT), whole(-LIMIT), whole(LIMIT), whole(LIMIT)};
  // For x 2.3 and width 4, the edges 2.3 and 6.3 round out to 2 and 7, then widen to 1 and 8,
  // giving a width of 7.
  const int x0 = whole(std::floor(_r.x)) - 1, y0 = whole(std::floor(_r.y)) - 1;
  const int x1 = whole(std::ceil(_r.xMax())) + 1, y1 = whole(std::ceil(_r.yMax())) + 1;
  return {x0, y0, x1 - x0, y1 - y0};
}

bool DrawCall::SameAs(const DrawCall& _other) const {
  if (kind != _other.kind || blend != _other.blend || linear != _other.linear ||
      hasClip != _other.hasClip || bounds != _other.bounds || texture != _other.texture ||
      !SameColor(color, _other.color))
    return false;
  if (hasClip && !SameRect(clip, _other.clip)) return false;
  switch (kind) {
    case Kind::Fill:
    case Kind::Copy:
      return SameRect(source, _other.source) && target.x == _other.target.x &&
             target.y == _other.target.y && target.w == _other.target.w &&
             target.h == _other.target.h;
    case Kind::Geometry:
      // Compares raw bytes, so 0.0 and -0.0 count as different, which only costs a redraw.
      return vertices.size() == _other.vertices.size() && indices == _other.indices &&
             (vertices.empty() || std::memcmp(vertices.data(), _other.vertices.data(),
                                              vertices.size() * sizeof(SDL_Vertex)) == 0);
  }
  return false;
}

std::vector<RectI> ChangedAreas(const std::vector<DrawCall>& _before,
                                const std::vector<DrawCall>& _now, SizeI _canvas) {
  const RectI whole{0, 0, _canvas.w, _canvas.h};
  std::vector<RectI> areas;
  auto add = [&](const DrawCall& _call) {
    const RectI r = IntersectI(_call.bounds, whole);
    if (!r.Empty()) areas.push_back(r);
  };
  // The calls both frames share at the start and at the end paint the same over the same; of the
  // ones between, those that differ paint differently where they reach.
  const std::size_t nb = _before.size(), nn = _now.size();
  std::size_t head = 0;
  while (head < nb && head < nn && _before[head].SameAs(_now[head])) ++head;
  std::size_t tail = 0;
  // The limits keep the tail from reusing calls of the head. From [A] to [A, A], head is 1 and
  // tail 0, leaving the added A as the change.
  while (tail < nb - head && tail < nn - head && _before[nb - 1 - tail].SameAs(_now[nn - 1 - tail]))
    ++tail;
  if (nb - head - tail == nn - head - tail) {
    for (std::size_t i = head; i < nb - tail; ++i) {
      if (_before[i].SameAs(_now[i])) continue;
      // The old place needs repainting as well as the new one, or a moved call would leave its
      // former picture behind.
      add(_before[i]);
      add(_now[i]);
    }
  } else {
    // With unequal counts there is no pairing by position, so every call in between counts as
    // changed.
    for (std::size_t i = head; i < nb - tail; ++i) add(_before[i]);
    for (std::size_t i = head; i < nn - tail; ++i) add(_now[i]);
  }
  if (areas.empty()) return areas;
  Merge(areas);
  // Growing around one call can reach another call or area, hence the repetition. Areas only grow,
  // and stay within the canvas, so it ends.
  for (bool grown = true; grown;) {
    grown = false;
    for (const DrawCall& call : _now) {
      if (!call.wholeOnly) continue;
      const RectI reach = IntersectI(call.bounds, whole);
      for (RectI& area : areas) {
        if (IntersectI(area, reach).Empty() || ContainsI(area, reach)) continue;
        area = UnionI(area, reach);
        grown = true;
      }
    }
    if (grown) Merge(areas);
  }
  long long covered = 0;
  // Merged areas do not overlap, so no pixel is counted twice.
  for (const RectI& a : areas) covered += AreaI(a);
  if (2 * covered >= AreaI(whole)) areas.assign(1, whole);
  return areas;
}

}  // namespace engine::render
