#include "canvas.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace picture {

namespace {
int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

Rgba ParseHex(const std::string& text) {
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#')
    throw std::runtime_error("not a colour: " + text);
  float channel[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < (text.size() - 1) / 2; ++i) {
    const int hi = Hex(text[1 + 2 * i]), lo = Hex(text[2 + 2 * i]);
    if (hi < 0 || lo < 0) throw std::runtime_error("not a colour: " + text);
    channel[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  return {channel[0], channel[1], channel[2], channel[3]};
}

void Bitmap::OpaqueBounds(int& x0, int& y0, int& x1, int& y1, uint8_t threshold) const {
  x0 = width;
  y0 = height;
  x1 = -1;
  y1 = -1;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (pixels[static_cast<size_t>((y * width + x) * 4 + 3)] > threshold) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
      }
    }
  }
  if (x1 < 0) x0 = y0 = x1 = y1 = 0;
}

Canvas::Canvas(int width, int height)
    : width_(width), height_(height), data_(static_cast<size_t>(width * height * 4), 0.0f) {}

void Canvas::Blend(int x, int y, float r, float g, float b, float a) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || a <= 0) return;
  float* p = &data_[static_cast<size_t>((y * width_ + x) * 4)];
  const float keep = 1.0f - a;
  p[0] = r + p[0] * keep;
  p[1] = g + p[1] * keep;
  p[2] = b + p[2] * keep;
  p[3] = a + p[3] * keep;
}

void Canvas::FillShape(const std::function<bool(float, float)>& inside, Rgba colour) {
  constexpr int kSamples = 4;
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      int hits = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const float px = static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / kSamples;
          const float py = static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / kSamples;
          if (inside(px, py)) ++hits;
        }
      }
      if (hits == 0) continue;
      const float a = colour.a * static_cast<float>(hits) / (kSamples * kSamples);
      Blend(x, y, colour.r * a, colour.g * a, colour.b * a, a);
    }
  }
}

void Canvas::FillCircle(float cx, float cy, float radius, Rgba colour) {
  FillShape([=](float x,
                float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius; },
            colour);
}

void Canvas::FillRoundedRect(float x, float y, float w, float h, float radius, Rgba colour) {
  radius = std::min({radius, w / 2, h / 2});
  FillShape(
      [=](float px, float py) {
        if (px < x || py < y || px > x + w || py > y + h) return false;
        const float qx = std::clamp(px, x + radius, x + w - radius);
        const float qy = std::clamp(py, y + radius, y + h - radius);
        return (px - qx) * (px - qx) + (py - qy) * (py - qy) <= radius * radius;
      },
      colour);
}

void Canvas::Paste(const Bitmap& source, float x, float y, float scale) {
  if (source.width == 0 || source.height == 0 || scale <= 0) return;
  // Premultiplied source texel, clamped to transparent outside the bitmap.
  auto texel = [&](int sx, int sy, float out[4]) {
    if (sx < 0 || sy < 0 || sx >= source.width || sy >= source.height) {
      out[0] = out[1] = out[2] = out[3] = 0;
      return;
    }
    const uint8_t* p = &source.pixels[static_cast<size_t>((sy * source.width + sx) * 4)];
    const float a = p[3] / 255.0f;
    out[0] = p[0] / 255.0f * a;
    out[1] = p[1] / 255.0f * a;
    out[2] = p[2] / 255.0f * a;
    out[3] = a;
  };
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const int x1 = static_cast<int>(std::ceil(x + source.width * scale));
  const int y1 = static_cast<int>(std::ceil(y + source.height * scale));
  for (int dy = y0; dy < y1; ++dy) {
    for (int dx = x0; dx < x1; ++dx) {
      // Centre of the destination pixel in source coordinates.
      const float u = (static_cast<float>(dx) + 0.5f - x) / scale - 0.5f;
      const float v = (static_cast<float>(dy) + 0.5f - y) / scale - 0.5f;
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

bool Canvas::WritePng(const std::string& path, std::string& error) const {
  std::vector<uint8_t> rgba(static_cast<size_t>(width_ * height_ * 4));
  for (size_t i = 0; i < rgba.size(); i += 4) {
    const float a = std::clamp(data_[i + 3], 0.0f, 1.0f);
    for (size_t k = 0; k < 3; ++k) {
      const float straight = a > 0 ? data_[i + k] / a : 0;
      rgba[i + k] = static_cast<uint8_t>(std::lround(std::clamp(straight, 0.0f, 1.0f) * 255));
    }
    rgba[i + 3] = static_cast<uint8_t>(std::lround(a * 255));
  }

  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!file) {
    error = "cannot create " + path;
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, nullptr);
    error = "libpng could not start";
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    error = "libpng failed while writing " + path;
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
