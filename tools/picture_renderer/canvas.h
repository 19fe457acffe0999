#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A small RGBA canvas for drawing the shipped pictures: anti-aliased shapes, pasted bitmaps, and
// PNG output. Pixels are premultiplied floats while drawing, straight 8-bit RGBA when written.
namespace picture {

struct Rgba {
  float r = 0, g = 0, b = 0, a = 0;  // straight alpha, 0..1
};

// "#RRGGBB" or "#RRGGBBAA"; throws std::runtime_error on anything else.
Rgba ParseHex(const std::string& text);

// An 8-bit straight-alpha bitmap, rows packed (R, G, B, A per pixel).
struct Bitmap {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  // The smallest rectangle holding every pixel with alpha above `threshold`.
  void OpaqueBounds(int& x0, int& y0, int& x1, int& y1, uint8_t threshold = 8) const;
};

class Canvas {
 public:
  Canvas(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }

  // Fills where `inside(x, y)` is true, with 4x4 samples per pixel for smooth edges. `x`, `y` are
  // in pixel units with (0,0) at the top-left corner of the canvas.
  void FillShape(const std::function<bool(float, float)>& inside, Rgba colour);
  void FillCircle(float cx, float cy, float radius, Rgba colour);
  void FillRoundedRect(float x, float y, float w, float h, float radius, Rgba colour);

  // Draws `source` scaled by `scale` with its top-left corner at (x, y), bilinear filtering.
  void Paste(const Bitmap& source, float x, float y, float scale);

  bool WritePng(const std::string& path, std::string& error) const;

 private:
  void Blend(int x, int y, float r, float g, float b, float a);  // premultiplied "over"

  int width_, height_;
  std::vector<float> data_;  // premultiplied RGBA
};

}  // namespace picture
