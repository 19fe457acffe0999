/*
 * Compares two images value by value, with a separate result for shapes that do not match.
 */
#include "platform/render/image.h"

#include <cstdlib>

namespace engine::render {

int MaxChannelDifference(const Image& _a, const Image& _b) {
  if (_a.width != _b.width || _a.height != _b.height || _a.channels != _b.channels) return -1;
  int worst = 0;
  for (std::size_t i = 0; i < _a.pixels.size(); ++i) {
    worst = std::max(worst, std::abs(int(_a.pixels[i]) - int(_b.pixels[i])));
  }
  return worst;
}

double ShareOfDifferingValues(const Image& _a, const Image& _b, int _tolerance) {
  if (_a.width != _b.width || _a.height != _b.height || _a.channels != _b.channels) return 1.0;
  // Two empty images of equal shape count as equal, and the division below never sees zero.
  if (_a.pixels.empty()) return 0.0;
  std::size_t differing = 0;
  for (std::size_t i = 0; i < _a.pixels.size(); ++i) {
    // The tolerance itself still passes: with 2, values 10 and 12 match, 10 and 13 differ.
    if (std::abs(int(_a.pixels[i]) - int(_b.pixels[i])) > _tolerance) ++differing;
  }
  return double(differing) / double(_a.pixels.size());
}

}  // namespace engine::render
