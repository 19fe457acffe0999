#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "journal/records/gamestate.h"

namespace Game::Model::Merge {

using Game::Model::Metadata::DayMood;
using Game::Model::Metadata::Gamestate;
using Game::Model::Metadata::NotifierData;
using Game::Model::Metadata::ProfileData;

// Which side of a merge: this device's journal, or the other copy (the cloud's, an import).
enum class Side { Local, Other };

// What kind of record an event is about. Records are matched by identity: a day record by its
// profile and calendar day (the year, month and day of ExpressionDate), a profile by its id, a
// reminder slot by its profile and slot name.
enum class RecordKind { Day, Profile, Reminder };

// One thing the merge did that the user may want to hear of. The plain cases where one side's
// change is taken are counted in MergeResult, not listed.
struct MergeEvent {
  enum class Kind {
    // Changed on both sides (or added on both without a base): one version was kept, the other
    // one is in MergeResult::setAside.
    Conflict,
    // Deleted on one side and changed on the other: the changed record stays. For a profile, its
    // records and slots of the side that kept it stay with it (one event, for the profile).
    DeletionUndone,
  };
  Kind kind = Kind::Conflict;
  RecordKind record = RecordKind::Day;
  // Conflict: the side whose version was kept. DeletionUndone: the side that had deleted it.
  Side side = Side::Local;
  std::uint64_t profileID = 0;
  // Day records: the calendar day; reminders: the slot name. Empty for profiles.
  int year = 0, month = 0, day = 0;
  std::string slot;
};

// How many records came in from the other side and went out from this one, by what they did.
// Records, profiles and slots all count; a conflict counts on neither side (it is an event).
struct MergeCounts {
  std::size_t added = 0;  // present only on that side (or new since the base)
  // Changed on that side only; also a record that side kept against the other's deletion, and
  // each record of a profile it kept so that was in the base (its new ones count as added).
  std::size_t changed = 0;
  std::size_t removed = 0;  // deleted on that side only, unchanged on the other
  bool Any() const { return added + changed + removed > 0; }
};

struct MergeResult {
  // The merged journal: new lists of new records (deep copies, the inputs are never changed). It
  // shares no object with the inputs: a later change in place of an input (UpdateExpression edits
  // a day's sides in place) does not reach it, nor does a change of it reach the inputs. Its three
  // lists are always there. Identity (ID, Email, DisplayName) is the local one where set (not
  // empty), else the other's; it is no record, so it counts nowhere. isDataUpdated is false.
  std::shared_ptr<Gamestate> journal;
  // What the other side brought into the local journal (by record kind all together), and what
  // the local side holds that the other did not.
  MergeCounts fromOther;
  MergeCounts fromLocal;
  // Days, profiles and slots that both sides brought in without a base ("already there" in an
  // import's summary): on both sides and not in the base (all of them when there is no base),
  // equal on both sides or a conflict.
  std::size_t onBoth = 0;
  std::vector<MergeEvent> events;
  // The versions that lost a conflict, as a journal of their own (their profiles included, so it
  // reads as a journal and can be imported): nothing is lost, only set aside. Null when none lost.
  // Each profile in it is as the losing side has it (its own losing version where the profile
  // lost); the result's active profile is active in it when it is there, else its first one. No
  // identity, deep copies like the journal.
  std::shared_ptr<Gamestate> setAside;

  // The merged journal differs from the local one (the device's journal must take it). Records
  // only: the active mark and identity do not count; a conflict counts on both sides.
  bool LocalChanged() const { return fromOther.Any() || HasConflicts(); }
  // The merged journal differs from the other one (the other copy must take it).
  bool OtherChanged() const { return fromLocal.Any() || HasConflicts(); }
  bool HasConflicts() const { return setAside != nullptr; }
};

// The three-way merge of journals: _base is the journal both sides last agreed on (null: none, so
// everything on either side counts as added), _local the device's, _other the other copy.
//
// Per record (compared by value; a profile's active mark is no change of the profile):
//   - unchanged on both, or changed alike: kept;
//   - changed (added) on one side only: that side's version;
//   - deleted on one side, unchanged on the other: deleted;
//   - deleted on one side, changed on the other: the changed one stays (DeletionUndone);
//   - changed on both, differently: the later stamp (AddedAt of day records and reminder slots)
//     wins, the local side on a tie and for profiles; the loser is set aside (Conflict).
// A profile deleted on one side stays when the other side changed it or added or changed any of
// its records or slots (a deletion there does not keep it); it then keeps that side's records and
// slots. Otherwise its records and slots go with it. The active profile is the local journal's
// choice: the local active profile when it is still there, else the other's, else the last one.
// An input is read as the journal's lookups read it: of two day records of one day the later one
// in the list counts, of two profiles of one id or two slots of one name the first; a record or
// slot whose profile that journal lacks is left out (it cannot be shown), and so are null entries.
// The result keeps the journal's rules: at most one active profile (exactly one while there are
// profiles), one day record per profile and day, one slot per profile and name, no record or slot
// of a profile that is not there. Records are in the other side's order, then the ones only the
// local side has, in its order; events in that order too, profiles first, then days, then slots.
// Pure: no I/O, no clock.
MergeResult MergeJournals(const Gamestate* _base, const Gamestate& _local, const Gamestate& _other);

// Whether two journals hold the same records (identity members and the active mark included):
// what a confirmed base is compared with. Records are matched by identity as the merge matches
// them, so their order does not count, nor what the merge leaves out of an input (shadowed
// duplicates, records of a missing profile, null entries); an absent list equals an empty one.
// The active mark is which profile ActiveProfile finds.
bool SameJournal(const Gamestate& _left, const Gamestate& _right);

}  // namespace Game::Model::Merge
