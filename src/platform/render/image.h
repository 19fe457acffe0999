#pragma once

#include <cstdint>
#include <vector>

#include "platform/render/types.h"

namespace engine::render {

// A tightly packed pixel buffer in memory order R,G,B (3 channels) or R,G,B,A (4 channels, straight
// alpha). Rows run top to bottom, no padding.
struct Image {
  int width = 0;
  int height = 0;
  int channels = 3;
  std::vector<std::uint8_t> pixels;

  Image() = default;
  Image(int _width, int _height, int _channels)
      : width(_width),
        height(_height),
        channels(_channels),
        pixels(static_cast<std::size_t>(_width) * _height * _channels, 0) {}

  bool Empty() const { return width <= 0 || height <= 0; }
  int Stride() const { return width * channels; }
  std::uint8_t* Row(int _y) { return pixels.data() + static_cast<std::size_t>(_y) * Stride(); }
  const std::uint8_t* Row(int _y) const {
    return pixels.data() + static_cast<std::size_t>(_y) * Stride();
  }
  // Channel c (0=R,1=G,2=B,3=A) of pixel (x, y).
  std::uint8_t At(int _x, int _y, int _c) const { return Row(_y)[_x * channels + _c]; }

  bool operator==(const Image&) const = default;
};

// Largest per-channel difference between two images of the same size and channels, or -1 when
// their sizes or channel counts differ.
int MaxChannelDifference(const Image& _a, const Image& _b);
// Share of channel values that differ by more than `tolerance` (0..1), or 1 when the shapes differ.
double ShareOfDifferingValues(const Image& _a, const Image& _b, int _tolerance);

}  // namespace engine::render
