// Loads and saves journals of 1 and 10 years of daily records for 1 and 5 profiles (and one of 55
// years for 5, about 100,000 records), each beside the yardsticks it is held to, measured in the
// same run:
//   load  the file read, unscrambled and read into records as the data manager does at start,
//         against the same decoded text parsed by simdjson alone (its parser kept warm, and new
//         each time), by the event parser into nothing (no document), and the event reader's
//         whole load (the reader before the SIMD one), later and first of a run;
//   save  through the data manager of a fresh run: the main thread's share of a commit (the
//         snapshot) and the whole save until the writer thread has replaced the file, the first
//         save of the run apart from the later ones, against write + fsync + rename of the same
//         bytes.
// Figures are min / median / max of ROUNDS rounds that alternate with their yardsticks.
//
//   bench_storage [--benchmark_filter=...]   run from a folder on the disk the app uses (files go
//                                            to ./mj-bench-storage)
//   bench_storage --write-journals DIR       writes the five journals as DIR/<p>p-<y>y/
//                                            EmotionsData.txt, for timing the app's own start

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <simdjson.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "bench_smoke.h"
#include "common/json/json_record.h"
#include "journal/records/gamestate.h"
#include "platform/core/application.h"
#include "platform/core/async_loader.h"
#include "platform/core/engine.h"
#include "platform/core/file_system.h"
#include "platform/core/log.h"
#include "storage/files/resource_helper.h"
#include "storage/manager/database_helper.h"
#include "storage/manager/game_manager.h"

namespace {

using namespace Game::Model::Metadata;
using Lumo::Common::Utilities::ResourceHelper;
namespace Json = Lumo::Common::Json;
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
    const std::uint64_t id = 1614590100000ULL + static_cast<std::uint64_t>(p) * 1000;
    // The id is a creation stamp; readers only compare it, so a fixed one per profile will do.
    profiles->push_back(Json::Read<ProfileData>(
        R"({"ProfileID":)" + std::to_string(id) + R"(,"ProfileName":"Person )" + std::to_string(p) +
        R"(","ProfileImageID":)" + std::to_string(p) + R"(,"IsActive":)" +
        (p == 0 ? "true" : "false") + "}"));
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
  }
  return journal;
}

struct Fixture {
  std::shared_ptr<Gamestate> journal;
  std::string json;       // its JSON text
  std::string scrambled;  // the file's bytes
  std::string file;       // "EmotionsData-P-Y.txt" in the private folder
  std::string path;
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
    f.json = Json::Write(f.journal);
    f.scrambled = ResourceHelper::EncryptText(f.json);
    f.file = "EmotionsData-" + std::to_string(_profiles) + "-" + std::to_string(_years) + ".txt";
    f.path = ResourceHelper::GetPersistentDataPath(f.file);
    ResourceHelper::SaveToPersistentData(f.file, std::string_view(f.json), true);
  }
  return f;
}

// The load as the data manager makes it at start.
std::shared_ptr<Gamestate> Load(const Fixture& _f) {
  Json::ReadReport report;
  auto journal = ResourceHelper::Read<Gamestate>(_f.path, true, &report);
  if (!journal || journal->DailyExpressions()->size() != _f.records || report.skipped) std::abort();
  return journal;
}

// The same through the event reader: today's reader before the SIMD parser took over.
std::shared_ptr<Gamestate> LoadByEvents(const Fixture& _f) {
  Json::ReadReport report;
  auto journal = Json::ReadByEvents<Gamestate>(ResourceHelper::Read(_f.path, true), &report);
  if (!journal || journal->DailyExpressions()->size() != _f.records) std::abort();
  return journal;
}

// What a load made is let go outside the timing.
void LetGo(std::shared_ptr<Gamestate>& _journal) {
  _journal.reset();
}

// Before the first load of a run: no buffers kept from an earlier read, and the freed memory
// handed back to the system, so the load starts on a heap like the app's at start.
void AsAtStart() {
  ResourceHelper::ReleaseReadBuffers();
  malloc_trim(0);
}

// The journals measured, as {profiles, years}: 365, 3,650, 1,825 and 18,250 records, and a
// journal far larger than anyone keeps (100,375 records) to show how the costs grow. A smoke run
// takes the two small ones.
const std::pair<int, int> ALL_JOURNALS[] = {{1, 1}, {1, 10}, {5, 1}, {5, 10}, {5, 55}};
const std::pair<int, int> SMOKE_JOURNALS[] = {{1, 1}, {5, 1}};
const std::span<const std::pair<int, int>> JOURNALS =
    Bench::Pick<std::span<const std::pair<int, int>>>(ALL_JOURNALS, SMOKE_JOURNALS);

void Args(benchmark::internal::Benchmark* _b) {
  for (const auto& [profiles, years] : JOURNALS) _b->Args({profiles, years});
  _b->Unit(benchmark::kMillisecond)->UseRealTime();
}

void Label(benchmark::State& _state, const Fixture& _f) {
  _state.counters["records"] = static_cast<double>(_f.records);
  _state.counters["MB"] = static_cast<double>(_f.scrambled.size()) / 1e6;
}

void BM_Load(benchmark::State& _state) {
  Fixture& f = Get(static_cast<int>(_state.range(0)), static_cast<int>(_state.range(1)));
  for (auto _ : _state) {
    auto journal = Load(f);
    _state.PauseTiming();
    LetGo(journal);
    _state.ResumeTiming();
  }
  Label(_state, f);
}

void BM_SimdjsonParse(benchmark::State& _state) {
  Fixture& f = Get(static_cast<int>(_state.range(0)), static_cast<int>(_state.range(1)));
  const simdjson::padded_string text(f.json);
  simdjson::dom::parser parser;
  for (auto _ : _state) {
    simdjson::dom::element root;
    if (parser.parse(text).get(root)) _state.SkipWithError("simdjson refused the text");
    benchmark::DoNotOptimize(root);
  }
  Label(_state, f);
}

// The file read and unscrambled, the part of the load before the JSON reader.
void BM_ReadAndUnscramble(benchmark::State& _state) {
  Fixture& f = Get(static_cast<int>(_state.range(0)), static_cast<int>(_state.range(1)));
  for (auto _ : _state) benchmark::DoNotOptimize(ResourceHelper::Read(f.path, true));
  Label(_state, f);
}

BENCHMARK(BM_Load)->Apply(Args);
BENCHMARK(BM_ReadAndUnscramble)->Apply(Args);
BENCHMARK(BM_SimdjsonParse)->Apply(Args);

const int ROUNDS = Bench::Pick(15, 1);

template <class F>
double TimeMs(F&& _work) {
  const auto start = std::chrono::steady_clock::now();
  _work();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

struct Spread {
  double min = 0, median = 0, max = 0;
};
Spread Of(std::vector<double> _values) {
  std::sort(_values.begin(), _values.end());
  return {_values.front(), _values[_values.size() / 2], _values.back()};
}
std::string Show(const Spread& _s) {
  char text[64];
  std::snprintf(text, sizeof text, "%6.2f %6.2f %6.2f", _s.min, _s.median, _s.max);
  return text;
}

// Runs each of _work once per round, in an order that turns about, so that whatever one leaves
// behind (cold caches, pages being written back) falls on all alike; _between(next) runs before
// each, untimed, with the place in _work of the one that comes next.
std::vector<std::vector<double>> Rounds(const std::vector<std::function<void()>>& _work,
                                        const std::function<void(std::size_t)>& _between) {
  std::vector<std::vector<double>> times(_work.size());
  for (int round = 0; round < ROUNDS; ++round)
    for (std::size_t i = 0; i < _work.size(); ++i) {
      const std::size_t at = (i + static_cast<std::size_t>(round)) % _work.size();
      _between(at);
      times[at].push_back(TimeMs(_work[at]));
    }
  return times;
}

bool LoadTable() {
  std::printf("\nLoad, ms (min median max of %d rounds)\n", ROUNDS);
  std::printf(
      "%-9s %7s | %-20s | %-20s | %-20s | %-20s | %-20s | %-20s | %-20s | %6s %6s %6s %6s %6s "
      "%6s\n",
      "journal", "records", "load", "first load of a run", "simdjson, warm", "simdjson, new",
      "events, no document", "event reader", "event reader, first", "/simd", "1st/s", "1st/sn",
      "/event", "1st/e", "1st/e1");
  bool met = true;
  for (const auto& [profiles, years] : JOURNALS) {
    const Fixture& f = Get(profiles, years);
    const simdjson::padded_string text(f.json);
    simdjson::dom::parser warm;
    std::shared_ptr<Gamestate> kept;
    const auto times = Rounds({
                                  [&] { kept = Load(f); },
                                  [&] { kept = LoadByEvents(f); },
                                  [&] { kept = Load(f); },
                                  [&] {
                                    simdjson::dom::element root;
                                    if (warm.parse(text).get(root)) std::abort();
                                  },
                                  [&] {
                                    simdjson::dom::parser parser;
                                    simdjson::dom::element root;
                                    if (parser.parse(text).get(root)) std::abort();
                                  },
                                  [&] {
                                    if (!nlohmann::json::accept(f.json)) std::abort();
                                  },
                                  [&] { kept = LoadByEvents(f); },
                              },
                              [&](std::size_t _next) {
                                LetGo(kept);
                                // The second and third are first loads of a run, the load's
                                // last: the buffers it leaves are those of the later loads.
                                if (_next == 1 || _next == 2) AsAtStart();
                              });
    const Spread load = Of(times[0]), eventReaderFirst = Of(times[1]), first = Of(times[2]),
                 simd = Of(times[3]), fresh = Of(times[4]), events = Of(times[5]),
                 eventReader = Of(times[6]);
    const double bySimd = load.median / simd.median, byEvents = load.median / eventReader.median;
    const double firstBySimd = first.median / simd.median,
                 firstByNewSimd = first.median / fresh.median,
                 firstByEvents = first.median / eventReader.median,
                 firstByFirstEvents = first.median / eventReaderFirst.median;
    // The goal is set for the journal of 10 years of 5 profiles; the others are shown. The
    // first load of a run counts as much as the later ones: it is the one a start makes. Each
    // is held to its like: a later load to simdjson with its buffers kept and to the event
    // reader's later load, the first load (which pays fresh memory for the parser's buffers, the
    // text and the records) to simdjson with a new parser and to the event reader's first load.
    // The first load against the warm parser and the later event load is shown all the same.
    if (profiles == 5 && years == 10)
      met = bySimd <= 3.0 && byEvents <= 0.5 && firstByNewSimd <= 3.0 && firstByFirstEvents <= 0.5;
    std::printf(
        "%dp x %2dy %7zu | %s | %s | %s | %s | %s | %s | %s | %6.2f %6.2f %6.2f %6.2f %6.2f "
        "%6.2f\n",
        profiles, years, f.records, Show(load).c_str(), Show(first).c_str(), Show(simd).c_str(),
        Show(fresh).c_str(), Show(events).c_str(), Show(eventReader).c_str(),
        Show(eventReaderFirst).c_str(), bySimd, firstBySimd, firstByNewSimd, byEvents,
        firstByEvents, firstByFirstEvents);
  }
  std::printf(
      "goal at 18,250 records (medians): the later load at most 3x simdjson's warm parse and "
      "0.5x the event reader's later load (/simd, /event), the first load of a run at most 3x "
      "simdjson's parse with a new parser and 0.5x the event reader's first load (1st/sn, "
      "1st/e1) -> %s\n",
      met ? "met" : "NOT met");
  return met;
}

// A run of the data manager on the fixture's journal, as the app has it: loaded at start (the
// writer readies its buffers meanwhile), then saved on every commit.
class Run {
 public:
  explicit Run(const Fixture& _f) : player_(std::make_unique<engine::ManualClock>()) {
    const fs::path data = Folder() / "run";
    fs::remove_all(data);
    fs::create_directories(data);
    engine::Application::SetPersistentDataPath(data.string());
    engine::WriteFileAtomically((data / Game::DAL::DatabaseHelper::FILE_NAME).string(),
                                _f.scrambled);
    engine::GameObject* object = engine::GameObject::Create("GameManager");
    auto* manager = object->AddComponent<Game::Common::Managers::GameManager>();
    database_ = object->AddComponent<Game::DAL::DatabaseHelper>();
    manager->databaseHelper = database_;
    for (int i = 0; i < 100 && !database_->HasGameState(); ++i) {
      engine::AsyncLoader::WaitIdle();
      player_.Step(0.05);
    }
    if (!database_->HasGameState() || !database_->WaitForSaves()) std::abort();
    profile_ = database_->gameState->ProfileData()->front();
  }
  ~Run() {
    player_.Shutdown();
    engine::Application::SetPersistentDataPath(Folder().string());
  }
  // One commit: the time the main thread spends in it, and the time until the file is replaced.
  std::pair<double, double> Save() {
    const auto start = std::chrono::steady_clock::now();
    database_->gameState->UpdateProfileData("Person " + std::to_string(++saves_),
                                            profile_->ProfileImageID(), profile_->ProfileID(),
                                            true);
    const auto committed = std::chrono::steady_clock::now();
    if (!database_->WaitForSaves() || database_->HasUnsavedChanges()) std::abort();
    const auto written = std::chrono::steady_clock::now();
    using Ms = std::chrono::duration<double, std::milli>;
    return {Ms(committed - start).count(), Ms(written - start).count()};
  }

 private:
  engine::Engine player_;
  Game::DAL::DatabaseHelper* database_ = nullptr;
  std::shared_ptr<ProfileData> profile_;
  int saves_ = 0;
};

const int STEADY_SAVES = Bench::Pick(4, 1);  // after the first one, in each run
constexpr double SNAPSHOT_GOAL_MS = 8.0;

bool SaveTable() {
  std::printf(
      "\nSave, ms (min median max; %d runs, the first save of each and %d more): on the main "
      "thread, and until the file is replaced\n",
      ROUNDS, STEADY_SAVES);
  std::printf("%-9s %7s | %-20s | %-20s | %-20s | %-20s | %-20s | %6s %6s\n", "journal", "records",
              "main, first", "main, later", "whole, first", "whole, later", "write+fsync+rename",
              "1st/l", "1st/l");
  bool met = true;
  for (const auto& [profiles, years] : JOURNALS) {
    const Fixture& f = Get(profiles, years);
    const std::string path = (Folder() / f.file).string();
    std::vector<double> mainFirst, mainLater, wholeFirst, wholeLater, write;
    for (int round = 0; round < ROUNDS; ++round) {
      Run run(f);
      auto [main, whole] = run.Save();
      mainFirst.push_back(main);
      wholeFirst.push_back(whole);
      for (int i = 0; i < STEADY_SAVES; ++i) {
        // Each save beside a bare write of the same bytes, turn about.
        const bool writeFirst = (round + i) % 2 == 1;
        if (writeFirst)
          write.push_back(TimeMs([&] { engine::WriteFileAtomically(path, f.scrambled); }));
        std::tie(main, whole) = run.Save();
        mainLater.push_back(main);
        wholeLater.push_back(whole);
        if (!writeFirst)
          write.push_back(TimeMs([&] { engine::WriteFileAtomically(path, f.scrambled); }));
      }
    }
    const Spread m1 = Of(mainFirst), m = Of(mainLater), w1 = Of(wholeFirst), w = Of(wholeLater),
                 disk = Of(write);
    if (profiles == 5 && years == 10)
      met = m.max < SNAPSHOT_GOAL_MS && m1.max < SNAPSHOT_GOAL_MS && m1.median <= 1.2 * m.median &&
            w1.median <= 1.2 * w.median;
    std::printf("%dp x %2dy %7zu | %s | %s | %s | %s | %s | %6.2f %6.2f\n", profiles, years,
                f.records, Show(m1).c_str(), Show(m).c_str(), Show(w1).c_str(), Show(w).c_str(),
                Show(disk).c_str(), m1.median / m.median, w1.median / w.median);
  }
  std::printf(
      "goal at 18,250 records: every save under %.0f ms on the main thread, the first save within "
      "1.2x of the later ones (medians, main thread and whole) -> %s\n",
      SNAPSHOT_GOAL_MS, met ? "met" : "NOT met");
  return met;
}

int WriteJournals(const fs::path& _dir) {
  for (const auto& [profiles, years] : JOURNALS) {
    const fs::path data = _dir / (std::to_string(profiles) + "p-" + std::to_string(years) + "y");
    fs::create_directories(data);
    const std::string bytes = ResourceHelper::EncryptText(Get(profiles, years).json);
    if (!engine::WriteFileAtomically((data / "EmotionsData.txt").string(), bytes)) return 1;
    std::printf("%s\n", data.c_str());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  engine::Debug::SetConsoleEcho(false);
  fs::create_directories(Folder());
  engine::Application::SetPersistentDataPath(Folder().string());
  if (argc == 3 && std::strcmp(argv[1], "--write-journals") == 0) {
    const int code = WriteJournals(argv[2]);
    fs::remove_all(Folder());
    return code;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  LoadTable();
  SaveTable();
  std::error_code ec;
  fs::remove_all(Folder(), ec);
  benchmark::Shutdown();
  return 0;
}
