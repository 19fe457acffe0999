#include "calendar_journal.h"

#include <chrono>
#include <random>
#include <string>

namespace benchjournal {

using namespace Game::Model::Metadata;
using engine::DateTime;

namespace {

// One side: one to three emotions of that side of the catalog (positive 0-11, negative 20-32).
std::shared_ptr<MoodData> Side(std::mt19937& _random, bool _positive) {
  auto ids = std::make_shared<std::vector<std::int32_t>>();
  for (unsigned n = _random() % 3 + 1; n > 0; --n)
    ids->push_back(_positive ? static_cast<int>(_random() % 12)
                             : 20 + static_cast<int>(_random() % 13));
  return std::make_shared<MoodData>(ids, static_cast<float>(_random() % 101) / 10.0f,
                                    "A long walk by the river, then coffee with Anna.");
}

}  // namespace

std::uint64_t NowMs() {
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::system_clock::now().time_since_epoch())
                                        .count());
}

std::shared_ptr<Gamestate> MakeCalendarJournal(int _years, int _profiles,
                                               std::uint64_t _addedTodayMs) {
  std::mt19937 random(42);
  auto journal = std::make_shared<Gamestate>();
  {
    // Profile ids are creation stamps: one millisecond apart, years ago.
    std::int64_t reads = 0;
    engine::ScopedNowOverride clock([&reads] {
      return DateTime(2015, 1, 1, 0, 0, 0, engine::DateTimeKind::Utc).AddMilliseconds(++reads);
    });
    for (int p = 0; p < _profiles; ++p)
      journal->UpdateProfileData("Person " + std::to_string(p), p % 6, 0, false);
  }
  journal->InitializeData();
  const auto profileList = journal->ProfileData();
  const auto& profiles = *profileList;
  // The records go into a list that the journal then keeps; its profiles and slots stay.
  const auto days = std::make_shared<DayMoodList::element_type>();
  journal->CopyData(days, std::make_shared<ProfileDataList::element_type>(profiles),
                    std::make_shared<NotifierDataList::element_type>(*journal->NotifierData()));
  const auto& active = profiles[std::min<std::size_t>(2, profiles.size() - 1)];
  const DateTime today = DateTime::Today();
  // Records arrive day by day for every profile, as a family would keep them.
  for (int d = 365 * _years; d >= 0; --d) {
    const DateTime day = today.AddDays(-d);
    for (const auto& profile : profiles) {
      if (d == 0 && profile != active) continue;
      auto record = std::make_shared<DayMood>();
      const std::uint64_t added =
          d == 0 ? _addedTodayMs : _addedTodayMs - static_cast<std::uint64_t>(d) * 86400000ULL;
      record->SetMoodData(Side(random, true), Side(random, false), profile->ProfileID(), added);
      record->SetDateOfExpression(day);
      days->push_back(record);
    }
  }
  journal->SetCurrentProfile(active->ProfileID(), false);
  return journal;
}

}  // namespace benchjournal
