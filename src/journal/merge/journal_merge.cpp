#include "journal/merge/journal_merge.h"

#include <cmath>
#include <functional>
#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "common/json/json_record.h"
#include "journal/records/day_mood.h"
#include "journal/records/mood_data.h"
#include "journal/records/notifier_data.h"
#include "journal/records/profile_data.h"
#include "platform/format/date_time.h"

namespace Game::Model::Merge {
namespace {

namespace Json = Lumo::Common::Json;
using Metadata::Text;

// ---- values, compared and copied over the members the JSON form stores ------------------------

template <Json::Record R>
bool FieldsEqual(const R& _left, const R& _right, std::string_view _skip = {});
template <Json::Record R>
std::shared_ptr<R> CopyRecord(const R& _record);

template <class T>
struct Values {
  static bool Equal(const T& _left, const T& _right) { return _left == _right; }
  static T Copy(const T& _value) { return _value; }
};

template <>
struct Values<float> {
  // A NaN (only a hand-made file holds one) equals itself: otherwise its record would count as
  // changed in every merge.
  static bool Equal(float _left, float _right) {
    return _left == _right || (std::isnan(_left) && std::isnan(_right));
  }
  static float Copy(float _value) { return _value; }
};

template <Json::Record R>
struct Values<std::shared_ptr<R>> {
  static bool Equal(const std::shared_ptr<R>& _left, const std::shared_ptr<R>& _right) {
    if (_left == _right) return true;
    return _left && _right && FieldsEqual(*_left, *_right);
  }
  static std::shared_ptr<R> Copy(const std::shared_ptr<R>& _value) {
    return _value ? CopyRecord(*_value) : nullptr;
  }
};

template <class E>
struct Values<std::shared_ptr<std::vector<E>>> {
  using List = std::shared_ptr<std::vector<E>>;
  static bool Equal(const List& _left, const List& _right) {
    if (_left == _right) return true;
    if (!_left || !_right || _left->size() != _right->size()) return false;
    for (std::size_t i = 0; i < _left->size(); ++i)
      if (!Values<E>::Equal((*_left)[i], (*_right)[i])) return false;
    return true;
  }
  static List Copy(const List& _value) {
    if (!_value) return nullptr;
    auto copy = std::make_shared<std::vector<E>>();
    copy->reserve(_value->size());
    for (const E& item : *_value) copy->push_back(Values<E>::Copy(item));
    return copy;
  }
};

template <Json::Record R>
bool FieldsEqual(const R& _left, const R& _right, std::string_view _skip) {
  return std::apply(
      [&](const auto&... _field) {
        return ((_field.key == _skip ||
                 Values<std::remove_cvref_t<decltype(_left.*(_field.member))>>::Equal(
                     _left.*(_field.member), _right.*(_field.member))) &&
                ...);
      },
      R::JsonFields());
}

// Copy-constructed first, then every member copied again deeply: a reader's blank record would
// read the clock for its stamps.
template <Json::Record R>
std::shared_ptr<R> CopyRecord(const R& _record) {
  auto copy = std::make_shared<R>(_record);
  std::apply(
      [&](const auto&... _field) {
        ((((*copy).*(_field.member)) =
              Values<std::remove_cvref_t<decltype(_record.*(_field.member))>>::Copy(
                  _record.*(_field.member))),
         ...);
      },
      R::JsonFields());
  return copy;
}

// The same record as far as the merge goes: a profile's active mark is the device's choice, not a
// change of the profile.
bool SameRecord(const DayMood& _left, const DayMood& _right) {
  return FieldsEqual(_left, _right);
}
bool SameRecord(const NotifierData& _left, const NotifierData& _right) {
  return FieldsEqual(_left, _right);
}
bool SameRecord(const ProfileData& _left, const ProfileData& _right) {
  return FieldsEqual(_left, _right, "IsActive");
}

template <class R>
bool SameVersion(const R* _left, const R* _right) {
  if (_left == _right) return true;
  return _left && _right && SameRecord(*_left, *_right);
}

// ---- identities -------------------------------------------------------------------------------

std::size_t Mix(std::uint64_t _value) {
  _value ^= _value >> 30;
  _value *= 0xbf58476d1ce4e5b9ULL;
  _value ^= _value >> 27;
  _value *= 0x94d049bb133111ebULL;
  _value ^= _value >> 31;
  return static_cast<std::size_t>(_value);
}

// A day record's identity: its profile and the calendar day of ExpressionDate (the day number
// since 0001-01-01 stands for its year, month and day).
struct DayKey {
  std::uint64_t profileID = 0;
  std::int64_t day = 0;
  bool operator==(const DayKey&) const = default;
};
struct DayKeyHash {
  std::size_t operator()(const DayKey& _key) const {
    return Mix(_key.profileID * 0x9e3779b97f4a7c15ULL + static_cast<std::uint64_t>(_key.day));
  }
};
DayKey KeyOf(const DayMood& _record) {
  return {_record.ProfileID(), _record.ExpressionDate().Ticks() / engine::TimeSpan::TICKS_PER_DAY};
}

// A reminder slot's identity: its profile and its name. The name is a view into the record, which
// outlives the merge; an absent name is a name of its own.
struct SlotKey {
  std::uint64_t profileID = 0;
  bool named = false;
  std::string_view name;
  bool operator==(const SlotKey&) const = default;
};
struct SlotKeyHash {
  std::size_t operator()(const SlotKey& _key) const {
    return Mix(_key.profileID) ^ (_key.named ? std::hash<std::string_view>()(_key.name) : 1);
  }
};
SlotKey KeyOf(const NotifierData& _record) {
  const Text& name = _record.DayCount();
  return {_record.ProfileID(), name.has_value(), name ? std::string_view(*name) : ""};
}

// ---- the three versions of one record ----------------------------------------------------------

enum class Take { None, Local, Other };

template <class R>
struct Versions {
  const R* base = nullptr;
  const R* local = nullptr;
  const R* other = nullptr;
  bool localChanged = false;
  bool otherChanged = false;
};

enum class Input { Base, Local, Other };

template <class R>
const R*& At(Versions<R>& _versions, Input _input) {
  if (_input == Input::Base) return _versions.base;
  return _input == Input::Local ? _versions.local : _versions.other;
}

template <class R>
const R* At(const Versions<R>& _versions, Input _input) {
  if (_input == Input::Base) return _versions.base;
  return _input == Input::Local ? _versions.local : _versions.other;
}

template <class R>
const R* Taken(const Versions<R>& _versions, Take _take) {
  if (_take == Take::None) return nullptr;
  return _take == Take::Local ? _versions.local : _versions.other;
}

using ProfileTable = std::unordered_map<std::uint64_t, Versions<ProfileData>>;
using DayTable = std::unordered_map<DayKey, Versions<DayMood>, DayKeyHash>;
using SlotTable = std::unordered_map<SlotKey, Versions<NotifierData>, SlotKeyHash>;

std::uint64_t KeyOf(const ProfileData& _profile) {
  return _profile.ProfileID();
}

template <class R>
using ListOf = Metadata::ReadOnly<std::shared_ptr<std::vector<std::shared_ptr<R>>>>;

// One kind of record of the three journals: the versions of each identity, and the two sides'
// lists with the versions of each record (a table's nodes stay where they are).
template <class R, class Table>
struct RecordSet {
  Table table;
  std::vector<std::pair<const R*, Versions<R>*>> localOrder;
  std::vector<std::pair<const R*, Versions<R>*>> otherOrder;
};
using Profiles = RecordSet<ProfileData, ProfileTable>;
using Days = RecordSet<DayMood, DayTable>;
using Slots = RecordSet<NotifierData, SlotTable>;

// The records of one journal as its lookups see them: of two day records of one day the later
// one counts (day searches run backwards), of two profiles of one id or two slots of one name the
// first. A record whose profile the journal lacks cannot be shown and is left out.
template <class R, class Table>
void Fill(RecordSet<R, Table>& _set, const ListOf<R>& _list, Input _input, bool _laterWins,
          const ProfileTable* _profiles) {
  if (!_list) return;
  _set.table.reserve(_set.table.size() + _list->size());
  auto* order = _input == Input::Local   ? &_set.localOrder
                : _input == Input::Other ? &_set.otherOrder
                                         : nullptr;
  if (order) order->reserve(_list->size());
  std::uint64_t lastProfile = 0;
  bool looked = false;
  bool profileThere = true;
  for (const auto& record : *_list) {
    if (!record) continue;
    if (_profiles && (!looked || record->ProfileID() != lastProfile)) {
      lastProfile = record->ProfileID();
      looked = true;
      const auto found = _profiles->find(lastProfile);
      profileThere = found != _profiles->end() && At(found->second, _input);
    }
    if (!profileThere) continue;
    Versions<R>& versions = _set.table[KeyOf(*record)];
    const R*& version = At(versions, _input);
    if (_laterWins || !version) version = record.get();
    if (order) order->emplace_back(record.get(), &versions);
  }
}

template <class R>
void MarkChanges(Versions<R>& _versions) {
  _versions.localChanged = !SameVersion(_versions.base, _versions.local);
  _versions.otherChanged = !SameVersion(_versions.base, _versions.other);
}

// Whether one side added or changed a record of the profile: then it keeps the profile against
// the other side's deletion. Asked only for a profile deleted on one side.
template <class R, class Table>
bool Touches(const RecordSet<R, Table>& _set, Input _side, std::uint64_t _profileID) {
  for (const auto& [record, versions] : _side == Input::Local ? _set.localOrder : _set.otherOrder)
    if (record->ProfileID() == _profileID && At(*versions, _side) == record &&
        !SameVersion(versions->base, record))
      return true;
  return false;
}

// Visits the records in the order of the result: the other side's, then the ones only the local
// side has, in its order.
template <class R, class Table, class Visit>
void InResultOrder(RecordSet<R, Table>& _set, Visit _visit) {
  for (const auto& [record, versions] : _set.otherOrder)
    if (versions->other == record) _visit(*versions);
  for (const auto& [record, versions] : _set.localOrder)
    if (versions->local == record && !versions->other) _visit(*versions);
}

void Describe(MergeEvent& _event, const ProfileData& _profile) {
  _event.record = RecordKind::Profile;
  _event.profileID = _profile.ProfileID();
}
void Describe(MergeEvent& _event, const DayMood& _record) {
  _event.record = RecordKind::Day;
  _event.profileID = _record.ProfileID();
  const engine::DateTime& date = _record.ExpressionDate();
  _event.year = date.Year();
  _event.month = date.Month();
  _event.day = date.Day();
}
void Describe(MergeEvent& _event, const NotifierData& _slot) {
  _event.record = RecordKind::Reminder;
  _event.profileID = _slot.ProfileID();
  _event.slot = _slot.DayCount().value_or("");
}

struct Outcome {
  Take take = Take::None;
  Take lost = Take::None;
  bool undone = false;  // it stays against a deletion on the other side
};

void Count(MergeCounts& _counts, const void* _base, const void* _now) {
  if (!_now)
    ++_counts.removed;
  else if (!_base)
    ++_counts.added;
  else
    ++_counts.changed;
}

// The three-way decision for one record, counted and reported in _result.
template <class R>
Outcome Resolve(const Versions<R>& _v, MergeResult& _result) {
  if (!_v.localChanged && !_v.otherChanged) return {_v.other ? Take::Other : Take::None};
  if (!_v.otherChanged) {
    Count(_result.fromLocal, _v.base, _v.local);
    return {_v.local ? Take::Local : Take::None};
  }
  if (!_v.localChanged) {
    Count(_result.fromOther, _v.base, _v.other);
    return {_v.other ? Take::Other : Take::None};
  }
  if (!_v.local && !_v.other) return {};  // deleted on both sides
  if (!_v.base) ++_result.onBoth;         // so both sides have it
  if (_v.local && _v.other && SameRecord(*_v.local, *_v.other)) return {Take::Other};
  MergeEvent event;
  if (!_v.local || !_v.other) {
    const bool localDeleted = !_v.local;
    ++(localDeleted ? _result.fromOther : _result.fromLocal).changed;
    event.kind = MergeEvent::Kind::DeletionUndone;
    event.side = localDeleted ? Side::Local : Side::Other;
    Describe(event, localDeleted ? *_v.other : *_v.local);
    _result.events.push_back(std::move(event));
    return {localDeleted ? Take::Other : Take::Local, Take::None, true};
  }
  bool otherWins = false;
  if constexpr (!std::is_same_v<R, ProfileData>)
    otherWins = _v.other->AddedAt() > _v.local->AddedAt();
  event.kind = MergeEvent::Kind::Conflict;
  event.side = otherWins ? Side::Other : Side::Local;
  Describe(event, otherWins ? *_v.other : *_v.local);
  _result.events.push_back(std::move(event));
  return otherWins ? Outcome{Take::Other, Take::Local} : Outcome{Take::Local, Take::Other};
}

// What became of a profile: whether it is in the result, and when it stays only because one side
// kept it against the other's deletion, that side (its records and slots are that side's).
struct Fate {
  bool kept = false;
  Take onlyFrom = Take::None;
};
using Fates = std::unordered_map<std::uint64_t, Fate>;

template <class R>
struct Lost {
  const R* version = nullptr;
  Take side = Take::None;
};

template <class R, class Table>
std::shared_ptr<std::vector<std::shared_ptr<R>>> MergeRecords(RecordSet<R, Table>& _set,
                                                              const Fates& _fates,
                                                              MergeResult& _result,
                                                              std::vector<Lost<R>>& _lost) {
  auto merged = std::make_shared<std::vector<std::shared_ptr<R>>>();
  merged->reserve(_set.table.size());
  static const Fate GONE;
  std::uint64_t lastProfile = 0;
  const Fate* fate = nullptr;
  InResultOrder(_set, [&](Versions<R>& _v) {
    const std::uint64_t profileID = (_v.other ? _v.other : _v.local)->ProfileID();
    if (!fate || profileID != lastProfile) {
      lastProfile = profileID;
      const auto found = _fates.find(profileID);
      fate = found != _fates.end() ? &found->second : &GONE;
    }
    if (fate->onlyFrom != Take::None) {
      // Its profile stays against the other side's deletion: the records are the keeping side's.
      const R* kept = Taken(_v, fate->onlyFrom);
      if (!kept) return;
      Count(fate->onlyFrom == Take::Local ? _result.fromLocal : _result.fromOther, _v.base, kept);
      merged->push_back(CopyRecord(*kept));
      return;
    }
    MarkChanges(_v);
    const Outcome outcome = Resolve(_v, _result);
    // A profile that went takes its records along. Neither side added or changed one then, so
    // the decision above drops them all the same and counts them as removed.
    if (!fate->kept) return;
    if (outcome.lost != Take::None) _lost.push_back({Taken(_v, outcome.lost), outcome.lost});
    if (outcome.take != Take::None) merged->push_back(CopyRecord(*Taken(_v, outcome.take)));
  });
  return merged;
}

const Text& Identity(const Text& _local, const Text& _other) {
  return _local && !_local->empty() ? _local : _other;
}

template <class R, class Table>
bool AllSame(const RecordSet<R, Table>& _set) {
  for (const auto& [key, versions] : _set.table)
    if (!SameVersion(versions.local, versions.other)) return false;
  return true;
}

std::optional<std::uint64_t> ActiveID(const Gamestate& _journal) {
  const auto active = _journal.ActiveProfile();
  return active ? std::optional(active->ProfileID()) : std::nullopt;
}

}  // namespace

MergeResult MergeJournals(const Gamestate* _base, const Gamestate& _local,
                          const Gamestate& _other) {
  MergeResult result;
  const std::pair<const Gamestate*, Input> inputs[] = {
      {_base, Input::Base}, {&_local, Input::Local}, {&_other, Input::Other}};
  Profiles profiles;
  Days days;
  Slots slots;
  for (const auto& [journal, input] : inputs)
    if (journal) Fill(profiles, journal->ProfileData(), input, false, nullptr);
  for (const auto& [journal, input] : inputs) {
    if (!journal) continue;
    Fill(days, journal->DailyExpressions(), input, true, &profiles.table);
    Fill(slots, journal->NotifierData(), input, false, &profiles.table);
  }

  Fates fates;
  auto mergedProfiles = std::make_shared<std::vector<std::shared_ptr<ProfileData>>>();
  std::vector<Lost<ProfileData>> lostProfiles;
  InResultOrder(profiles, [&](Versions<ProfileData>& _v) {
    MarkChanges(_v);
    const std::uint64_t id = (_v.other ? _v.other : _v.local)->ProfileID();
    // Deleted on one side: a change of one of its records on the other side keeps it.
    if (_v.base && !_v.local && !_v.otherChanged)
      _v.otherChanged = Touches(days, Input::Other, id) || Touches(slots, Input::Other, id);
    if (_v.base && !_v.other && !_v.localChanged)
      _v.localChanged = Touches(days, Input::Local, id) || Touches(slots, Input::Local, id);
    const Outcome outcome = Resolve(_v, result);
    if (outcome.lost != Take::None) lostProfiles.push_back({Taken(_v, outcome.lost), outcome.lost});
    if (outcome.take == Take::None) return;
    fates[id] = {true, outcome.undone ? outcome.take : Take::None};
    mergedProfiles->push_back(CopyRecord(*Taken(_v, outcome.take)));
  });

  std::vector<Lost<DayMood>> lostDays;
  std::vector<Lost<NotifierData>> lostSlots;
  auto mergedDays = MergeRecords(days, fates, result, lostDays);
  auto mergedSlots = MergeRecords(slots, fates, result, lostSlots);

  // The local choice of the active profile where it is still there.
  std::optional<std::uint64_t> activeID;
  for (const auto& candidate : {ActiveID(_local), ActiveID(_other)})
    if (candidate && fates.contains(*candidate)) {
      activeID = candidate;
      break;
    }
  if (!activeID && !mergedProfiles->empty()) activeID = mergedProfiles->back()->ProfileID();
  for (const auto& profile : *mergedProfiles) profile->MakeActive(profile->ProfileID() == activeID);

  result.journal = std::make_shared<Gamestate>();
  result.journal->SetID(Identity(_local.ID(), _other.ID()), false);
  result.journal->SetEmail(Identity(_local.Email(), _other.Email()), false);
  result.journal->SetDisplayName(Identity(_local.DisplayName(), _other.DisplayName()), false);
  result.journal->CopyData(std::move(mergedDays), std::move(mergedProfiles),
                           std::move(mergedSlots));
  result.journal->isDataUpdated = false;

  if (lostProfiles.empty() && lostDays.empty() && lostSlots.empty()) return result;
  // The losers with their profiles as the losing side has them (a profile's own losing version
  // where it lost), so the set-aside journal reads as a journal of its own.
  auto asideProfiles = std::make_shared<std::vector<std::shared_ptr<ProfileData>>>();
  std::unordered_set<std::uint64_t> asideIDs;
  auto addProfile = [&](const ProfileData* _profile) {
    if (_profile && asideIDs.insert(_profile->ProfileID()).second)
      asideProfiles->push_back(CopyRecord(*_profile));
  };
  for (const auto& lost : lostProfiles) addProfile(lost.version);
  auto profileOf = [&](std::uint64_t _id, Take _side) {
    const auto found = profiles.table.find(_id);
    return found != profiles.table.end() ? Taken(found->second, _side) : nullptr;
  };
  auto asideDays = std::make_shared<std::vector<std::shared_ptr<DayMood>>>();
  for (const auto& lost : lostDays) {
    addProfile(profileOf(lost.version->ProfileID(), lost.side));
    asideDays->push_back(CopyRecord(*lost.version));
  }
  auto asideSlots = std::make_shared<std::vector<std::shared_ptr<NotifierData>>>();
  for (const auto& lost : lostSlots) {
    addProfile(profileOf(lost.version->ProfileID(), lost.side));
    asideSlots->push_back(CopyRecord(*lost.version));
  }
  const std::uint64_t asideActive =
      activeID && asideIDs.contains(*activeID) ? *activeID : asideProfiles->front()->ProfileID();
  for (const auto& profile : *asideProfiles)
    profile->MakeActive(profile->ProfileID() == asideActive);
  result.setAside = std::make_shared<Gamestate>();
  result.setAside->CopyData(std::move(asideDays), std::move(asideProfiles), std::move(asideSlots));
  return result;
}

bool SameJournal(const Gamestate& _left, const Gamestate& _right) {
  if (_left.ID() != _right.ID() || _left.Email() != _right.Email() ||
      _left.DisplayName() != _right.DisplayName() || ActiveID(_left) != ActiveID(_right))
    return false;
  Profiles profiles;
  Fill(profiles, _left.ProfileData(), Input::Local, false, nullptr);
  Fill(profiles, _right.ProfileData(), Input::Other, false, nullptr);
  if (!AllSame(profiles)) return false;
  Days days;
  Fill(days, _left.DailyExpressions(), Input::Local, true, &profiles.table);
  Fill(days, _right.DailyExpressions(), Input::Other, true, &profiles.table);
  if (!AllSame(days)) return false;
  Slots slots;
  Fill(slots, _left.NotifierData(), Input::Local, false, &profiles.table);
  Fill(slots, _right.NotifierData(), Input::Other, false, &profiles.table);
  return AllSame(slots);
}

}  // namespace Game::Model::Merge
