/*
 * Checks the in-memory journal of day records, profiles and reminder slots through its own update
 * and lookup methods. Most saves and lookups act on the active profile, so the tests switch
 * profiles between calls to decide who owns a record. Tests often clear isDataUpdated first and
 * read it after a call, to see whether that call counted as a change. The clock is replaced by one
 * that moves with every reading, which makes a fresh stamp distinguishable from a kept one.
 * Records are held by shared pointers, and several tests keep one across a second save to see
 * whether the record was changed in place.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "journal/records/gamestate.h"
#include "journal/records/mood_score.h"
#include "platform/format/date_time.h"

namespace {

using namespace Game::Model::Metadata;

// A clock that moves one millisecond per reading, so every stamp differs.
class SteppingNow {
 public:
  // The installed function captures this, so the object has to stay where it was built. The first
  // reading returns the start value itself and the next one is a millisecond later, because the
  // increment comes after the use.
  explicit SteppingNow(std::int64_t _startMs)
      : ms(_startMs), scope([this] {
          return engine::DateTime(1970, 1, 1, engine::DateTimeKind::Utc)
              .AddTicks(ms++ * engine::TimeSpan::TICKS_PER_MILLISECOND);
        }) {}
  // Must stay declared before the override: members are initialised in this order, so the counter
  // has its value before the clock can be read through it, and it outlives the override on
  // destruction.
  std::int64_t ms;
  engine::ScopedNowOverride scope;
};

// Builds one side of a day. The id list is moved into a new shared vector, so two calls never
// share a list unless the code under test makes them do so.
std::shared_ptr<MoodData> Side(float _score, Text _text = std::nullopt,
                               std::vector<std::int32_t> _ids = {1}) {
  return std::make_shared<MoodData>(std::make_shared<std::vector<std::int32_t>>(std::move(_ids)),
                                    _score, std::move(_text));
}

class GamestateTest : public ::testing::Test {
 protected:
  // A journal with the given number of profiles; the first is active.
  void AddProfiles(int _count) {
    // Profile id 0 asks for a new profile. The numbering starts at P0 on each call, so
    // AddProfiles(1) followed by AddProfiles(2) gives three profiles, two of them named P0.
    for (int i = 0; i < _count; ++i)
      journal_.UpdateProfileData("P" + std::to_string(i), i, 0, false);
  }
  // The index is a position in the list, not an id, so it may name another profile once one has
  // been removed. It needs a profile list that is already there.
  std::uint64_t Id(int _index) const { return journal_.ProfileData()->at(_index)->ProfileID(); }

  // The start is 2021-03-01 09:15:00 UTC. Declared before the journal, the clock is in place for
  // the journal's whole life.
  SteppingNow now_{1614590100000};
  Gamestate journal_;
};

// A failed comparison of records names the profile, the day and both sides.
TEST(DayMoodPrint, AFailureShowsTheRecordsValues) {
  DayMood day;
  day.SetMoodData(Side(8.5f, "A walk", {2, 7}), Side(1, std::nullopt, {}), 3, 1700000000000);
  day.SetDateOfExpression(engine::DateTime(2027, 1, 3));
  // The date is printed without padding and a whole score without decimals. A side that exists but
  // has no text says "no story", while a side that is missing altogether prints as "none".
  EXPECT_EQ(::testing::PrintToString(day),
            "DayMood{profile 3, 2027-1-3, added at 1700000000000, positive {emotions [2, 7], 8.5, "
            "\"A walk\"}, negative {emotions [], 1, no story}}");
  EXPECT_EQ(::testing::PrintToString(DayMood()),
            "DayMood{profile 0, 0-0-0, added at 0, positive none, negative none}");
}

TEST_F(GamestateTest, AnEmptyJournalAnswersNoneFalseAndZero) {
  // The lookups below ask for the active profile's records, so one profile has to exist for the
  // answers to mean "no records" and not "nobody active".
  AddProfiles(1);
  EXPECT_EQ(journal_.DailyExpressionsActiveProfile(), nullptr) << "none, not an empty list";
  EXPECT_EQ(journal_.NotifierDataActiveProfile(), nullptr);
  EXPECT_FALSE(journal_.ExpressionOfDayExists(engine::DateTime(2021, 3, 5)));
  EXPECT_EQ(journal_.GetAverageOfMonth(2021, 3, true), 0.0f);
  EXPECT_EQ(journal_.ExpressionOfDayIndex(2021, 3, 5), -1);
  EXPECT_EQ(journal_.GetNotifierData("Day1"), nullptr);
  EXPECT_EQ(journal_.GetProfileData(12345), nullptr);
}

TEST_F(GamestateTest, ExpressionOfDayCreatesAbsentListsAndMarks) {
  ASSERT_FALSE(journal_.DailyExpressions());
  // A plain lookup has side effects here: it finds nothing, yet the three absent lists exist
  // afterwards and the journal is marked as updated.
  EXPECT_EQ(journal_.ExpressionOfDay(2021, 3, 5, 1), nullptr);
  EXPECT_TRUE(journal_.DailyExpressions() && journal_.ProfileData() && journal_.NotifierData());
  EXPECT_TRUE(journal_.isDataUpdated);
}

TEST_F(GamestateTest, SavingADayStoresItAtMidnightAndASecondSaveChangesItInPlace) {
  AddProfiles(1);
  journal_.isDataUpdated = false;
  const auto positive = Side(8, "walk", {2, 7});
  // The time of day, 18:40, is dropped on saving, so a second save on 5 March at any hour meets
  // the same record.
  EXPECT_TRUE(
      journal_.UpdateExpression(positive, Side(3), engine::DateTime(2021, 3, 5, 18, 40, 0), false));
  EXPECT_TRUE(journal_.isDataUpdated);
  ASSERT_EQ(journal_.DailyExpressions()->size(), 1u);
  const auto record = journal_.DailyExpressions()->at(0);
  EXPECT_EQ(record->ExpressionDate(), engine::DateTime(2021, 3, 5));
  EXPECT_EQ(record->ExpressionDateYear(), 2021);
  EXPECT_EQ(record->ExpressionDateMonth(), 3);
  EXPECT_EQ(record->ExpressionDateDay(), 5);
  EXPECT_EQ(record->PositiveMood(), positive) << "a new record keeps the objects passed in";
  const std::uint64_t firstAddedAt = record->AddedAt();

  const auto update = Side(9, "run", {4});
  EXPECT_TRUE(journal_.UpdateExpression(update, Side(1), 2021, 3, 5, false));
  ASSERT_EQ(journal_.DailyExpressions()->size(), 1u);
  // The clock moves with every reading, so an equal stamp means that the second save did not stamp
  // the record again. The record pointer was taken before that save, which shows that the object
  // itself was changed.
  EXPECT_EQ(record->AddedAt(), firstAddedAt);
  EXPECT_EQ(record->PositiveMood()->MoodScore(), 9.0f);
  EXPECT_EQ(record->PositiveMood()->MoodText(), "run");
  EXPECT_NE(record->PositiveMood(), update) << "an update copies into the stored side";
  // The score and text are copied, but the id list is the very same object; changing the list
  // through the passed side later would change the stored record too.
  EXPECT_EQ(record->PositiveMood()->MoodID(), update->MoodID()) << "but shares the list";
}

TEST_F(GamestateTest, ChangesOnlyTouchTheActiveProfilesRecord) {
  AddProfiles(2);
  journal_.UpdateExpression(Side(5), Side(5), 2021, 3, 5, false);  // A's
  ASSERT_TRUE(journal_.SetCurrentProfile(Id(1), false));
  journal_.UpdateExpression(Side(6), Side(6), 2021, 3, 5, false);  // B's
  journal_.UpdateExpression(Side(7), Side(7), 2021, 3, 5, false);  // B's again
  // Three saves leave two records: the second profile's repeat found its own record and left the
  // first profile's record of the same day alone.
  ASSERT_EQ(journal_.DailyExpressions()->size(), 2u);
  EXPECT_EQ(journal_.ExpressionOfDay(2021, 3, 5, Id(0))->PositiveMood()->MoodScore(), 5.0f);
  EXPECT_EQ(journal_.ExpressionOfDay(2021, 3, 5, Id(1))->PositiveMood()->MoodScore(), 7.0f);
  EXPECT_EQ(journal_.ExpressionOfDay(engine::DateTime(2021, 3, 5))->ProfileID(), Id(1));
  EXPECT_EQ(journal_.ExpressionOfDayIndex(2021, 3, 5), 1) << "the last record of the day";
  EXPECT_EQ(journal_.DailyExpressionsActiveProfile()->size(), 1u);
}

TEST_F(GamestateTest, DayLookupsFollowTheDateAndTheAverageFollowsTheParts) {
  // A hand-made record whose date says 5 March but whose parts say 9 April.
  AddProfiles(1);
  // The record is read from JSON because the normal setters would keep the date and its separate
  // year, month and day parts in step.
  const auto odd = Lumo::Common::Json::Read<DayMood>(
      R"({"PositiveMood":{"MoodScore":4},"ProfileID":)" + std::to_string(Id(0)) +
      R"(,"ExpressionDate":"2021-03-05T00:00:00","ExpressionDateYear":2021,)"
      R"("ExpressionDateMonth":4,"ExpressionDateDay":9})");
  // All three lists are replaced at once, so the profile list is handed back as a copy; without it
  // the record's owner would be gone.
  journal_.CopyData(std::make_shared<DayMoodList::element_type>(1, odd),
                    std::make_shared<ProfileDataList::element_type>(*journal_.ProfileData()),
                    nullptr);
  // Day lookups use the full date, 5 March, and ignore the parts that say 9 April. The monthly
  // average does the opposite and counts the record under April.
  EXPECT_TRUE(journal_.ExpressionOfDayExists(2021, 3, 5, Id(0)));
  EXPECT_FALSE(journal_.ExpressionOfDayExists(2021, 4, 9, Id(0)));
  EXPECT_EQ(journal_.GetAverageOfMonth(2021, 4, true), 4.0f);
  EXPECT_EQ(journal_.GetAverageOfMonth(2021, 3, true), 0.0f);
}

TEST_F(GamestateTest, MonthlyAverageRoundsToOneDecimalHalvesAwayFromZero) {
  struct Case {
    std::vector<float> scores;
    float average;
  };
  // 23 / 3 = 7.67 gives 7.7, and 2.25 gives 2.3 where rounding halves to even would give 2.2. As
  // floats 1.15 and 0.35 lie just below the half, so they round down to 1.1 and 0.3; multiplying
  // by ten in float precision would first round 1.15 up to 11.5 and end at 1.2.
  const Case cases[] = {{{7, 8}, 7.5f},    {{7, 8, 8}, 7.7f}, {{2.5f, 2.0f}, 2.3f}, {{10}, 10.0f},
                        {{0, 0, 1}, 0.3f}, {{1.15f}, 1.1f},   {{0.35f}, 0.3f}};
  for (const auto& c : cases) {
    Gamestate g;
    g.UpdateProfileData("A", 0, 0, false);
    // The scores go to consecutive days, since a second save on one day would replace the first.
    // The negative side gets 10 minus the score, so averaging the wrong side would show.
    for (std::size_t i = 0; i < c.scores.size(); ++i)
      g.UpdateExpression(Side(c.scores[i]), Side(10 - c.scores[i]), 2022, 2,
                         static_cast<int>(i) + 1, false);
    g.UpdateExpression(Side(1), Side(1), 2022, 3, 1, false);  // another month
    EXPECT_EQ(g.GetAverageOfMonth(2022, 2, true), c.average) << c.scores.size();
  }
}

// A hand-made file may hold a NaN or a score off the scale: such a score takes no part in the
// average, so one bad value cannot turn a month's average into NaN/10.
TEST_F(GamestateTest, MonthlyAverageSkipsScoresThatAreNoStrength) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    std::vector<float> scores;
    float average;
  };
  // Off-scale scores are left out, not clamped: 7, 15 and 9 give 16 / 2 = 8, while counting 15 as
  // 10 would give 8.7. Both ends of the scale count, so 10 and 0 give 5, and a month with no
  // usable score gives 0.
  const Case cases[] = {
      {{nan, 8}, 8.0f}, {{7, 15, 9}, 8.0f}, {{-1, 4}, 4.0f}, {{inf, nan}, 0.0f}, {{10, 0}, 5.0f}};
  for (const auto& c : cases) {
    Gamestate g;
    g.UpdateProfileData("A", 0, 0, false);
    for (std::size_t i = 0; i < c.scores.size(); ++i)
      g.UpdateExpression(Side(c.scores[i]), Side(1), 2022, 2, static_cast<int>(i) + 1, false);
    EXPECT_EQ(g.GetAverageOfMonth(2022, 2, true), c.average) << c.scores.size();
    // A bad positive score does not take its day out of the other side's average.
    EXPECT_EQ(g.GetAverageOfMonth(2022, 2, false), 1.0f);
  }
  // Showing a score differs from averaging it: values beyond the scale are pulled to its nearer
  // end, 15 to 10 and minus infinity to 0, and NaN becomes 0.
  EXPECT_EQ(ShownScore(nan), 0.0f);
  EXPECT_EQ(ShownScore(15), 10.0f);
  EXPECT_EQ(ShownScore(-inf), 0.0f);
  EXPECT_EQ(ShownScore(7.5f), 7.5f);
}

TEST_F(GamestateTest, ProfilesActiveMarkAndRemoval) {
  AddProfiles(1);
  EXPECT_TRUE(journal_.ProfileData()->at(0)->IsActive()) << "the first profile is active";
  AddProfiles(2);
  EXPECT_FALSE(journal_.ProfileData()->at(1)->IsActive());
  EXPECT_NE(Id(0), Id(1));

  EXPECT_FALSE(journal_.SetCurrentProfile(999, false));
  EXPECT_TRUE(journal_.SetCurrentProfile(Id(1), false));
  int active = 0;
  for (const auto& p : *journal_.ProfileData()) active += p->IsActive();
  EXPECT_EQ(active, 1);
  EXPECT_EQ(journal_.ActiveProfile()->ProfileID(), Id(1));

  // Renaming keeps the id and the mark.
  EXPECT_TRUE(journal_.UpdateProfileData("Renamed", 9, Id(1), false));
  EXPECT_EQ(journal_.ActiveProfile()->ProfileName(), "Renamed");
  // A known id changes that profile; a wrongly added one would make this four.
  EXPECT_EQ(journal_.ProfileData()->size(), 3u);

  // Removing the active profile drops its days and reminders and activates the last profile.
  const std::uint64_t removed = Id(1);
  // Saves go to whoever is active, so the switches below give the profile to be removed one day
  // and one slot, and the first profile one day. After the removal that single day is left and no
  // slot.
  journal_.UpdateExpression(Side(1), Side(1), 2021, 1, 1, false);
  journal_.SetNotifierData("Day1", 9, 0, false);
  journal_.SetCurrentProfile(Id(0), false);
  journal_.UpdateExpression(Side(2), Side(2), 2021, 1, 1, false);
  journal_.SetCurrentProfile(removed, false);
  journal_.isDataUpdated = false;
  EXPECT_TRUE(journal_.RemoveProfile(journal_.GetProfileData(removed), false));
  EXPECT_TRUE(journal_.isDataUpdated);
  // The id was stored beforehand because position 1 belongs to another profile by now.
  EXPECT_FALSE(journal_.ProfileDataExists(removed));
  EXPECT_EQ(journal_.ActiveProfile(), journal_.ProfileData()->back());
  for (const auto& r : *journal_.DailyExpressions()) EXPECT_NE(r->ProfileID(), removed);
  EXPECT_TRUE(journal_.NotifierData()->empty());
  EXPECT_EQ(journal_.DailyExpressions()->size(), 1u);
}

TEST_F(GamestateTest, TheLastProfileCanNeverBeRemoved) {
  AddProfiles(1);
  journal_.isDataUpdated = false;
  const auto only = journal_.ProfileData()->at(0);
  EXPECT_FALSE(journal_.RemoveProfile(only, false));
  EXPECT_FALSE(journal_.isDataUpdated);
  EXPECT_EQ(journal_.ProfileData()->size(), 1u);
  EXPECT_FALSE(journal_.RemoveProfile(std::make_shared<ProfileData>("stranger", 0, false), false));
}

TEST_F(GamestateTest, ReminderSlotsBelongToTheActiveProfile) {
  AddProfiles(2);
  journal_.SetNotifierData("Day2", 8, 15, false);  // A's
  journal_.SetCurrentProfile(Id(1), false);
  journal_.SetNotifierData("Day2", 9, 0, false);  // B's
  ASSERT_EQ(journal_.NotifierData()->size(), 2u);
  EXPECT_EQ(journal_.GetNotifierData("Day2")->ProfileID(), Id(1));
  EXPECT_EQ(journal_.GetNotifierData("Day2")->Hours(), 9);
  EXPECT_EQ(journal_.NotifierData()->at(0)->Hours(), 8) << "A's slot unchanged";
  EXPECT_EQ(journal_.GetNotifierData("day2"), nullptr) << "slot names are case-sensitive";

  const auto slot = journal_.GetNotifierData("Day2");
  // The slot is held by pointer while its time is set again, so the new minutes seen through it
  // show a change in place. The later stamp relies on the stepping clock; a real one could give
  // the same millisecond twice.
  const std::uint64_t stamped = slot->AddedAt();
  journal_.SetNotifierData("Day2", 10, 30, false);
  EXPECT_EQ(journal_.NotifierData()->size(), 2u);
  EXPECT_EQ(slot->Minutes(), 30);
  EXPECT_GT(slot->AddedAt(), stamped) << "setting the time restamps the slot";

  journal_.isDataUpdated = false;
  journal_.RemoveNotifierData("Day3", false);
  EXPECT_FALSE(journal_.isDataUpdated) << "nothing removed, nothing marked";
  journal_.RemoveNotifierData("Day2", false);
  EXPECT_TRUE(journal_.isDataUpdated);
  ASSERT_EQ(journal_.NotifierData()->size(), 1u);
  EXPECT_EQ(journal_.NotifierData()->at(0)->ProfileID(), Id(0));
}

TEST_F(GamestateTest, IdentityTextsChangeOnlyWhenDifferent) {
  journal_.SetEmail("a@b.c", false);
  EXPECT_TRUE(journal_.isDataUpdated);
  journal_.isDataUpdated = false;
  journal_.SetEmail("a@b.c", false);
  EXPECT_FALSE(journal_.isDataUpdated);
  journal_.SetEmail(std::nullopt, false);
  EXPECT_TRUE(journal_.isDataUpdated) << "an absent value counts as different";
  journal_.isDataUpdated = false;
  journal_.SetID("", false);
  EXPECT_TRUE(journal_.isDataUpdated);
  journal_.isDataUpdated = false;
  journal_.SetID("", false);
  EXPECT_TRUE(journal_.isDataUpdated) << "an empty stored value is always replaced";
}

TEST(DayMoodRecord, TimeInMillisecondsIsTheCompactDateNumber) {
  DayMood record;
  record.SetDateOfExpression(engine::DateTime(2022, 1, 1));
  // Despite the method's name the result is not a count of milliseconds: its digits are year,
  // month, day and time of day, with month and day padded to two places.
  EXPECT_EQ(record.TimeInMilliseconds(), 20220101000000);
  record.SetDateOfExpression(engine::DateTime(2021, 3, 5));
  EXPECT_EQ(record.TimeInMilliseconds(), 20210305000000);
}

TEST(NotifierDataRecord, NotifyAtCountsDaysFromTheDayItIsRead) {
  struct Case {
    const char* name;
    engine::DateTime readOn;
    std::optional<engine::DateTime> at;
  };
  // The number in the name is added to the day of reading and the slot's own time replaces the
  // time of day: 30 December plus 7 is 6 January, 27 February 2021 plus 3 is 2 March, both at
  // 08:05. Lower case is accepted here, unlike in the slot lookup. "None" means the same day, and
  // unknown names give no time.
  const Case cases[] = {
      {"Day7", engine::DateTime(2021, 12, 30, 13, 0, 0), engine::DateTime(2022, 1, 6, 8, 5, 0)},
      {"Day7", engine::DateTime(2021, 12, 31, 0, 0, 1), engine::DateTime(2022, 1, 7, 8, 5, 0)},
      {"day3", engine::DateTime(2021, 2, 27, 23, 59, 0), engine::DateTime(2021, 3, 2, 8, 5, 0)},
      {"None", engine::DateTime(2021, 5, 1), engine::DateTime(2021, 5, 1, 8, 5, 0)},
      {"Day9", engine::DateTime(2021, 5, 1), std::nullopt},
      {"Weekly", engine::DateTime(2021, 5, 1), std::nullopt},
  };
  for (const auto& c : cases) {
    // readOn is a local time; the clock gives the instant.
    engine::ScopedNowOverride now([&] { return c.readOn.ToUniversalTime(); });
    // The slot is read within this turn of the loop, while the override is alive; the clock's
    // function refers to the current row and must not outlast it.
    const NotifierData slot(c.name, 8, 5, 1);
    EXPECT_EQ(slot.NotifyAt(), c.at) << c.name;
  }
}

}  // namespace
