/*
 * Checks the layers below the stored files: Base64, the scrambled form built on it, white space
 * trimming and SHA-1. Scrambling trims a text, encodes it and puts it between a prefix and a
 * suffix; unscrambling drops both by length, decodes, and repairs bytes that are not UTF-8. The
 * same can be done piece by piece with PieceUnscrambler, and the two helper functions run both
 * ways so that their texts and error messages can be compared.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/services/base64.h"
#include "platform/services/sha1.h"
#include "storage/files/scrambler.h"

namespace {

namespace Base64 = engine::Base64;
using Lumo::Common::Utilities::PieceUnscrambler;
using Lumo::Common::Utilities::Scramble;
using Lumo::Common::Utilities::ScrambleError;
using Lumo::Common::Utilities::TrimWhiteSpace;
using Lumo::Common::Utilities::Unscramble;

// Both markers consist of Base64 letters, so cutting them off at the wrong place would not show up
// as a foreign character.
constexpr std::string_view PRE = "abcdefghijklmnopqrstuvwxy";      // 25
constexpr std::string_view POST = "zyxwvutsrqponmlkjihgfedcbaqq";  // 28

TEST(Base64, KnownVectors) {
  // One, two and three bytes in a group give two, one and no padding characters. The last case
  // gives its length explicitly to keep the zero byte, and reaches both "/" and "+".
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {std::string("\0\xff\xfe", 3), "AP/+"},
  };
  for (const auto& [plain, encoded] : cases) {
    EXPECT_EQ(Base64::Encode(plain), encoded);
    std::string back;
    ASSERT_TRUE(Base64::DecodeAppend(encoded, back)) << encoded;
    EXPECT_EQ(back, plain);
  }
}

TEST(Base64, RandomBytesRoundTrip) {
  std::mt19937 random(7);
  // Lengths from 0 to 299 meet each remainder modulo 3 many times, and the fixed seed makes a
  // failure repeatable.
  for (int length = 0; length < 300; ++length) {
    std::string bytes(static_cast<std::size_t>(length), '\0');
    for (auto& b : bytes) b = static_cast<char>(random());
    std::string back;
    ASSERT_TRUE(Base64::DecodeAppend(Base64::Encode(bytes), back));
    ASSERT_EQ(back, bytes);
  }
}

TEST(Base64, RejectsWhatIsNoBase64AndSkipsWhiteSpace) {
  // These break the rules on length, on where padding may stand and on the alphabet; "Zg==Zm9v" is
  // two valid texts joined, which is refused because data follows the padding.
  for (const char* bad : {"Zg=", "Zg", "Z===", "====", "Zm9v!A==", "Zg==Zm9v", "Zm=v", "é123"}) {
    std::string out;
    EXPECT_FALSE(Base64::DecodeAppend(bad, out)) << bad;
  }
  std::string out;
  ASSERT_TRUE(Base64::DecodeAppend("Zm9v\r\nYmFy ", out));
  EXPECT_EQ(out, "foobar");
}

// Long texts take the vectorised path in blocks of 32: a wrong character or white space is found
// in any place of a block, and what follows a block is decoded as the rest.
TEST(Base64, LongTextsAreCheckedInEveryPlace) {
  std::string bytes(300, '\0');
  std::mt19937 random(11);
  for (auto& b : bytes) b = static_cast<char>(random());
  const std::string encoded = Base64::Encode(bytes);
  // 300 bytes encode to 400 characters without padding, and 160 places are five blocks of 32.
  for (std::size_t at = 0; at < 160; ++at) {
    // '@', '[', '`' and '{' are the direct neighbours of the letter ranges, where a range check
    // off by one would fail. '-' and '_' belong to the URL form of Base64, which is not accepted.
    for (char wrong : {'!', '\x80', '\0', '-', '_', '@', '[', '`', '{'}) {
      std::string text = encoded;
      text[at] = wrong;
      std::string out;
      EXPECT_FALSE(Base64::DecodeAppend(text, out)) << at << " " << int(wrong);
    }
    std::string spaced = encoded;
    spaced.insert(at, "\r\n");
    // Decoding appends, so what the string already held must still stand in front.
    std::string out = "kept";
    ASSERT_TRUE(Base64::DecodeAppend(spaced, out)) << at;
    EXPECT_EQ(out, "kept" + bytes) << at;
  }
}

TEST(Scrambler, WrapsTheTrimmedTextsBase64InPrefixAndSuffix) {
  EXPECT_EQ(Scramble("  abc ", PRE, POST), std::string(PRE) + "YWJj" + std::string(POST));
  EXPECT_EQ(Unscramble(std::string(PRE) + "YWJj" + std::string(POST), 25, 28), "abc");
  EXPECT_EQ(Scramble("", PRE, POST).size(), 53u);
  EXPECT_EQ(Unscramble(std::string(53, 'q'), 25, 28), "");
  // The prefix and suffix are dropped by length alone, whatever they hold.
  EXPECT_EQ(Unscramble(std::string(25, '#') + "YWJj" + std::string(28, '!'), 25, 28), "abc");
}

TEST(Scrambler, ChineseAndLineBreaksRoundTrip) {
  const std::string text = "{\"MoodText\":\"今天\\n很好\"}";
  // The outer line break and the ideographic space are trimmed away, while the escaped line break
  // inside the text stays.
  EXPECT_EQ(Unscramble(Scramble("\n" + text + "\u3000", PRE, POST), 25, 28), text);
}

TEST(Scrambler, WhiteSpaceAnEditorAddsAfterTheTextIsNoProblem) {
  const std::string scrambled = std::string(PRE) + "YWJj" + std::string(POST);
  // Such white space has to go before the suffix is counted off. With one "\n" left in place,
  // dropping 28 characters would leave "YWJjz", five characters that don't decode.
  for (const char* tail : {"\n", "\r\n", "  \n\n", "\t"})
    EXPECT_EQ(Unscramble(scrambled + tail, 25, 28), "abc") << '"' << tail << '"';
  EXPECT_EQ(Unscramble(std::string(53, 'q') + "\n", 25, 28), "");
}

TEST(Scrambler, ShortOrBrokenTextsAreErrors) {
  EXPECT_THROW(Unscramble(std::string(52, 'a'), 25, 28), ScrambleError);
  // Three Base64 characters without padding are no full group of four.
  EXPECT_THROW(Unscramble(std::string(PRE) + "YWJ" + std::string(POST), 25, 28), ScrambleError);
  EXPECT_THROW(Unscramble(std::string(PRE) + "YW*j" + std::string(POST), 25, 28), ScrambleError);
}

TEST(Scrambler, DecodedBytesThatAreNotUtf8BecomeReplacementCharacters) {
  // The literal is split because "b" is a hex digit and would otherwise be read as part of the
  // escape. The same holds for the expected text below.
  const std::string scrambled = Scramble(std::string("a\xff"
                                                     "b"),
                                         PRE, POST);
  EXPECT_EQ(Unscramble(scrambled, 25, 28),
            "a\xEF\xBF\xBD"
            "b");
}

// The text, or "error: " and the message.
std::string UnscrambledOrError(std::string_view _bytes) {
  try {
    // Unscramble is given the text without a byte order mark, while the piece reader gets the mark
    // and has to deal with it itself.
    if (_bytes.starts_with("\xEF\xBB\xBF")) _bytes.remove_prefix(3);
    return Unscramble(_bytes, 25, 28);
  } catch (const ScrambleError& e) {
    return std::string("error: ") + e.what();
  }
}

// The same through the piece reader, the bytes arriving _piece at a time as from a file; a text it
// hands back is read whole, as the file reader does. _whole: whether it did.
std::string UnscrambledInPieces(std::string_view _bytes, std::size_t _piece, bool* _whole) {
  *_whole = false;
  try {
    std::string out;
    PieceUnscrambler unscrambler(out, 25, 28, _bytes.size());
    std::string held;
    for (std::size_t at = 0; at < _bytes.size(); at += _piece) {
      // Bytes that Feed did not take stay in held and are offered again with the next piece in
      // front of them.
      held.append(_bytes.substr(at, _piece));
      const std::size_t taken = unscrambler.Feed(held);
      // WHOLE is a signal and not a count, so it is tested before erase. The full input is then
      // read again, as held has already lost the bytes taken earlier.
      if (taken == PieceUnscrambler::WHOLE) {
        *_whole = true;
        return UnscrambledOrError(_bytes);
      }
      held.erase(0, taken);
    }
    // What is left goes to Finish, which must run even for an empty input, where the loop never
    // does, for the error to be raised.
    unscrambler.Finish(held);
    return out;
  } catch (const ScrambleError& e) {
    return std::string("error: ") + e.what();
  }
}

TEST(Scrambler, ATextReadInPiecesComesOutAsTheWholeText) {
  std::mt19937 random(7);
  std::string longText;
  for (int i = 0; i < 3000; ++i) longText += static_cast<char>('a' + random() % 26);
  // Characters of several bytes and one invalid byte at the end test that repairing also works
  // when the decoded text comes in parts.
  longText += "中文 \xff end";
  const std::string pre(PRE), post(POST), body = Base64::Encode(longText);
  std::string wrapped;  // Base64 broken into lines, as some tools write it
  for (std::size_t at = 0; at < body.size(); at += 76) wrapped += body.substr(at, 76) + "\r\n";
  std::string stray = body;
  stray[2001] = '*';
  std::string padInside = body;
  padInside[1500] = '=';
  // False makes no claim about the way taken; just the true cases are checked for it. The two with
  // a character missing leave 4015 Base64 characters, no multiple of four, and must give the same
  // error as the whole text.
  const std::vector<std::pair<std::string, bool>> cases = {
      // text, whether the pieces decode it without reading it whole
      {pre + body + post, true},
      {"\xEF\xBB\xBF" + pre + body + post + "\r\n \n", true},
      {pre + "YWI=" + post, false},
      {pre + Base64::Encode("  padded text ") + post + "\n", false},
      {pre + wrapped + post, false},
      {pre + stray + post, false},
      {pre + padInside + post, false},
      {pre + body.substr(0, body.size() - 1) + post, true},
      {pre + body + post.substr(1), true},
      {std::string(52, 'a'), false},
      {"\xEF\xBB\xBF" + std::string(60, ' '), false},
      {std::string(53, 'q'), false},
      {"", false},
  };
  // Pieces of 1 and 5 bytes cut through the byte order mark and the groups of four; the largest
  // holds any of these texts at once.
  for (const auto& [text, inPieces] : cases)
    for (std::size_t piece : {std::size_t(1), std::size_t(5), std::size_t(64), std::size_t(1000),
                              std::size_t(1) << 20}) {
      bool whole = false;
      EXPECT_EQ(UnscrambledInPieces(text, piece, &whole), UnscrambledOrError(text))
          << text.substr(0, 40) << "... in pieces of " << piece;
      // When a single piece holds the whole text, either way of reading it is accepted.
      if (inPieces && piece < text.size()) {
        EXPECT_FALSE(whole) << text.substr(0, 40);
      }
    }
}

TEST(Scrambler, TrimsUnicodeWhiteSpace) {
  // No-break and em spaces count as white space at both ends; the space between the letters is
  // kept.
  EXPECT_EQ(TrimWhiteSpace("\u00a0\t x y\u2003\r\n"), "x y");
  EXPECT_EQ(TrimWhiteSpace("   "), "");
  EXPECT_EQ(TrimWhiteSpace("中"), "中");
}

TEST(Sha1, KnownDigests) {
  EXPECT_EQ(engine::Sha1Hex(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
  EXPECT_EQ(engine::Sha1Hex("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
  // The digest is taken over the UTF-8 bytes of the text.
  EXPECT_EQ(engine::Sha1Hex("中文"), "7be2d2d20c106eee0836c9bc2b939890a78e8fb3");
}

}  // namespace
