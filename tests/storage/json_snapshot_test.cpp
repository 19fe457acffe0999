// A snapshot writes the text its record had when it was taken, byte for byte, whatever the record
// does afterwards; saved scrambled it gives the file the record itself gives.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

#include "common/json/json_record.h"
#include "common/json/json_snapshot.h"
#include "journal/records/gamestate.h"
#include "storage/files/resource_helper.h"
#include "support/test_folders.h"

namespace {

using namespace Game::Model::Metadata;
using Lumo::Common::Utilities::ResourceHelper;
namespace Json = Lumo::Common::Json;

// Builds a new record on every call, so one test's changes can't reach another. Its values are
// easy for a writer to get wrong: escaped quotes and control characters, the unsigned 64-bit
// maximum 18446744073709551615, a negative year, NaN, -0.0, and an empty list beside a null one.
std::shared_ptr<Gamestate> Journal() {
  auto journal = Json::Read<Gamestate>(
      R"({"ID":"uid","Email":null,"DisplayName":"D \"q\" \\ 我",)"
      R"("DailyExpressions":[{"PositiveMood":{"MoodID":[2,-7,2147483647],"MoodScore":8.0,)"
      R"("MoodText":"Long walk\n今天\u0001"},"NegativeMood":null,"ProfileID":18446744073709551615,)"
      R"("AddedAt":1614976867123,"ExpressionDate":"2021-03-05T10:20:30.25","ExpressionDateYear":)"
      R"(-5,"ExpressionDateMonth":3,"ExpressionDateDay":5},{"PositiveMood":{"MoodID":null,)"
      R"("MoodScore":"NaN","MoodText":""},"NegativeMood":{"MoodID":[],"MoodScore":-0.0,)"
      R"("MoodText":null}}],"ProfileData":[{"ProfileID":1,"ProfileName":null,"IsActive":true}],)"
      R"("NotifierData":null})");
  // A text that is no UTF-8 is written repaired, from the snapshot as from the record.
  journal->SetEmail(std::string("a\xff@b.c"), false);
  return journal;
}

TEST(JsonSnapshot, WritesTheTextTheRecordHadWhenItWasTaken) {
  // A filled record, one with nothing set and a null pointer. The null one is compared once and
  // then skipped, as it has no record to change.
  for (const auto& journal :
       {Journal(), std::make_shared<Gamestate>(), std::shared_ptr<Gamestate>()}) {
    // The expected text is fixed before the snapshot is taken, so comparing with it again after
    // the changes shows whether the snapshot still depends on the live record.
    const std::string text = Json::Write(journal);
    const Json::Snapshot<Gamestate> snapshot(journal);
    EXPECT_EQ(Json::Write(snapshot), text);
    if (!journal) continue;
    journal->UpdateProfileData("Later", 1, 0, false);
    journal->SetDisplayName("changed", false);
    EXPECT_EQ(Json::Write(snapshot), text) << "later changes do not reach it";
  }
}

TEST(JsonSnapshot, ANewSnapshotInTheBufferOfAnOldOneIsWholeAndKeepsItsRoom) {
  const auto big = Journal();
  std::string buffer = std::move(Json::Snapshot<Gamestate>(big)).TakeBuffer();
  // The capacity has to be noted before the buffer is moved into the next snapshot.
  const std::size_t room = buffer.capacity();
  const auto small = std::make_shared<Gamestate>();
  Json::Snapshot<Gamestate> again(small, std::move(buffer));
  EXPECT_EQ(Json::Write(again), Json::Write(small));
  // The snapshot is written before this line because TakeBuffer moves its storage out. An equal
  // capacity shows that the big record's room was carried through the small one.
  EXPECT_EQ(std::move(again).TakeBuffer().capacity(), room);
}

TEST(JsonSnapshot, SavedScrambledItIsTheFileOfTheRecord) {
  const testsupport::TempFolder dir("mj-snapshot");
  const auto journal = Journal();
  const std::string fromRecord = (dir.path() / "record.txt").string();
  const std::string fromSnapshot = (dir.path() / "snapshot.txt").string();
  ResourceHelper::Save(fromRecord, journal, true);
  ResourceHelper::Save(fromSnapshot, Json::Snapshot<Gamestate>(journal), true);
  EXPECT_EQ(ResourceHelper::ReadBytes(fromSnapshot), ResourceHelper::ReadBytes(fromRecord));
}

}  // namespace
