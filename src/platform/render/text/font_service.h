#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/render/text/text_style.h"

typedef struct _TTF_Font TTF_Font;  // NOLINT(readability-identifier-naming): SDL_ttf's own name

namespace engine::render {

// Font faces in fallback order. A run of text is drawn with the first face that has its glyphs.
// Kinds from kFaceKinds up are faces for other scripts, found through fontconfig when a character
// needs them.
enum class FaceKind : std::uint8_t { Latin = 0, Cjk = 1, Emoji = 2 };
inline constexpr int FACE_KINDS = 3;
inline constexpr int MAX_EXTRA_FACES = 32;

struct FontFile {
  std::filesystem::path file;
  int index = 0;  // face index inside a collection (.ttc)
  bool operator==(const FontFile&) const = default;
};

// Looks a fontconfig pattern up ("sans-serif:lang=zh-cn:bold"); nullopt when nothing matches.
std::optional<FontFile> FindFontFile(const std::string& _pattern);

// A stretch of a string that one face draws.
struct FaceRun {
  FaceKind face;
  std::size_t begin;  // byte offsets into the string
  std::size_t end;
};

// Opens faces found through fontconfig (a Latin face, Noto Sans CJK SC at the right collection
// index, the colour emoji face) at any size and style, once each.
class FontService {
 public:
  FontService();
  ~FontService();
  FontService(const FontService&) = delete;
  FontService& operator=(const FontService&) = delete;

  // False when not even the Latin face could be opened (then nothing draws text).
  bool ok() const { return ok_; }
  const FontFile* file(FaceKind _kind, FontStyle _style = FontStyle::Normal) const;

  // The face at a pixel size. Bold and italic use the family's real faces when fontconfig has them,
  // else the rasteriser's synthetic style. Emoji always opens at its one bitmap size.
  TTF_Font* Face(FaceKind _kind, int _pixelSize, FontStyle _style);
  // Canvas units per font pixel of that face at `pixelSize` (1 except for the bitmap emoji face).
  float FaceScale(FaceKind _kind, int _pixelSize);

  // Whether a face has a glyph for the code point.
  bool Provides(FaceKind _kind, char32_t _codePoint);
  // Splits UTF-8 text into runs by the first face providing each character; a character none of the
  // three main faces has gets a face of its script from fontconfig. Characters no installed font
  // has go to the Latin face (which shows its missing-glyph box); spaces and marks join the current
  // run.
  std::vector<FaceRun> SplitRuns(std::string_view _utf8);
  // How many faces for other scripts have been added so far.
  int extraFaces() const { return int(faces_.size()) - FACE_KINDS; }

 private:
  struct Family {
    std::optional<FontFile> styles[4];  // by FontStyle; styles a family lacks are left empty
    bool rightToLeft = false;
    const char* script = nullptr;  // ISO 15924 code for shaping, or none
  };
  // The face of another script that has `codePoint`, added on first need; nullopt when none has.
  std::optional<FaceKind> ExtraFaceFor(char32_t _codePoint);

  bool ok_ = false;
  std::vector<Family> faces_;
  std::map<char32_t, int> extraFor_;  // code point -> face kind, -1 = no installed font has it
  std::map<std::tuple<int, int, int>, TTF_Font*> open_;  // (kind, size, style)
  std::map<std::pair<int, char32_t>, bool> provides_;
  bool ttfInitialised_ = false;
};

// UTF-8 helpers used by layout: the next code point at `pos` (advancing it), U+FFFD on bad bytes.
char32_t DecodeUtf8(std::string_view _s, std::size_t& _pos);
void AppendUtf8(std::string& _out, char32_t _cp);
// True for characters a line may break before or after without a space (CJK ideographs, kana,
// Hangul, full-width punctuation).
bool IsBreakAnywhere(char32_t _cp);

}  // namespace engine::render
