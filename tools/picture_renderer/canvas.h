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
Rgba ParseHex(const std::string& _text);

// An 8-bit straight-alpha bitmap, rows packed (R, G, B, A per pixel).
struct Bitmap {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  // The smallest rectangle holding every pixel with alpha above `threshold`.
  void OpaqueBounds(int& _x0, int& _y0, int& _x1, int& _y1, uint8_t _threshold = 8) const;
};

class Canvas {
 public:
  Canvas(int _width, int _height);

  int width() const { return width_; }
  int height() const { return height_; }

  // Fills where `inside(x, y)` is true, with 4x4 samples per pixel for smooth edges. `x`, `y` are
  // in pixel units with (0,0) at the top-left corner of the canvas.
  void FillShape(const std::function<bool(float, float)>& _inside, Rgba _colour);
  void FillCircle(float _cx, float _cy, float _radius, Rgba _colour);
  void FillRoundedRect(float _x, float _y, float _w, float _h, float _radius, Rgba _colour);

  // Draws `source` scaled by `scale` with its top-left corner at (x, y), bilinear filtering.
  void Paste(const Bitmap& _source, float _x, float _y, float _scale);

  bool WritePng(const std::string& _path, std::string& _error) const;

 private:
  void Blend(int _x, int _y, float _r, float _g, float _b, float _a);  // premultiplied "over"

  int width_, height_;
  std::vector<float> data_;  // premultiplied RGBA
};

}  // namespace picture
