#pragma once

#include <cstdint>
#include <memory>

#include "journal/records/gamestate.h"

namespace benchjournal {

// A family's journal as the calendar figures use it: a record for every day of `years` years up to
// yesterday for each of `profiles` profiles, and a record of today for the active profile (the
// third, or the last when there are fewer) added at `addedTodayMs`, so today can still be edited
// and the calendar and the mood view count the edit time down.
std::shared_ptr<Game::Model::Metadata::Gamestate> MakeCalendarJournal(int _years, int _profiles,
                                                                      std::uint64_t _addedTodayMs);

// Milliseconds since 1970 now, as record stamps are written.
std::uint64_t NowMs();

}  // namespace benchjournal
