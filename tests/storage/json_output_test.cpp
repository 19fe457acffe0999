#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <tuple>

#include "common/json/json_record.h"
#include "journal/records/gamestate.h"
#include "platform/services/base64.h"
#include "storage/files/resource_helper.h"
#include "storage/files/scrambler.h"

namespace {

namespace Json = Lumo::Common::Json;
using namespace Game::Model::Metadata;
using Lumo::Common::Utilities::ResourceHelper;
using Lumo::Common::Utilities::Scramble;
using Lumo::Common::Utilities::ScrambleJsonInto;

std::string ScrambledFromText(const std::string& _json) {
  return Scramble(_json, ResourceHelper::PRE_STRING, ResourceHelper::POST_STRING);
}
std::string ScrambledFromWriter(const std::shared_ptr<Gamestate>& _journal) {
  std::string out = "left over from an earlier save";
  ScrambleJsonInto(out, _journal, ResourceHelper::PRE_STRING, ResourceHelper::POST_STRING);
  return out;
}

std::shared_ptr<Gamestate> Journal(int _days, const std::string& _story) {
  auto journal = std::make_shared<Gamestate>();
  journal->InitializeData();
  const auto days = std::make_shared<DayMoodList::element_type>();
  journal->CopyData(days, std::make_shared<ProfileDataList::element_type>(),
                    std::make_shared<NotifierDataList::element_type>());
  for (int d = 0; d < _days; ++d) {
    auto day = std::make_shared<DayMood>();
    day->SetMoodData(std::make_shared<MoodData>(
                         std::make_shared<std::vector<std::int32_t>>(
                             std::vector<std::int32_t>(static_cast<std::size_t>(d % 4), d)),
                         static_cast<float>(d % 101) / 10.0f, _story),
                     std::make_shared<MoodData>(nullptr, 3.0f, std::nullopt), 1614590100000ULL,
                     1614976867123ULL + static_cast<std::uint64_t>(d));
    day->SetDateOfExpression(engine::DateTime(2021, 1, 1).AddDays(d));
    days->push_back(day);
  }
  return journal;
}

// The record is coded as the writer goes, in pieces of its buffer; the file must hold exactly what
// coding the whole text would give, for every length left over after the last whole group and for
// texts that are longer than the buffer.
TEST(ScrambledJournal, CodedWhileWrittenEqualsCodingTheWholeText) {
  const std::string longStory = std::string(40000, 'x') + "\"中文\"\n" + std::string(20, 'y');
  const std::pair<int, std::string> journals[] = {
      {0, ""},           {1, "a"},          {1, "ab"},      {1, "abc"},
      {60, "Long walk"}, {400, "今天很好"}, {3, longStory},
  };
  for (const auto& [days, story] : journals) {
    const auto journal = Journal(days, story);
    const std::string json = Json::Write(journal);
    const std::string scrambled = ScrambledFromWriter(journal);
    ASSERT_EQ(scrambled, ScrambledFromText(json)) << days << " days, story of " << story.size();
    EXPECT_EQ(ResourceHelper::DecryptText(scrambled), json);
  }
  // Every remainder of the text length modulo three.
  for (int extra = 0; extra < 3; ++extra) {
    const auto journal = Journal(2, std::string(static_cast<std::size_t>(extra), 'q'));
    EXPECT_EQ(ScrambledFromWriter(journal), ScrambledFromText(Json::Write(journal)));
  }
  EXPECT_EQ(ScrambledFromWriter(nullptr), ScrambledFromText("null"));
}

// The record form of a scrambled save writes the same file as saving its text.
TEST(ScrambledJournal, RecordAndTextSavesWriteTheSameFile) {
  const std::string folder = testing::TempDir() + "mj-scrambled-save";
  const auto journal = Journal(500, "Slept well.\nWoke up early.");
  ResourceHelper::Save(folder + "/record.txt", journal, true);
  ResourceHelper::Save(folder + "/text.txt", std::string_view(Json::Write(journal)), true);
  EXPECT_EQ(ResourceHelper::ReadBytes(folder + "/record.txt"),
            ResourceHelper::ReadBytes(folder + "/text.txt"));
  EXPECT_EQ(
      ResourceHelper::Read<Gamestate>(folder + "/record.txt", true)->DailyExpressions()->size(),
      500u);
}

// Stories that straddle the writer's buffer boundary, with something to escape at every offset
// around it, read back as they were.
TEST(ScrambledJournal, EscapesAcrossTheWriterBufferBoundary) {
  const std::string specials[] = {"\"", "\n", "\x01", "中", "\xff"};
  for (const auto& special : specials)
    for (std::size_t at = 16384 - 40; at < 16384 + 8; ++at) {
      const std::string story = std::string(at, 'a') + special + "b";
      const auto mood = std::make_shared<MoodData>(nullptr, 1.0f, story);
      const std::string text = Json::Write(mood);
      const std::string expected =
          special == "\xff" ? std::string(at, 'a') + "\xEF\xBF\xBD" + "b" : story;
      ASSERT_EQ(nlohmann::json::parse(text)["MoodText"].get<std::string>(), expected) << at;
    }
}

// Tenths take a short cut; it must give the text of the general shortest form, also for floats
// one step away from a tenth.
TEST(JsonNumbers, TenthsAndTheirNeighboursMatchTheShortestText) {
  auto general = [](float _value) {
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, _value).ptr;
    std::string text(buffer, end);
    if (text.find_first_of(".eE") == std::string::npos) text += ".0";
    return text;
  };
  for (int k = 0; k <= 1005; ++k) {
    const float tenth = static_cast<float>(k) / 10.0f;
    for (float value : {tenth, std::nextafter(tenth, 0.0f), std::nextafter(tenth, 200.0f)}) {
      std::string out;
      Json::AppendFloat(out, value);
      ASSERT_EQ(out, general(value)) << k;
    }
  }
}

// Small integers take a short cut too; the limits of every integer member round-trip.
TEST(JsonNumbers, IntegerMembersAtTheirEdges) {
  const char* texts[] = {
      R"({"Hours":0,"Minutes":9,"DayCount":"Day1","AddedAt":0,"ProfileID":10})",
      R"({"Hours":99,"Minutes":100,"DayCount":"Day1","AddedAt":99,"ProfileID":100})",
      R"({"Hours":-1,"Minutes":-100,"DayCount":"Day1","AddedAt":1614977102500,"ProfileID":1})",
      R"({"Hours":99999999,"Minutes":100000000,"DayCount":"Day1","AddedAt":100000001,)"
      R"("ProfileID":10000000000000000})",
      R"({"Hours":-2147483648,"Minutes":2147483647,"DayCount":null,)"
      R"("AddedAt":18446744073709551615,"ProfileID":18446744073709551614})",
  };
  for (const char* text : texts) EXPECT_EQ(Json::Write(Json::Read<NotifierData>(text)), text);
}

struct LongKeyed {
  std::int32_t value = 7;
  Text name;
  static constexpr auto JsonFields() {
    return std::make_tuple(Json::Field{"ThisKeyIsLongerThanTheFixedCopy", &LongKeyed::value},
                           Json::Field{"n", &LongKeyed::name});
  }
  static std::shared_ptr<LongKeyed> JsonCreate() { return std::make_shared<LongKeyed>(); }
};
struct NoMembers {
  static constexpr auto JsonFields() { return std::tuple<>(); }
  static std::shared_ptr<NoMembers> JsonCreate() { return std::make_shared<NoMembers>(); }
};

TEST(JsonRecords, LongKeysAndRecordsWithoutMembers) {
  const auto record = std::make_shared<LongKeyed>();
  const std::string text = Json::Write(record);
  EXPECT_EQ(text, R"({"ThisKeyIsLongerThanTheFixedCopy":7,"n":null})");
  EXPECT_EQ(Json::Read<LongKeyed>(R"({"ThisKeyIsLongerThanTheFixedCopy":-3})")->value, -3);
  EXPECT_EQ(Json::Write(std::make_shared<NoMembers>()), "{}");
}

// A plain bit-by-bit coder to hold the fast one to, on every length and offset of the wide steps.
std::string ReferenceBase64(const std::string& _bytes) {
  static constexpr char ALPHABET[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::uint32_t bits = 0;
  int count = 0;
  for (unsigned char c : _bytes) {
    bits = (bits << 8) | c;
    count += 8;
    while (count >= 6) {
      count -= 6;
      out.push_back(ALPHABET[(bits >> count) & 63]);
    }
  }
  if (count) out.push_back(ALPHABET[(bits << (6 - count)) & 63]);
  while (out.size() % 4) out.push_back('=');
  return out;
}

TEST(Base64Encoding, MatchesABitByBitCoder) {
  std::mt19937 random(11);
  for (std::size_t length : {0, 1, 2, 3, 13, 14, 15, 16, 17, 27, 28, 29, 64, 255, 4099}) {
    std::string bytes(length, '\0');
    for (auto& b : bytes) b = static_cast<char>(random());
    ASSERT_EQ(engine::Base64::Encode(bytes), ReferenceBase64(bytes)) << length;
  }
}

}  // namespace
