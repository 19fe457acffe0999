// The three-way merge of two journals of 5 profiles with 10 years of daily records each (18,250
// day records and 35 reminder slots), read from the same text as their base, each with 50
// differences of its own (adds, edits and deletes of days, slot times, a profile renamed), a few
// of them on the same records, so the merge meets every case, conflicts included. Against it:
// the merge of three equal journals (the comparisons alone) and the comparison of two journals.
//
//   bench_journal [--benchmark_filter=...]

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/json/json_record.h"
#include "journal/merge/journal_merge.h"
#include "journal/records/gamestate.h"

namespace {

using namespace Game::Model::Metadata;
using Game::Model::Merge::MergeJournals;
using Game::Model::Merge::SameJournal;
namespace Json = Lumo::Common::Json;

constexpr int PROFILES = 5;
constexpr int YEARS = 10;
constexpr std::uint64_t FIRST_ID = 1614590100000ULL;

std::shared_ptr<MoodData> Side(std::mt19937& _random) {
  auto ids = std::make_shared<std::vector<std::int32_t>>();
  for (int i = 0, n = 1 + static_cast<int>(_random() % 3); i < n; ++i)
    ids->push_back(static_cast<std::int32_t>(_random() % 40));
  Text story;
  if (_random() % 3 == 0) story = "Long walk by the river, then coffee with Anna.";
  return std::make_shared<MoodData>(ids, static_cast<float>(_random() % 11), story);
}

std::string BaseText() {
  std::mt19937 random(7);
  auto journal = std::make_shared<Gamestate>();
  auto days = std::make_shared<DayMoodList::element_type>();
  auto profiles = std::make_shared<ProfileDataList::element_type>();
  auto slots = std::make_shared<NotifierDataList::element_type>();
  for (int p = 0; p < PROFILES; ++p) {
    const std::uint64_t id = FIRST_ID + static_cast<std::uint64_t>(p) * 1000;
    profiles->push_back(Json::Read<ProfileData>(
        R"({"ProfileID":)" + std::to_string(id) + R"(,"ProfileName":"Person )" + std::to_string(p) +
        R"(","ProfileImageID":)" + std::to_string(p) + R"(,"IsActive":)" +
        (p == 0 ? "true" : "false") + "}"));
    engine::DateTime day(2015, 1, 1);
    for (int d = 0; d < 365 * YEARS; ++d, day = day.AddDays(1)) {
      auto record = std::make_shared<DayMood>();
      record->SetMoodData(Side(random), Side(random), id, 1420070400000ULL + d * 86400000ULL);
      record->SetDateOfExpression(day);
      days->push_back(record);
    }
    for (int slot = 1; slot <= 7; ++slot)
      slots->push_back(Json::Read<NotifierData>(
          R"({"Hours":20,"Minutes":30,"DayCount":"Day)" + std::to_string(slot) +
          R"(","AddedAt":1614977102500,"ProfileID":)" + std::to_string(id) + "}"));
  }
  journal->CopyData(days, profiles, slots);
  return Json::Write(journal);
}

std::uint64_t ProfileIdAt(int _index) {
  return FIRST_ID + static_cast<std::uint64_t>(_index) * 1000;
}

// 50 changes of one side: 20 edits of days, 12 days deleted, 12 added after the last one, 4 slot
// times set, one profile renamed and one more edit of a day the other side edits too.
void Change(Gamestate& _journal, unsigned _seed) {
  std::mt19937 random(_seed);
  auto days = std::make_shared<DayMoodList::element_type>(*_journal.DailyExpressions());
  auto profiles = std::make_shared<ProfileDataList::element_type>(*_journal.ProfileData());
  auto slots = std::make_shared<NotifierDataList::element_type>(*_journal.NotifierData());
  for (int i = 0; i < 20; ++i) {
    const auto& record = (*days)[random() % days->size()];
    record->PositiveMood()->UpdateMoodData(*Side(random));
  }
  (*days)[100]->NegativeMood()->UpdateMoodData(*Side(random));  // both sides: a conflict
  for (int i = 0; i < 12; ++i) days->erase(days->begin() + (random() % days->size()));
  engine::DateTime day(2025, 1, 1 + static_cast<int>(_seed % 2) * 15);
  for (int i = 0; i < 12; ++i, day = day.AddDays(1)) {
    auto record = std::make_shared<DayMood>();
    record->SetMoodData(Side(random), Side(random), ProfileIdAt(static_cast<int>(random() % 5)),
                        1735689600000ULL + _seed);
    record->SetDateOfExpression(day);
    days->push_back(record);
  }
  for (int i = 0; i < 4; ++i)
    (*slots)[random() % slots->size()]->SetNotifierData(static_cast<int>(random() % 24), 0);
  (*profiles)[1 + _seed % 4]->SetProfile("Renamed " + std::to_string(_seed), 9);
  _journal.CopyData(days, profiles, slots);
}

struct Journals {
  Journals() {
    const std::string text = BaseText();
    base = Json::Read<Gamestate>(text);
    local = Json::Read<Gamestate>(text);
    other = Json::Read<Gamestate>(text);
    Change(*local, 1);
    Change(*other, 2);
  }
  std::shared_ptr<Gamestate> base, local, other;
};

const Journals& Shared() {
  static const Journals JOURNALS;
  return JOURNALS;
}

void BM_MergeWithDifferences(benchmark::State& _state) {
  const Journals& j = Shared();
  std::size_t conflicts = 0;
  std::size_t fromOther = 0;
  std::size_t fromLocal = 0;
  for (auto _ : _state) {
    auto result = MergeJournals(j.base.get(), *j.local, *j.other);
    benchmark::DoNotOptimize(result.journal.get());
    conflicts = result.events.size();
    fromOther = result.fromOther.added + result.fromOther.changed + result.fromOther.removed;
    fromLocal = result.fromLocal.added + result.fromLocal.changed + result.fromLocal.removed;
  }
  _state.counters["records"] = static_cast<double>(j.local->DailyExpressions()->size());
  _state.counters["fromOther"] = static_cast<double>(fromOther);
  _state.counters["fromLocal"] = static_cast<double>(fromLocal);
  _state.counters["events"] = static_cast<double>(conflicts);
}
BENCHMARK(BM_MergeWithDifferences)->Unit(benchmark::kMillisecond);

void BM_MergeOfEqualJournals(benchmark::State& _state) {
  const Journals& j = Shared();
  for (auto _ : _state) {
    auto result = MergeJournals(j.base.get(), *j.base, *j.base);
    benchmark::DoNotOptimize(result.journal.get());
  }
}
BENCHMARK(BM_MergeOfEqualJournals)->Unit(benchmark::kMillisecond);

// Two equal journals read from the same text: every record compared.
void BM_SameJournal(benchmark::State& _state) {
  const Journals& j = Shared();
  const auto copy = Json::Read<Gamestate>(Json::Write(j.local));
  for (auto _ : _state) benchmark::DoNotOptimize(SameJournal(*j.local, *copy));
}
BENCHMARK(BM_SameJournal)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
