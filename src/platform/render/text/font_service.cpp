#include "platform/render/text/font_service.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <cmath>

#include "platform/render/text/grapheme.h"

namespace engine::render {
namespace {

// The colour emoji face only has one bitmap strike; every size is drawn from it and scaled.
constexpr int EMOJI_STRIKE = 109;
// The size faces are opened at to answer "does this face have that glyph".
constexpr int PROBE_SIZE = 32;

// Font services alive; fontconfig's configuration is released with the last one.
int gServices = 0;

struct Wanted {
  const char* pattern;
  bool bold;
  bool italic;
};

// Whether fontconfig's match really has the asked weight and slant (it answers with the regular
// face of a family that has no bold, which would make "bold" text look regular).
bool MatchHasStyle(FcPattern* _match, bool _bold, bool _italic) {
  int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
  FcPatternGetInteger(_match, FC_WEIGHT, 0, &weight);
  FcPatternGetInteger(_match, FC_SLANT, 0, &slant);
  if (_bold != (weight >= FC_WEIGHT_DEMIBOLD)) return false;
  if (_italic != (slant != FC_SLANT_ROMAN)) return false;
  return true;
}

// Fills in fontconfig's defaults for `query`, releases it and gives the best match (or null).
FcPattern* BestMatch(FcPattern* _query) {
  FcConfigSubstitute(nullptr, _query, FcMatchPattern);
  FcDefaultSubstitute(_query);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, _query, &result);
  FcPatternDestroy(_query);
  return match;
}

std::optional<FontFile> Find(const std::string& _pattern, const bool* _bold, const bool* _italic) {
  if (!FcInit()) return std::nullopt;
  FcPattern* query = FcNameParse(reinterpret_cast<const FcChar8*>(_pattern.c_str()));
  if (!query) return std::nullopt;
  FcPattern* match = BestMatch(query);
  if (!match) return std::nullopt;
  std::optional<FontFile> found;
  FcChar8* file = nullptr;
  int index = 0;
  if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file &&
      (!_bold || MatchHasStyle(match, *_bold, *_italic))) {
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    found = FontFile{reinterpret_cast<const char*>(file), index};
  }
  FcPatternDestroy(match);
  return found;
}

bool PrefersEmoji(char32_t _cp) {
  return (_cp >= 0x1F000 && _cp <= 0x1FAFF) || (_cp >= 0x2600 && _cp <= 0x27BF) ||
         (_cp >= 0x1F1E6 && _cp <= 0x1F1FF);
}

}  // namespace

std::optional<FontFile> FindFontFile(const std::string& _pattern) {
  return Find(_pattern, nullptr, nullptr);
}

char32_t DecodeUtf8(std::string_view _s, std::size_t& _pos) {
  auto byte = [&](std::size_t _i) { return static_cast<unsigned char>(_s[_i]); };
  unsigned char c = byte(_pos);
  int length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || _pos + length > _s.size()) {
    ++_pos;
    return 0xFFFD;
  }
  if (length == 1) {
    ++_pos;
    return c;
  }
  char32_t cp = c & (0x7F >> length);
  for (int k = 1; k < length; ++k) {
    unsigned char next = byte(_pos + k);
    if ((next & 0xC0) != 0x80) {
      ++_pos;
      return 0xFFFD;
    }
    cp = (cp << 6) | (next & 0x3F);
  }
  static constexpr char32_t SHORTEST_FOR_LENGTH[] = {0, 0, 0x80, 0x800, 0x10000};
  _pos += length;
  if (cp < SHORTEST_FOR_LENGTH[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
    return 0xFFFD;
  return cp;
}

void AppendUtf8(std::string& _out, char32_t _cp) {
  if (_cp < 0x80) {
    _out.push_back(char(_cp));
  } else if (_cp < 0x800) {
    _out.push_back(char(0xC0 | (_cp >> 6)));
    _out.push_back(char(0x80 | (_cp & 0x3F)));
  } else if (_cp < 0x10000) {
    _out.push_back(char(0xE0 | (_cp >> 12)));
    _out.push_back(char(0x80 | ((_cp >> 6) & 0x3F)));
    _out.push_back(char(0x80 | (_cp & 0x3F)));
  } else {
    _out.push_back(char(0xF0 | (_cp >> 18)));
    _out.push_back(char(0x80 | ((_cp >> 12) & 0x3F)));
    _out.push_back(char(0x80 | ((_cp >> 6) & 0x3F)));
    _out.push_back(char(0x80 | (_cp & 0x3F)));
  }
}

bool IsBreakAnywhere(char32_t _cp) {
  return (_cp >= 0x2E80 && _cp <= 0x9FFF) ||    // CJK radicals, kana, ideographs, CJK punctuation
         (_cp >= 0xAC00 && _cp <= 0xD7AF) ||    // Hangul syllables
         (_cp >= 0xF900 && _cp <= 0xFAFF) ||    // compatibility ideographs
         (_cp >= 0xFF00 && _cp <= 0xFFEF) ||    // full-width forms
         (_cp >= 0x20000 && _cp <= 0x3FFFF) ||  // ideograph extensions
         PrefersEmoji(_cp);
}

FontService::FontService() {
  ++gServices;
  faces_.resize(FACE_KINDS);
  if (TTF_Init() != 0) return;
  ttfInitialised_ = true;
  // The Latin face is asked for by script, never by the process's locale: fontconfig adds the
  // locale's languages to a query unless it names "und", and under zh_CN plain "sans-serif" gives
  // the CJK face, whose Latin letters and digits then stand in for the Latin face's.
  const char* families[FACE_KINDS] = {"sans-serif:lang=en|und", "sans-serif:lang=zh-cn", "emoji"};
  for (int kind = 0; kind < FACE_KINDS; ++kind) {
    faces_[kind].styles[0] = FindFontFile(families[kind]);
    if (kind == int(FaceKind::Emoji)) break;  // one face, no styles
    for (int style = 1; style < 4; ++style) {
      bool bold = style & 1, italic = style & 2;
      std::string pattern =
          std::string(families[kind]) + (bold ? ":bold" : "") + (italic ? ":italic" : "");
      faces_[kind].styles[style] = Find(pattern, &bold, &italic);
    }
  }
  ok_ = faces_[0].styles[0] && Face(FaceKind::Latin, PROBE_SIZE, FontStyle::Normal) != nullptr;
}

std::optional<FaceKind> FontService::ExtraFaceFor(char32_t _codePoint) {
  if (auto it = extraFor_.find(_codePoint); it != extraFor_.end()) {
    if (it->second < 0) return std::nullopt;
    return FaceKind(it->second);
  }
  extraFor_[_codePoint] = -1;
  if (!ttfInitialised_ || int(faces_.size()) >= FACE_KINDS + MAX_EXTRA_FACES || !FcInit()) {
    return std::nullopt;
  }
  // A sans-serif face whose character set has the code point.
  FcPattern* query = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif"));
  if (!query) return std::nullopt;
  FcCharSet* wanted = FcCharSetCreate();
  FcCharSetAddChar(wanted, FcChar32(_codePoint));
  FcPatternAddCharSet(query, FC_CHARSET, wanted);
  FcCharSetDestroy(wanted);
  FcPattern* match = BestMatch(query);
  if (!match) return std::nullopt;
  std::optional<FontFile> found;
  FcCharSet* has = nullptr;
  FcChar8* file = nullptr;
  int index = 0;
  if (FcPatternGetCharSet(match, FC_CHARSET, 0, &has) == FcResultMatch &&
      FcCharSetHasChar(has, FcChar32(_codePoint)) &&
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
    static constexpr Script SCRIPTS[] = {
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
    for (const Script& script : SCRIPTS) {
      if (_codePoint >= script.first && _codePoint <= script.last) {
        family.script = script.name;
        family.rightToLeft = script.rtl;
      }
    }
    faces_.push_back(family);
    kind = int(faces_.size()) - 1;
  }
  if (!Provides(FaceKind(kind), _codePoint)) return std::nullopt;
  extraFor_[_codePoint] = kind;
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

const FontFile* FontService::file(FaceKind _kind, FontStyle _style) const {
  if (int(_kind) >= int(faces_.size())) return nullptr;
  const auto& f = faces_[int(_kind)].styles[int(_style) & 3];
  return f ? &*f : nullptr;
}

TTF_Font* FontService::Face(FaceKind _kind, int _pixelSize, FontStyle _style) {
  if (!ttfInitialised_) return nullptr;
  int k = int(_kind);
  int s = int(_style) & 3;
  if (_kind == FaceKind::Emoji) {
    _pixelSize = EMOJI_STRIKE;
    s = 0;
  }
  _pixelSize = std::clamp(_pixelSize, 1, 1000);
  auto key = std::make_tuple(k, _pixelSize, s);
  auto found = open_.find(key);
  if (found != open_.end()) return found->second;
  if (k >= int(faces_.size())) return nullptr;
  const Family& family = faces_[k];
  const std::optional<FontFile>& real = family.styles[s];
  const std::optional<FontFile>& regular = family.styles[0];
  TTF_Font* font = nullptr;
  if (real || regular) {
    const FontFile& f = real ? *real : *regular;
    font = TTF_OpenFontIndex(f.file.c_str(), _pixelSize, f.index);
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

float FontService::FaceScale(FaceKind _kind, int _pixelSize) {
  return _kind == FaceKind::Emoji ? float(_pixelSize) / float(EMOJI_STRIKE) : 1.0f;
}

bool FontService::Provides(FaceKind _kind, char32_t _codePoint) {
  auto key = std::make_pair(int(_kind), _codePoint);
  auto found = provides_.find(key);
  if (found != provides_.end()) return found->second;
  TTF_Font* font = Face(_kind, PROBE_SIZE, FontStyle::Normal);
  bool has = font && TTF_GlyphIsProvided32(font, Uint32(_codePoint)) != 0;
  provides_[key] = has;
  return has;
}

std::vector<FaceRun> FontService::SplitRuns(std::string_view _utf8) {
  std::vector<FaceRun> runs;
  std::size_t pos = 0;
  // One face per cluster, chosen by its first code point: a flag or a joined family drawn by two
  // faces would fall apart into letters and single people.
  while (pos < _utf8.size()) {
    const std::size_t begin = pos;
    const std::size_t end = NextClusterEnd(_utf8, begin);
    const char32_t cp = DecodeUtf8(_utf8, pos);
    pos = end;
    FaceKind face = FaceKind::Latin;
    // Spaces stay with the run they follow (fewer, longer runs), except after emoji: the bitmap
    // face's space is far too wide once scaled.
    bool space = cp == ' ' || cp == '\t';
    // A cluster that starts with a mark (a rich-text span began inside one) joins the run before.
    bool joins =
        ExtendsCluster(cp) || (space && !runs.empty() && runs.back().face != FaceKind::Emoji);
    if (joins && !runs.empty()) {
      face = runs.back().face;
    } else if ((PrefersEmoji(cp) || WantsEmojiPresentation(_utf8.substr(begin, end - begin))) &&
               Provides(FaceKind::Emoji, cp)) {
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
      runs.back().end = end;
    } else {
      runs.push_back({face, begin, end});
    }
  }
  return runs;
}

}  // namespace engine::render
