// Draws the pictures of the mood catalog at build time.
//
//   mj_picture_renderer --catalog assets/catalog/DayMoodAsset.json --out <build>/assets
//
// Emotions: the emotion's colour emoji with its name on a label below, once with the Chinese name
// (`image`) and once with the English name (`imageEnglish`). Profiles: an animal emoji on a soft
// round backdrop. Markers and the "no profile" picture are drawn as shapes. Every picture is
// square with a transparent background; the files are written where the catalog's paths say.

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>

#include "canvas.h"

namespace fs = std::filesystem;
using picture::Bitmap;
using picture::Canvas;
using picture::Rgba;

namespace {

constexpr int kPictureSize = 256;
constexpr int kMarkerSize = 128;
const Rgba kInk = picture::ParseHex("#24262B");
const Rgba kLabel = picture::ParseHex("#FFFFFFF2");
const Rgba kLabelEdge = picture::ParseHex("#E4E0D9");

struct FontFile {
  std::string path;
  int index = 0;
};

// The best installed face for a fontconfig pattern ("sans-serif:lang=zh-cn:weight=bold").
FontFile FindFont(const char* pattern) {
  FcPattern* query = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
  if (!query) throw std::runtime_error(std::string("bad font pattern ") + pattern);
  FcConfigSubstitute(nullptr, query, FcMatchPattern);
  FcDefaultSubstitute(query);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, query, &result);
  FcPatternDestroy(query);
  FontFile font;
  FcChar8* file = nullptr;
  if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
    font.path = reinterpret_cast<const char*>(file);
    FcPatternGetInteger(match, FC_INDEX, 0, &font.index);
  }
  if (match) FcPatternDestroy(match);
  if (font.path.empty()) throw std::runtime_error(std::string("no font for ") + pattern);
  return font;
}

using FontPtr = std::unique_ptr<TTF_Font, void (*)(TTF_Font*)>;

FontPtr Open(const FontFile& file, int size) {
  FontPtr font(TTF_OpenFontIndex(file.path.c_str(), size, file.index), &TTF_CloseFont);
  if (!font) throw std::runtime_error("cannot open " + file.path + ": " + TTF_GetError());
  return font;
}

Bitmap ToBitmap(SDL_Surface* surface) {
  if (!surface) throw std::runtime_error(std::string("rendering failed: ") + TTF_GetError());
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(surface);
  if (!rgba) throw std::runtime_error(std::string("conversion failed: ") + SDL_GetError());
  Bitmap bitmap;
  bitmap.width = rgba->w;
  bitmap.height = rgba->h;
  bitmap.pixels.resize(static_cast<size_t>(rgba->w * rgba->h * 4));
  for (int y = 0; y < rgba->h; ++y) {
    const auto* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
    std::copy(row, row + rgba->w * 4, bitmap.pixels.begin() + y * rgba->w * 4);
  }
  SDL_FreeSurface(rgba);
  return bitmap;
}

// Pastes `bitmap` so that its visible pixels are centred on (cx, cy) at the given scale.
void PasteCentred(Canvas& canvas, const Bitmap& bitmap, float cx, float cy, float scale) {
  int x0, y0, x1, y1;
  bitmap.OpaqueBounds(x0, y0, x1, y1);
  const float midX = (static_cast<float>(x0 + x1) + 1) / 2,
              midY = (static_cast<float>(y0 + y1) + 1) / 2;
  canvas.Paste(bitmap, cx - midX * scale, cy - midY * scale, scale);
}

class Renderer {
 public:
  Renderer()
      : emoji_(Open(FindFont("Noto Color Emoji"), 109)),
        latin_(FindFont("sans-serif:weight=bold")),
        chinese_(FindFont("sans-serif:lang=zh-cn:weight=bold")) {}

  Bitmap Emoji(const std::string& text) {
    return ToBitmap(TTF_RenderUTF8_Blended(emoji_.get(), text.c_str(), SDL_Color{0, 0, 0, 255}));
  }

  // The emoji above its name on a rounded label.
  void Emotion(const std::string& emoji, const std::string& name, bool chinese,
               const fs::path& out) {
    Canvas canvas(kPictureSize, kPictureSize);
    PasteCentred(canvas, Emoji(emoji), kPictureSize / 2.0f, 88, 1.1f);

    // The largest size up to 44 px at which the name fits the label.
    const FontFile& face = chinese ? chinese_ : latin_;
    constexpr int kMaxTextWidth = 216;
    int size = 44, w = 0, h = 0;
    FontPtr font = Open(face, size);
    while (true) {
      TTF_SizeUTF8(font.get(), name.c_str(), &w, &h);
      if (w <= kMaxTextWidth || size <= 24) break;
      size -= 2;
      font = Open(face, size);
    }
    const SDL_Color ink{static_cast<Uint8>(kInk.r * 255), static_cast<Uint8>(kInk.g * 255),
                        static_cast<Uint8>(kInk.b * 255), 255};
    Bitmap text = ToBitmap(TTF_RenderUTF8_Blended(font.get(), name.c_str(), ink));

    const float labelW = std::min(248.0f, static_cast<float>(w) + 36);
    const float labelH = 62, labelY = 180;
    const float labelX = (kPictureSize - labelW) / 2;
    canvas.FillRoundedRect(labelX, labelY, labelW, labelH, labelH / 2, kLabelEdge);
    canvas.FillRoundedRect(labelX + 2, labelY + 2, labelW - 4, labelH - 4, labelH / 2 - 2, kLabel);
    PasteCentred(canvas, text, kPictureSize / 2.0f, labelY + labelH / 2, 1.0f);
    Write(canvas, out);
  }

  // An animal face on a soft round backdrop.
  void Profile(const std::string& emoji, const std::string& backdrop, const fs::path& out) {
    Canvas canvas(kPictureSize, kPictureSize);
    const float c = kPictureSize / 2.0f;
    canvas.FillCircle(c, c, 124, picture::ParseHex(backdrop));
    PasteCentred(canvas, Emoji(emoji), c, c + 2, 1.3f);
    Write(canvas, out);
  }

  static void Shape(const std::string& shape, const fs::path& out) {
    if (shape == "silhouette") {
      // A neutral head and shoulders: shown while no profile is chosen.
      Canvas canvas(kPictureSize, kPictureSize);
      const float c = kPictureSize / 2.0f;
      canvas.FillCircle(c, c, 124, picture::ParseHex("#E8E5E0"));
      const Rgba figure = picture::ParseHex("#AAA49B");
      canvas.FillCircle(c, 104, 46, figure);
      canvas.FillShape(
          [c](float x, float y) {
            const float dx = (x - c) / 84, dy = (y - 232) / 78;
            const bool inBody = dx * dx + dy * dy <= 1;
            const bool inDisc = (x - c) * (x - c) + (y - c) * (y - c) <= 124.0f * 124.0f;
            return inBody && inDisc;
          },
          figure);
      Write(canvas, out);
    } else if (shape == "dot") {
      // White so the calendar's tint gives it its colour.
      Canvas canvas(kMarkerSize, kMarkerSize);
      canvas.FillCircle(kMarkerSize / 2.0f, kMarkerSize / 2.0f, 48, picture::ParseHex("#FFFFFF"));
      Write(canvas, out);
    } else {
      throw std::runtime_error("unknown shape \"" + shape + "\" for " + out.string());
    }
  }

 private:
  static void Write(const Canvas& canvas, const fs::path& out) {
    fs::create_directories(out.parent_path());
    // Write beside the target and rename, so an interrupted build never leaves half a picture.
    const fs::path partial = out.string() + ".partial";
    std::string error;
    if (!canvas.WritePng(partial.string(), error)) throw std::runtime_error(error);
    fs::rename(partial, out);
  }

  FontPtr emoji_;
  FontFile latin_;
  FontFile chinese_;
};

std::string Text(const nlohmann::json& entry, const char* key) {
  auto it = entry.find(key);
  if (it == entry.end() || !it->is_string())
    throw std::runtime_error(std::string("catalog entry without text \"") + key +
                             "\": " + entry.dump());
  return it->get<std::string>();
}

int Run(const fs::path& catalogPath, const fs::path& outDir) {
  std::ifstream in(catalogPath);
  if (!in) throw std::runtime_error("cannot read " + catalogPath.string());
  const auto catalog = nlohmann::json::parse(in);

  Renderer renderer;
  int count = 0;
  for (const auto& mood : catalog.at("dayMoodData")) {
    const std::string emoji = Text(mood, "emoji");
    renderer.Emotion(emoji, Text(mood, "moodInChinese"), true, outDir / Text(mood, "image"));
    ++count;
    if (mood.contains("imageEnglish") && mood["imageEnglish"].is_string()) {
      renderer.Emotion(emoji, Text(mood, "moodInEnglish"), false,
                       outDir / Text(mood, "imageEnglish"));
      ++count;
    }
  }
  for (const auto& image : catalog.at("imageData")) {
    renderer.Profile(Text(image, "emoji"), Text(image, "backdrop"), outDir / Text(image, "image"));
    ++count;
  }
  for (const auto& drawn : catalog.at("drawn")) {
    Renderer::Shape(Text(drawn, "shape"), outDir / Text(drawn, "file"));
    ++count;
  }
  std::cout << "mj_picture_renderer: wrote " << count << " pictures to " << outDir.string() << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path catalog, out;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--catalog")
      catalog = argv[i + 1];
    else if (flag == "--out")
      out = argv[i + 1];
  }
  if (catalog.empty() || out.empty()) {
    std::cerr << "usage: mj_picture_renderer --catalog <DayMoodAsset.json> --out <asset folder>\n";
    return 2;
  }
  if (TTF_Init() != 0) {
    std::cerr << "mj_picture_renderer: " << TTF_GetError() << "\n";
    return 1;
  }
  int status = 1;
  try {
    status = Run(catalog, out);
  } catch (const std::exception& e) {
    std::cerr << "mj_picture_renderer: " << e.what() << "\n";
  }
  TTF_Quit();
  FcFini();
  return status;
}
