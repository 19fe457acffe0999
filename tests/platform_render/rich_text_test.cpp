/*
 * Checks how tagged text becomes a flat list of spans, each with its own colour, bold, italic and
 * link state, and how colour values are read. A span ends where the look changes, and joining the
 * spans' text gives the plain text without the recognised tags.
 */
#include <gtest/gtest.h>

#include "platform/render/text/rich_text.h"

namespace engine::render {
namespace {

TEST(RichText, NestedTagsGiveSpansWithTheirLook) {
  RichDocument doc =
      ParseRichText("Hi <b>bold <i>both</i></b> <color=#FF000080>red</color><color=blue>!</color>");
  // The spaces count too: "Hi ", "bold ", "both", " ", "red" and "!".
  ASSERT_EQ(doc.spans.size(), 6u);
  // No colour of its own, neither bold nor italic, and -1 for no link.
  EXPECT_EQ(doc.spans[0], (RichSpan{"Hi ", std::nullopt, false, false, -1}));
  EXPECT_EQ(doc.spans[1], (RichSpan{"bold ", std::nullopt, true, false, -1}));
  EXPECT_EQ(doc.spans[2], (RichSpan{"both", std::nullopt, true, true, -1}));
  EXPECT_EQ(doc.spans[3].text, " ");
  ASSERT_TRUE(doc.spans[4].color);
  EXPECT_NEAR(doc.spans[4].color->r, 1.0f, 1e-6);
  EXPECT_NEAR(doc.spans[4].color->a, 128 / 255.0f, 1e-6);
  EXPECT_EQ(doc.spans[5].color, Rgb(0x0000FF));
  EXPECT_EQ(doc.PlainText(), "Hi bold both red!");
}

TEST(RichText, ColoursNestAndRestoreTheOuterOne) {
  RichDocument doc = ParseRichText("<color=red>a<color=green>b</color>c</color>d");
  ASSERT_EQ(doc.spans.size(), 4u);
  EXPECT_EQ(doc.spans[0].color, Rgb(0xFF0000));
  EXPECT_EQ(doc.spans[1].color, Rgb(0x00FF00));
  // Closing green brings red back, so the parser has to remember the outer colours and not just
  // the current one.
  EXPECT_EQ(doc.spans[2].color, Rgb(0xFF0000));
  EXPECT_FALSE(doc.spans[3].color);
}

TEST(RichText, LinksKeepTheirIdsInOrder) {
  RichDocument doc = ParseRichText(
      "See <link=\"https://example.org/a?b=1\">terms</link> and "
      "<link=mailto:x@y.z><b>mail</b></link>.");
  ASSERT_EQ(doc.linkIds.size(), 2u);
  EXPECT_EQ(doc.linkIds[0], "https://example.org/a?b=1");
  EXPECT_EQ(doc.linkIds[1], "mailto:x@y.z");
  ASSERT_EQ(doc.spans.size(), 5u);
  EXPECT_EQ(doc.spans[1].text, "terms");
  // A span's link is an index into linkIds, whether or not the id was quoted in the tag.
  EXPECT_EQ(doc.spans[1].link, 0);
  EXPECT_EQ(doc.spans[3].text, "mail");
  EXPECT_EQ(doc.spans[3].link, 1);
  EXPECT_TRUE(doc.spans[3].bold);
  EXPECT_EQ(doc.spans[4].link, -1);
}

TEST(RichText, TextThatIsNotAKnownTagStaysLiteral) {
  struct Case {
    const char* input;
    const char* plain;
  };
  const Case cases[] = {
      {"a < b and c > d", "a < b and c > d"},
      {"<3 you", "<3 you"},
      {"<size=40>big</size>", "<size=40>big</size>"},
      {"<color=notacolour>x</color>", "<color=notacolour>x"},  // stray close tag is dropped
      {"<color=#12345>x", "<color=#12345>x"},
      {"<b=1>x", "<b=1>x"},
      {"<<b>x</b>", "<x"},
      {"</i>plain", "plain"},
      {"unclosed <b", "unclosed <b"},
      {"我很<b>开心</b>", "我很开心"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseRichText(c.input).PlainText(), c.plain) << c.input;
  }
}

TEST(RichText, ColourValues) {
  // In the short form each digit is doubled, so #fff equals #ffffff.
  EXPECT_EQ(ParseColor("#fff"), Rgb(0xFFFFFF));
  EXPECT_EQ(ParseColor("\"#00FF00\""), Rgb(0x00FF00));
  EXPECT_EQ(ParseColor("RED"), Rgb(0xFF0000));
  EXPECT_FALSE(ParseColor("#GG0000"));
  // Seven digits fit none of the accepted forms seen here, which have three, six or eight.
  EXPECT_FALSE(ParseColor("#1234567"));
  EXPECT_FALSE(ParseColor(""));
}

}  // namespace
}  // namespace engine::render
