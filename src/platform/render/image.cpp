#include "platform/render/image.h"

#include <cstdlib>

namespace engine::render {

int MaxChannelDifference(const Image& a, const Image& b) {
  if (a.width != b.width || a.height != b.height || a.channels != b.channels) return -1;
  int worst = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) {
    worst = std::max(worst, std::abs(int(a.pixels[i]) - int(b.pixels[i])));
  }
  return worst;
}

double ShareOfDifferingValues(const Image& a, const Image& b, int tolerance) {
  if (a.width != b.width || a.height != b.height || a.channels != b.channels) return 1.0;
  if (a.pixels.empty()) return 0.0;
  std::size_t differing = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) {
    if (std::abs(int(a.pixels[i]) - int(b.pixels[i])) > tolerance) ++differing;
  }
  return double(differing) / double(a.pixels.size());
}

}  // namespace engine::render
