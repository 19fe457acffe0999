#pragma once

#include <cstdint>
#include <unordered_set>

#include "platform/format/date_time.h"

namespace Game::Model::Metadata {
class DayMood;
class Gamestate;
}  // namespace Game::Model::Metadata

namespace Game::UI {

// Which days the active profile has a record for, so a month grid can mark its 42 cells without
// walking the whole journal once per cell. The answers are those of
// Gamestate::ExpressionOfDayExists for the active profile.
//
// Record dates and owners never change once a record is stored, so the set only goes stale when
// records are added or removed, the lists are replaced, or another profile becomes active; Refresh
// notices each of these from a cheap fingerprint and rebuilds.
class DayMoodIndex {
 public:
  // Brings the index up to date with `_state` (null: no journal, no days). True when it rebuilt.
  bool Refresh(const Game::Model::Metadata::Gamestate* _state);
  // Forgets the fingerprint, so the next Refresh rebuilds.
  void Invalidate() { valid_ = false; }

  bool HasRecord(int _year, int _month, int _day) const;
  bool HasRecord(const engine::DateTime& _date) const {
    return HasRecord(_date.Year(), _date.Month(), _date.Day());
  }
  std::size_t DayCount() const { return days_.size(); }
  std::uint64_t ProfileID() const { return fingerprint_.profileID; }

 private:
  struct Fingerprint {
    const void* state = nullptr;
    const void* list = nullptr;
    std::size_t size = 0;
    const void* last = nullptr;
    std::uint64_t profileID = 0;
    bool hasActive = false;
    bool operator==(const Fingerprint&) const = default;
  };
  static Fingerprint Take(const Game::Model::Metadata::Gamestate* _state);
  static int Key(int _year, int _month, int _day) { return (_year * 100 + _month) * 100 + _day; }

  Fingerprint fingerprint_;
  bool valid_ = false;
  std::unordered_set<int> days_;
};

}  // namespace Game::UI
