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

constexpr int PICTURE_SIZE = 256;
constexpr int MARKER_SIZE = 128;
// These colours are parsed before main starts, so a malformed string here would end the program
// outside main's error handling.
const Rgba INK = picture::ParseHex("#24262B");
// The F2 alpha is 242 / 255, about 0.95, so a little of what lies beneath shows through.
const Rgba LABEL = picture::ParseHex("#FFFFFFF2");
const Rgba LABEL_EDGE = picture::ParseHex("#E4E0D9");

// The index picks one face from a file that may hold several.
struct FontFile {
  std::string path;
  int index = 0;
};

// The best installed face for a fontconfig pattern ("sans-serif:lang=zh-cn:weight=bold").
FontFile FindFont(const char* _pattern) {
  FcPattern* query = FcNameParse(reinterpret_cast<const FcChar8*>(_pattern));
  if (!query) throw std::runtime_error(std::string("bad font pattern ") + _pattern);
  // Both substitutions must come before the match: they apply the configured rules and fill in the
  // defaults that matching relies on.
  FcConfigSubstitute(nullptr, query, FcMatchPattern);
  FcDefaultSubstitute(query);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, query, &result);
  FcPatternDestroy(query);
  FontFile font;
  FcChar8* file = nullptr;
  if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
    // The string belongs to the match pattern, so it is copied before that pattern is destroyed.
    font.path = reinterpret_cast<const char*>(file);
    FcPatternGetInteger(match, FC_INDEX, 0, &font.index);
  }
  if (match) FcPatternDestroy(match);
  // Fontconfig picks the closest face, so a family that is not installed normally yields another
  // font rather than this error.
  if (font.path.empty()) throw std::runtime_error(std::string("no font for ") + _pattern);
  return font;
}

using FontPtr = std::unique_ptr<TTF_Font, void (*)(TTF_Font*)>;

// The returned pointer closes the font itself, which has to happen before TTF_Quit.
FontPtr Open(const FontFile& _file, int _size) {
  FontPtr font(TTF_OpenFontIndex(_file.path.c_str(), _size, _file.index), &TTF_CloseFont);
  if (!font) throw std::runtime_error("cannot open " + _file.path + ": " + TTF_GetError());
  return font;
}

// Takes ownership of the surface and frees it. A null surface is accepted as the sign of a failed
// render, so callers can pass the result of a TTF call straight in.
Bitmap ToBitmap(SDL_Surface* _surface) {
  if (!_surface) throw std::runtime_error(std::string("rendering failed: ") + TTF_GetError());
  // On a little-endian machine this format lays the bytes out as R, G, B, A, the order Bitmap
  // uses.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(_surface, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(_surface);
  if (!rgba) throw std::runtime_error(std::string("conversion failed: ") + SDL_GetError());
  Bitmap bitmap;
  bitmap.width = rgba->w;
  bitmap.height = rgba->h;
  bitmap.pixels.resize(static_cast<size_t>(rgba->w * rgba->h * 4));
  // Rows are copied one by one because the surface's pitch may be larger than width * 4, while
  // Bitmap has no padding.
  for (int y = 0; y < rgba->h; ++y) {
    const auto* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
    std::copy(row, row + rgba->w * 4, bitmap.pixels.begin() + y * rgba->w * 4);
  }
  SDL_FreeSurface(rgba);
  return bitmap;
}

// Pastes `bitmap` so that its visible pixels are centred on (cx, cy) at the given scale.
void PasteCentred(Canvas& _canvas, const Bitmap& _bitmap, float _cx, float _cy, float _scale) {
  int x0, y0, x1, y1;
  _bitmap.OpaqueBounds(x0, y0, x1, y1);
  // The bounds are inclusive, hence the 1: columns 2 to 5 cover 2.0 to 6.0, and (2 + 5 + 1) / 2 =
  // 4 is their middle.
  const float midX = (static_cast<float>(x0 + x1) + 1) / 2,
              midY = (static_cast<float>(y0 + y1) + 1) / 2;
  _canvas.Paste(_bitmap, _cx - midX * _scale, _cy - midY * _scale, _scale);
}

// Keeps the emoji font open for the whole run, but only the file and index of the label fonts,
// since Emotion opens those at a size that suits each name. It must be created after TTF_Init and
// destroyed before TTF_Quit.
class Renderer {
 public:
  Renderer()
      : emoji_(Open(FindFont("Noto Color Emoji"), 109)),
        latin_(FindFont("sans-serif:weight=bold")),
        chinese_(FindFont("sans-serif:lang=zh-cn:weight=bold")) {}

  // Renders at the one size the font was opened with; callers set the final size through the paste
  // scale.
  Bitmap Emoji(const std::string& _text) {
    return ToBitmap(TTF_RenderUTF8_Blended(emoji_.get(), _text.c_str(), SDL_Color{0, 0, 0, 255}));
  }

  // The emoji above its name on a rounded label.
  void Emotion(const std::string& _emoji, const std::string& _name, bool _chinese,
               const fs::path& _out) {
    Canvas canvas(PICTURE_SIZE, PICTURE_SIZE);
    PasteCentred(canvas, Emoji(_emoji), PICTURE_SIZE / 2.0f, 88, 1.1f);

    // The largest size up to 44 px at which the name fits the label.
    const FontFile& face = _chinese ? chinese_ : latin_;
    constexpr int MAX_TEXT_WIDTH = 216;
    int size = 44, w = 0, h = 0;
    FontPtr font = Open(face, size);
    while (true) {
      TTF_SizeUTF8(font.get(), _name.c_str(), &w, &h);
      // Sizes run 44, 42 and so on down to 24. A name still too wide at 24 is drawn at that size.
      // On leaving the loop, w matches the font in use, and the label width is derived from it.
      if (w <= MAX_TEXT_WIDTH || size <= 24) break;
      size -= 2;
      font = Open(face, size);
    }
    const SDL_Color ink{static_cast<Uint8>(INK.r * 255), static_cast<Uint8>(INK.g * 255),
                        static_cast<Uint8>(INK.b * 255), 255};
    Bitmap text = ToBitmap(TTF_RenderUTF8_Blended(font.get(), _name.c_str(), ink));

    // Leaves 18 px on each side of the text: a 150 px name gets a 186 px label. At 216 px the sum
    // would be 252, so the cap applies and keeps 4 px free at each side of the picture.
    const float labelW = std::min(248.0f, static_cast<float>(w) + 36);
    const float labelH = 62, labelY = 180;
    const float labelX = (PICTURE_SIZE - labelW) / 2;
    canvas.FillRoundedRect(labelX, labelY, labelW, labelH, labelH / 2, LABEL_EDGE);
    // Insetting by 2 and reducing the radius by 2 leaves an even 2 px rim of the edge colour
    // around the label.
    canvas.FillRoundedRect(labelX + 2, labelY + 2, labelW - 4, labelH - 4, labelH / 2 - 2, LABEL);
    // Centring goes by the visible pixels, so the text surface's empty margins do not shift the
    // name.
    PasteCentred(canvas, text, PICTURE_SIZE / 2.0f, labelY + labelH / 2, 1.0f);
    Write(canvas, _out);
  }

  // An animal face on a soft round backdrop.
  void Profile(const std::string& _emoji, const std::string& _backdrop, const fs::path& _out) {
    Canvas canvas(PICTURE_SIZE, PICTURE_SIZE);
    const float c = PICTURE_SIZE / 2.0f;
    canvas.FillCircle(c, c, 124, picture::ParseHex(_backdrop));
    PasteCentred(canvas, Emoji(_emoji), c, c + 2, 1.3f);
    Write(canvas, _out);
  }

  // Static because it needs no font; the catalog's shape name selects the drawing.
  static void Shape(const std::string& _shape, const fs::path& _out) {
    if (_shape == "silhouette") {
      // A neutral head and shoulders: shown while no profile is chosen.
      Canvas canvas(PICTURE_SIZE, PICTURE_SIZE);
      const float c = PICTURE_SIZE / 2.0f;
      canvas.FillCircle(c, c, 124, picture::ParseHex("#E8E5E0"));
      const Rgba figure = picture::ParseHex("#AAA49B");
      canvas.FillCircle(c, 104, 46, figure);
      canvas.FillShape(
          [c](float _x, float _y) {
            // The body is an ellipse centred at (128, 232) with half-axes 84 and 78. Its top is at
            // y = 154, 4 px below the head, which ends at 104 + 46 = 150.
            const float dx = (_x - c) / 84, dy = (_y - 232) / 78;
            const bool inBody = dx * dx + dy * dy <= 1;
            // The ellipse would reach y = 310, below the canvas, so it is cut to the backdrop's
            // circle.
            const bool inDisc = (_x - c) * (_x - c) + (_y - c) * (_y - c) <= 124.0f * 124.0f;
            return inBody && inDisc;
          },
          figure);
      Write(canvas, _out);
    } else if (_shape == "dot") {
      // White so the calendar's tint gives it its colour.
      Canvas canvas(MARKER_SIZE, MARKER_SIZE);
      canvas.FillCircle(MARKER_SIZE / 2.0f, MARKER_SIZE / 2.0f, 48, picture::ParseHex("#FFFFFF"));
      Write(canvas, _out);
    } else {
      // Thrown up to main, so one unknown shape stops the run; pictures already written stay in
      // place.
      throw std::runtime_error("unknown shape \"" + _shape + "\" for " + _out.string());
    }
  }

 private:
  static void Write(const Canvas& _canvas, const fs::path& _out) {
    fs::create_directories(_out.parent_path());
    // Write beside the target and rename, so an interrupted build never leaves half a picture.
    const fs::path partial = _out.string() + ".partial";
    std::string error;
    if (!_canvas.WritePng(partial.string(), error)) throw std::runtime_error(error);
    // Reached only after a successful write, so a failed one leaves an existing picture untouched.
    fs::rename(partial, _out);
  }

  FontPtr emoji_;
  FontFile latin_;
  FontFile chinese_;
};

// Rejects both a missing key and a value that is not a string, and prints the whole entry so it
// can be found in the catalog.
std::string Text(const nlohmann::json& _entry, const char* _key) {
  auto it = _entry.find(_key);
  if (it == _entry.end() || !it->is_string())
    throw std::runtime_error(std::string("catalog entry without text \"") + _key +
                             "\": " + _entry.dump());
  return it->get<std::string>();
}

int Run(const fs::path& _catalogPath, const fs::path& _outDir) {
  std::ifstream in(_catalogPath);
  if (!in) throw std::runtime_error("cannot read " + _catalogPath.string());
  const auto catalog = nlohmann::json::parse(in);

  // Created after parsing, so an unreadable catalog is reported before any font is looked up.
  Renderer renderer;
  int count = 0;
  for (const auto& mood : catalog.at("dayMoodData")) {
    const std::string emoji = Text(mood, "emoji");
    renderer.Emotion(emoji, Text(mood, "moodInChinese"), true, _outDir / Text(mood, "image"));
    ++count;
    // The English picture is optional: a missing or null path skips it. Once a path is given,
    // "moodInEnglish" is required. The contains test must come first, because the entry is const
    // and [] may not be used on it with an absent key.
    if (mood.contains("imageEnglish") && mood["imageEnglish"].is_string()) {
      renderer.Emotion(emoji, Text(mood, "moodInEnglish"), false,
                       _outDir / Text(mood, "imageEnglish"));
      ++count;
    }
  }
  for (const auto& image : catalog.at("imageData")) {
    renderer.Profile(Text(image, "emoji"), Text(image, "backdrop"), _outDir / Text(image, "image"));
    ++count;
  }
  for (const auto& drawn : catalog.at("drawn")) {
    Renderer::Shape(Text(drawn, "shape"), _outDir / Text(drawn, "file"));
    ++count;
  }
  std::cout << "mj_picture_renderer: wrote " << count << " pictures to " << _outDir.string()
            << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path catalog, out;
  // Arguments are read in pairs; unknown flags are skipped along with their values, and a last
  // flag without a value is ignored.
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
  // Starts as failure, so an exception leaves exit code 1; wrong usage returns 2 above.
  int status = 1;
  try {
    status = Run(catalog, out);
  } catch (const std::exception& e) {
    std::cerr << "mj_picture_renderer: " << e.what() << "\n";
  }
  // The Renderer lives inside Run, so its fonts are closed by now, also after an exception.
  TTF_Quit();
  FcFini();
  return status;
}
