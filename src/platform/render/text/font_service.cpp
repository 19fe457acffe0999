#include "platform/render/text/font_service.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <cmath>

namespace engine::render {
namespace {

// The colour emoji face only has one bitmap strike; every size is drawn from it and scaled.
constexpr int kEmojiStrike = 109;
// The size faces are opened at to answer "does this face have that glyph".
constexpr int kProbeSize = 32;

// Font services alive; fontconfig's configuration is released with the last one.
int gServices = 0;

struct Wanted {
  const char* pattern;
  bool bold;
  bool italic;
};

// Whether fontconfig's match really has the asked weight and slant (it answers with the regular
// face of a family that has no bold, which would make "bold" text look regular).
bool MatchHasStyle(FcPattern* match, bool bold, bool italic) {
  int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
  FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
  FcPatternGetInteger(match, FC_SLANT, 0, &slant);
  if (bold != (weight >= FC_WEIGHT_DEMIBOLD)) return false;
  if (italic != (slant != FC_SLANT_ROMAN)) return false;
  return true;
}

// Fills in fontconfig's defaults for `query`, releases it and gives the best match (or null).
FcPattern* BestMatch(FcPattern* query) {
  FcConfigSubstitute(nullptr, query, FcMatchPattern);
  FcDefaultSubstitute(query);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, query, &result);
  FcPatternDestroy(query);
  return match;
}

std::optional<FontFile> Find(const std::string& pattern, const bool* bold, const bool* italic) {
  if (!FcInit()) return std::nullopt;
  FcPattern* query = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
  if (!query) return std::nullopt;
  FcPattern* match = BestMatch(query);
  if (!match) return std::nullopt;
  std::optional<FontFile> found;
  FcChar8* file = nullptr;
  int index = 0;
  if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file &&
      (!bold || MatchHasStyle(match, *bold, *italic))) {
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    found = FontFile{reinterpret_cast<const char*>(file), index};
  }
  FcPatternDestroy(match);
  return found;
}

bool IsJoiner(char32_t cp) {
  return cp == 0x200D || (cp >= 0xFE00 && cp <= 0xFE0F) || (cp >= 0x0300 && cp <= 0x036F) ||
         (cp >= 0x1F3FB && cp <= 0x1F3FF) || (cp >= 0xE0020 && cp <= 0xE007F);
}

bool PrefersEmoji(char32_t cp) {
  return (cp >= 0x1F000 && cp <= 0x1FAFF) || (cp >= 0x2600 && cp <= 0x27BF) ||
         (cp >= 0x1F1E6 && cp <= 0x1F1FF);
}

}  // namespace

std::optional<FontFile> FindFontFile(const std::string& pattern) {
  return Find(pattern, nullptr, nullptr);
}

char32_t DecodeUtf8(std::string_view s, std::size_t& pos) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char c = byte(pos);
  int length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || pos + length > s.size()) {
    ++pos;
    return 0xFFFD;
  }
  if (length == 1) {
    ++pos;
    return c;
  }
  char32_t cp = c & (0x7F >> length);
  for (int k = 1; k < length; ++k) {
    unsigned char next = byte(pos + k);
    if ((next & 0xC0) != 0x80) {
      ++pos;
      return 0xFFFD;
    }
    cp = (cp << 6) | (next & 0x3F);
  }
  static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  pos += length;
  if (cp < kMin[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
  return cp;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(char(cp));
  } else if (cp < 0x800) {
    out.push_back(char(0xC0 | (cp >> 6)));
    out.push_back(char(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(char(0xE0 | (cp >> 12)));
    out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(char(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(char(0xF0 | (cp >> 18)));
    out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(char(0x80 | (cp & 0x3F)));
  }
}

bool IsBreakAnywhere(char32_t cp) {
  return (cp >= 0x2E80 && cp <= 0x9FFF) ||    // CJK radicals, kana, ideographs, CJK punctuation
         (cp >= 0xAC00 && cp <= 0xD7AF) ||    // Hangul syllables
         (cp >= 0xF900 && cp <= 0xFAFF) ||    // compatibility ideographs
         (cp >= 0xFF00 && cp <= 0xFFEF) ||    // full-width forms
         (cp >= 0x20000 && cp <= 0x3FFFF) ||  // ideograph extensions
         PrefersEmoji(cp);
}

FontService::FontService() {
  ++gServices;
  faces_.resize(kFaceKinds);
  if (TTF_Init() != 0) return;
  ttfInitialised_ = true;
  const char* families[kFaceKinds] = {"sans-serif", "sans-serif:lang=zh-cn", "emoji"};
  for (int kind = 0; kind < kFaceKinds; ++kind) {
    faces_[kind].styles[0] = FindFontFile(families[kind]);
    if (kind == int(FaceKind::Emoji)) break;  // one face, no styles
    for (int style = 1; style < 4; ++style) {
      bool bold = style & 1, italic = style & 2;
      std::string pattern =
          std::string(families[kind]) + (bold ? ":bold" : "") + (italic ? ":italic" : "");
      faces_[kind].styles[style] = Find(pattern, &bold, &italic);
    }
  }
  ok_ = faces_[0].styles[0] && Face(FaceKind::Latin, kProbeSize, FontStyle::Normal) != nullptr;
}

std::optional<FaceKind> FontService::ExtraFaceFor(char32_t codePoint) {
  if (auto it = extraFor_.find(codePoint); it != extraFor_.end()) {
    if (it->second < 0) return std::nullopt;
    return FaceKind(it->second);
  }
  extraFor_[codePoint] = -1;
  if (!ttfInitialised_ || int(faces_.size()) >= kFaceKinds + kMaxExtraFaces || !FcInit()) {
    return std::nullopt;
  }
  // A sans-serif face whose character set has the code point.
  FcPattern* query = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif"));
  if (!query) return std::nullopt;
  FcCharSet* wanted = FcCharSetCreate();
  FcCharSetAddChar(wanted, FcChar32(codePoint));
  FcPatternAddCharSet(query, FC_CHARSET, wanted);
  FcCharSetDestroy(wanted);
  FcPattern* match = BestMatch(query);
  if (!match) return std::nullopt;
  std::optional<FontFile> found;
  FcCharSet* has = nullptr;
  FcChar8* file = nullptr;
  int index = 0;
  if (FcPatternGetCharSet(match, FC_CHARSET, 0, &has) == FcResultMatch &&
      FcCharSetHasChar(has, FcChar32(codePoint)) &&
      FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    found = FontFile{reinterpret_cast<const char*>(file), index};
  }
  FcPatternDestroy(match);
  if (!found) return std::nullopt;

  int kind = -1;
  for (int k = 0; k < int(faces_.size()); ++k) {
    if (faces_[k].styles[0] == found) kind = k;
  }
  if (kind < 0) {
    Family family;
    family.styles[0] = found;
    // Scripts whose letters combine need their name for shaping; right-to-left ones are shaped in
    // that direction within their runs.
    struct Script {
      char32_t first, last;
      const char* name;
      bool rtl;
    };
    static constexpr Script kScripts[] = {
        {0x0590, 0x05FF, "Hebr", true},  {0xFB1D, 0xFB4F, "Hebr", true},
        {0x0600, 0x08FF, "Arab", true},  {0xFB50, 0xFDFF, "Arab", true},
        {0xFE70, 0xFEFF, "Arab", true},  {0x0900, 0x097F, "Deva", false},
        {0x0980, 0x09FF, "Beng", false}, {0x0A00, 0x0A7F, "Guru", false},
        {0x0A80, 0x0AFF, "Gujr", false}, {0x0B00, 0x0B7F, "Orya", false},
        {0x0B80, 0x0BFF, "Taml", false}, {0x0C00, 0x0C7F, "Telu", false},
        {0x0C80, 0x0CFF, "Knda", false}, {0x0D00, 0x0D7F, "Mlym", false},
        {0x0D80, 0x0DFF, "Sinh", false}, {0x0E00, 0x0E7F, "Thai", false},
        {0x0E80, 0x0EFF, "Laoo", false}, {0x0F00, 0x0FFF, "Tibt", false},
        {0x1000, 0x109F, "Mymr", false}, {0x1780, 0x17FF, "Khmr", false},
    };
    for (const Script& script : kScripts) {
      if (codePoint >= script.first && codePoint <= script.last) {
        family.script = script.name;
        family.rightToLeft = script.rtl;
      }
    }
    faces_.push_back(family);
    kind = int(faces_.size()) - 1;
  }
  if (!Provides(FaceKind(kind), codePoint)) return std::nullopt;
  extraFor_[codePoint] = kind;
  return FaceKind(kind);
}

FontService::~FontService() {
  for (auto& [key, font] : open_) {
    if (font) TTF_CloseFont(font);
  }
  open_.clear();
  if (ttfInitialised_) TTF_Quit();
  if (--gServices == 0) FcFini();
}

const FontFile* FontService::file(FaceKind kind, FontStyle style) const {
  if (int(kind) >= int(faces_.size())) return nullptr;
  const auto& f = faces_[int(kind)].styles[int(style) & 3];
  return f ? &*f : nullptr;
}

TTF_Font* FontService::Face(FaceKind kind, int pixelSize, FontStyle style) {
  if (!ttfInitialised_) return nullptr;
  int k = int(kind);
  int s = int(style) & 3;
  if (kind == FaceKind::Emoji) {
    pixelSize = kEmojiStrike;
    s = 0;
  }
  pixelSize = std::clamp(pixelSize, 1, 1000);
  auto key = std::make_tuple(k, pixelSize, s);
  auto found = open_.find(key);
  if (found != open_.end()) return found->second;
  if (k >= int(faces_.size())) return nullptr;
  const Family& family = faces_[k];
  const std::optional<FontFile>& real = family.styles[s];
  const std::optional<FontFile>& regular = family.styles[0];
  TTF_Font* font = nullptr;
  if (real || regular) {
    const FontFile& f = real ? *real : *regular;
    font = TTF_OpenFontIndex(f.file.c_str(), pixelSize, f.index);
    if (font) {
      TTF_SetFontKerning(font, 1);
      if (!real) {
        // The family lacks this style: let the rasteriser embolden or slant it.
        TTF_SetFontStyle(font, (s & 1 ? TTF_STYLE_BOLD : 0) | (s & 2 ? TTF_STYLE_ITALIC : 0));
      }
      if (family.script) TTF_SetFontScriptName(font, family.script);
      if (family.rightToLeft) TTF_SetFontDirection(font, TTF_DIRECTION_RTL);
    }
  }
  open_[key] = font;
  return font;
}

float FontService::FaceScale(FaceKind kind, int pixelSize) {
  return kind == FaceKind::Emoji ? float(pixelSize) / float(kEmojiStrike) : 1.0f;
}

bool FontService::Provides(FaceKind kind, char32_t codePoint) {
  auto key = std::make_pair(int(kind), codePoint);
  auto found = provides_.find(key);
  if (found != provides_.end()) return found->second;
  TTF_Font* font = Face(kind, kProbeSize, FontStyle::Normal);
  bool has = font && TTF_GlyphIsProvided32(font, Uint32(codePoint)) != 0;
  provides_[key] = has;
  return has;
}

std::vector<FaceRun> FontService::SplitRuns(std::string_view utf8) {
  std::vector<FaceRun> runs;
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    std::size_t begin = pos;
    char32_t cp = DecodeUtf8(utf8, pos);
    FaceKind face = FaceKind::Latin;
    // Spaces stay with the run they follow (fewer, longer runs), except after emoji: the bitmap
    // face's space is far too wide once scaled.
    bool space = cp == ' ' || cp == '\t';
    bool joins = IsJoiner(cp) || (space && !runs.empty() && runs.back().face != FaceKind::Emoji);
    if (joins && !runs.empty()) {
      face = runs.back().face;
    } else if (PrefersEmoji(cp) && Provides(FaceKind::Emoji, cp)) {
      face = FaceKind::Emoji;
    } else if (Provides(FaceKind::Latin, cp)) {
      face = FaceKind::Latin;
    } else if (Provides(FaceKind::Cjk, cp)) {
      face = FaceKind::Cjk;
    } else if (Provides(FaceKind::Emoji, cp)) {
      face = FaceKind::Emoji;
    } else if (std::optional<FaceKind> extra = ExtraFaceFor(cp)) {
      face = *extra;
    }
    if (!runs.empty() && runs.back().face == face && runs.back().end == begin) {
      runs.back().end = pos;
    } else {
      runs.push_back({face, begin, pos});
    }
  }
  return runs;
}

}  // namespace engine::render
