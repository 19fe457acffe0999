// The SIMD reader and the event reader: what the app writes is read by the first, and whatever a
// text holds, the two end the same (fuzz/journal_check.h, also run as a fuzz target).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>

#include "../../fuzz/journal_check.h"
#include "common/json/json_record.h"
#include "journal/records/gamestate.h"
#include "platform/core/file_system.h"
#include "storage/files/resource_helper.h"
#include "support/test_folders.h"

namespace {

using namespace Game::Model::Metadata;
using Lumo::Common::Utilities::ResourceHelper;
namespace Json = Lumo::Common::Json;
namespace fs = std::filesystem;

// Binds the caller's pointer to the codec's table and returns the SIMD reader's own verdict. No
// other reader steps in, so a test can tell Done, NotJson and DoesNotFit apart.
engine::FastJsonRead ReadFast(const std::string& _text, std::shared_ptr<Gamestate>& _into) {
  return engine::ReadJsonFast(
      _text, Json::Slot{&_into, &Json::Codec<std::shared_ptr<Gamestate>>::OPS}, false);
}

// A journal with every kind of value the records hold, edge values included.
std::shared_ptr<Gamestate> EveryKindOfValue() {
  auto journal = std::make_shared<Gamestate>();
  journal->SetID("uid-1", false);
  journal->SetEmail(std::nullopt, false);
  // Quotes and a backslash must be escaped on writing, and the multi-byte character must survive;
  // the next call covers an absent name and a negative image number.
  journal->UpdateProfileData("Me \"quoted\" \\ 我", 3, 0, false);
  journal->UpdateProfileData(std::nullopt, -7, 0, false);
  // JSON has no number for NaN or infinity, so these two need a form of their own that the reader
  // must take back. The others cover a signed zero, a very small and the largest finite float.
  const float scores[] = {0.0f,
                          -0.0f,
                          10.0f,
                          7.5f,
                          1e-10f,
                          std::numeric_limits<float>::max(),
                          std::numeric_limits<float>::quiet_NaN(),
                          -std::numeric_limits<float>::infinity()};
  // Counts up so that each score gets a date of its own: the eight scores fill 1 to 8 March 2021.
  int day = 1;
  for (float score : scores) {
    journal->UpdateExpression(
        std::make_shared<MoodData>(
            std::make_shared<std::vector<std::int32_t>>(
                std::vector<std::int32_t>{0, -1, std::numeric_limits<std::int32_t>::max(),
                                          std::numeric_limits<std::int32_t>::min()}),
            score, std::string("line\nbreak\ttab \x01 今天和朋友一起吃了午饭")),
        std::make_shared<MoodData>(std::make_shared<std::vector<std::int32_t>>(), score,
                                   std::nullopt),
        2021, 3, day++, false);
  }
  // Null list, empty text and no second mood at all, as opposed to the empty list and the absent
  // text above.
  journal->UpdateExpression(std::make_shared<MoodData>(nullptr, 1.0f, ""), nullptr, 2021, 4, 1,
                            false);
  journal->SetNotifierData("Day7", 23, 59, false);
  return journal;
}

// Writes, reads and writes again. ReadFast has no fallback, so Done shows that the SIMD reader
// took the text by itself, also for journals that nobody has filled.
TEST(JsonReaders, TheSimdReaderTakesWhatTheAppWrites) {
  for (const auto& journal :
       {EveryKindOfValue(), std::make_shared<Gamestate>(), Json::Read<Gamestate>("{}")}) {
    const std::string text = Json::Write(journal);
    std::shared_ptr<Gamestate> read;
    ASSERT_EQ(ReadFast(text, read), engine::FastJsonRead::Done) << text;
    // Texts are compared instead of values: NaN is unequal even to itself, and -0.0 equals 0.0, so
    // a comparison of floats would reject the first and miss a lost sign in the second.
    EXPECT_EQ(Json::Write(read), text);
  }
}

// DoesNotFit is for well-formed JSON that the record cannot hold: 3000000000 is past the 32-bit
// limit of 2147483647, and February has no 30th. Unknown keys are skipped with all they contain,
// but text after the record or a missing brace gives NotJson.
TEST(JsonReaders, TheSimdReaderGivesUpOnWhatItDoesNotTakeWhole) {
  const std::pair<const char*, engine::FastJsonRead> cases[] = {
      {R"({"ID":"x"})", engine::FastJsonRead::Done},
      {R"({"Note":[1,{"a":null}],"ID":"x"})", engine::FastJsonRead::Done},  // ignored
      {R"({"ID":"x"} trailing)", engine::FastJsonRead::NotJson},
      {R"({"ID":"x")", engine::FastJsonRead::NotJson},
      {R"({"ProfileData":[{"ProfileImageID":18446744073709551616}]})",
       engine::FastJsonRead::NotJson},  // past 64 bits: the event reader says what it is
      {R"({"ID":5})", engine::FastJsonRead::DoesNotFit},
      {R"({"ID":"a","ID":"b"})", engine::FastJsonRead::DoesNotFit},
      {R"({"ProfileData":[{"ProfileImageID":3000000000}]})", engine::FastJsonRead::DoesNotFit},
      {R"({"DailyExpressions":[{"ExpressionDate":"2021-02-30T00:00:00"}]})",
       engine::FastJsonRead::DoesNotFit},
  };
  for (const auto& [text, expected] : cases) {
    std::shared_ptr<Gamestate> read;
    EXPECT_EQ(ReadFast(text, read), expected) << text;
  }
}

// Texts where parsers are known to part ways, each read by both readers.
TEST(JsonReaders, BothEndTheSameOnTheTextsWhereParsersDiffer) {
  // Arrays nested 2000 deep, since parsers differ in the depth they accept. It is used below once
  // under an unknown key and once where profiles belong.
  const std::string deep = std::string(2000, '[') + std::string(2000, ']');
  const std::string cases[] = {
      R"({"DailyExpressions":[{"PositiveMood":{"MoodScore":-0}},{"PositiveMood":{"MoodScore":-0.0}}]})",
      R"({"DailyExpressions":[{"PositiveMood":{"MoodScore":1e-400,"MoodID":[-0]}}]})",
      R"({"DailyExpressions":[{"PositiveMood":{"MoodScore":1E+1}},{"PositiveMood":{"MoodScore":3.4028235e38}}]})",
      R"({"DailyExpressions":[{"PositiveMood":{"MoodScore":"NaN"}},{"PositiveMood":{"MoodScore":"nan"}}]})",
      R"({"ProfileData":[{"ProfileID":9223372036854775808},{"ProfileID":18446744073709551615}]})",
      R"({"ProfileData":[{"ProfileID":18446744073709551616}]})",
      R"({"ProfileData":[{"ProfileImageID":-2147483649}]})",
      R"({"\u0050rofileData":[{"ProfileName":"A"}],"ID":"\ud83d\ude00 \u0000"})",
      R"({"ProfileData":[{"ProfileName":"A"}],"\u0050rofileData":[]})",
      R"({"DailyExpressions":[{"ExpressionDate":"2021-03-05T10:20:30.1234567+01:00"}]})",
      R"({"DailyExpressions":[{"ExpressionDate":"2021-03-05"},{"ExpressionDate":"2021-03-05Z"}]})",
      R"({"ID":"\ud800"})",
      R"({"ID":"\udc00"})",
      "{\"ID\":\"a\tb\"}",
      "{\"ID\":\"a\xff\"}",
      "\xEF\xBB\xBF{}",
      " {\"ID\":\"x\"} \n\t",
      R"({"ID":"x"}{"ID":"y"})",
      R"({"ProfileData":[{"ProfileName":"A"},]})",
      R"({"ProfileData":[01]})",
      "{\"Junk\":" + deep + ",\"ID\":\"k\"}",
      "{\"ProfileData\":[" + deep + "]}",
      "[]",
      "null",
      "7",
      "",
  };
  // An empty result means that both readers ended the same; any other text is printed with the
  // failure.
  for (const std::string& text : cases) EXPECT_EQ(fuzzcheck::CompareReaders(text), "") << text;
}

// Replays the stored fuzz inputs as an ordinary test, so a difference between the readers shows up
// without a fuzzing run.
TEST(JsonReaders, BothEndTheSameOnTheFuzzCorpus) {
  int files = 0;
  for (const char* folder : {"fuzz/corpus/record_text", "fuzz/corpus/journal_file"}) {
    for (const auto& entry : fs::directory_iterator(testsupport::SourcePath(folder))) {
      std::string text;
      ASSERT_TRUE(engine::ReadWholeFile(entry.path().string(), text));
      // Files in this folder are in the scrambled form and must be decoded first; those in
      // record_text are passed on as they are.
      if (std::string(folder).ends_with("journal_file")) {
        try {
          text = ResourceHelper::DecryptText(text);
        } catch (const std::exception&) {
          continue;  // not scrambled: nothing to read
        }
      }
      EXPECT_EQ(fuzzcheck::CompareReaders(text), "") << entry.path();
      ++files;
    }
  }
  // Without this the test would pass on empty folders, or if every file had been skipped. Skipped
  // files are not counted.
  EXPECT_GE(files, 6);
}

}  // namespace
