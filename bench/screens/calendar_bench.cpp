// Opening the calendar and paging through 24 months with a journal of 10 years of daily records
// for 5 profiles (18,250 records), against one 60 Hz frame (16.7 ms) per month change. The
// baseline is the same grid marked the plain way: one journal scan per cell.
//
//   bench_calendar [--benchmark_filter=...]

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>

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

std::shared_ptr<Gamestate> MakeJournal() {
  std::mt19937 random(42);
  auto journal = std::make_shared<Gamestate>();
  {
    // Profile ids are creation stamps: one millisecond apart.
    std::int64_t reads = 0;
    engine::ScopedNowOverride clock([&reads] {
      return DateTime(2017, 1, 1, 0, 0, 0, engine::DateTimeKind::Utc).AddMilliseconds(++reads);
    });
    for (int p = 0; p < PROFILES; ++p)
      journal->UpdateProfileData("Person " + std::to_string(p), p, 0, false);
  }
  journal->InitializeData();
  const auto profileList = journal->ProfileData();
  const auto& profiles = *profileList;
  // The records go into a list that the journal then keeps; its profiles and slots stay.
  const auto days = std::make_shared<DayMoodList::element_type>();
  journal->CopyData(days, std::make_shared<ProfileDataList::element_type>(profiles),
                    std::make_shared<NotifierDataList::element_type>(*journal->NotifierData()));
  // Records arrive day by day for every profile, as a family would keep them.
  DateTime day(2017, 1, 1);
  for (int d = 0; d < 365 * YEARS; ++d, day = day.AddDays(1)) {
    for (const auto& profile : profiles) {
      auto ids = std::make_shared<std::vector<std::int32_t>>(1, static_cast<int>(random() % 10));
      auto record = std::make_shared<DayMood>();
      record->SetMoodData(
          std::make_shared<MoodData>(ids, static_cast<float>(random() % 101) / 10.0f, "story"),
          std::make_shared<MoodData>(ids, static_cast<float>(random() % 101) / 10.0f, "story"),
          profile->ProfileID(), 1483228800000ULL + static_cast<std::uint64_t>(d) * 86400000ULL);
      record->SetDateOfExpression(day);
      days->push_back(record);
    }
  }
  journal->SetCurrentProfile(profiles[2]->ProfileID(), false);
  return journal;
}

class MenuStandIn : public Game::UI::BaseWindow<> {
 protected:
  engine::Routine CloseCoroutine() override {
    return CloseAtEndOfFrame(Lumo::UI::ScreenId::MainMenuUI);
  }
};

// A player with the calendar in a real frame, drawn by the headless renderer when `_render`.
struct App {
  std::unique_ptr<engine::Engine> player;
  std::unique_ptr<engine::ui::CanvasSystem> ui;
  Lumo::UI::UIFrame* frame = nullptr;
  engine::ui::DatePicker* picker = nullptr;
  std::shared_ptr<Gamestate> journal;

  explicit App(bool _render) {
    engine::Debug::SetConsoleEcho(false);
    const auto folder = std::filesystem::temp_directory_path() / "mj-bench-calendar";
    std::filesystem::create_directories(folder);
    engine::Application::SetPersistentDataPath(folder.string());
    engine::Application::SetConfigPath(folder.string());
    engine::PlayerPrefs::Reload();
    std::unique_ptr<engine::render::RenderBackend> backend;
    if (_render) {
      engine::render::RenderBackendOptions options;
      options.headless = true;
      std::string error;
      backend = engine::render::RenderBackend::Create(options, &error);
    }
    engine::render::Renderer* renderer = backend ? &backend->renderer() : nullptr;
    player = std::make_unique<engine::Engine>(std::make_unique<engine::ManualClock>(),
                                              std::move(backend));
    ui = std::make_unique<engine::ui::CanvasSystem>(renderer);
    player->AddSystem(ui.get());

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
    engine::Resources::Register("bench/MainMenu",
                                engine::Prefab{"MainMenu", [](engine::GameObject& _root) {
                                                 _root.rect().Stretch();
                                                 _root.AddComponent<MenuStandIn>();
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
    player->Step(1.0 / 60);
    picker = canvas->FindChild("Windows/CalenderUI(Clone)/MonthCard/DatePicker")
                 ->GetComponent<engine::ui::DatePicker>();
  }
  ~App() {
    player->Shutdown();
    player->RemoveSystem(ui.get());
  }
  // Opens the calendar and lets its activation finish (the grid is redrawn 0.1 s after showing).
  void Open() {
    frame->OpenWindow(Lumo::UI::ScreenId::CalenderUI);
    for (int i = 0; i < 8; ++i) player->Step(1.0 / 60);
  }
  void Close() {
    frame->CloseCurrentWindow();
    player->Step(1.0 / 60);
  }
};

// One player runs at a time: switching between drawn and logic-only builds a new one.
App& Shared(bool _render) {
  static std::unique_ptr<App> app;
  static bool drawn = false;
  if (!app || drawn != _render) {
    app.reset();
    app = std::make_unique<App>(_render);
    drawn = _render;
  }
  return *app;
}

// Opening the window: activation, the cards, the countdown check and the redraw with markers.
void BM_OpenCalendar(benchmark::State& _state) {
  App& app = Shared(_state.range(0) != 0);
  for (auto _ : _state) {
    app.Open();
    _state.PauseTiming();
    app.Close();
    _state.ResumeTiming();
  }
  _state.SetLabel(_state.range(0) ? "8 frames, drawn" : "8 frames, logic only");
}
BENCHMARK(BM_OpenCalendar)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One month change: the picker's redraw with 42 marker lookups, both month averages, one frame.
void BM_PageMonths(benchmark::State& _state) {
  App& app = Shared(_state.range(0) != 0);
  app.Open();
  int step = 0;
  for (auto _ : _state) {
    // 24 months back, then 24 forward, and again.
    if ((step++ / 24) % 2 == 0)
      app.picker->previousButton()->Press();
    else
      app.picker->nextButton()->Press();
    app.player->Step(1.0 / 60);
  }
  app.Close();
  _state.SetLabel(_state.range(0) ? "per month change, drawn" : "per month change, logic only");
}
BENCHMARK(BM_PageMonths)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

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
