/*
 * Pins down the JSON text of the journal records in both directions: a fixed example must come
 * back byte for byte, whether it is read from text or built through the records. Other tests cover
 * what reading accepts, what it refuses and how it names the place, and how a report passed to
 * Read turns a strict read into a lenient one that drops unreadable list elements. The rest check
 * single values, such as floats, dates and escaped texts. Some constructors stamp the current
 * time, so tests that expect fixed stamps override the clock before they create or read records.
 */
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "common/json/json_record.h"
#include "journal/records/gamestate.h"
#include "platform/format/date_time.h"

#include <nlohmann/json.hpp>

namespace {

using namespace Game::Model::Metadata;
namespace Json = Lumo::Common::Json;

// The journal of one profile "Me" with one day and one reminder, as the file holds it.
const std::string WORKED_EXAMPLE =
    R"({"ID":null,"Email":null,"DisplayName":null,)"
    R"("DailyExpressions":[{"PositiveMood":{"MoodID":[2,7],"MoodScore":8.0,"MoodText":"Long walk"},)"
    R"("NegativeMood":{"MoodID":[12],"MoodScore":3.0,"MoodText":null},"ProfileID":1614590100000,)"
    R"("AddedAt":1614976867123,"ExpressionDate":"2021-03-05T00:00:00","ExpressionDateYear":2021,)"
    R"("ExpressionDateMonth":3,"ExpressionDateDay":5}],)"
    R"("ProfileData":[{"ProfileID":1614590100000,"ProfileName":"Me","ProfileImageID":3,"IsActive":true}],)"
    R"("NotifierData":[{"Hours":20,"Minutes":30,"DayCount":"Day1","AddedAt":1614977102500,"ProfileID":1614590100000}]})";

// Ticks are 100 nanoseconds, so a millisecond is 10000 of them. For example, 1614590100000 becomes
// 2021-03-01 09:15:00 UTC.
engine::DateTime FromUnixMs(std::int64_t _ms) {
  return engine::DateTime(1970, 1, 1, engine::DateTimeKind::Utc)
      .AddTicks(_ms * engine::TimeSpan::TICKS_PER_MILLISECOND);
}

TEST(JournalJson, WorkedExampleRoundTripsByteForByte) {
  const auto journal = Json::Read<Gamestate>(WORKED_EXAMPLE);
  ASSERT_TRUE(journal);
  // Comparing the whole text also fixes the order of the keys, the absence of spaces and number
  // forms such as 8.0, which a comparison of parsed values would let drift.
  EXPECT_EQ(Json::Write(journal), WORKED_EXAMPLE);

  const auto& day = journal->DailyExpressions()->at(0);
  EXPECT_EQ(day->AddedAt(), 1614976867123u);
  EXPECT_EQ(day->PositiveMood()->MoodText(), "Long walk");
  EXPECT_FALSE(day->NegativeMood()->MoodText().has_value());
  EXPECT_EQ(*day->PositiveMood()->MoodID(), (std::vector<int>{2, 7}));
  EXPECT_EQ(day->ExpressionDate(), engine::DateTime(2021, 3, 5));
}

TEST(JournalJson, WorkedExampleBuiltThroughTheRecordsWritesTheSameText) {
  // The clock reads this variable by reference, so assigning to it moves the time. The profile
  // takes its ID from the clock when it is constructed, which is why the first value is the
  // profile's ID in the expected text.
  std::int64_t now = 1614590100000;
  engine::ScopedNowOverride clock([&] { return FromUnixMs(now); });
  Gamestate journal;
  const auto days = std::make_shared<DayMoodList::element_type>();
  const auto profiles = std::make_shared<ProfileDataList::element_type>();
  const auto slots = std::make_shared<NotifierDataList::element_type>();
  journal.CopyData(days, profiles, slots);  // the journal keeps these very lists
  auto me = std::make_shared<ProfileData>("Me", 3, true);
  profiles->push_back(me);

  auto day = std::make_shared<DayMood>();
  // The day takes its profile ID and its time of adding as arguments, so unlike the profile and
  // the reminder it does not depend on the clock.
  day->SetMoodData(
      std::make_shared<MoodData>(std::make_shared<std::vector<std::int32_t>>(std::vector{2, 7}),
                                 8.0f, "Long walk"),
      std::make_shared<MoodData>(std::make_shared<std::vector<std::int32_t>>(std::vector{12}), 3.0f,
                                 std::nullopt),
      me->ProfileID(), 1614976867123);
  day->SetDateOfExpression(engine::DateTime(2021, 3, 5));
  days->push_back(day);

  // The clock must move before the reminder is constructed, because the reminder stamps AddedAt
  // from it. Without this step AddedAt would be 1614590100000, the same as the profile's ID, and
  // the texts would differ.
  now = 1614977102500;
  slots->push_back(std::make_shared<NotifierData>("Day1", 20, 30, me->ProfileID()));

  EXPECT_EQ(Json::Write(std::make_shared<Gamestate>(journal)), WORKED_EXAMPLE);
}

// Absent members are written as null instead of being left out, so an empty journal still has its
// six keys. A null journal pointer gives the bare word null, not an empty object.
TEST(JournalJson, EmptyJournalWritesEveryMemberAsNull) {
  EXPECT_EQ(Json::Write(std::make_shared<Gamestate>()),
            R"({"ID":null,"Email":null,"DisplayName":null,"DailyExpressions":null,)"
            R"("ProfileData":null,"NotifierData":null})");
  EXPECT_EQ(Json::Write(std::shared_ptr<Gamestate>()), "null");
}

// The text sets isDataUpdated to true, yet the flag stays false after reading, because it is not
// among the keys the record reads. ProfileData is missing from the text and therefore stays a null
// list, not an empty one.
TEST(JournalJson, ReadingIgnoresUnknownKeysAndDerivedMembers) {
  const auto journal = Json::Read<Gamestate>(
      R"({"Unknown":{"deep":[[1,{"x":null}],"s",true]},"ID":"u1","isDataUpdated":true,)"
      R"("DailyExpressions":[{"TimeInMilliseconds":20210305000000,"ProfileID":7,"Extra":[]}],)"
      R"("ActiveProfile":{"ProfileID":1},"Email":"a@b.c"})");
  ASSERT_TRUE(journal);
  EXPECT_EQ(journal->ID(), "u1");
  EXPECT_EQ(journal->Email(), "a@b.c");
  EXPECT_FALSE(journal->isDataUpdated);
  ASSERT_EQ(journal->DailyExpressions()->size(), 1u);
  EXPECT_EQ(journal->DailyExpressions()->at(0)->ProfileID(), 7u);
  EXPECT_FALSE(journal->ProfileData());
}

// A null in the text clears the member, but a missing key leaves what the constructor set. With
// the clock held at readAt, the profile without an ID gets that time as its ID, and the reminder
// gets it as AddedAt while its ProfileID of 9 comes from the text.
TEST(JournalJson, NullMakesAbsentAndMissingKeysKeepTheConstructorValues) {
  const std::int64_t readAt = 1700000000123;
  engine::ScopedNowOverride clock([&] { return FromUnixMs(readAt); });
  const auto journal = Json::Read<Gamestate>(
      R"({"ID":null,"DailyExpressions":[{"PositiveMood":null,"NegativeMood":{"MoodID":null}}],)"
      R"("ProfileData":[{"ProfileName":"B"}],"NotifierData":[{"DayCount":"Day2","ProfileID":9}]})");
  ASSERT_TRUE(journal);
  EXPECT_FALSE(journal->ID());
  const auto& day = journal->DailyExpressions()->at(0);
  EXPECT_FALSE(day->PositiveMood());
  ASSERT_TRUE(day->NegativeMood());
  EXPECT_FALSE(day->NegativeMood()->MoodID());
  EXPECT_EQ(day->NegativeMood()->MoodScore(), 0.0f);
  EXPECT_EQ(day->ExpressionDateYear(), 0);
  EXPECT_EQ(journal->ProfileData()->at(0)->ProfileID(), static_cast<std::uint64_t>(readAt))
      << "a profile without an id is stamped when it is read";
  EXPECT_FALSE(journal->ProfileData()->at(0)->IsActive());
  EXPECT_EQ(journal->NotifierData()->at(0)->AddedAt(), static_cast<std::uint64_t>(readAt));
  EXPECT_EQ(journal->NotifierData()->at(0)->ProfileID(), 9u);
}

// These inputs give a null pointer without throwing, so callers have to test the result before
// using it. Any other root that is not an object throws, as the next test shows for a list and a
// number.
TEST(JournalJson, EmptyAndNullTextsGiveNoRecord) {
  for (const char* text : {"", "  \n\t", "null", " null "})
    EXPECT_FALSE(Json::Read<Gamestate>(text)) << '"' << text << '"';
}

TEST(JournalJson, TextsThatDoNotFitTheRecordsAreErrors) {
  const char* const cases[] = {
      "[]",                                                   // array for the root object
      "5",                                                    // number for the root
      "{\"ID\":5}",                                           // number into a text
      "{\"DailyExpressions\":{}}",                            // object into a list
      "{\"ProfileData\":[{\"ProfileImageID\":3000000000}]}",  // beyond 32 bits
      "{\"ProfileData\":[{\"ProfileImageID\":1.5}]}",         // fraction into an integer
      "{\"ProfileData\":[{\"ProfileID\":-1}]}",               // negative into unsigned
      "{\"ProfileData\":[{\"IsActive\":null}]}",              // null into a flag
      "{\"ProfileData\":[{\"IsActive\":1}]}",                 // number into a flag
      "{\"DailyExpressions\":[{\"ExpressionDate\":\"yesterday\"}]}",
      "{\"DailyExpressions\":[{\"ExpressionDate\":\"2021-02-30T00:00:00\"}]}",
      "{\"DailyExpressions\":[{\"PositiveMood\":{\"MoodScore\":1e300}}]}",
      "{\"DailyExpressions\":[{\"PositiveMood\":{\"MoodID\":[1,\"2\"]}}]}",
      "{\"ID\":\"x\"} trailing",
      "{\"ID\":\"x\"",
      "{\"ID\":\"\\ud800\"}",  // lone surrogate
      "{\"ID\":\"a\xff\"}",    // not UTF-8
  };
  // The macro also accepts derived types, so both broken JSON and a ValueMismatch count. The score
  // 1e300 is a case of the second kind: it fits a double but lies far beyond the largest float,
  // about 3.4e38.
  for (const char* text : cases)
    EXPECT_THROW(Json::Read<Gamestate>(text), Json::JsonException) << text;
}

// The message names the member by its path and says what it should have held.
TEST(JournalJson, AValueThatDoesNotFitIsNamedByItsPath) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {R"({"DailyExpressions":[{},{"PositiveMood":{"MoodScore":"x"}}]})",
       "DailyExpressions[1].PositiveMood.MoodScore: a number was expected"},
      {R"({"ID":5})", "ID: a text was expected"},
      {R"({"DailyExpressions":{}})", "DailyExpressions: a list was expected"},
      {R"({"DailyExpressions":[{"PositiveMood":{"MoodID":[1,"2"]}}]})",
       "DailyExpressions[0].PositiveMood.MoodID[1]: a whole number was expected"},
      {R"({"ProfileData":[{"ProfileImageID":3000000000}]})",
       "ProfileData[0].ProfileImageID: the number is out of range"},
      {R"({"ProfileData":[{"IsActive":null}]})",
       "ProfileData[0].IsActive: true or false was expected"},
      {R"({"DailyExpressions":[{"ExpressionDate":"yesterday"}]})",
       "DailyExpressions[0].ExpressionDate: a date was expected"},
      {R"({"NotifierData":[7]})", "NotifierData[0]: an object was expected"},
      {"[]", "an object was expected"},
  };
  // Indexes in the path start at zero and count elements of the text, so the first case names
  // element 1 after an empty but readable element 0. A mismatch at the root has no path, and its
  // message then has no colon either.
  for (const Case& c : cases) {
    try {
      Json::Read<Gamestate>(c.text);
      ADD_FAILURE() << c.text;
    } catch (const Json::ValueMismatch& e) {
      EXPECT_EQ(std::string(e.what()), c.message) << c.text;
    }
  }
}

// Which of two values was meant cannot be known: a key written twice (a hand edit, a merge) makes
// the text unreadable, also for a lenient read. Keys no record has may repeat.
TEST(JournalJson, AKeyWrittenTwiceIsAnError) {
  for (const char* text :
       {R"({"ProfileData":[{"ProfileName":"A"}],"NotifierData":[],"ProfileData":[]})",
        R"({"ProfileData":[{"ProfileName":"A","IsActive":true,"ProfileName":"B"}]})"}) {
    Json::ReadReport report;
    EXPECT_THROW(Json::Read<Gamestate>(text), Json::JsonException) << text;
    // Passing a report does not soften this error, although the second text repeats its key inside
    // a list element that a lenient read could otherwise have dropped.
    EXPECT_THROW(Json::Read<Gamestate>(text, &report), Json::JsonException) << text;
  }
  try {
    Json::Read<Gamestate>(R"({"ProfileData":[{"ProfileName":"A","ProfileName":"B"}]})");
  } catch (const Json::JsonException& e) {
    EXPECT_STREQ(e.what(), "ProfileData[0].ProfileName: the key is written twice");
  }
  EXPECT_EQ(Json::Read<Gamestate>(R"({"Note":1,"Note":2,"ID":"k"})")->ID(), "k");
}

// A lenient read drops the records of the lists that do not read and keeps every other one.
TEST(JournalJson, ALenientReadLeavesOutOnlyTheRecordsThatDoNotRead) {
  const std::string good = R"({"ProfileID":7,"ExpressionDateDay":1})";
  const char* const bad[] = {
      R"({"PositiveMood":{"MoodScore":"x","MoodText":"t"},"ProfileID":7})",  // a scalar inside
      R"({"PositiveMood":{"MoodID":[1,[2,{"a":3}],4]},"ProfileID":7})",      // a list inside
      R"({"PositiveMood":[{"x":[]}],"ProfileID":7})",                        // a list for a record
      "5",
      "[1,[2]]",
      R"({"ExpressionDate":"2021-02-30T00:00:00"})",
  };
  for (const char* b : bad) {
    // The list holds good, bad, good, bad, so one read checks that reading resumes after a dropped
    // element and also copes with one at the end of the list.
    const std::string text = R"({"DailyExpressions":[)" + good + "," + b + "," + good + "," + b +
                             R"(],"ProfileData":[{"ProfileName":"Me"}],"NotifierData":[]})";
    Json::ReadReport report;
    const auto journal = Json::Read<Gamestate>(text, &report);
    ASSERT_TRUE(journal) << b;
    EXPECT_EQ(report.skipped, 2u) << b;
    // Searching backwards from position 0 can only match at the start, so this tests a prefix. The
    // index is the position in the text: the first bad element is number 1 there, although the
    // result has a good one at that index.
    EXPECT_EQ(report.firstProblem.rfind("DailyExpressions[1]", 0), 0u) << report.firstProblem;
    ASSERT_EQ(journal->DailyExpressions()->size(), 2u) << b;
    EXPECT_EQ(journal->DailyExpressions()->at(1)->ExpressionDateDay(), 1) << b;
    ASSERT_EQ(journal->ProfileData()->size(), 1u) << "what follows the list still reads: " << b;
    EXPECT_EQ(journal->ProfileData()->at(0)->ProfileName(), "Me");
    EXPECT_TRUE(journal->NotifierData());
    EXPECT_THROW(Json::Read<Gamestate>(text), Json::ValueMismatch) << "strict reads still fail";
  }
  // What is no list element cannot be left out alone.
  Json::ReadReport report;
  // Only a list element can be dropped. A wrong value directly in the journal, or something other
  // than a list where a list belongs, still throws with a report given.
  EXPECT_THROW(Json::Read<Gamestate>(R"({"ID":5,"ProfileData":[]})", &report), Json::ValueMismatch);
  EXPECT_THROW(Json::Read<Gamestate>(R"({"DailyExpressions":7})", &report), Json::ValueMismatch);
  EXPECT_THROW(Json::Read<Gamestate>(R"({"DailyExpressions":[{"ProfileID":1})", &report),
               Json::JsonException)
      << "broken text is no record";
}

// Reading the ignored value must not use stack for each of its 100000 levels, or it could
// overflow. The ID placed after it shows that the skip ends at the right bracket.
TEST(JournalJson, DeepNestingInAnIgnoredValueIsNoProblem) {
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  const auto journal = Json::Read<Gamestate>("{\"Junk\":" + deep + ",\"ID\":\"k\"}");
  ASSERT_TRUE(journal);
  EXPECT_EQ(journal->ID(), "k");
}

TEST(JournalJson, FloatsAreWrittenAsTheShortestTextThatReadsBack) {
  const std::pair<float, const char*> cases[] = {
      {8.0f, "8.0"},
      {10.0f, "10.0"},
      {0.0f, "0.0"},
      {7.5f, "7.5"},
      {0.1f, "0.1"},
      {1.0f / 3, "0.33333334"},
      {-2.25f, "-2.25"},
      {1e-10f, "1e-10"},
      {-0.0f, "-0.0"},
      {16777216.0f, "16777216.0"},
      {3.4028235e38f, "3.4028235e+38"},
  };
  // Whole values get a trailing .0 so that they still look like floats, but a text with an
  // exponent, such as 1e-10, is left without one.
  for (const auto& [value, text] : cases) {
    std::string out;
    Json::AppendFloat(out, value);
    EXPECT_EQ(out, text);
  }
  // Every float read back from its text is the same float, the largest ones too (their texts lie
  // a little beyond them).
  std::mt19937 random(42);
  // The four negative steps pick the extremes, with -4 giving index 0 and -1 giving index 3. The
  // remaining 20000 steps take random bit patterns, which also cover negative and very small
  // floats; the fixed seed repeats the same values on each run.
  for (int i = -4; i < 20000; ++i) {
    const float extremes[] = {std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                              std::numeric_limits<float>::denorm_min(),
                              std::numeric_limits<float>::min()};
    const float value =
        i < 0 ? extremes[i + 4] : std::bit_cast<float>(static_cast<std::uint32_t>(random()));
    if (!std::isfinite(value)) continue;
    const auto mood = std::make_shared<MoodData>(nullptr, value, std::nullopt);
    const auto back = Json::Read<MoodData>(Json::Write(mood));
    // Comparing the bits instead of the values also catches a lost sign on zero, since -0.0 == 0.0
    // holds.
    ASSERT_EQ(std::bit_cast<std::uint32_t>(back->MoodScore()), std::bit_cast<std::uint32_t>(value))
        << Json::Write(mood);
  }
}

TEST(JournalJson, StoriesKeepLineBreaksChineseAndEscapesExactly) {
  // The space after \x01 matters to the compiler too: the letter e is a hex digit and would
  // otherwise be taken into the escape.
  const std::string story = "第一行\n\"quoted\" back\\slash\ttab\r\x01 end ✓";
  const auto mood = std::make_shared<MoodData>(nullptr, 1.0f, story);
  const std::string text = Json::Write(mood);
  EXPECT_EQ(
      text,
      R"({"MoodID":null,"MoodScore":1.0,"MoodText":"第一行\n\"quoted\" back\\slash\ttab\r\u0001 end ✓"})");
  EXPECT_EQ(Json::Read<MoodData>(text)->MoodText(), story);
}

TEST(JournalJson, TextThatIsNotUtf8IsWrittenSoTheJournalStillReads) {
  // The byte C3 opens a two-byte sequence, but the bracket cannot continue it, so only C3 is
  // replaced and the bracket survives. FF never occurs in UTF-8. Both become U+FFFD, the bytes EF
  // BF BD, because a strict read refuses text that is not UTF-8.
  const auto mood = std::make_shared<MoodData>(nullptr, 1.0f, std::string("ok\xC3(\xff"));
  const std::string text = Json::Write(mood);
  EXPECT_EQ(Json::Read<MoodData>(text)->MoodText(), "ok\xEF\xBF\xBD(\xEF\xBF\xBD");
}

TEST(JournalJson, DateTimes) {
  struct Case {
    engine::DateTime value;
    const char* text;
  };
  // Fractions lose their trailing zeros, so 250 milliseconds are written as .25, and a time on the
  // full second has no fraction at all. One tick needs the full seven digits.
  const Case written[] = {
      {engine::DateTime(2021, 3, 5), "\"2021-03-05T00:00:00\""},
      {engine::DateTime(1, 1, 1), "\"0001-01-01T00:00:00\""},
      {engine::DateTime(2021, 3, 5, 18, 40, 7, 250), "\"2021-03-05T18:40:07.25\""},
      {engine::DateTime(2021, 3, 5).AddTicks(1), "\"2021-03-05T00:00:00.0000001\""},
  };
  for (const auto& c : written) {
    std::string out;
    Json::AppendDateTime(out, c.value);
    EXPECT_EQ(out, c.text);
    // AppendDateTime writes the quotes but ParseDateTime expects the text without them, so the
    // first and last characters are cut off.
    const std::string inner(c.text + 1, std::strlen(c.text) - 2);
    EXPECT_EQ(Json::ParseDateTime(inner), c.value) << inner;
  }
  // Forms another writer may have used read as the same calendar time, zone dropped.
  EXPECT_EQ(Json::ParseDateTime("2021-03-05"), engine::DateTime(2021, 3, 5));
  EXPECT_EQ(Json::ParseDateTime("2021-03-05T10:00:00Z"), engine::DateTime(2021, 3, 5, 10, 0, 0));
  // The offset is dropped, not applied: 10:00 at +08:00 stays 10:00 and does not become 02:00.
  // Malformed offsets such as +8 are still refused below.
  EXPECT_EQ(Json::ParseDateTime("2021-03-05T10:00:00+08:00"),
            engine::DateTime(2021, 3, 5, 10, 0, 0));
  for (const char* bad :
       {"2021-3-5", "2021-03-05T25:00:00", "2021-13-01", "2021-03-05T10:00", "2021-03-05T10:00:00.",
        "2021-03-05T10:00:00.12345678", "0000-01-01", "2021-03-05T10:00:00+8"})
    EXPECT_THROW(Json::ParseDateTime(bad), Json::JsonException) << bad;
}

TEST(JournalJson, DictionaryHelpersWrapOneRecord) {
  const auto mood = std::make_shared<MoodData>(nullptr, 2.0f, "x");
  const std::map<std::string, std::shared_ptr<MoodData>> map{{"user\"1", mood}};
  // The quote in the map key must be escaped like one in a value, or the key would end early and
  // break the text.
  EXPECT_EQ(Json::Write(map), R"({"user\"1":{"MoodID":null,"MoodScore":2.0,"MoodText":"x"}})");
}

}  // namespace

namespace {

// Every special byte at every offset around the eight-byte scanning steps reads back unchanged.
TEST(JournalJson, EscapingHoldsAtEveryOffset) {
  const std::string specials[] = {"\"", "\\", "\n", "\x1f", "\x7f", "é", "中", "\x01"};
  for (const auto& special : specials)
    for (std::size_t offset = 0; offset < 20; ++offset) {
      // Offsets 0 to 19 put the special text at each position of an eight-byte step and past two
      // whole steps, while the tail varies from 0 to 8 bytes. At offset 17, for example, 17
      // letters come before it and 8 after.
      const std::string text = std::string(offset, 'a') + special + std::string(offset % 9, 'b');
      std::string quoted;
      Lumo::Common::Json::AppendQuoted(quoted, text);
      // The loop variable is unsigned because the bytes of é and 中 could be negative as plain char
      // and would then fail the comparison.
      for (unsigned char c : quoted) ASSERT_GE(c, 0x20) << "raw control character in " << quoted;
      // Reading back with a separate JSON library keeps a mistake shared by the project's own
      // writer and reader from cancelling itself out.
      ASSERT_EQ(nlohmann::json::parse(quoted).get<std::string>(), text) << quoted;
    }
}

}  // namespace
