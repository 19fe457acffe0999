/*
 * Tests the merge of two journals that may have grown from a common base. Journals are written as
 * small specs, turned into JSON text and read back, and nearly every merge runs through one helper
 * that also checks that the inputs stayed as they were and that the results are well formed.
 * Tables cover one record at a time, a profile deleted on one side and the choice of the active
 * profile; single tests cover malformed input, identity, sharing and set-aside records. The
 * comparison of journals has its own table, and the random test at the end relies on it to check
 * general laws over many generated pairs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "common/json/json_record.h"
#include "journal/merge/journal_merge.h"
#include "journal/records/gamestate.h"
#include "platform/format/date_time.h"

namespace {

using namespace Game::Model::Metadata;
using Game::Model::Merge::MergeCounts;
using Game::Model::Merge::MergeEvent;
using Game::Model::Merge::MergeJournals;
using Game::Model::Merge::MergeResult;
using Game::Model::Merge::RecordKind;
using Game::Model::Merge::SameJournal;
using Game::Model::Merge::Side;
namespace Json = Lumo::Common::Json;

using Journal = std::shared_ptr<Gamestate>;

// ---- a journal written compactly: profiles, days of March 2021 and reminder slots ---------------

struct DaySpec {
  std::uint64_t profile = 0;
  int day = 0;
  float score = 0;
  // The default stamp equals the one given to a base record, so a spec that says nothing about
  // stamps differs from its base by value alone.
  std::uint64_t addedAt = 100;
  std::vector<int> ids{1};
  Text story;
};
// The minutes are not part of the spec: they are written as 0, so two slots can differ in hours
// and stamp but not in minutes.
struct SlotSpec {
  std::uint64_t profile = 0;
  std::string name;
  int hours = 0;
  std::uint64_t addedAt = 100;
};
struct ProfileSpec {
  std::uint64_t id = 0;
  std::string name;
  bool active = false;
  int image = 0;
};

// Keeps an absent text apart from an empty one, null against "". Nothing is escaped, so the texts
// used here must not contain quotes or backslashes.
std::string Quoted(const Text& _text) {
  return _text ? "\"" + *_text + "\"" : "null";
}

// The lists keep the order of the calls, and nothing is checked: duplicate days, repeated ids and
// records of unknown profiles are accepted, which is how the tests make malformed journals.
struct Spec {
  std::vector<ProfileSpec> profiles;
  std::vector<DaySpec> days;
  std::vector<SlotSpec> slots;

  // Returns the spec itself so that calls chain. A chain started on a temporary has to be copied
  // or built within the same expression, as the reference dies with it.
  Spec& P(std::uint64_t _id, std::string _name, bool _active = false, int _image = 0) {
    profiles.push_back({_id, std::move(_name), _active, _image});
    return *this;
  }
  // Sets the positive score and the stamp. Emotion ids and a story are set afterwards by writing
  // to the entry in the days list.
  Spec& D(std::uint64_t _profile, int _day, float _score, std::uint64_t _addedAt = 100) {
    days.push_back({_profile, _day, _score, _addedAt, {1}, std::nullopt});
    return *this;
  }
  Spec& S(std::uint64_t _profile, std::string _name, int _hours, std::uint64_t _addedAt = 100) {
    slots.push_back({_profile, std::move(_name), _hours, _addedAt});
    return *this;
  }

  // Read from its JSON text, as a journal from a file.
  Journal Build() const {
    std::string text = R"({"ID":null,"Email":null,"DisplayName":null,"DailyExpressions":[)";
    for (std::size_t i = 0; i < days.size(); ++i) {
      const DaySpec& d = days[i];
      std::string ids;
      for (std::size_t k = 0; k < d.ids.size(); ++k)
        ids += (k ? "," : "") + std::to_string(d.ids[k]);
      // The day is padded by hand to two digits, so 5 becomes 2021-03-05.
      const std::string date =
          "2021-03-" + std::string(d.day < 10 ? "0" : "") + std::to_string(d.day) + "T00:00:00";
      // JSON has no number for NaN, so it is written as the string "NaN". The negative side is the
      // same in every record, which leaves the positive side, the stamp and the date as the
      // possible differences between days.
      text += std::string(i ? "," : "") + R"({"PositiveMood":{"MoodID":[)" + ids +
              R"(],"MoodScore":)" + (std::isnan(d.score) ? "\"NaN\"" : std::to_string(d.score)) +
              R"(,"MoodText":)" + Quoted(d.story) +
              R"(},"NegativeMood":{"MoodID":[3],"MoodScore":2,"MoodText":null},)" +
              R"("ProfileID":)" + std::to_string(d.profile) + R"(,"AddedAt":)" +
              std::to_string(d.addedAt) + R"(,"ExpressionDate":")" + date +
              R"(","ExpressionDateYear":2021,"ExpressionDateMonth":3,"ExpressionDateDay":)" +
              std::to_string(d.day) + "}";
    }
    text += R"(],"ProfileData":[)";
    for (std::size_t i = 0; i < profiles.size(); ++i) {
      const ProfileSpec& p = profiles[i];
      text += std::string(i ? "," : "") + R"({"ProfileID":)" + std::to_string(p.id) +
              R"(,"ProfileName":")" + p.name + R"(","ProfileImageID":)" + std::to_string(p.image) +
              R"(,"IsActive":)" + (p.active ? "true" : "false") + "}";
    }
    text += R"(],"NotifierData":[)";
    for (std::size_t i = 0; i < slots.size(); ++i) {
      const SlotSpec& s = slots[i];
      text += std::string(i ? "," : "") + R"({"Hours":)" + std::to_string(s.hours) +
              R"(,"Minutes":0,"DayCount":")" + s.name + R"(","AddedAt":)" +
              std::to_string(s.addedAt) + R"(,"ProfileID":)" + std::to_string(s.profile) + "}";
    }
    return Json::Read<Gamestate>(text + "]}");
  }
};

// Serves as a snapshot: equal texts before and after a call mean that nothing written to JSON has
// changed. The journal is copied because the writer is given a shared pointer.
std::string TextOf(const Gamestate& _journal) {
  return Json::Write(std::make_shared<Gamestate>(_journal));
}

// ---- reading a journal back -------------------------------------------------------------------

const DayMood* FindDay(const Gamestate& _journal, std::uint64_t _profile, int _day) {
  // A journal may lack a list altogether, which is different from holding an empty one; the
  // helpers here treat both as having no records.
  if (!_journal.DailyExpressions()) return nullptr;
  // Returns the first match as a pointer into the journal, valid while the journal keeps that
  // record. The entries must not be null.
  for (const auto& record : *_journal.DailyExpressions())
    if (record->ProfileID() == _profile &&
        record->ExpressionDate() == engine::DateTime(2021, 3, _day))
      return record.get();
  return nullptr;
}
const NotifierData* FindSlot(const Gamestate& _journal, std::uint64_t _profile,
                             const std::string& _name) {
  if (!_journal.NotifierData()) return nullptr;
  for (const auto& slot : *_journal.NotifierData())
    if (slot->ProfileID() == _profile && slot->DayCount() == _name) return slot.get();
  return nullptr;
}
// The day-of-month and score of each of a profile's day records.
std::map<int, float> DaysOf(const Gamestate& _journal, std::uint64_t _profile) {
  // A second record of the same day would overwrite the first in this map; the uniqueness check in
  // ExpectJournalRules is what catches such a pair.
  std::map<int, float> days;
  if (_journal.DailyExpressions())
    for (const auto& record : *_journal.DailyExpressions())
      if (record->ProfileID() == _profile)
        days[record->ExpressionDate().Day()] = record->PositiveMood()->MoodScore();
  return days;
}
std::size_t SizeOf(const auto& _list) {
  return _list ? _list->size() : 0;
}
// The empty result keeps "nobody is active" apart from any real id, 0 included.
std::optional<std::uint64_t> ActiveOf(const Gamestate& _journal) {
  const auto active = _journal.ActiveProfile();
  return active ? std::optional(active->ProfileID()) : std::nullopt;
}

// The journal's rules, which every merge result (and set-aside journal) must keep.
void ExpectJournalRules(const Gamestate& _journal) {
  // The profiles are collected first because the day and slot checks below look their owners up in
  // this set.
  std::set<std::uint64_t> profiles;
  int active = 0;
  if (_journal.ProfileData())
    for (const auto& profile : *_journal.ProfileData()) {
      // Ends this helper before the next line would use a null entry. It does not end the calling
      // test.
      ASSERT_TRUE(profile) << "a null profile entry";
      EXPECT_TRUE(profiles.insert(profile->ProfileID()).second)
          << "profile " << profile->ProfileID() << " twice";
      active += profile->IsActive() ? 1 : 0;
    }
  // A journal with profiles has exactly one active, and a journal without any has none.
  EXPECT_EQ(active, profiles.empty() ? 0 : 1) << "active profiles";
  std::set<std::tuple<std::uint64_t, int, int, int>> days;
  if (_journal.DailyExpressions())
    for (const auto& record : *_journal.DailyExpressions()) {
      ASSERT_TRUE(record) << "a null day entry";
      const engine::DateTime& date = record->ExpressionDate();
      EXPECT_TRUE(profiles.contains(record->ProfileID()))
          << "a day record of missing profile " << record->ProfileID();
      // insert reports false when the key is already there. The key has the calendar day without
      // the time, so two records at different hours of one day would still count as a duplicate.
      EXPECT_TRUE(days.insert({record->ProfileID(), date.Year(), date.Month(), date.Day()}).second)
          << "two records of " << date.ToString("yyyy-MM-dd") << " for " << record->ProfileID();
    }
  std::set<std::pair<std::uint64_t, Text>> slots;
  if (_journal.NotifierData())
    for (const auto& slot : *_journal.NotifierData()) {
      ASSERT_TRUE(slot) << "a null slot entry";
      EXPECT_TRUE(profiles.contains(slot->ProfileID()))
          << "a slot of missing profile " << slot->ProfileID();
      // A slot without a name is a key of its own here, so two nameless slots of one profile would
      // be reported as well.
      EXPECT_TRUE(slots.insert({slot->ProfileID(), slot->DayCount()}).second)
          << "slot " << slot->DayCount().value_or("null") << " twice for " << slot->ProfileID();
    }
}

// Merges and checks what every merge must hold: the inputs are unchanged, the result and the
// set-aside journal keep the journal's rules.
MergeResult MergeChecked(const Gamestate* _base, const Gamestate& _local, const Gamestate& _other) {
  // The snapshots have to be taken before the merge, since they are the reference for the checks
  // that the inputs were not touched.
  const std::string base = _base ? TextOf(*_base) : "";
  const std::string local = TextOf(_local);
  const std::string other = TextOf(_other);
  MergeResult result = MergeJournals(_base, _local, _other);
  if (_base) {
    EXPECT_EQ(TextOf(*_base), base) << "the base was changed";
  }
  EXPECT_EQ(TextOf(_local), local) << "the local journal was changed";
  EXPECT_EQ(TextOf(_other), other) << "the other journal was changed";
  EXPECT_TRUE(result.journal);
  // The later checks use the journal, so the helper returns early without one. Callers assert the
  // journal again before they use it.
  if (!result.journal) return result;
  // A merge result starts out unmarked, however much the merge changed.
  EXPECT_FALSE(result.journal->isDataUpdated);
  {
    SCOPED_TRACE("merged journal");
    ExpectJournalRules(*result.journal);
  }
  if (result.setAside) {
    SCOPED_TRACE("set-aside journal");
    ExpectJournalRules(*result.setAside);
    // The set-aside journal exists only when there is something in it, and a lost record needs its
    // owner there, so it has at least one profile.
    EXPECT_GT(SizeOf(result.setAside->ProfileData()), 0u);
  }
  return result;
}

void ExpectCounts(const MergeCounts& _actual, const MergeCounts& _expected, const char* _what) {
  EXPECT_EQ(_actual.added, _expected.added) << _what << " added";
  EXPECT_EQ(_actual.changed, _expected.changed) << _what << " changed";
  EXPECT_EQ(_actual.removed, _expected.removed) << _what << " removed";
}

// ---- the three-way table, for each kind of record ----------------------------------------------

// One cell: the subject record's version in base, local and other (0: absent; base -1: no base
// at all), the stamps of versions 2 and 3, and what the merge must make of it.
struct Cell {
  const char* name;
  int base, local, other;
  // Equal defaults make a tie, so a cell has to name two different stamps when the later one
  // should win.
  std::uint64_t localStamp = 200, otherStamp = 200;
  int merged = 0, aside = 0;  // the version in the result and in the set-aside journal
  MergeCounts fromLocal{}, fromOther{};
  // Counts records that both sides hold and the base lacks, whether they agree or not.
  std::size_t onBoth = 0;
  // Empty means that the merge must stay silent about this record.
  std::optional<MergeEvent::Kind> event{};
  // For a conflict this is the side whose version was kept; for an undone deletion it is the side
  // that had deleted the record.
  Side side = Side::Local;  // of the event
  // Profiles have no stamp, the local version wins their conflicts: where that makes a
  // difference, the version kept and set aside for a profile.
  int profileMerged = 0, profileAside = 0;
};

// The test framework finds this overload by the argument's type and prints the name in failure
// messages in place of the object's raw bytes.
void PrintTo(const Cell& _cell, std::ostream* _out) {
  *_out << _cell.name;
}

constexpr auto CONFLICT = MergeEvent::Kind::Conflict;
constexpr auto UNDONE = MergeEvent::Kind::DeletionUndone;

// ChangedBothLaterOther as an example: 1 became 2 locally at stamp 200 and 3 on the other side at
// 300, so 3 is kept, 2 is set aside and a conflict names the other side; a profile keeps 2 and
// sets 3 aside. On a tie the local version stays. Conflicts appear as events and not in the
// from-local or from-other counts, and the same change on both sides needs neither count nor
// event.
const Cell CELLS[] = {
    {"Unchanged", 1, 1, 1, 200, 200, 1},
    {"ChangedLocalOnly", 1, 2, 1, 200, 200, 2, 0, {0, 1, 0}},
    {"ChangedOtherOnly", 1, 1, 2, 200, 200, 2, 0, {}, {0, 1, 0}},
    {"ChangedAlike", 1, 2, 2, 200, 200, 2},
    {"ChangedBothLaterLocal", 1, 2, 3, 300, 200, 2, 3, {}, {}, 0, CONFLICT, Side::Local},
    {"ChangedBothLaterOther", 1, 2, 3, 200, 300, 3, 2, {}, {}, 0, CONFLICT, Side::Other, 2, 3},
    {"ChangedBothTie", 1, 2, 3, 200, 200, 2, 3, {}, {}, 0, CONFLICT, Side::Local},
    {"AddedLocalOnly", 0, 2, 0, 200, 200, 2, 0, {1, 0, 0}},
    {"AddedOtherOnly", 0, 0, 2, 200, 200, 2, 0, {}, {1, 0, 0}},
    {"AddedBothEqual", 0, 2, 2, 200, 200, 2, 0, {}, {}, 1},
    {"AddedBothLaterOther", 0, 2, 3, 100, 300, 3, 2, {}, {}, 1, CONFLICT, Side::Other, 2, 3},
    {"AddedBothTie", 0, 2, 3, 200, 200, 2, 3, {}, {}, 1, CONFLICT, Side::Local},
    {"DeletedLocalUnchangedOther", 1, 0, 1, 200, 200, 0, 0, {0, 0, 1}},
    {"DeletedOtherUnchangedLocal", 1, 1, 0, 200, 200, 0, 0, {}, {0, 0, 1}},
    {"DeletedLocalChangedOther", 1, 0, 2, 200, 200, 2, 0, {}, {0, 1, 0}, 0, UNDONE, Side::Local},
    {"DeletedOtherChangedLocal", 1, 2, 0, 200, 200, 2, 0, {0, 1, 0}, {}, 0, UNDONE, Side::Other},
    {"DeletedBoth", 1, 0, 0, 200, 200, 0},
    {"NoBaseLocalOnly", -1, 2, 0, 200, 200, 2, 0, {1, 0, 0}},
    {"NoBaseOtherOnly", -1, 0, 3, 200, 200, 3, 0, {}, {1, 0, 0}},
    {"NoBaseBothEqual", -1, 2, 2, 200, 200, 2, 0, {}, {}, 1},
    {"NoBaseBothLaterLocal", -1, 2, 3, 300, 200, 2, 3, {}, {}, 1, CONFLICT, Side::Local},
    {"NoBaseBothLaterOther", -1, 2, 3, 200, 300, 3, 2, {}, {}, 1, CONFLICT, Side::Other, 2, 3},
};

// The subject of each kind: profile 1's day record of 5 March (the version is its score), its
// slot "Day1" (the hours), or profile 2 (its picture); each journal also holds one record of the
// kind that nobody touches.
Journal MakeFor(RecordKind _kind, int _version, std::uint64_t _stamp) {
  // Version 1 has the stamp 100 whatever the cell says. A side that still holds it must equal the
  // base in full, since a different stamp alone would make it a change.
  const std::uint64_t stamp = _version == 1 ? 100 : _stamp;
  Spec spec;
  switch (_kind) {
    case RecordKind::Day:
      // Day 1 is the bystander, kept clear of day 5, which carries the version.
      spec.P(1, "Ann", true).D(1, 1, 5);
      if (_version > 0) spec.D(1, 5, static_cast<float>(_version), stamp);
      break;
    case RecordKind::Reminder:
      spec.P(1, "Ann", true).S(1, "Day2", 7);
      if (_version > 0) spec.S(1, "Day1", _version, stamp);
      break;
    case RecordKind::Profile:
      // The active profile is the bystander, so the subject's active mark stays off in every
      // version and cannot blur the comparison.
      spec.P(9, "Steady", true);
      // Name and picture change together, and the picture is what VersionIn reads back.
      if (_version > 0) spec.P(2, "v" + std::to_string(_version), false, _version);
      break;
  }
  return spec.Build();
}

// The reverse of MakeFor, with 0 for an absent record as in the table. The scores are whole
// numbers, so the cast loses nothing.
int VersionIn(RecordKind _kind, const Gamestate& _journal) {
  switch (_kind) {
    case RecordKind::Day: {
      const DayMood* day = FindDay(_journal, 1, 5);
      return day ? static_cast<int>(day->PositiveMood()->MoodScore()) : 0;
    }
    case RecordKind::Reminder: {
      const NotifierData* slot = FindSlot(_journal, 1, "Day1");
      return slot ? slot->Hours() : 0;
    }
    case RecordKind::Profile: {
      const auto profile = _journal.GetProfileData(2);
      return profile ? profile->ProfileImageID() : 0;
    }
  }
  // Reached for none of the three kinds. No cell expects -1, so a new kind without a case here
  // would fail its tests.
  return -1;
}

// Looks for the bystander that MakeFor puts into each journal, to show that merging one record
// does not drop its neighbour.
bool UntouchedThere(RecordKind _kind, const Gamestate& _journal) {
  switch (_kind) {
    case RecordKind::Day:
      return DaysOf(_journal, 1).contains(1);
    case RecordKind::Reminder:
      return FindSlot(_journal, 1, "Day2") != nullptr;
    case RecordKind::Profile:
      return _journal.GetProfileData(9) != nullptr;
  }
  return false;
}

class ThreeWay : public ::testing::TestWithParam<std::tuple<RecordKind, Cell>> {};

TEST_P(ThreeWay, TakesTheRightVersionCountsAndReportsIt) {
  const auto& [kind, cell] = GetParam();
  const bool profile = kind == RecordKind::Profile;
  // Zero in profileMerged means that profiles behave like the other kinds in this cell; otherwise
  // the profile pair replaces the general one and the winning side is local.
  const int merged = profile && cell.profileMerged ? cell.profileMerged : cell.merged;
  const int aside = profile && cell.profileMerged ? cell.profileAside : cell.aside;
  const Side side = profile && cell.profileMerged ? Side::Local : cell.side;

  // A negative base gives a null pointer, the case of two journals with no known common past. That
  // differs from base 0, where a base exists but lacks the record.
  const Journal base = cell.base < 0 ? nullptr : MakeFor(kind, cell.base, 100);
  const Journal local = MakeFor(kind, cell.local, cell.localStamp);
  const Journal other = MakeFor(kind, cell.other, cell.otherStamp);
  const MergeResult result = MergeChecked(base.get(), *local, *other);
  ASSERT_TRUE(result.journal);

  EXPECT_EQ(VersionIn(kind, *result.journal), merged);
  EXPECT_TRUE(UntouchedThere(kind, *result.journal));
  // Asserted in both directions: a lost version needs a set-aside journal, and without one there
  // must be no such journal at all.
  ASSERT_EQ(result.setAside != nullptr, aside != 0);
  if (result.setAside) {
    EXPECT_EQ(VersionIn(kind, *result.setAside), aside);
    // The loser alone, with its profile.
    EXPECT_EQ(SizeOf(result.setAside->DailyExpressions()), kind == RecordKind::Day ? 1u : 0u);
    EXPECT_EQ(SizeOf(result.setAside->NotifierData()), kind == RecordKind::Reminder ? 1u : 0u);
    EXPECT_EQ(SizeOf(result.setAside->ProfileData()), 1u);
  }
  ExpectCounts(result.fromLocal, cell.fromLocal, "from local");
  ExpectCounts(result.fromOther, cell.fromOther, "from other");
  // Without a base the untouched records (and profile) are on both sides too.
  const std::size_t untouched = cell.base >= 0 ? 0 : profile ? 1 : 2;
  // For two equal day records without a base the count is 3: the day itself, Ann and her untouched
  // day. For a profile it is 2, the subject and the steady one, as that journal has no other
  // records.
  EXPECT_EQ(result.onBoth, cell.onBoth + untouched);

  ASSERT_EQ(result.events.size(), cell.event ? 1u : 0u);
  if (!cell.event) return;
  const MergeEvent& event = result.events[0];
  EXPECT_EQ(event.kind, *cell.event);
  EXPECT_EQ(event.record, kind);
  EXPECT_EQ(event.side, side);
  EXPECT_EQ(event.profileID, profile ? 2u : 1u);
  // The date is filled in for day records alone and the slot name for reminders alone; elsewhere
  // they stay zero and empty.
  EXPECT_EQ(std::tie(event.year, event.month, event.day),
            kind == RecordKind::Day ? std::tuple(2021, 3, 5) : std::tuple(0, 0, 0));
  EXPECT_EQ(event.slot, kind == RecordKind::Reminder ? "Day1" : "");
}

// Test names may hold only letters, digits and underscores and must be unique, so the cell name is
// used as it is and the prefix tells the three kinds apart.
std::string CellName(const ::testing::TestParamInfo<std::tuple<RecordKind, Cell>>& _info) {
  const RecordKind kind = std::get<0>(_info.param);
  const char* prefix = kind == RecordKind::Day        ? "Day_"
                       : kind == RecordKind::Reminder ? "Slot_"
                                                      : "Profile_";
  return prefix + std::string(std::get<1>(_info.param).name);
}

// Every kind is paired with every cell: 3 times 22 gives 66 tests.
INSTANTIATE_TEST_SUITE_P(Cells, ThreeWay,
                         ::testing::Combine(::testing::Values(RecordKind::Day, RecordKind::Reminder,
                                                              RecordKind::Profile),
                                            ::testing::ValuesIn(CELLS)),
                         CellName);

// ---- profiles deleted on one side ---------------------------------------------------------------

// Ann (active) with one day; Bob with two days and a slot.
Spec BobsBase() {
  // The order matters, because the change functions below work by position: profiles[1] is Bob,
  // days[0] is Ann's, days[1] and days[2] are Bob's, and slots[0] is his slot.
  return Spec().P(1, "Ann", true).P(2, "Bob").D(1, 1, 5).D(2, 5, 5).D(2, 6, 6).S(2, "Day1", 8);
}
// What the app's RemoveProfile leaves: Bob gone with his days and slots.
Spec WithoutBob() {
  return Spec().P(1, "Ann", true).D(1, 1, 5);
}

struct DeletedProfileCase {
  const char* name;
  // The side whose journal lacks Bob; the other side is the keeper and gets the change.
  Side deleter;
  void (*keeperChanges)(Spec&);
  std::map<int, float> bobsDays;  // empty: he went
  // Zero stands for no slot, so it goes with the cases in which Bob is gone.
  int slotHours = 0;
  MergeCounts fromLocal{}, fromOther{};
};
void PrintTo(const DeletedProfileCase& _case, std::ostream* _out) {
  *_out << _case.name;
}

void AddsADay(Spec& _spec) {
  _spec.D(2, 7, 7);
}
// The stamp stays at 100, so the edit has to be recognised by its value alone.
void EditsADay(Spec& _spec) {
  _spec.days[1].score = 9;
}
void SetsTheSlot(Spec& _spec) {
  _spec.slots[0].hours = 10;
  _spec.slots[0].addedAt = 300;
}
void RenamesBob(Spec& _spec) {
  _spec.profiles[1].name = "Bobby";
}
// Erases Bob's day 5, the second entry of the list; his day 6 and the slot stay.
void DeletesADay(Spec& _spec) {
  _spec.days.erase(_spec.days.begin() + 1);
}
// The erasure comes first, though the order is harmless: the new day is appended and does not move
// the entry that is erased.
void SwapsADay(Spec& _spec) {
  DeletesADay(_spec);
  AddsADay(_spec);
}
// A change in Ann's records, which must not count as a reason to keep Bob.
void EditsAnnsDay(Spec& _spec) {
  _spec.days[0].score = 9;
}
void ChangesNothing(Spec&) {}

// Counts: Bob, his two days and his slot come back as changed, a new day as added.
// Counts: Bob, his two days and his slot come back as changed, a new day as added.
const DeletedProfileCase DELETED_PROFILE_CASES[] = {
    {"KeeperAddedADay", Side::Local, AddsADay, {{5, 5}, {6, 6}, {7, 7}}, 8, {}, {1, 4, 0}},
    {"KeeperEditedADay", Side::Local, EditsADay, {{5, 9}, {6, 6}}, 8, {}, {0, 4, 0}},
    {"KeeperSetTheSlot", Side::Local, SetsTheSlot, {{5, 5}, {6, 6}}, 10, {}, {0, 4, 0}},
    {"KeeperRenamedHim", Side::Local, RenamesBob, {{5, 5}, {6, 6}}, 8, {}, {0, 4, 0}},
    {"KeeperSwappedADay", Side::Local, SwapsADay, {{6, 6}, {7, 7}}, 8, {}, {1, 3, 0}},
    {"LocalKeeperAddedADay", Side::Other, AddsADay, {{5, 5}, {6, 6}, {7, 7}}, 8, {1, 4, 0}, {}},
    // Nothing kept him: his days and slot go with him.
    {"KeeperUnchanged", Side::Local, ChangesNothing, {}, 0, {0, 0, 4}, {}},
    {"KeeperOnlyDeletedADay", Side::Local, DeletesADay, {}, 0, {0, 0, 3}, {}},
    {"KeeperChangedAnotherProfile", Side::Local, EditsAnnsDay, {}, 0, {0, 0, 4}, {0, 1, 0}},
    {"LocalKeeperUnchanged", Side::Other, ChangesNothing, {}, 0, {}, {0, 0, 4}},
};

class DeletedProfile : public ::testing::TestWithParam<DeletedProfileCase> {};

// KeeperSwappedADay traced: the keeper dropped Bob's day 5 and added day 7, so he stays with days
// 6 and 7. Day 7 counts as added, while Bob, day 6 and the slot count as changed; day 5 is gone on
// both sides and is not counted. When the keeper merely deletes day 5, that is no reason to keep
// Bob, and three removals remain: Bob, day 6 and the slot.
TEST_P(DeletedProfile, StaysWithTheKeepersRecordsOnlyWhenTheKeeperChangedSomething) {
  const DeletedProfileCase& c = GetParam();
  const Journal base = BobsBase().Build();
  Spec keeper = BobsBase();
  c.keeperChanges(keeper);
  const Journal deleting = WithoutBob().Build();
  const Journal keeping = keeper.Build();
  const bool localDeleted = c.deleter == Side::Local;
  // The two journals change places depending on who deleted Bob, so the same rule is checked from
  // both sides.
  const MergeResult result = MergeChecked(base.get(), localDeleted ? *deleting : *keeping,
                                          localDeleted ? *keeping : *deleting);
  ASSERT_TRUE(result.journal);
  const auto bob = result.journal->GetProfileData(2);
  // An empty day map in the table stands for Bob being gone; the cases that keep him all have days
  // left.
  ASSERT_EQ(bob != nullptr, !c.bobsDays.empty());
  EXPECT_EQ(DaysOf(*result.journal, 2), c.bobsDays);
  const NotifierData* slot = FindSlot(*result.journal, 2, "Day1");
  EXPECT_EQ(slot ? slot->Hours() : 0, c.slotHours);
  ExpectCounts(result.fromLocal, c.fromLocal, "from local");
  ExpectCounts(result.fromOther, c.fromOther, "from other");
  // Nothing of Bob's exists in two competing versions, so whether he stays or goes, no record is
  // lost to a conflict.
  EXPECT_FALSE(result.setAside);
  EXPECT_EQ(DaysOf(*result.journal, 1).size(), 1u) << "Ann's day stays either way";
  if (!bob) {
    EXPECT_TRUE(result.events.empty());
    return;
  }
  EXPECT_EQ(bob->ProfileName(), keeper.profiles[1].name) << "the keeper's version";
  // His days and slot come back without events of their own, so the user is told once about the
  // profile and not four times.
  ASSERT_EQ(result.events.size(), 1u) << "one event, for the profile";
  EXPECT_EQ(result.events[0].kind, MergeEvent::Kind::DeletionUndone);
  EXPECT_EQ(result.events[0].record, RecordKind::Profile);
  EXPECT_EQ(result.events[0].side, c.deleter);
  EXPECT_EQ(result.events[0].profileID, 2u);
}

INSTANTIATE_TEST_SUITE_P(Cases, DeletedProfile, ::testing::ValuesIn(DELETED_PROFILE_CASES),
                         [](const auto& _info) { return std::string(_info.param.name); });

// ---- the active profile ----------------------------------------------------------------------

struct ActiveCase {
  const char* name;
  // The ids run from 1 to 4. A side must not delete the profile it marks as active, or its input
  // would break the journal's rules.
  std::uint64_t localActive;
  std::uint64_t localDeletes;  // 0: none
  std::uint64_t otherActive;
  std::uint64_t otherDeletes;
  std::uint64_t merged;
};

// In the third row the local choice, 2, was deleted by the other side, so the other side's active
// profile 3 takes over. In the fourth both choices are gone, 2 and 3, and of the remaining 1 and 4
// the last one becomes active.
const ActiveCase ACTIVE_CASES[] = {
    {"LocalChoiceStaysAgainstTheOthers", 1, 0, 2, 0, 1},
    {"LocalSwitchIsKept", 2, 0, 1, 0, 2},
    {"LocalActiveDeletedByTheOtherSide", 2, 0, 3, 2, 3},
    {"BothActivesGoneTheLastOneIsActive", 2, 3, 3, 2, 4},
};

void PrintTo(const ActiveCase& _case, std::ostream* _out) {
  *_out << _case.name;
}

class ActiveProfile : public ::testing::TestWithParam<ActiveCase> {};

TEST_P(ActiveProfile, IsTheLocalChoiceWhileItIsThere) {
  const ActiveCase& c = GetParam();
  auto make = [](std::uint64_t _active, std::uint64_t _deleted) {
    Spec spec;
    for (std::uint64_t id = 1; id <= 4; ++id)
      if (id != _deleted) spec.P(id, "P" + std::to_string(id), id == _active);
    return spec.Build();
  };
  // The base has all four profiles with the first one active, so a choice of 2 or 3 is a switch
  // made since then.
  const Journal base = make(1, 0);
  const MergeResult result = MergeChecked(base.get(), *make(c.localActive, c.localDeletes),
                                          *make(c.otherActive, c.otherDeletes));
  ASSERT_TRUE(result.journal);
  EXPECT_EQ(ActiveOf(*result.journal), c.merged);
  // With a deletion there are real changes to count. Without one the journals differ at most in
  // their active marks, and that must not make either side look changed.
  if (!c.localDeletes && !c.otherDeletes) {
    EXPECT_FALSE(result.LocalChanged() || result.OtherChanged()) << "the mark is no change";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ActiveProfile, ::testing::ValuesIn(ACTIVE_CASES),
                         [](const auto& _info) { return std::string(_info.param.name); });

// ---- inputs a hand-made file can hold ---------------------------------------------------------

// Two records of one day (the later one counts), two slots of one name and two profiles of one
// id (the first counts), records of a profile that is not there, and null entries.
Journal HandMade() {
  const Journal journal = Spec()
                              .P(1, "First", true)
                              .P(1, "Second")
                              .D(1, 5, 3)
                              .D(7, 5, 9)
                              .D(1, 5, 4)
                              .S(1, "Day1", 8)
                              .S(1, "Day1", 9)
                              .S(7, "Day1", 1)
                              .Build();
  // A spec has no way to write a null entry, so the lists are copied, given one null each and put
  // back. The nulls stand in the middle, at the end and at the start.
  auto days = std::make_shared<DayMoodList::element_type>(*journal->DailyExpressions());
  auto profiles = std::make_shared<ProfileDataList::element_type>(*journal->ProfileData());
  auto slots = std::make_shared<NotifierDataList::element_type>(*journal->NotifierData());
  days->insert(days->begin() + 1, nullptr);
  profiles->push_back(nullptr);
  slots->insert(slots->begin(), nullptr);
  journal->CopyData(days, profiles, slots);
  return journal;
}

TEST(JournalMerge, ReadsAHandMadeFileAsItsLookupsDoAndWritesItClean) {
  const Journal local = HandMade();
  // The other side has no profiles at all, so whatever the result holds must come from the
  // malformed journal.
  const Journal empty = Spec().Build();
  const MergeResult result = MergeChecked(nullptr, *local, *empty);
  ASSERT_TRUE(result.journal);
  ASSERT_EQ(SizeOf(result.journal->ProfileData()), 1u);
  EXPECT_EQ(result.journal->ProfileData()->at(0)->ProfileName(), "First");
  // Of the two records of 5 March the later one, with score 4, is taken. Profiles and slots go the
  // other way and keep their first entry, hence "First" and 8 o'clock.
  EXPECT_EQ(DaysOf(*result.journal, 1), (std::map<int, float>{{5, 4}}));
  EXPECT_EQ(SizeOf(result.journal->DailyExpressions()), 1u) << "the other profile's record went";
  ASSERT_EQ(SizeOf(result.journal->NotifierData()), 1u);
  EXPECT_EQ(result.journal->NotifierData()->at(0)->Hours(), 8);
  ExpectCounts(result.fromLocal, {3, 0, 0}, "from local");  // a profile, a day and a slot
  // The comparison follows the same lookup rules as the merge, so shadowed, ownerless and null
  // entries make no difference to it.
  EXPECT_TRUE(SameJournal(*result.journal, *local)) << "what was left out cannot be seen";

  // Here the malformed journal is base, local and other at once. Dropping its unusable entries
  // must not show up as a change on either side.
  const MergeResult again = MergeChecked(local.get(), *local, *local);
  EXPECT_FALSE(again.LocalChanged() || again.OtherChanged());
  EXPECT_TRUE(again.events.empty());
}

TEST(JournalMerge, ARecordWithANaNScoreIsNoChange) {
  Spec spec = Spec().P(1, "Ann", true).D(1, 5, NAN);
  const Journal base = spec.Build();
  // NaN is unequal to itself, so a plain comparison of scores would report a change on every
  // merge. The journals are built separately, so comparing pointers cannot hide that.
  const MergeResult result = MergeChecked(base.get(), *spec.Build(), *spec.Build());
  EXPECT_FALSE(result.LocalChanged() || result.OtherChanged());
  EXPECT_TRUE(result.events.empty());
}

TEST(JournalMerge, IdentityIsTheLocalOneWhereSetElseTheOthers) {
  const struct {
    Text local, other, merged;
  } cases[] = {
      {std::nullopt, "u1", "u1"},
      {"", "u1", "u1"},
      {"u2", "u1", "u2"},
      {"u2", std::nullopt, "u2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.local.value_or("null") + " / " + c.other.value_or("null"));
    const Journal local = Spec().P(1, "Ann", true).Build();
    const Journal other = Spec().P(1, "Ann", true).Build();
    local->SetID(c.local, false);
    local->SetEmail(c.local, false);
    other->SetID(c.other, false);
    other->SetEmail(c.other, false);
    // The local journal doubles as the base. In the third row the other side alone moved away from
    // it, from "u2" to "u1", and the local text still wins: identity texts do not follow the
    // three-way rule of the records.
    const MergeResult result = MergeChecked(local.get(), *local, *other);
    ASSERT_TRUE(result.journal);
    EXPECT_EQ(result.journal->ID(), c.merged);
    EXPECT_EQ(result.journal->Email(), c.merged);
    EXPECT_EQ(result.journal->DisplayName(), std::nullopt);
  }
}

// The device's journal is changed in place after the merge (a day saved again updates its sides
// in place); the result, which may become the device's journal itself, must not see it, nor may a
// change of the result reach the base or the other copy.
TEST(JournalMerge, TheResultSharesNothingWithTheInputs) {
  const Spec spec = Spec().P(1, "Ann", true).D(1, 1, 5).D(1, 5, 5).S(1, "Day1", 8);
  const Journal base = spec.Build();
  const Journal local = spec.Build();
  Spec changed = spec;
  // The other side's edit makes the result take day 1 from it, which puts that record at risk of
  // being shared with the other journal.
  changed.days[0].score = 7;
  const Journal other = changed.Build();
  const MergeResult result = MergeChecked(base.get(), *local, *other);
  ASSERT_TRUE(result.journal);
  const std::string merged = TextOf(*result.journal);

  // The vector holds one element with the value 4, as the arguments are a count and a value.
  auto positive = std::make_shared<MoodData>(std::make_shared<std::vector<std::int32_t>>(1, 4),
                                             9.0f, Text("later"));
  // These three calls change a day, a profile and a slot of the local journal in place, so a
  // record of any kind shared with the result would alter the result's text.
  local->UpdateExpression(positive, positive, 2021, 3, 5, false);
  local->UpdateProfileData("Zed", 3, 1, false);
  local->SetNotifierData("Day1", 6, 0, false);
  EXPECT_EQ(TextOf(*result.journal), merged);

  const std::string baseText = TextOf(*base);
  const std::string otherText = TextOf(*other);
  // Now the other direction: day 1 came from the other journal, so writing to it in the result
  // would show there if the object were shared.
  result.journal->UpdateExpression(positive, positive, 2021, 3, 1, false);
  result.journal->UpdateProfileData("Yan", 2, 1, false);
  EXPECT_EQ(TextOf(*base), baseText);
  EXPECT_EQ(TextOf(*other), otherText);
}

TEST(JournalMerge, ASetAsideJournalHoldsEveryLoserWithItsProfile) {
  // Both sides added days 5 and 6 and the slot without a base, each differently; Bob's name
  // conflicts too. Local wins day 5 (later), other day 6 and the slot (later).
  Spec local = Spec().P(1, "Ann", true).P(2, "Bob").D(2, 5, 1, 300).D(2, 6, 1, 100);
  local.S(2, "Day1", 7, 100);
  Spec other = Spec().P(1, "Ann", true).P(2, "Robert").D(2, 5, 2, 200).D(2, 6, 2, 200);
  other.S(2, "Day1", 9, 200);
  const MergeResult result = MergeChecked(nullptr, *local.Build(), *other.Build());
  ASSERT_TRUE(result.journal);
  ASSERT_TRUE(result.setAside);
  // The two maps are complementary: day 5 keeps the local score 1 (stamp 300 against 200) and sets
  // 2 aside; day 6 keeps the other side's 2 (200 against 100) and sets 1 aside.
  EXPECT_EQ(DaysOf(*result.journal, 2), (std::map<int, float>{{5, 1}, {6, 2}}));
  EXPECT_EQ(DaysOf(*result.setAside, 2), (std::map<int, float>{{5, 2}, {6, 1}}));
  EXPECT_EQ(result.journal->GetProfileData(2)->ProfileName(), "Bob");
  ASSERT_EQ(SizeOf(result.setAside->ProfileData()), 1u) << "Ann lost nothing";
  EXPECT_EQ(result.setAside->ProfileData()->at(0)->ProfileName(), "Robert");
  // Bob was active on neither side. He is the sole profile set aside, and a journal with profiles
  // needs an active one, so the mark is put on him there.
  EXPECT_TRUE(result.setAside->ProfileData()->at(0)->IsActive());
  ASSERT_EQ(SizeOf(result.setAside->NotifierData()), 1u);
  EXPECT_EQ(result.setAside->NotifierData()->at(0)->Hours(), 7);
  // Two days, the slot and the name: every conflict is reported separately, unlike an undone
  // deletion of a profile with its records.
  EXPECT_EQ(result.events.size(), 4u);
  EXPECT_EQ(result.onBoth, 5u) << "two profiles, two days and the slot";
  // Both hold although no side was plainly ahead: the local journal takes in day 6 and the slot,
  // and the other one takes in day 5 and the name.
  EXPECT_TRUE(result.LocalChanged() && result.OtherChanged());
}

// ---- comparing journals ------------------------------------------------------------------------

struct SameCase {
  const char* name;
  void (*change)(Spec&);  // made to the right one
  bool same;
};
void PrintTo(const SameCase& _case, std::ostream* _out) {
  *_out << _case.name;
}

Spec TwoProfiles() {
  Spec spec = Spec().P(1, "Ann", true).P(2, "Bob").D(1, 1, 5).D(2, 1, 6).S(1, "Day1", 8);
  // Two ids are needed on this day so that a case can swap them.
  spec.days[0].ids = {1, 2};
  return spec;
}

// The extra record for Bob goes in front of the real one. The later record of a day counts, so the
// score 9 is hidden by 6; appended at the end it would win and the journals would differ. A
// different active profile makes journals unequal here, though a merge does not count it as a
// change.
const SameCase SAME_CASES[] = {
    {"Rebuilt", [](Spec&) {}, true},
    {"AnotherOrder",
     [](Spec& _s) {
       std::reverse(_s.profiles.begin(), _s.profiles.end());
       std::reverse(_s.days.begin(), _s.days.end());
     },
     true},
    {"AShadowedDuplicate",
     [](Spec& _s) {
       _s.days.insert(_s.days.begin(), DaySpec{2, 1, 9, 100, {1}, std::nullopt});
     },
     true},
    {"ARecordOfAMissingProfile", [](Spec& _s) { _s.D(7, 1, 1).S(7, "Day1", 1); }, true},
    {"AnotherActiveProfile",
     [](Spec& _s) {
       _s.profiles[0].active = false;
       _s.profiles[1].active = true;
     },
     false},
    {"AnotherName", [](Spec& _s) { _s.profiles[1].name = "Rob"; }, false},
    {"AnotherScore", [](Spec& _s) { _s.days[1].score = 6.5f; }, false},
    {"AnotherStamp", [](Spec& _s) { _s.days[1].addedAt = 101; }, false},
    {"MoodsInAnotherOrder",
     [](Spec& _s) {
       _s.days[0].ids = {2, 1};
     },
     false},
    {"AnEmptyStoryForNone", [](Spec& _s) { _s.days[0].story = ""; }, false},
    {"AMissingSlot", [](Spec& _s) { _s.slots.clear(); }, false},
    {"AnotherSlotTime", [](Spec& _s) { _s.slots[0].hours = 9; }, false},
};

class SameJournalCase : public ::testing::TestWithParam<SameCase> {};

TEST_P(SameJournalCase, ComparesRecordsByIdentityAndValue) {
  const SameCase& c = GetParam();
  Spec right = TwoProfiles();
  c.change(right);
  const Journal left = TwoProfiles().Build();
  // Compared both ways round, since a check that walks through one journal only could miss a
  // record that exists just in the other.
  EXPECT_EQ(SameJournal(*left, *right.Build()), c.same);
  EXPECT_EQ(SameJournal(*right.Build(), *left), c.same);
}

INSTANTIATE_TEST_SUITE_P(Cases, SameJournalCase, ::testing::ValuesIn(SAME_CASES),
                         [](const auto& _info) { return std::string(_info.param.name); });

TEST(JournalMerge, SameJournalTakesAbsentListsForEmptyOnesButNotAnotherUser) {
  // A new journal has no lists, while one built from an empty spec has three empty ones.
  EXPECT_TRUE(SameJournal(Gamestate(), *Spec().Build()));
  const Journal left = TwoProfiles().Build();
  const Journal right = TwoProfiles().Build();
  right->SetEmail("a@example.org", false);
  EXPECT_FALSE(SameJournal(*left, *right));
}

// ---- random journals -------------------------------------------------------------------------

int Pick(std::mt19937& _random, int _count) {
  // Gives 0 up to one less than the count, which has to be positive. The slight unevenness of the
  // remainder does not matter here.
  return static_cast<int>(_random() % static_cast<unsigned>(_count));
}

// Follows the journal's own rule after the active profile is removed: the last one in the list
// takes over. With no profiles left nothing is marked.
void MakeLastActive(Spec& _spec) {
  for (auto& profile : _spec.profiles) profile.active = false;
  if (!_spec.profiles.empty()) _spec.profiles.back().active = true;
}

// One to three profiles with some of the first eight days of March and some of three slots.
Spec RandomSpec(std::mt19937& _random) {
  Spec spec;
  // At least one profile is needed, as Mutate picks one at the start of every round. Ids are 1 to
  // 3, which leaves 4 to 6 for profiles that Mutate adds.
  const int profiles = 1 + Pick(_random, 3);
  for (int p = 1; p <= profiles; ++p) {
    spec.P(static_cast<std::uint64_t>(p), "P" + std::to_string(p), p == 1, p);
    // Each of the eight days is there with a chance of one half, with a score from 0 to 10 and a
    // stamp from 100 to 102.
    for (int day = 1; day <= 8; ++day)
      if (Pick(_random, 2))
        spec.D(static_cast<std::uint64_t>(p), day, static_cast<float>(Pick(_random, 11)),
               100 + Pick(_random, 3));
    for (int slot = 1; slot <= 3; ++slot)
      if (Pick(_random, 2))
        spec.S(static_cast<std::uint64_t>(p), "Day" + std::to_string(slot), Pick(_random, 24),
               100 + Pick(_random, 3));
  }
  return spec;
}

// A few changes as the app makes them (a deleted profile takes its records along; a new day or a
// slot's new time gets a stamp from a narrow range, so stamps tie and order both ways).
void Mutate(Spec& _spec, std::mt19937& _random) {
  // Makes zero to five changes, so a side can also stay exactly as it was. Later rounds see what
  // earlier ones did.
  for (int n = Pick(_random, 6); n > 0; --n) {
    const int profiles = static_cast<int>(_spec.profiles.size());
    // The id is copied out, so it stays valid when a case below erases the profile it came from.
    const std::uint64_t someone = _spec.profiles[Pick(_random, profiles)].id;
    switch (Pick(_random, 9)) {
      case 0:
        // An edit leaves the stamp alone, so both sides can end up with different values under one
        // stamp, which is a tie.
        if (!_spec.days.empty()) {
          DaySpec& day = _spec.days[Pick(_random, static_cast<int>(_spec.days.size()))];
          day.score = static_cast<float>(Pick(_random, 11));
          if (Pick(_random, 2)) day.ids = {Pick(_random, 3), Pick(_random, 3)};
          if (Pick(_random, 3) == 0) day.story = "s" + std::to_string(Pick(_random, 2));
        }
        break;
      case 1: {
        const int dayOfMonth = 1 + Pick(_random, 8);
        bool taken = false;
        for (const auto& day : _spec.days) taken |= day.profile == someone && day.day == dayOfMonth;
        // A taken day is skipped because two records of one day for one profile would break the
        // rules that the results are checked against.
        if (!taken)
          _spec.D(someone, dayOfMonth, static_cast<float>(Pick(_random, 11)),
                  100 + Pick(_random, 4));
        break;
      }
      case 2:
        if (!_spec.days.empty())
          _spec.days.erase(_spec.days.begin() + Pick(_random, static_cast<int>(_spec.days.size())));
        break;
      case 3: {
        const std::string name = "Day" + std::to_string(1 + Pick(_random, 3));
        SlotSpec* found = nullptr;
        for (auto& slot : _spec.slots)
          if (slot.profile == someone && slot.name == name) found = &slot;
        // An existing slot is changed in place and a missing one is added, so a profile keeps at
        // most one slot of each name.
        if (found) {
          found->hours = Pick(_random, 24);
          found->addedAt = 100 + Pick(_random, 4);
        } else {
          _spec.S(someone, name, Pick(_random, 24), 100 + Pick(_random, 4));
        }
        break;
      }
      case 4:
        if (!_spec.slots.empty())
          _spec.slots.erase(_spec.slots.begin() +
                            Pick(_random, static_cast<int>(_spec.slots.size())));
        break;
      case 5:
        for (auto& profile : _spec.profiles)
          if (profile.id == someone) profile.name = "N" + std::to_string(Pick(_random, 3));
        break;
      case 6: {
        // The ids come from 4 to 6 with one of two names, so both sides often add the same id, now
        // and then with different names: a conflict over something the base does not have.
        const std::uint64_t id = 4 + static_cast<std::uint64_t>(Pick(_random, 3));
        bool there = false;
        for (const auto& profile : _spec.profiles) there |= profile.id == id;
        if (!there) _spec.P(id, "New" + std::to_string(Pick(_random, 2)));
        break;
      }
      case 7:
        // The last profile is never removed, which keeps the pick at the top of the loop valid.
        if (profiles > 1) {
          bool wasActive = false;
          // The predicate also notes whether the profile was the active one, because that can no
          // longer be asked once it is erased.
          std::erase_if(_spec.profiles, [&](const ProfileSpec& _p) {
            wasActive |= _p.id == someone && _p.active;
            return _p.id == someone;
          });
          std::erase_if(_spec.days, [&](const DaySpec& _d) { return _d.profile == someone; });
          std::erase_if(_spec.slots, [&](const SlotSpec& _s) { return _s.profile == someone; });
          if (wasActive) MakeLastActive(_spec);
        }
        break;
      case 8:
        // Moves the mark to the chosen profile and takes it from all others, so exactly one stays
        // active.
        for (auto& profile : _spec.profiles) profile.active = profile.id == someone;
        break;
    }
  }
}

// Each record's version by its identity (a profile without its active mark).
std::map<std::string, std::string> IndexOf(const Gamestate* _journal) {
  // The first letter of a key gives the kind: P and the id, D with id and date, S with id and slot
  // name. Days and slots use their JSON text as the version, so a change of stamp counts as
  // another version.
  std::map<std::string, std::string> index;
  if (!_journal) return index;
  if (_journal->ProfileData())
    for (const auto& p : *_journal->ProfileData())
      index["P" + std::to_string(p->ProfileID())] =
          p->ProfileName().value_or("") + "|" + std::to_string(p->ProfileImageID());
  if (_journal->DailyExpressions())
    for (const auto& d : *_journal->DailyExpressions())
      index["D" + std::to_string(d->ProfileID()) + "/" +
            d->ExpressionDate().ToString("yyyy-MM-dd")] = Json::Write(d);
  if (_journal->NotifierData())
    for (const auto& s : *_journal->NotifierData())
      index["S" + std::to_string(s->ProfileID()) + "/" + s->DayCount().value_or("")] =
          Json::Write(s);
  return index;
}

// The placeholder matches no real version, so a deleted record compares as different from whatever
// it was before.
std::string At(const std::map<std::string, std::string>& _index, const std::string& _key) {
  const auto found = _index.find(_key);
  return found != _index.end() ? found->second : "(absent)";
}

// A copy with the active mark on the given profile.
Journal WithActive(const Gamestate& _journal, std::optional<std::uint64_t> _active) {
  // The copy is made by way of the JSON text, so moving the mark does not reach the journal passed
  // in. With no active id the mark is taken off every profile.
  Journal copy = Json::Read<Gamestate>(TextOf(_journal));
  if (copy->ProfileData())
    for (const auto& profile : *copy->ProfileData())
      profile->MakeActive(_active && profile->ProfileID() == *_active);
  return copy;
}

TEST(JournalMerge, RandomJournalsMergeSoundly) {
  // Stops after the first seed that fails, which keeps the output short; the trace names the seed
  // to run again.
  for (unsigned seed = 1; seed <= 300 && !::testing::Test::HasFailure(); ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const Spec common = RandomSpec(random);
    // Both sides start from the same spec and are changed independently, so they share some
    // records and differ in others.
    Spec xs = common;
    Spec ys = common;
    Mutate(xs, random);
    Mutate(ys, random);
    const Journal x = xs.Build();
    const Journal y = ys.Build();
    // Now and then no base: the two were made apart from a common start.
    const Journal base = Pick(random, 5) == 0 ? nullptr : common.Build();

    if (base) {
      // With the other side equal to the base there is nothing to take in, so the result must be
      // the local journal, active mark included.
      const MergeResult onlyLocal = MergeChecked(base.get(), *x, *base);
      ASSERT_TRUE(onlyLocal.journal);
      EXPECT_TRUE(SameJournal(*onlyLocal.journal, *x)) << "merge(base, x, base) is x";
      EXPECT_FALSE(onlyLocal.LocalChanged());
      const MergeResult onlyOther = MergeChecked(base.get(), *base, *y);
      ASSERT_TRUE(onlyOther.journal);
      // The active mark comes from the local side, here the base, so the other side's mark is put
      // on a copy before the two are compared.
      EXPECT_TRUE(SameJournal(*WithActive(*onlyOther.journal, ActiveOf(*y)), *y))
          << "merge(base, base, y) is y but for the active mark";
      EXPECT_FALSE(onlyOther.OtherChanged());
    }

    const MergeResult result = MergeChecked(base.get(), *x, *y);
    ASSERT_TRUE(result.journal);
    const Gamestate& merged = *result.journal;
    // Checks that the flags are honest: a caller may skip replacing the local journal when
    // LocalChanged is false, so the result must then equal it. The reverse is not claimed.
    if (!result.LocalChanged()) {
      EXPECT_TRUE(SameJournal(merged, *x)) << "nothing came in";
    }
    if (!result.OtherChanged()) {
      EXPECT_TRUE(SameJournal(*WithActive(merged, ActiveOf(*y)), *y)) << "nothing went out";
    }

    // The list type is spelled out because a pointer and nullptr have no common type to deduce.
    // When the round has no base, both turns run without one.
    for (const Gamestate* again : std::initializer_list<const Gamestate*>{base.get(), nullptr}) {
      SCOPED_TRACE(again ? "merged again with the base" : "merged again without a base");
      // Two equal sides leave nothing to decide, even against an old base: what both have changed
      // since then is the same change.
      const MergeResult twice = MergeChecked(again, merged, merged);
      ASSERT_TRUE(twice.journal);
      EXPECT_TRUE(SameJournal(*twice.journal, merged)) << "merging is idempotent";
      EXPECT_FALSE(twice.LocalChanged() || twice.OtherChanged());
      EXPECT_TRUE(twice.events.empty());
    }

    // Every version either side holds is kept, set aside, or superseded: unchanged here since
    // the base while the other side changed or deleted it. And nothing is made up.
    const auto baseIndex = IndexOf(base.get());
    const auto mergedIndex = IndexOf(&merged);
    const auto asideIndex = IndexOf(result.setAside.get());
    const auto xIndex = IndexOf(x.get());
    const auto yIndex = IndexOf(y.get());
    // The same check runs in both directions, with each side once as the holder of the versions
    // and once as the one across.
    for (const auto& [side, there, across] :
         {std::tuple("local", &xIndex, &yIndex), std::tuple("other", &yIndex, &xIndex)})
      for (const auto& [key, version] : *there) {
        const bool kept = At(mergedIndex, key) == version || At(asideIndex, key) == version;
        // Without a base nothing can count as superseded, so every version of either side must
        // then be in the result or in the set-aside journal.
        const bool superseded =
            base && At(baseIndex, key) == version && At(*across, key) != version;
        EXPECT_TRUE(kept || superseded) << side << " " << key << " was lost: " << version;
      }
    // Guards against mixed records: a merged day, slot or profile has to equal one side's version
    // as a whole and may not combine fields of both.
    for (const auto& [key, version] : mergedIndex)
      EXPECT_TRUE(At(xIndex, key) == version || At(yIndex, key) == version)
          << key << " is on neither side: " << version;
    // Keys that start with P are passed over, so this covers the day records and slots that were
    // set aside and not the profiles stored with them.
    for (const auto& [key, version] : asideIndex)
      if (key[0] != 'P') {
        EXPECT_TRUE(At(xIndex, key) == version || At(yIndex, key) == version)
            << key << " set aside is on neither side: " << version;
      }
  }
}

}  // namespace
