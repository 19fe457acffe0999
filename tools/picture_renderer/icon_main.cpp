// Draws the application icon at build time, as a hicolor icon tree:
//
//   mj_icon_renderer --id <icon name> --out <folder>
//
// writes <folder>/scalable/apps/<icon name>.svg and <folder>/<n>x<n>/apps/<icon name>.png for the
// usual launcher sizes. One description of the shapes makes both, so the vector icon and the
// pixel sizes always match: a warm tile with a disc split into the journal's two sides, positive
// (amber) on the left and negative (slate blue) on the right, and a white heart across them.

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "canvas.h"

namespace fs = std::filesystem;
using picture::Canvas;
using picture::Rgba;

namespace {

// The design on a 512-unit square.
constexpr float UNITS = 512;
constexpr float TILE_INSET = 16, TILE_RADIUS = 104, EDGE = 6;
constexpr float DISC_X = 256, DISC_Y = 256, DISC_RADIUS = 172;
// The heart: a square turned by 45 degrees with a circle on each of its upper edges.
constexpr float HEART_TIP_Y = 350, HEART_HALF_DIAGONAL = 73.5f, LOBE_RADIUS = 52;
constexpr float HEART_CENTRE_Y = HEART_TIP_Y - HEART_HALF_DIAGONAL;
constexpr float LOBE_Y = HEART_CENTRE_Y - HEART_HALF_DIAGONAL / 2;
constexpr float LOBE_DX = HEART_HALF_DIAGONAL / 2;
constexpr const char* TILE_EDGE = "#E2DCD2";  // keeps the light tile visible on a light panel
constexpr const char* TILE = "#F7F5F2";
constexpr const char* POSITIVE = "#E9A23B";
constexpr const char* NEGATIVE = "#5E72AD";
constexpr const char* HEART = "#FFFFFF";
constexpr int SIZES[] = {16, 24, 32, 48, 64, 128, 256, 512};

std::string Svg() {
  std::ostringstream s;
  const float top = DISC_Y - DISC_RADIUS, bottom = DISC_Y + DISC_RADIUS;
  s << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"512\" height=\"512\" "
       "viewBox=\"0 0 512 512\">\n"
    << "  <rect x=\"" << TILE_INSET << "\" y=\"" << TILE_INSET << "\" width=\""
    << UNITS - 2 * TILE_INSET << "\" height=\"" << UNITS - 2 * TILE_INSET << "\" rx=\""
    << TILE_RADIUS << "\" fill=\"" << TILE_EDGE << "\"/>\n"
    << "  <rect x=\"" << TILE_INSET + EDGE << "\" y=\"" << TILE_INSET + EDGE << "\" width=\""
    << UNITS - 2 * (TILE_INSET + EDGE) << "\" height=\"" << UNITS - 2 * (TILE_INSET + EDGE)
    << "\" rx=\"" << TILE_RADIUS - EDGE << "\" fill=\"" << TILE << "\"/>\n"
    << "  <circle cx=\"" << DISC_X << "\" cy=\"" << DISC_Y << "\" r=\"" << DISC_RADIUS
    << "\" fill=\"" << NEGATIVE << "\"/>\n"
    << "  <path d=\"M" << DISC_X << ' ' << top << " A" << DISC_RADIUS << ' ' << DISC_RADIUS
    << " 0 0 0 " << DISC_X << ' ' << bottom << " Z\" fill=\"" << POSITIVE << "\"/>\n"
    << "  <circle cx=\"" << DISC_X - LOBE_DX << "\" cy=\"" << LOBE_Y << "\" r=\"" << LOBE_RADIUS
    << "\" fill=\"" << HEART << "\"/>\n"
    << "  <circle cx=\"" << DISC_X + LOBE_DX << "\" cy=\"" << LOBE_Y << "\" r=\"" << LOBE_RADIUS
    << "\" fill=\"" << HEART << "\"/>\n"
    << "  <polygon points=\"" << DISC_X << ',' << HEART_TIP_Y << ' ' << DISC_X - HEART_HALF_DIAGONAL
    << ',' << HEART_CENTRE_Y << ' ' << DISC_X << ',' << HEART_CENTRE_Y - HEART_HALF_DIAGONAL << ' '
    << DISC_X + HEART_HALF_DIAGONAL << ',' << HEART_CENTRE_Y << "\" fill=\"" << HEART << "\"/>\n"
    << "</svg>\n";
  return s.str();
}

Canvas Draw(int _size) {
  const float k = static_cast<float>(_size) / UNITS;
  Canvas canvas(_size, _size);
  canvas.FillRoundedRect(TILE_INSET * k, TILE_INSET * k, (UNITS - 2 * TILE_INSET) * k,
                         (UNITS - 2 * TILE_INSET) * k, TILE_RADIUS * k,
                         picture::ParseHex(TILE_EDGE));
  const float inner = TILE_INSET + EDGE;
  canvas.FillRoundedRect(inner * k, inner * k, (UNITS - 2 * inner) * k, (UNITS - 2 * inner) * k,
                         (TILE_RADIUS - EDGE) * k, picture::ParseHex(TILE));
  // The whole disc in one colour first, so the seam between the halves shows no background.
  canvas.FillCircle(DISC_X * k, DISC_Y * k, DISC_RADIUS * k, picture::ParseHex(NEGATIVE));
  canvas.FillShape(
      [k](float _x, float _y) {
        const float dx = _x / k - DISC_X, dy = _y / k - DISC_Y;
        return dx < 0 && dx * dx + dy * dy <= DISC_RADIUS * DISC_RADIUS;
      },
      picture::ParseHex(POSITIVE));
  const Rgba heart = picture::ParseHex(HEART);
  canvas.FillCircle((DISC_X - LOBE_DX) * k, LOBE_Y * k, LOBE_RADIUS * k, heart);
  canvas.FillCircle((DISC_X + LOBE_DX) * k, LOBE_Y * k, LOBE_RADIUS * k, heart);
  canvas.FillShape(
      [k](float _x, float _y) {
        return std::fabs(_x / k - DISC_X) + std::fabs(_y / k - HEART_CENTRE_Y) <=
               HEART_HALF_DIAGONAL;
      },
      heart);
  return canvas;
}

// Written beside the target and renamed, so an interrupted build never leaves half a file.
void WriteText(const fs::path& _out, const std::string& _text) {
  fs::create_directories(_out.parent_path());
  const fs::path partial = _out.string() + ".partial";
  {
    std::ofstream file(partial, std::ios::binary);
    file << _text;
    if (!file) throw std::runtime_error("cannot write " + partial.string());
  }
  fs::rename(partial, _out);
}

void WritePng(const fs::path& _out, const Canvas& _canvas) {
  fs::create_directories(_out.parent_path());
  const fs::path partial = _out.string() + ".partial";
  std::string error;
  if (!_canvas.WritePng(partial.string(), error)) throw std::runtime_error(error);
  fs::rename(partial, _out);
}

}  // namespace

int main(int argc, char** argv) {
  std::string id, out;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--id") id = argv[i + 1];
    if (flag == "--out") out = argv[i + 1];
  }
  if (id.empty() || out.empty()) {
    std::cerr << "usage: mj_icon_renderer --id <icon name> --out <folder>\n";
    return 2;
  }
  try {
    WriteText(fs::path(out) / "scalable" / "apps" / (id + ".svg"), Svg());
    for (int size : SIZES) {
      const std::string folder = std::to_string(size) + "x" + std::to_string(size);
      WritePng(fs::path(out) / folder / "apps" / (id + ".png"), Draw(size));
    }
  } catch (const std::exception& e) {
    std::cerr << "mj_icon_renderer: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
