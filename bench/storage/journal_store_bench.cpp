// Loads and saves journals of 1 and 10 years of daily records for 1 and 5 profiles, and compares
// each with the bare work it cannot avoid: reading the same JSON and parsing it with the plain JSON
// parser, and writing the same bytes with write + fsync + rename.
//
// Run from a folder on the disk the app uses (the files go to ./mj-bench-storage).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include <cstdio>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "common/json/json_record.h"
#include "journal/records/gamestate.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "storage/files/resource_helper.h"

namespace {

using namespace Game::Model::Metadata;
using Lumo::Common::Utilities::ResourceHelper;
namespace fs = std::filesystem;

const char* const STORIES[] = {
    "Long walk by the river with the dog, then coffee with Anna.",
    "今天和朋友一起吃了午饭，聊得很开心。",
    "Tired after work; the meeting ran late and the train was full.",
    "Slept well.\nWoke up early and read for an hour before breakfast.",
    "",
};

std::shared_ptr<Gamestate> MakeJournal(int _profiles, int _years) {
  std::mt19937 random(static_cast<unsigned>(_profiles * 100 + _years));
  auto journal = std::make_shared<Gamestate>();
  journal->InitializeData();
  const auto days = std::make_shared<DayMoodList::element_type>();
  const auto profiles = std::make_shared<ProfileDataList::element_type>();
  const auto slots = std::make_shared<NotifierDataList::element_type>();
  journal->CopyData(days, profiles, slots);  // filled below; the journal keeps these very lists
  for (int p = 0; p < _profiles; ++p) {
    auto profile = std::make_shared<ProfileData>("Person " + std::to_string(p), p, p == 0);
    const std::uint64_t id = 1614590100000ULL + static_cast<std::uint64_t>(p) * 1000;
    // The id is a creation stamp; readers only compare it, so a fixed one per profile will do.
    const auto stored = Lumo::Common::Json::Read<ProfileData>(
        R"({"ProfileID":)" + std::to_string(id) + R"(,"ProfileName":"Person )" + std::to_string(p) +
        R"(","ProfileImageID":)" + std::to_string(p) + R"(,"IsActive":)" +
        (p == 0 ? "true" : "false") + "}");
    profiles->push_back(stored);
    engine::DateTime day(2015, 1, 1);
    for (int d = 0; d < 365 * _years; ++d, day = day.AddDays(1)) {
      auto ids = [&] {
        auto list = std::make_shared<std::vector<std::int32_t>>();
        for (unsigned n = random() % 3 + 1; n > 0; --n)
          list->push_back(static_cast<int>(random() % 24));
        return list;
      };
      auto record = std::make_shared<DayMood>();
      record->SetMoodData(
          std::make_shared<MoodData>(ids(), static_cast<float>(random() % 101) / 10.0f,
                                     std::string(STORIES[random() % 5])),
          std::make_shared<MoodData>(ids(), static_cast<float>(random() % 101) / 10.0f,
                                     random() % 2 ? Text(STORIES[random() % 5]) : std::nullopt),
          id, 1614976867123ULL + static_cast<std::uint64_t>(d) * 86400000ULL);
      record->SetDateOfExpression(day);
      days->push_back(record);
    }
    for (int slot = 1; slot <= 7; ++slot)
      slots->push_back(
          std::make_shared<NotifierData>("Day" + std::to_string(slot), 8 + slot, 30, id));
    (void)profile;
  }
  return journal;
}

struct Fixture {
  std::shared_ptr<Gamestate> journal;
  std::string json;       // its JSON text
  std::string scrambled;  // the file's bytes
  std::string file;       // "EmotionsData-P-Y.txt" in the private folder
  std::string plainPath;  // the same JSON, unscrambled, for the baseline
  std::size_t records = 0;
};

fs::path Folder() {
  static const fs::path FOLDER = fs::current_path() / "mj-bench-storage";
  return FOLDER;
}

Fixture& Get(int _profiles, int _years) {
  static std::map<std::pair<int, int>, Fixture> fixtures;
  auto [it, fresh] = fixtures.try_emplace({_profiles, _years});
  Fixture& f = it->second;
  if (fresh) {
    f.journal = MakeJournal(_profiles, _years);
    f.records = f.journal->DailyExpressions()->size();
    f.json = Lumo::Common::Json::Write(f.journal);
    f.scrambled = ResourceHelper::EncryptText(f.json);
    f.file = "EmotionsData-" + std::to_string(_profiles) + "-" + std::to_string(_years) + ".txt";
    ResourceHelper::SaveToPersistentData(f.file, std::string_view(f.json), true);
    f.plainPath = (Folder() / ("plain-" + f.file)).string();
    engine::WriteFileAtomically(f.plainPath, f.json);
  }
  return f;
}

void Args(benchmark::internal::Benchmark* _b) {
  for (int profiles : {1, 5})
    for (int years : {1, 10}) _b->Args({profiles, years});
  _b->Unit(benchmark::kMillisecond)->UseRealTime();
}

void Label(benchmark::State& _state, const Fixture& _f) {
  _state.counters["records"] = static_cast<double>(_f.records);
  _state.counters["MB"] = static_cast<double>(_f.scrambled.size()) / 1e6;
}

void BM_Load(benchmark::State& _state) {
  Fixture& f = Get(static_cast<int>(_state.range(0)), static_cast<int>(_state.range(1)));
  for (auto _ : _state) {
    auto journal = ResourceHelper::ReadFromPersistentData<Gamestate>(f.file, true);
    if (!journal || journal->DailyExpressions()->size() != f.records)
      _state.SkipWithError("the journal did not read back");
    benchmark::DoNotOptimize(journal);
  }
  Label(_state, f);
}

void BM_ReadAndParsePlainJson(benchmark::State& _state) {
  Fixture& f = Get(static_cast<int>(_state.range(0)), static_cast<int>(_state.range(1)));
  for (auto _ : _state) {
    std::string text;
    engine::ReadWholeFile(f.plainPath, text);
    auto document = nlohmann::json::parse(text);
    benchmark::DoNotOptimize(document);
  }
  Label(_state, f);
}

// The save as the data manager makes it: the record scrambled as it is written, then replaced.
void Save(const Fixture& _f) {
  ResourceHelper::SaveToPersistentData(_f.file, _f.journal, true);
}

// The save without the disk: JSON text and scrambling, the part that runs on the frame.
void SaveWithoutDisk(const Fixture& _f, std::string& _bytes) {
  Lumo::Common::Utilities::ScrambleJsonInto(_bytes, _f.journal, ResourceHelper::PRE_STRING,
                                            ResourceHelper::POST_STRING);
}

void BM_Save(benchmark::State& _state) {
  Fixture& f = Get(static_cast<int>(_state.range(0)), static_cast<int>(_state.range(1)));
  for (auto _ : _state) Save(f);
  Label(_state, f);
}

void BM_WriteFsyncRename(benchmark::State& _state) {
  Fixture& f = Get(static_cast<int>(_state.range(0)), static_cast<int>(_state.range(1)));
  const std::string path = (Folder() / f.file).string();
  for (auto _ : _state)
    if (!engine::WriteFileAtomically(path, f.scrambled)) _state.SkipWithError("write failed");
  Label(_state, f);
}

void BM_SaveWithoutDisk(benchmark::State& _state) {
  Fixture& f = Get(static_cast<int>(_state.range(0)), static_cast<int>(_state.range(1)));
  std::string bytes;  // kept between saves, as the file store keeps its buffer
  for (auto _ : _state) {
    SaveWithoutDisk(f, bytes);
    benchmark::DoNotOptimize(bytes);
  }
  if (bytes != f.scrambled) _state.SkipWithError("the scrambled bytes differ from the file's");
  Label(_state, f);
}

BENCHMARK(BM_Load)->Apply(Args);
BENCHMARK(BM_ReadAndParsePlainJson)->Apply(Args);
BENCHMARK(BM_Save)->Apply(Args);
BENCHMARK(BM_WriteFsyncRename)->Apply(Args);
BENCHMARK(BM_SaveWithoutDisk)->Apply(Args);

constexpr int ROUNDS = 15;
constexpr double FRAME_MS = 1000.0 / 60;  // one frame at 60 Hz

template <class A, class B>
void InOrder(bool _swap, A&& _first, B&& _second) {
  if (_swap) {
    _second();
    _first();
  } else {
    _first();
    _second();
  }
}

template <class F>
double TimeMs(F&& _work) {
  const auto start = std::chrono::steady_clock::now();
  _work();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

double Median(std::vector<double> _values) {
  std::sort(_values.begin(), _values.end());
  return _values[_values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  engine::Debug::SetConsoleEcho(false);
  fs::create_directories(Folder());
  engine::Application::SetPersistentDataPath(Folder().string());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();

  // The disk's flush time drifts with whatever else the machine does, so each ratio is taken from
  // runs that alternate with their baseline, median of each side.
  std::printf("\nPaired runs (median of %d alternating rounds):\n", ROUNDS);
  std::printf("%-10s %8s %9s %9s %7s %9s %9s %7s %11s\n", "journal", "records", "load ms",
              "parse ms", "ratio", "save ms", "write ms", "ratio", "no-disk ms");
  bool ok = true;
  for (int profiles : {1, 5})
    for (int years : {1, 10}) {
      Fixture& f = Get(profiles, years);
      const std::string path = (Folder() / f.file).string();
      std::vector<double> load, parse, save, write, noDisk;
      std::string bytes;
      for (int round = 0; round < ROUNDS; ++round) {
        // Each pair runs in both orders, turn about: whatever the first run leaves behind (cold
        // caches, pages being written back) falls on both sides alike.
        const bool swap = round % 2 == 1;
        InOrder(
            swap,
            [&] {
              load.push_back(TimeMs([&] {
                benchmark::DoNotOptimize(
                    ResourceHelper::ReadFromPersistentData<Gamestate>(f.file, true));
              }));
            },
            [&] {
              parse.push_back(TimeMs([&] {
                std::string text;
                engine::ReadWholeFile(f.plainPath, text);
                benchmark::DoNotOptimize(nlohmann::json::parse(text));
              }));
            });
        InOrder(
            swap, [&] { save.push_back(TimeMs([&] { Save(f); })); },
            [&] {
              write.push_back(TimeMs([&] { engine::WriteFileAtomically(path, f.scrambled); }));
            });
        noDisk.push_back(TimeMs([&] { SaveWithoutDisk(f, bytes); }));
      }
      const double l = Median(load), p = Median(parse), sv = Median(save), w = Median(write),
                   nd = Median(noDisk);
      ok = ok && l / p <= 1.5 && sv / w <= 1.5 && nd < FRAME_MS;
      std::printf("%dp x %2dy %8zu %9.2f %9.2f %7.2f %9.2f %9.2f %7.2f %11.2f\n", profiles, years,
                  f.records, l, p, l / p, sv, w, sv / w, nd);
    }
  std::printf("goal: both ratios at most 1.5 and every save off the disk under %.1f ms -> %s\n",
              FRAME_MS, ok ? "met" : "NOT met");
  std::error_code ec;
  fs::remove_all(Folder(), ec);
  benchmark::Shutdown();
  return 0;
}
