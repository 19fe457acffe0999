// The calendar with a journal of 10 years of daily records for 5 profiles (18,250 records), today's
// record still editable so the edit countdown runs, against one 60 Hz frame (16.7 ms): opening it
// from a button and paging through 24 months with its arrows, each a click (press, a frame,
// release, a frame) as a user makes it, and one second of the countdown. Every frame is timed on
// its own; "slowest_ms" is the slowest frame of a run. Three ways to run the same frames: logic
// only, drawn on the headless canvas, and drawn and shown in a window (run under xvfb-run; skipped
// without a display). The baseline is the same grid marked the plain way: one journal scan per
// cell.
//
//   bench_calendar [--benchmark_filter=...] [--benchmark_repetitions=5]

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "calendar_journal.h"
#include "journal/catalog/day_mood_asset.h"
#include "journal/localization/localization_data_asset.h"
#include "journal/records/gamestate.h"
#include "platform/core/application.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/prefs.h"
#include "platform/render/render_backend.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_system.h"
#include "platform/ui/date_picker.h"
#include "platform/ui/image.h"
#include "screens/calendar/calendar_layout.h"
#include "screens/calendar/day_mood_index.h"
#include "screens/shared/base_window.h"
#include "storage/manager/database_helper.h"
#include "storage/manager/game_manager.h"
#include "uiframe/frame/ui_frame.h"
#include "uiframe/layers/panel_ui_layer.h"
#include "uiframe/layers/window_ui_layer.h"

namespace {

using namespace Game::Model::Metadata;
using engine::DateTime;

constexpr int PROFILES = 5;
constexpr int YEARS = 10;
constexpr double FRAME = 1.0 / 60;

std::shared_ptr<Gamestate> MakeJournal() {
  return benchjournal::MakeCalendarJournal(YEARS, PROFILES, benchjournal::NowMs());
}

// The main menu's part: a window with one button that opens the calendar.
class MenuStandIn : public Game::UI::BaseWindow<> {
 protected:
  engine::Routine CloseCoroutine() override {
    return CloseAtEndOfFrame(Lumo::UI::ScreenId::MainMenuUI);
  }
};

enum class Output { LogicOnly, Headless, Window };

const char* Name(Output _output) {
  switch (_output) {
    case Output::LogicOnly:
      return "logic only";
    case Output::Headless:
      return "drawn headless";
    default:
      return "drawn and shown in a window";
  }
}

// A player with the calendar in a real frame. Input always comes through a backend, as clicks.
struct App {
  std::unique_ptr<engine::Engine> player;
  std::unique_ptr<engine::ui::CanvasSystem> ui;
  engine::render::RenderBackend* backend = nullptr;
  Lumo::UI::UIFrame* frame = nullptr;
  engine::ui::DatePicker* picker = nullptr;
  engine::GameObject* openButton = nullptr;
  std::shared_ptr<Gamestate> journal;
  std::vector<double> frameMs;  // every frame of the current measurement

  explicit App(Output _output) {
    engine::Debug::SetConsoleEcho(false);
    const auto folder = std::filesystem::temp_directory_path() / "mj-bench-calendar";
    std::filesystem::create_directories(folder);
    engine::Application::SetPersistentDataPath(folder.string());
    engine::Application::SetConfigPath(folder.string());
    engine::PlayerPrefs::Reload();
    engine::render::RenderBackendOptions options;
    options.headless = _output != Output::Window;
    std::string error;
    auto made = engine::render::RenderBackend::Create(options, &error);
    if (!made) {
      engine::Debug::LogError("bench_calendar: " + error);
      std::abort();
    }
    backend = made.get();
    engine::render::Renderer* renderer =
        _output == Output::LogicOnly ? nullptr : &backend->renderer();
    player =
        std::make_unique<engine::Engine>(std::make_unique<engine::ManualClock>(), std::move(made));
    ui = std::make_unique<engine::ui::CanvasSystem>(renderer);

    auto* managerObject = engine::GameObject::Create("GameManager");
    auto* manager = managerObject->AddComponent<Game::Common::Managers::GameManager>();
    auto* databaseObject = engine::GameObject::Create("Database", managerObject);
    databaseObject->SetActive(false);
    auto* database = databaseObject->AddComponent<Game::DAL::DatabaseHelper>();
    manager->databaseHelper = database;
    journal = MakeJournal();
    database->gameState = journal;

    auto catalog = DayMoodAsset::LoadShipped();
    auto texts = LocalizationDataAsset::LoadShipped();
    engine::Resources::Register(
        "bench/MainMenu",
        engine::Prefab{"MainMenu", [](engine::GameObject& _root) {
                         _root.rect().Stretch();
                         auto* menu = _root.AddComponent<MenuStandIn>();
                         auto* open = engine::GameObject::Create("CalenderButton", &_root);
                         open->rect().Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 120});
                         open->AddComponent<engine::ui::Image>();
                         open->AddComponent<engine::ui::Button>()->onClick.AddListener(
                             menu, [menu] {
                               if (auto* f = menu->Frame())
                                 f->OpenWindow(Lumo::UI::ScreenId::CalenderUI);
                             });
                       }});
    Game::UI::RegisterCalenderTemplate(catalog, texts);
    auto* canvas = engine::GameObject::Create("Canvas");
    canvas->SetActive(false);
    canvas->AddComponent<engine::ui::Canvas>();
    canvas->AddComponent<engine::ui::GraphicRaycaster>();
    auto* windows = engine::GameObject::Create("Windows", canvas);
    windows->rect().Stretch();
    windows->AddComponent<Lumo::UI::WindowUILayer>();
    auto* panels = engine::GameObject::Create("Panels", canvas);
    panels->rect().Stretch();
    panels->AddComponent<Lumo::UI::PanelUILayer>();
    frame = canvas->AddComponent<Lumo::UI::UIFrame>();
    Lumo::UI::UISettings settings;
    settings.screens = {{"MainMenuUI", "bench/MainMenu"},
                        {"CalenderUI", Game::UI::CALENDER_TEMPLATE}};
    frame->settings = settings;
    canvas->SetActive(true);
    Settle();
    picker = canvas->FindChild("Windows/CalenderUI(Clone)/MonthCard/DatePicker")
                 ->GetComponent<engine::ui::DatePicker>();
    openButton = canvas->FindChild("Windows/MainMenu(Clone)/CalenderButton");
  }
  ~App() {
    player->Shutdown();
    player->RemoveSystem(ui.get());
  }

  // One frame after `_dt` seconds, timed.
  void Frame(double _dt = FRAME) {
    const auto start = std::chrono::steady_clock::now();
    player->Step(_dt);
    frameMs.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
  }
  // Frames as the app's loop runs them (the next one when the engine says it is due) until the
  // app would sleep for longer than half a second (the countdown wakes it each second): what a
  // window transition and the calendar's delayed redraw take.
  void Settle() {
    for (int i = 0; i < 300; ++i) {
      const double due = player->SecondsUntilDue();
      if (due < 0 || due > 0.5) return;
      Frame(std::max(due, FRAME));
    }
  }
  // Press, a frame, release, a frame: a click at the centre of the object, as the window sends it.
  void Click(engine::GameObject* _target) {
    const engine::Rect area = _target->rect().WorldRect();
    engine::PlatformEvent e;
    e.x = area.x + area.width / 2;
    e.y = area.y + area.height / 2;
    e.button = 1;
    e.type = engine::PlatformEvent::Type::PointerDown;
    backend->Push(e);
    Frame();
    e.type = engine::PlatformEvent::Type::PointerUp;
    backend->Push(e);
    Frame();
  }
  void Open() {
    Click(openButton);
    Settle();
  }
  void Close() {
    frame->CloseCurrentWindow();
    Settle();
  }
};

// One player runs at a time: switching outputs (or asking for a fresh one) builds a new one.
App* Shared(benchmark::State& _state, bool _fresh = false) {
  static std::unique_ptr<App> app;
  static Output made = Output::LogicOnly;
  const auto output = static_cast<Output>(_state.range(0));
  if (output == Output::Window && !std::getenv("DISPLAY")) {
    _state.SkipWithError("no display; run under xvfb-run");
    return nullptr;
  }
  if (!app || made != output || _fresh) {
    app.reset();
    app = std::make_unique<App>(output);
    made = output;
  }
  _state.SetLabel(Name(output));
  return app.get();
}

// The timed frames of one iteration, and the run's slowest frame as a counter.
struct FrameTimes {
  double slowest = 0;
  double frames = 0;
  void Add(benchmark::State& _state, App& _app) {
    double total = 0;
    for (double ms : _app.frameMs) {
      total += ms;
      slowest = std::max(slowest, ms);
    }
    frames += static_cast<double>(_app.frameMs.size());
    _state.SetIterationTime(total / 1000);
    _app.frameMs.clear();
  }
  void Report(benchmark::State& _state) const {
    _state.counters["slowest_ms"] = slowest;
    _state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
  }
};

void Outputs(benchmark::internal::Benchmark* _b) {
  _b->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->ComputeStatistics(
      "min", [](const std::vector<double>& _v) { return *std::min_element(_v.begin(), _v.end()); });
  _b->ComputeStatistics(
      "max", [](const std::vector<double>& _v) { return *std::max_element(_v.begin(), _v.end()); });
}

// Opening the window from a button: the click, the transition, the activation (cards, countdown,
// the grid redrawn with markers 0.1 s after showing), until the app rests.
void BM_OpenCalendar(benchmark::State& _state) {
  App* app = Shared(_state);
  if (!app) return;
  FrameTimes times;
  for (auto _ : _state) {
    app->frameMs.clear();
    app->Open();
    times.Add(_state, *app);
    app->Close();
    app->frameMs.clear();
  }
  times.Report(_state);
}
BENCHMARK(BM_OpenCalendar)->Apply(Outputs)->Unit(benchmark::kMillisecond);

// The first opening after the app started, which also lays out and draws every label of the
// window for the first time and indexes the journal's days.
void BM_OpenCalendarFirstTime(benchmark::State& _state) {
  FrameTimes times;
  for (auto _ : _state) {
    _state.PauseTiming();
    App* app = Shared(_state, true);
    if (!app) return;  // skipped: timing may not resume
    _state.ResumeTiming();
    app->frameMs.clear();
    app->Open();
    times.Add(_state, *app);
  }
  times.Report(_state);
}
BENCHMARK(BM_OpenCalendarFirstTime)->Apply(Outputs)->Iterations(8)->Unit(benchmark::kMillisecond);

// One month change by a click on an arrow: the press, then the picker's redraw with 42 marker
// lookups, both month averages and the frame. 24 months back, then 24 forward, and again.
void BM_PageMonths(benchmark::State& _state) {
  App* app = Shared(_state);
  if (!app) return;
  app->Open();
  app->frameMs.clear();
  FrameTimes times;
  int step = 0;
  for (auto _ : _state) {
    app->Click((step++ / 24) % 2 == 0 ? app->picker->previousButton()->gameObject()
                                      : app->picker->nextButton()->gameObject());
    times.Add(_state, *app);
  }
  times.Report(_state);
  app->Close();
}
BENCHMARK(BM_PageMonths)->Apply(Outputs)->Unit(benchmark::kMillisecond);

// The open calendar at rest: one frame a second, when the countdown's text changes.
void BM_CountdownSecond(benchmark::State& _state) {
  App* app = Shared(_state);
  if (!app) return;
  app->Open();
  app->frameMs.clear();
  FrameTimes times;
  for (auto _ : _state) {
    app->Frame(1.0);
    times.Add(_state, *app);
  }
  times.Report(_state);
  app->Close();
}
BENCHMARK(BM_CountdownSecond)->Apply(Outputs)->Unit(benchmark::kMicrosecond);

// The grid's 42 marker answers from the day index (the calendar's way).
void BM_MarkGridIndexed(benchmark::State& _state) {
  auto journal = MakeJournal();
  Game::UI::DayMoodIndex index;
  index.Refresh(journal.get());
  const auto grid = engine::ui::DatePicker::MonthGrid(2021, 6);
  for (auto _ : _state) {
    index.Refresh(journal.get());
    int marked = 0;
    for (const DateTime& day : grid) marked += index.HasRecord(day);
    benchmark::DoNotOptimize(marked);
  }
}
BENCHMARK(BM_MarkGridIndexed)->Unit(benchmark::kMicrosecond);

// Baseline: the same 42 answers by scanning the journal once per cell.
void BM_MarkGridPerCellScan(benchmark::State& _state) {
  auto journal = MakeJournal();
  const auto grid = engine::ui::DatePicker::MonthGrid(2021, 6);
  for (auto _ : _state) {
    int marked = 0;
    for (const DateTime& day : grid) marked += journal->ExpressionOfDayExists(day);
    benchmark::DoNotOptimize(marked);
  }
}
BENCHMARK(BM_MarkGridPerCellScan)->Unit(benchmark::kMicrosecond);

// Building the index once (what a changed journal costs on the next redraw).
void BM_BuildIndex(benchmark::State& _state) {
  auto journal = MakeJournal();
  Game::UI::DayMoodIndex index;
  for (auto _ : _state) {
    index.Invalidate();
    index.Refresh(journal.get());
    benchmark::DoNotOptimize(index.DayCount());
  }
}
BENCHMARK(BM_BuildIndex)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
