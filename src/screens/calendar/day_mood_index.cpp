/*
 * Keeps the active profile's recorded days as a set of integers and rebuilds it when a snapshot of
 * the journal differs from the last one. HasRecord reads the set as it is, so Refresh has to run
 * first.
 */
#include "screens/calendar/day_mood_index.h"

#include "journal/records/gamestate.h"

namespace Game::UI {

using Game::Model::Metadata::Gamestate;

DayMoodIndex::Fingerprint DayMoodIndex::Take(const Gamestate* _state) {
  Fingerprint f;
  if (!_state) return f;
  f.state = _state;
  if (const auto active = _state->ActiveProfile()) {
    f.profileID = active->ProfileID();
    f.hasActive = true;
  }
  if (const auto& list = _state->DailyExpressions()) {
    f.list = list.get();
    f.size = list->size();
    // Tells lists of equal size apart, as when one record was removed and another appended.
    f.last = list->empty() ? nullptr : list->back().get();
  }
  return f;
}

bool DayMoodIndex::Refresh(const Gamestate* _state) {
  const Fingerprint now = Take(_state);
  if (valid_ && now == fingerprint_) return false;
  fingerprint_ = now;
  valid_ = true;
  days_.clear();
  // Without an active profile nothing is marked, as ExpressionOfDayExists answers then.
  if (!_state || !now.hasActive || !_state->DailyExpressions()) return true;
  for (const auto& record : *_state->DailyExpressions()) {
    if (!record || record->ProfileID() != now.profileID) continue;
    const engine::DateTime& date = record->ExpressionDate();
    // Several records of one day share a key: 5 December 2026 gives (2026 * 100 + 12) * 100 + 5 =
    // 20261205.
    days_.insert(Key(date.Year(), date.Month(), date.Day()));
  }
  return true;
}

bool DayMoodIndex::HasRecord(int _year, int _month, int _day) const {
  return days_.contains(Key(_year, _month, _day));
}

}  // namespace Game::UI
