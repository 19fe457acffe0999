/*
 * Checks how text is split into font faces, broken into lines, aligned, cut, hit-tested and drawn,
 * with whatever fonts fontconfig finds on the machine. SplitRuns assigns the faces; Layout turns a
 * string, a style and a box size into lines with runs, carets and links; a few cases then draw on
 * the canvas and count dark pixels or cached pictures. Many cases first measure a line height or a
 * character's width and derive the box or the expected position from it, since the metrics depend
 * on the fonts found. Indices into text are UTF-8 byte offsets throughout.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/render/sdl_canvas.h"
#include "platform/render/text/font_service.h"
#include "platform/render/text/grapheme.h"
#include "platform/render/text/text_service.h"

namespace engine::render {
namespace {

// GoogleTest builds a new fixture for each test, so each one starts with its own canvas and
// reaches the text service through it.
class TextLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    canvas_ = SdlCanvas::Create({400, 300});
    // A fatal failure in SetUp keeps the test body from running, so the bodies use canvas_ without
    // checking it for null.
    ASSERT_TRUE(canvas_);
    ASSERT_TRUE(text().fonts().ok()) << "no Latin face found through fontconfig";
  }
  TextService& text() { return canvas_->text(); }
  // All cases share one font size, so a width measured with one style can be compared with a
  // layout made with another.
  static TextStyle Style(TextAnchor _anchor = TextAnchor::UpperLeft) {
    TextStyle s;
    s.fontSize = 32;
    s.alignment = _anchor;
    return s;
  }
  // A line holds several runs when it mixes faces, so its text is found only by joining them. A
  // line without runs gives an empty string.
  std::string LineText(const TextLine& _line) {
    std::string out;
    for (const auto& run : _line.runs) out += run.text;
    return out;
  }

  // Destroyed with the fixture at the end of each test, so no canvas of this fixture is left when
  // a test that needs a fontconfig of its own runs.
  std::unique_ptr<SdlCanvas> canvas_;
};

// Each code point is looked up in the very face its run was given, so the test fails on a wrong
// split as well as on a missing glyph.
TEST_F(TextLayoutTest, ChineseFaceIsTheSimplifiedOneAndHasEveryGlyph) {
  FontService& fonts = text().fonts();
  const FontFile* cjk = fonts.file(FaceKind::Cjk);
  ASSERT_NE(cjk, nullptr);
  // The CJK collection holds several regional faces; the Japanese one is index 0.
  if (cjk->file.extension() == ".ttc") {
    // Checked for collections only: a font in a file of its own normally has index 0, which says
    // nothing about its region.
    EXPECT_NE(cjk->index, 0);
  }
  const std::string story = "今天心情很好，和朋友一起去公园散步。我觉得非常开心！";
  for (const FaceRun& run : fonts.SplitRuns(story)) {
    std::size_t pos = run.begin;
    while (pos < run.end) {
      // DecodeUtf8 takes pos by reference and moves it past the character it read; that is what
      // ends the loop.
      char32_t cp = DecodeUtf8(story, pos);
      EXPECT_TRUE(fonts.Provides(run.face, cp)) << "U+" << std::hex << int(cp) << " is tofu";
    }
  }
}

TEST_F(TextLayoutTest, MixedScriptsSplitIntoFaceRuns) {
  std::string mixed = "Mood 心情 ok 😀";
  std::vector<FaceRun> runs = text().fonts().SplitRuns(mixed);
  std::vector<std::pair<FaceKind, std::string>> got;
  // begin and end are byte offsets with end exclusive, so their difference is the length substr
  // needs.
  for (const FaceRun& r : runs) got.push_back({r.face, mixed.substr(r.begin, r.end - r.begin)});
  ASSERT_GE(got.size(), 3u);
  EXPECT_EQ(got[0], std::make_pair(FaceKind::Latin, std::string("Mood ")));
  EXPECT_EQ(got[1].first, FaceKind::Cjk);
  // Each of the two ideographs takes three bytes in UTF-8, so six bytes hold both. Only the start
  // is compared, because a space after them may belong to the same run.
  EXPECT_EQ(got[1].second.substr(0, 6), "心情");
  // The colour emoji face is optional on a machine; without one the last run may have another
  // face.
  if (text().fonts().file(FaceKind::Emoji)) {
    EXPECT_EQ(got.back().first, FaceKind::Emoji);
  }
}

// The faces are chosen per character, never by the process's locale: under a Chinese locale the
// digits and English names of a Chinese line keep the Latin face.
TEST(FontServiceLocaleTest, UnderAChineseLocaleLatinTextKeepsTheLatinFace) {
  // An empty optional marks a variable that was not set at all, which differs from one set to an
  // empty string and has to be restored with unsetenv.
  struct Saved {
    const char* name;
    std::optional<std::string> value;
  };
  std::vector<Saved> saved;
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG", "FC_LANG"}) {
    const char* value = std::getenv(name);
    // The value is copied into a string because the pointer from getenv may stop being valid once
    // setenv changes that variable.
    saved.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
  }
  // LC_ALL takes precedence over LC_CTYPE and LANG. Fontconfig looks at FC_LANG before any of
  // them, so that one has to be unset for the Chinese locale to count.
  setenv("LC_ALL", "zh_CN.UTF-8", 1);
  setenv("LANG", "zh_CN.UTF-8", 1);
  unsetenv("FC_LANG");
  {
    // The inner block ends this service's life before the environment is put back, so it sees the
    // Chinese locale from start to end.
    FontService fonts;  // the only one alive: fontconfig starts afresh and reads the locale
    ASSERT_TRUE(fonts.ok());
    const FontFile* latin = fonts.file(FaceKind::Latin);
    const FontFile* cjk = fonts.file(FaceKind::Cjk);
    ASSERT_TRUE(latin && cjk);
    EXPECT_NE(latin->file, cjk->file) << latin->file << " is the CJK face";
    EXPECT_TRUE(fonts.Provides(FaceKind::Latin, U'A'));
    // Many CJK fonts have Latin letters too, so finding 'A' alone would not show that a Latin font
    // was chosen. The missing ideograph does.
    EXPECT_FALSE(fonts.Provides(FaceKind::Latin, U'剩')) << "the Latin face is a CJK one";
    const std::string line = "还剩23小时 Mia";
    std::vector<std::pair<FaceKind, std::string>> got;
    for (const FaceRun& run : fonts.SplitRuns(line))
      got.push_back({run.face, line.substr(run.begin, run.end - run.begin)});
    // A space stays with the run before it, so "小时 " is one Cjk run and does not hand its space to
    // the Latin name. The digits form a Latin run of their own between two Cjk ones.
    const std::vector<std::pair<FaceKind, std::string>> expected = {{FaceKind::Cjk, "还剩"},
                                                                    {FaceKind::Latin, "23"},
                                                                    {FaceKind::Cjk, "小时 "},
                                                                    {FaceKind::Latin, "Mia"}};
    EXPECT_EQ(got, expected);
  }
  for (const Saved& s : saved) {
    if (s.value) {
      setenv(s.name, s.value->c_str(), 1);
    } else {
      unsetenv(s.name);
    }
  }
}

// As with the Chinese story, every code point is checked against the face of its run, here for
// scripts that the Latin and CJK faces may not cover.
TEST_F(TextLayoutTest, OtherScriptsFindTheirOwnFacesInsteadOfTofu) {
  FontService& fonts = text().fonts();
  // Greek and Cyrillic come with the Latin face; the rest need faces of their own.
  const std::vector<std::string> samples = {"Καλημέρα", "Привет", "สวัสดี",      "नमस्ते",
                                            "مرحبا",    "שלום",   "안녕하세요"};
  for (const std::string& sample : samples) {
    for (const FaceRun& run : fonts.SplitRuns(sample)) {
      std::size_t pos = run.begin;
      while (pos < run.end) {
        char32_t cp = DecodeUtf8(sample, pos);
        EXPECT_TRUE(fonts.Provides(run.face, cp))
            << sample << ": U+" << std::hex << int(cp) << " has no glyph";
      }
    }
  }
  // Only a lower bound, since one installed font may serve several of these scripts. The count is
  // read after the splitting above, which is what brings the extra faces in.
  EXPECT_GE(fonts.extraFaces(), 1);
  // A code point no font has stays with the Latin face and is asked for only once.
  const int before = fonts.extraFaces();
  std::string unassigned;
  AppendUtf8(unassigned, 0x10FFFD);  // private use, plane 16
  // The second pass must give the same answer as the first, when the failed search has already
  // been made.
  for (int i = 0; i < 2; ++i) {
    auto runs = fonts.SplitRuns(unassigned);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].face, FaceKind::Latin);
  }
  // A search that finds no font must not add to the number of faces.
  EXPECT_EQ(fonts.extraFaces(), before);
}

// A cluster is what a reader sees as one character, however many code points it has. Face choice,
// width, caret stops and line breaks all have to treat it as a unit.
TEST_F(TextLayoutTest, FlagsAndJoinedEmojiAreLaidOutAsOneCluster) {
  if (!text().fonts().file(FaceKind::Emoji)) GTEST_SKIP() << "no colour emoji face installed";
  // The width of a plain emoji is the unit for the box widths further down.
  const float one = text().Layout("😀", Style(), {400, 100})->size.w;
  ASSERT_GT(one, 0);
  // Each of these is several code points: two regional indicators, four emoji linked by zero-width
  // joiners, a digit with a variation selector and an enclosing keycap, and a thumb with a skin
  // tone.
  const std::string flag = "🇨🇳", family = "👨‍👩‍👧‍👦", keycap = "1️⃣",
                    toned = "👍🏽";
  for (const std::string& cluster : {flag, family, keycap, toned}) {
    SCOPED_TRACE(cluster);
    EXPECT_EQ(NextClusterEnd(cluster, 0), cluster.size());
    // One face for all of it, and one picture as wide as any other emoji.
    const auto runs = text().fonts().SplitRuns("a" + cluster + "b");
    // Exactly three runs means that nothing inside the cluster changed face. The keycap is the
    // telling case, as its first code point is an ordinary digit.
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[1].face, FaceKind::Emoji);
    EXPECT_EQ(runs[1].end - runs[1].begin, cluster.size());
    auto layout = text().Layout("a" + cluster + "b", Style(), {400, 100});
    EXPECT_NEAR(layout->size.w, text().Layout("a😀b", Style(), {400, 100})->size.w, 2.0f);
    // The caret stands before and after it, never inside.
    std::vector<std::size_t> stops;
    for (const CaretStop& stop : layout->lines[0].carets) stops.push_back(stop.index);
    // For the flag, which takes 8 bytes, the stops are 0, 1, 9 and 10: before and after each of
    // the three clusters.
    EXPECT_EQ(stops, (std::vector<std::size_t>{0, 1, 1 + cluster.size(), 2 + cluster.size()}));
  }
  // Too narrow for even one picture: each line still holds whole clusters.
  auto narrow = text().Layout(flag + family + flag, Style(), {one / 2, 1000});
  ASSERT_EQ(narrow->lines.size(), 3u);
  EXPECT_EQ(LineText(narrow->lines[1]), family);
  // Wrapped anywhere in a row of flags and families, every line starts on a whole cluster.
  const std::string row =
      "Trip 🇨🇳🇬🇧🇫🇷🇯🇵🇰🇷🇩🇪🇮🇹🇪🇸 " + family + family + "👩‍👩‍👦👨‍👨‍👧 done";
  // Steps of a third of a picture move the wrap point through the row, so breaks are tried against
  // many different clusters.
  for (float width = one * 1.5f; width < one * 9; width += one / 3) {
    auto layout = text().Layout(row, Style(), {width, 1000});
    // The search for each line starts where the previous one ended. That keeps repeated families
    // from matching too early, and using find lets it skip the spaces dropped at a wrap.
    std::size_t at = 0;
    for (const TextLine& line : layout->lines) {
      const std::string t = LineText(line);
      at = row.find(t, at);
      ASSERT_NE(at, std::string::npos) << "width " << width << ": " << t;
      EXPECT_TRUE(IsClusterBoundary(row, at)) << "width " << width << " splits at " << t;
      EXPECT_TRUE(IsClusterBoundary(row, at + t.size())) << "width " << width << ": " << t;
      at += t.size();
    }
  }
}

TEST_F(TextLayoutTest, NineAnchorsPlaceTheLineInTheBox) {
  const SizeF box{300, 200};
  // The size of the line does not depend on the anchor, so one layout gives the numbers for all
  // nine.
  auto probe = text().Layout("Hello", Style(), box);
  ASSERT_EQ(probe->lines.size(), 1u);
  const float w = probe->lines[0].width, h = probe->lines[0].height;
  ASSERT_GT(w, 0);
  const float left = 0, centre = std::round((box.w - w) / 2), right = std::round(box.w - w);
  const float top = 0, middle = std::round((box.h - h) / 2), bottom = std::round(box.h - h);
  struct Case {
    TextAnchor anchor;
    float x, y;
  } cases[] = {
      {TextAnchor::UpperLeft, left, top},         {TextAnchor::UpperCenter, centre, top},
      {TextAnchor::UpperRight, right, top},       {TextAnchor::MiddleLeft, left, middle},
      {TextAnchor::MiddleCenter, centre, middle}, {TextAnchor::MiddleRight, right, middle},
      {TextAnchor::LowerLeft, left, bottom},      {TextAnchor::LowerCenter, centre, bottom},
      {TextAnchor::LowerRight, right, bottom},
  };
  for (const Case& c : cases) {
    auto layout = text().Layout("Hello", Style(c.anchor), box);
    // Layout is given only the size of a box, so run positions are relative to the box's corner;
    // whoever draws adds the box's own position.
    const GlyphRun& run = layout->lines[0].runs[0];
    EXPECT_FLOAT_EQ(run.rect.x, c.x) << int(c.anchor);
    EXPECT_FLOAT_EQ(run.rect.y, c.y) << int(c.anchor);
  }
}

TEST_F(TextLayoutTest, WrapsAtSpacesWithinTheWidth) {
  const std::string sentence = "the quick brown fox jumps over the lazy dog again and again";
  auto layout = text().Layout(sentence, Style(), {220, 1000});
  ASSERT_GT(layout->lines.size(), 2u);
  std::string joined;
  for (const TextLine& line : layout->lines) {
    EXPECT_LE(line.width, 220.0f);
    std::string t = LineText(line);
    EXPECT_NE(t.front(), ' ');
    EXPECT_NE(t.back(), ' ');
    // The space at a wrap belongs to neither line, so putting one space between the lines must
    // rebuild the sentence exactly.
    joined += (joined.empty() ? "" : " ") + t;
  }
  EXPECT_EQ(joined, sentence);  // no word was split or lost
  // Without wrapping it is one line wider than the box.
  TextStyle overflow = Style();
  overflow.horizontalOverflow = HorizontalWrapMode::Overflow;
  auto one = text().Layout(sentence, overflow, {220, 1000});
  ASSERT_EQ(one->lines.size(), 1u);
  EXPECT_GT(one->lines[0].width, 220.0f);
}

TEST_F(TextLayoutTest, ChineseBreaksBetweenCharactersButNotBeforeClosingPunctuation) {
  const std::string story = "今天天气很好我们一起去公园散步吧，好不好";
  auto layout = text().Layout(story, Style(), {200, 1000});
  ASSERT_GT(layout->lines.size(), 2u);
  std::string joined;
  for (const TextLine& line : layout->lines) {
    EXPECT_LE(line.width, 200.0f);
    std::string t = LineText(line);
    // rfind with position 0 can match only at the very start, so it returns 0 just when the line
    // begins with the comma.
    EXPECT_NE(t.rfind("，", 0), 0u) << "a line starts with a comma: " << t;
    // The story has no spaces that a wrap could drop, so plain joining must give it back; a lost
    // or doubled character would show.
    joined += t;
  }
  EXPECT_EQ(joined, story);
}

TEST_F(TextLayoutTest, ChinesePunctuationHoldsAtTheWrapPoint) {
  // The width of one ideograph is the unit for all boxes here, which keeps the expected breaks
  // independent of the font's size in pixels.
  const float ideograph = text().Measure("一", Style()).w;
  ASSERT_GT(ideograph, 0);
  // Lays out the text in a box tall enough that no line is cut for height, and returns the lines
  // as strings.
  auto lines = [&](const std::string& _text, float _width) {
    std::vector<std::string> out;
    for (const TextLine& line : text().Layout(_text, Style(), {_width, 1000})->lines)
      out.push_back(LineText(line));
    return out;
  };
  // Five ideographs fit: the comma would be the sixth and start a line, so the fifth goes with it;
  // the bracket would end the first line, so it moves down to what it opens.
  const float five = ideograph * 5.5f;
  EXPECT_EQ(lines("一二三四五，六七八", five),
            (std::vector<std::string>{"一二三四", "五，六七八"}));
  EXPECT_EQ(lines("一二三四（五六七", five), (std::vector<std::string>{"一二三四", "（五六七"}));
  // A line with no other place to break lets the comma hang rather than lead the next line.
  EXPECT_EQ(lines("好，好", ideograph * 1.2f), (std::vector<std::string>{"好，", "好"}));

  const std::string story = "他说：（今天）很好，我们「一起」去吧。真的！好不好？《书》【注】";
  // These are UTF-32 strings so that find compares whole code points; in UTF-8 it would look for
  // bytes.
  const std::u32string closing = U"，。、：；！？）」』】》", opening = U"（「『【《";
  // Quarter steps bring the edge to many places in the story, including neighbouring marks such as
  // "》【", where the break may fall only between the two.
  for (float width = ideograph * 2.5f; width < ideograph * 9; width += ideograph / 4) {
    std::string joined;
    for (const std::string& t : lines(story, width)) {
      std::size_t pos = 0;
      const char32_t first = DecodeUtf8(t, pos);
      // On a line of one character the loop below does not run, so last has to start out equal to
      // first.
      char32_t last = first;
      while (pos < t.size()) last = DecodeUtf8(t, pos);
      EXPECT_EQ(closing.find(first), std::u32string::npos) << "width " << width << ": " << t;
      EXPECT_EQ(opening.find(last), std::u32string::npos) << "width " << width << ": " << t;
      joined += t;
    }
    EXPECT_EQ(joined, story) << "width " << width;
  }
}

TEST_F(TextLayoutTest, ABoxNLinesTallShowsNLines) {
  const std::string longText = "one two three four five six seven eight nine ten eleven twelve";
  for (float spacing : {1.0f, 1.3f}) {
    TextStyle s = Style();
    s.lineSpacing = spacing;
    // h is the line height with the spacing under test, natural the height at the default spacing;
    // their difference is the extra room that the spacing adds.
    const float h = text().Layout("x", s, {200, 1000})->lines[0].height;
    const float natural = text().Layout("x", Style(), {200, 1000})->lines[0].height;
    for (std::size_t n = 1; n <= 4; ++n) {
      SCOPED_TRACE(testing::Message() << "spacing " << spacing << ", " << n << " lines");
      EXPECT_EQ(text().Layout(longText, s, {200, h * n})->lines.size(), n);
      // The last line needs its glyphs, not the spacing below them.
      const float glyphs = h * (n - 1) + (h + natural) / 2;
      // Half of the extra room may stick out of the box. With h = 52, natural = 40 and n = 2,
      // glyphs is 52 + 46 = 98, which is 6 short of two full lines and still shows both.
      EXPECT_EQ(text().Layout(longText, s, {200, glyphs})->lines.size(), n);
      // Two pixels less cut into the glyphs, so the last line goes. For n = 1 that leaves a layout
      // with no lines at all, so callers cannot count on lines[0] in a very low box.
      EXPECT_EQ(text().Layout(longText, s, {200, glyphs - 2})->lines.size(), n - 1);
    }
  }
}

TEST_F(TextLayoutTest, AWordLongerThanTheBoxIsBrokenNotOverflowed) {
  // The word has no space to break at, so the break must fall between letters. The box is tall
  // enough to keep all the pieces.
  auto layout = text().Layout("Supercalifragilisticexpialidocious", Style(), {120, 1000});
  ASSERT_GT(layout->lines.size(), 1u);
  for (const TextLine& line : layout->lines) EXPECT_LE(line.width, 120.0f);
}

TEST_F(TextLayoutTest, TruncatesToTheHeightWithAnEllipsis) {
  TextStyle s = Style();
  s.ellipsis = true;
  auto probe = text().Layout("x", s, {200, 1000});
  const float lineHeight = probe->lines[0].height;
  const std::string longText = "one two three four five six seven eight nine ten eleven twelve";
  // One pixel more than two lines: the third line does not fit, which forces the cut.
  auto layout = text().Layout(longText, s, {200, lineHeight * 2 + 1});
  EXPECT_TRUE(layout->truncated);
  ASSERT_EQ(layout->lines.size(), 2u);
  std::string last = LineText(layout->lines[1]);
  // "…" takes three bytes in UTF-8, hence the last three bytes of the line.
  EXPECT_EQ(last.substr(last.size() - 3), "…");
  // The ellipsis counts towards the width, so text before it has to give way when the line is
  // full.
  EXPECT_LE(layout->lines[1].width, 200.0f);

  // The ellipsis setting stays on here: with vertical overflow allowed nothing is cut, so there is
  // nothing for it to mark.
  s.verticalOverflow = VerticalWrapMode::Overflow;
  auto all = text().Layout(longText, s, {200, lineHeight * 2 + 1});
  EXPECT_FALSE(all->truncated);
  EXPECT_GT(all->lines.size(), 2u);
}

// A hand-edited journal can hold megabytes in one name or story: only what the canvas could ever
// show is laid out, and the cut ends in "…", so a layout costs the same for a megabyte as for a
// page.
TEST_F(TextLayoutTest, AHugeTextIsLaidOutOnlyAsFarAsCanBeSeen) {
  std::string huge;
  // Seven words take 34 bytes, six of 5 and one of 4, so the text comes to about 970,000 bytes and
  // keeps switching between two faces.
  for (int i = 0; i < 200000; ++i) huge += i % 7 == 6 ? "中 " : "word ";
  TextStyle wrapped = Style();
  wrapped.horizontalOverflow = HorizontalWrapMode::Wrap;
  for (const TextStyle& style : {Style(), wrapped}) {
    // A box height of 0 does not limit the lines: the wrapped layout below has more than a
    // hundred. The cut comes from the length of the text alone.
    const auto layout = text().Layout(huge, style, {400, 0});
    EXPECT_TRUE(layout->truncated);
    // A character of this text takes three bytes at most and "…" three more, so 16384 characters
    // give no more than 49152 + 3 bytes.
    EXPECT_LT(layout->plainText.size(), 16384u * 3 + 4);
    std::size_t carets = 0;
    for (const TextLine& line : layout->lines) carets += line.carets.size();
    // A line has a caret stop before its first character and one after each, so it has one more
    // stop than characters. The bound allows two extra per line.
    EXPECT_LT(carets, 16384u + 2 * layout->lines.size() + 2);
    const std::string last = LineText(layout->lines.back());
    EXPECT_EQ(last.substr(last.size() - 3), "…");
  }
  // Texts alike up to the cut look alike: their layouts are one.
  EXPECT_EQ(text().Layout(huge, Style(), {400, 0}),
            text().Layout(huge + "tail", Style(), {400, 0}));
  // Lines out of sight get no picture.
  const auto tall = text().Layout(huge, wrapped, {400, 0});
  ASSERT_GT(tall->lines.size(), 100u);
  // Emptying the caches first makes the count below cover only the pictures made by this one draw.
  text().ClearCaches();
  // Only a band 80 high is visible, while the layout runs far past the canvas. Pictures may be
  // made for lines near the band only.
  canvas_->PushClip({0, 100, 400, 80});
  text().Draw(*text().Layout(huge, wrapped, {400, 0}), {0, 0, 400, 300});
  canvas_->PopClip();
  EXPECT_GT(text().cachedTextures(), 0u);
  EXPECT_LE(text().cachedTextures(), 12u)
      << "a few lines around the clip, not " << tall->lines.size();
  // A text at the cut's length is laid out whole, without "…".
  const std::string exact(16384, 'a');
  const auto whole = text().Layout(exact, Style(), {400, 0});
  EXPECT_FALSE(whole->truncated);
  EXPECT_EQ(whole->plainText, exact);
}

TEST_F(TextLayoutTest, ExplicitLineBreaksAreKept) {
  auto layout = text().Layout("first\nsecond\n\nfourth", Style(), {400, 1000});
  // The two breaks in a row make an empty third line, which counts like any other.
  ASSERT_EQ(layout->lines.size(), 4u);
  EXPECT_EQ(LineText(layout->lines[1]), "second");
  // An empty line has no runs, so code that reads runs[0] has to check first.
  EXPECT_TRUE(layout->lines[2].runs.empty());
  EXPECT_GT(layout->lines[3].top, layout->lines[1].top);
  // Windows line ends and tabs from pasted text draw no boxes.
  auto pasted = text().Layout("one\r\ntwo\tthree\x01", Style(), {400, 1000});
  // The carriage return vanishes, so a Windows line end makes one break and not two; the tab
  // becomes a space.
  ASSERT_EQ(pasted->lines.size(), 2u);
  EXPECT_EQ(LineText(pasted->lines[0]), "one");
  EXPECT_EQ(LineText(pasted->lines[1]), "two three");
  // The same width as the clean text shows that the control character at the end takes up no room
  // either.
  EXPECT_FLOAT_EQ(pasted->lines[1].width,
                  text().Layout("two three", Style(), {400, 1000})->lines[0].width);
}

TEST_F(TextLayoutTest, LinkRectanglesCoverTheLinkTextOnly) {
  TextStyle s = Style();
  // Without richText the tags would be ordinary text; with it they are taken out of the plain text
  // and become links.
  s.richText = true;
  auto layout =
      text().Layout("Read the <link=\"https://example.org/terms\">terms</link> now", s, {400, 100});
  ASSERT_EQ(layout->links.size(), 1u);
  EXPECT_EQ(layout->links[0].id, "https://example.org/terms");
  ASSERT_EQ(layout->links[0].rects.size(), 1u);
  const Rect r = layout->links[0].rects[0];
  // It starts after "Read the " (space included) and is as wide as "terms".
  EXPECT_GT(r.x, text().Measure("Read the", Style()).w);
  // The left edge is held between two measured widths: beyond "Read the" and before the end of the
  // "t" that opens the link.
  EXPECT_LT(r.x, text().Measure("Read the t", Style()).w);
  EXPECT_NEAR(r.width, text().Measure("terms", Style()).w, 2.0f);
  // FindLink returns an index into links, or -1 where there is none. The points tried below lie
  // just left, right and beneath the rectangle.
  EXPECT_EQ(layout->FindLink(r.center()), 0);
  EXPECT_EQ(layout->FindLink({r.x - 10, r.center().y}), -1);
  EXPECT_EQ(layout->FindLink({r.xMax() + 10, r.center().y}), -1);
  EXPECT_EQ(layout->FindLink({r.center().x, r.yMax() + 5}), -1);
  EXPECT_EQ(layout->plainText, "Read the terms now");
}

TEST_F(TextLayoutTest, ALinkWrappedOverTwoLinesIsHitOnBoth) {
  TextStyle s = Style();
  s.richText = true;
  auto layout = text().Layout("Tap <link=a>here to open the long link</link>", s, {200, 400});
  ASSERT_EQ(layout->links.size(), 1u);
  // A wrapped link stays one entry in links and gets a further rectangle on the next line, so a
  // hit on either part gives the same index.
  ASSERT_GE(layout->links[0].rects.size(), 2u);
  for (const Rect& r : layout->links[0].rects) EXPECT_EQ(layout->FindLink(r.center()), 0);
}

TEST_F(TextLayoutTest, DrawnTextInkStaysInsideItsLayout) {
  canvas_->BeginFrame(WHITE);
  TextStyle s = Style(TextAnchor::MiddleCenter);
  s.color = BLACK;
  const Rect box{50, 50, 300, 100};
  canvas_->text().DrawText("Hello 你好", s, box);
  Image shot = canvas_->ReadPixels({0, 0, 400, 300});
  // The same text, style and box size as in the draw above, so these positions are the ones the
  // ink should follow.
  auto layout = canvas_->text().Layout("Hello 你好", s, {box.width, box.height});
  int dark = 0, strayDark = 0;
  // The run's x is relative to the box, while the pixels are in canvas coordinates, so box.x is
  // added.
  const float lineLeft = box.x + layout->lines[0].runs[0].rect.x;
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      // Text is black on white, so one channel is enough to tell ink from background.
      if (shot.At(x, y, 0) > 128) continue;
      ++dark;
      // Sideways the ink may pass the line's ends by two pixels. Vertically it is held to the box,
      // not to the line's own height.
      if (x < lineLeft - 2 || x > lineLeft + layout->lines[0].width + 2 || y < box.y ||
          y > box.yMax()) {
        ++strayDark;
      }
    }
  }
  EXPECT_GT(dark, 200);  // glyphs were drawn, Latin and Chinese alike
  EXPECT_EQ(strayDark, 0);
  EXPECT_GT(canvas_->text().cachedTextures(), 0u);
}

TEST_F(TextLayoutTest, CaretStopsRoundTripThroughPointsOnEveryLine) {
  const std::string story = "Today was good. 今天很好，我们去散步。 Then rain";
  auto layout = text().Layout(story, Style(), {260, 1000});
  ASSERT_GT(layout->lines.size(), 1u);
  std::size_t pos = 0, checked = 0;
  float lastX = -1, lastY = -1;
  // The exit test sits in the middle so that the position after the last character is checked as
  // well.
  while (true) {
    Rect caret = layout->CaretRect(pos);
    EXPECT_GT(caret.height, 0);
    // x has to grow only within a line; on a new line the caret jumps back to the left.
    if (caret.y == lastY) {
      EXPECT_GT(caret.x, lastX) << "caret went backwards at byte " << pos;
    }
    // The point is taken at half the caret's height, well inside its line. Getting pos back means
    // no two positions share a place, even around a wrap.
    EXPECT_EQ(layout->IndexAt({caret.x, caret.y + caret.height / 2}), pos) << "byte " << pos;
    lastX = caret.x;
    lastY = caret.y;
    ++checked;
    if (pos >= story.size()) break;
    // Stepping by code point is enough because this story has no joined clusters; with a flag in
    // it, pos would land inside one, where no caret stands.
    DecodeUtf8(story, pos);
  }
  // Makes sure that the walk really covered the text and did not end early.
  EXPECT_GT(checked, 30u);
  // The end of the text is at the end of the last line's ink.
  Rect end = layout->CaretRect(story.size());
  EXPECT_FLOAT_EQ(end.x, layout->lines.back().width);
  EXPECT_FLOAT_EQ(end.y, layout->lines.back().top);
  // Points beside or below the text snap to the nearest stop.
  EXPECT_EQ(layout->IndexAt({-50, 1}), 0u);
  EXPECT_EQ(layout->IndexAt({5000, 5000}), story.size());
}

TEST_F(TextLayoutTest, SelectionRectanglesFollowTheLines) {
  const std::string text2 = "first line\nsecond line";
  auto layout = text().Layout(text2, Style(), {400, 400});
  // An empty range has no area to paint, so it gives no rectangle, not one of zero width.
  EXPECT_TRUE(layout->SelectionRects(3, 3).empty());
  auto one = layout->SelectionRects(0, 5);  // "first"
  ASSERT_EQ(one.size(), 1u);
  EXPECT_NEAR(one[0].width, text().Measure("first", Style()).w, 2.0f);
  // The ends may come in either order. Here they are 22 and 6, and the result is one rectangle per
  // line, from top to bottom.
  auto both = layout->SelectionRects(text2.size(), 6);  // backwards: "line\nsecond line"
  ASSERT_EQ(both.size(), 2u);
  EXPECT_LT(both[0].y, both[1].y);
  // The second line is selected whole, so its rectangle must be as wide as the line.
  EXPECT_NEAR(both[1].width, layout->lines[1].width, 0.5f);
}

TEST_F(TextLayoutTest, AnEmptyFieldPutsItsCaretWhereTheAlignmentSays) {
  auto centred = text().Layout("", Style(TextAnchor::MiddleCenter), {300, 100});
  Rect caret = centred->CaretRect(0);
  // Without glyphs the line is zero wide, so centring puts the caret at 300 / 2 = 150.
  EXPECT_FLOAT_EQ(caret.x, 150);
  EXPECT_GT(caret.height, 0);
  // The caret still has a height, and its middle must lie at 100 / 2 = 50, give or take a pixel.
  EXPECT_NEAR(caret.y + caret.height / 2, 50, 1);
}

TEST_F(TextLayoutTest, EvictedLabelPicturesAreMadeAgainWhenDrawn) {
  TextService& service = canvas_->text();
  // The byte limit of 1 GiB is far out of reach, so only the count of four pictures decides what
  // is evicted.
  service.SetCacheLimits(4, std::size_t(1) << 30);
  TextStyle s = Style();
  s.color = BLACK;
  // Counts the dark pixels in a part of the canvas, which shows whether any text was really
  // painted there.
  auto inkIn = [&](const Rect& _box) {
    Image shot = canvas_->ReadPixels({int(_box.x), int(_box.y), int(_box.width), int(_box.height)});
    int dark = 0;
    for (int y = 0; y < shot.height; ++y)
      for (int x = 0; x < shot.width; ++x) dark += shot.At(x, y, 0) < 128;
    return dark;
  };
  canvas_->BeginFrame(WHITE);
  service.DrawText("first", s, {0, 0, 200, 50});
  // Ten different texts need ten pictures, more than the limit of four, so the one for "first" is
  // pushed out.
  for (int i = 0; i < 10; ++i) service.DrawText("label " + std::to_string(i), s, {0, 60, 200, 50});
  EXPECT_LE(service.cachedTextures(), 4u);
  // The cached layout of "first" lost its picture to the limit; drawing it again still shows ink.
  canvas_->BeginFrame(WHITE);
  service.DrawText("first", s, {0, 100, 200, 50});
  EXPECT_GT(inkIn({0, 100, 200, 50}), 50);

  service.SetCacheLimits(100, 1);  // a byte budget smaller than any picture keeps only the newest
  // No draw comes in between, so the new limits must take effect at once. One picture stays
  // although it exceeds the budget.
  EXPECT_EQ(service.cachedTextures(), 1u);
  EXPECT_GT(service.cachedTextureBytes(), 0u);
}

}  // namespace
}  // namespace engine::render
