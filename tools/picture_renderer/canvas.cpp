/*
 * Draws shapes and scaled bitmaps into one float buffer and saves it as a PNG. The fills and the
 * paste work out a premultiplied colour for each pixel and hand it to Blend, which alone changes
 * the buffer and drops pixels off the canvas, so callers need no clipping. Each drawing call lands
 * on top of the earlier ones, so their order decides what is visible. Saving converts into a
 * separate byte array and leaves the canvas ready for more drawing.
 */
#include "canvas.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace picture {

namespace {
// Gives -1 for a character that is not a hex digit, so callers must test the sign before combining
// digits.
int Hex(char _c) {
  if (_c >= '0' && _c <= '9') return _c - '0';
  if (_c >= 'a' && _c <= 'f') return _c - 'a' + 10;
  if (_c >= 'A' && _c <= 'F') return _c - 'A' + 10;
  return -1;
}
}  // namespace

Rgba ParseHex(const std::string& _text) {
  if ((_text.size() != 7 && _text.size() != 9) || _text[0] != '#')
    throw std::runtime_error("not a colour: " + _text);
  // Alpha starts at 1, so the six-digit form, which fills only three channels, comes out opaque.
  float channel[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < (_text.size() - 1) / 2; ++i) {
    const int hi = Hex(_text[1 + 2 * i]), lo = Hex(_text[2 + 2 * i]);
    if (hi < 0 || lo < 0) throw std::runtime_error("not a colour: " + _text);
    // For "E9" the digits are 14 and 9, giving 233 / 255, about 0.914.
    channel[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  return {channel[0], channel[1], channel[2], channel[3]};
}

// The bounds are inclusive: a single visible pixel at (3, 5) gives x0 = x1 = 3 and y0 = y1 = 5.
void Bitmap::OpaqueBounds(int& _x0, int& _y0, int& _x1, int& _y1, uint8_t _threshold) const {
  // Starts with an inverted rectangle, so the first pixel that passes sets all four edges.
  _x0 = width;
  _y0 = height;
  _x1 = -1;
  _y1 = -1;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (pixels[static_cast<size_t>((y * width + x) * 4 + 3)] > _threshold) {
        _x0 = std::min(_x0, x);
        _y0 = std::min(_y0, y);
        _x1 = std::max(_x1, x);
        _y1 = std::max(_y1, y);
      }
    }
  }
  // With no pixel above the threshold the result is all zeros, the same as for one visible pixel
  // at (0, 0).
  if (_x1 < 0) _x0 = _y0 = _x1 = _y1 = 0;
}

Canvas::Canvas(int _width, int _height)
    : width_(_width), height_(_height), data_(static_cast<size_t>(_width * _height * 4), 0.0f) {}

// The colour must already be multiplied by _a. Half-opaque white (0.5 in all four) over opaque
// black gives 0.5 + 0 * 0.5 = 0.5 per colour and 0.5 + 1 * 0.5 = 1 for alpha.
void Canvas::Blend(int _x, int _y, float _r, float _g, float _b, float _a) {
  if (_x < 0 || _y < 0 || _x >= width_ || _y >= height_ || _a <= 0) return;
  float* p = &data_[static_cast<size_t>((_y * width_ + _x) * 4)];
  const float keep = 1.0f - _a;
  p[0] = _r + p[0] * keep;
  p[1] = _g + p[1] * keep;
  p[2] = _b + p[2] * keep;
  p[3] = _a + p[3] * keep;
}

// Tests every pixel of the canvas whatever the shape's size, so _inside runs 16 times per pixel
// and should stay cheap.
void Canvas::FillShape(const std::function<bool(float, float)>& _inside, Rgba _colour) {
  constexpr int SAMPLES = 4;
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      int hits = 0;
      for (int sy = 0; sy < SAMPLES; ++sy) {
        for (int sx = 0; sx < SAMPLES; ++sx) {
          // Samples sit at 0.125, 0.375, 0.625 and 0.875 within the pixel, evenly spread around
          // its centre.
          const float px = static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / SAMPLES;
          const float py = static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / SAMPLES;
          if (_inside(px, py)) ++hits;
        }
      }
      if (hits == 0) continue;
      // Coverage scales the alpha: 8 hits of 16 with an opaque colour give 0.5. The straight
      // colour is premultiplied by this on the next line.
      const float a = _colour.a * static_cast<float>(hits) / (SAMPLES * SAMPLES);
      Blend(x, y, _colour.r * a, _colour.g * a, _colour.b * a, a);
    }
  }
}

void Canvas::FillCircle(float _cx, float _cy, float _radius, Rgba _colour) {
  FillShape(
      [=](float _x, float _y) {
        return (_x - _cx) * (_x - _cx) + (_y - _cy) * (_y - _cy) <= _radius * _radius;
      },
      _colour);
}

void Canvas::FillRoundedRect(float _x, float _y, float _w, float _h, float _radius, Rgba _colour) {
  // A larger radius would put the lower clamp bound below above the upper one, which std::clamp
  // does not allow.
  _radius = std::min({_radius, _w / 2, _h / 2});
  FillShape(
      [=](float _px, float _py) {
        if (_px < _x || _py < _y || _px > _x + _w || _py > _y + _h) return false;
        // (qx, qy) is the nearest point of the rectangle shrunk by the radius. For a 100x40 box at
        // the origin with radius 10, (1, 1) is measured from (10, 10): 162 > 100, so outside. (50,
        // 1) is measured from (50, 10): 81, so inside.
        const float qx = std::clamp(_px, _x + _radius, _x + _w - _radius);
        const float qy = std::clamp(_py, _y + _radius, _y + _h - _radius);
        return (_px - qx) * (_px - qx) + (_py - qy) * (_py - qy) <= _radius * _radius;
      },
      _colour);
}

void Canvas::Paste(const Bitmap& _source, float _x, float _y, float _scale) {
  if (_source.width == 0 || _source.height == 0 || _scale <= 0) return;
  // Premultiplied source texel, clamped to transparent outside the bitmap.
  auto texel = [&](int _sx, int _sy, float _out[4]) {
    if (_sx < 0 || _sy < 0 || _sx >= _source.width || _sy >= _source.height) {
      _out[0] = _out[1] = _out[2] = _out[3] = 0;
      return;
    }
    const uint8_t* p = &_source.pixels[static_cast<size_t>((_sy * _source.width + _sx) * 4)];
    // Premultiplying before the interpolation keeps the hidden colour of transparent texels out of
    // the edges.
    const float a = p[3] / 255.0f;
    _out[0] = p[0] / 255.0f * a;
    _out[1] = p[1] / 255.0f * a;
    _out[2] = p[2] / 255.0f * a;
    _out[3] = a;
  };
  // Rounding outwards includes destination pixels that the image covers only in part.
  const int x0 = static_cast<int>(std::floor(_x)), y0 = static_cast<int>(std::floor(_y));
  const int x1 = static_cast<int>(std::ceil(_x + _source.width * _scale));
  const int y1 = static_cast<int>(std::ceil(_y + _source.height * _scale));
  for (int dy = y0; dy < y1; ++dy) {
    for (int dx = x0; dx < x1; ++dx) {
      // Centre of the destination pixel in source coordinates.
      const float u = (static_cast<float>(dx) + 0.5f - _x) / _scale - 0.5f;
      const float v = (static_cast<float>(dy) + 0.5f - _y) / _scale - 0.5f;
      // Floor is needed because coordinates go negative at the edge. With _y = 10 and scale 2, row
      // 10 gives v = -0.25, so iv = -1 and fv = 0.75: a quarter transparent border, three quarters
      // row 0. A plain cast would give iv = 0 and a negative weight.
      const int iu = static_cast<int>(std::floor(u)), iv = static_cast<int>(std::floor(v));
      const float fu = u - static_cast<float>(iu), fv = v - static_cast<float>(iv);
      float a[4], b[4], c[4], d[4], result[4];
      texel(iu, iv, a);
      texel(iu + 1, iv, b);
      texel(iu, iv + 1, c);
      texel(iu + 1, iv + 1, d);
      for (int k = 0; k < 4; ++k) {
        result[k] = (a[k] * (1 - fu) + b[k] * fu) * (1 - fv) + (c[k] * (1 - fu) + d[k] * fu) * fv;
      }
      Blend(dx, dy, result[0], result[1], result[2], result[3]);
    }
  }
}

bool Canvas::WritePng(const std::string& _path, std::string& _error) const {
  std::vector<uint8_t> rgba(static_cast<size_t>(width_ * height_ * 4));
  for (size_t i = 0; i < rgba.size(); i += 4) {
    const float a = std::clamp(data_[i + 3], 0.0f, 1.0f);
    for (size_t k = 0; k < 3; ++k) {
      // Divides the alpha back out, as PNG stores straight colour; fully transparent pixels become
      // black instead of dividing by zero.
      const float straight = a > 0 ? data_[i + k] / a : 0;
      rgba[i + k] = static_cast<uint8_t>(std::lround(std::clamp(straight, 0.0f, 1.0f) * 255));
    }
    rgba[i + 3] = static_cast<uint8_t>(std::lround(a * 255));
  }

  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(_path.c_str(), "wb"), &std::fclose);
  if (!file) {
    _error = "cannot create " + _path;
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, nullptr);
    _error = "libpng could not start";
    return false;
  }
  // libpng reports errors by jumping back here, so this must be set before the write calls below.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    _error = "libpng failed while writing " + _path;
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(width_), static_cast<png_uint_32>(height_), 8,
               PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height_; ++y) {
    png_write_row(png, &rgba[static_cast<size_t>(y * width_ * 4)]);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace picture
