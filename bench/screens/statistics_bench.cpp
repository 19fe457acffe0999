// The statistics window on a journal of 10 years of daily records for 5 profiles (18,250
// records): the chart of one profile's 3,650 days rebuilt and drawn (target under 8 ms), the
// window opened from the calendar to its first full frame (under 50 ms), and the export of the
// chart card as a PNG (capture, encode, write; under 60 ms) and as a PDF (under 100 ms), the
// fixed waits of the export left out. Baselines from the same run: the same two lines drawn the
// plain way (a soft-edged quad per segment, fringes made every frame) and one full frame.
//
//   bench_statistics [--benchmark_filter=...]
//   MJ_BENCH_SHOT=file.png bench_statistics   also writes the ten-year window as drawn

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>

#include "charts/chart_utils.h"
#include "charts/line_chart.h"
#include "export/screenshot_handler.h"
#include "journal/catalog/day_mood_asset.h"
#include "journal/localization/localization_data_asset.h"
#include "journal/records/gamestate.h"
#include "platform/core/application.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/prefs.h"
#include "platform/render/png.h"
#include "platform/render/render_backend.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_system.h"
#include "screens/calendar/calendar_layout.h"
#include "screens/shared/base_window.h"
#include "screens/statistics/statistics_controller.h"
#include "screens/statistics/statistics_layout.h"
#include "storage/manager/database_helper.h"
#include "storage/manager/game_manager.h"
#include "uiframe/frame/ui_frame.h"
#include "uiframe/layers/panel_ui_layer.h"
#include "uiframe/layers/window_ui_layer.h"

namespace {

using namespace Game::Model::Metadata;
using engine::DateTime;
namespace fs = std::filesystem;

constexpr int K_PROFILES = 5;
constexpr int K_YEARS = 10;
constexpr int K_DAYS = 365 * K_YEARS;
constexpr double FRAME = 1.0 / 60;

std::shared_ptr<Gamestate> MakeJournal() {
  std::mt19937 random(42);
  auto journal = std::make_shared<Gamestate>();
  {
    std::int64_t reads = 0;
    engine::ScopedNowOverride clock([&reads] {
      return DateTime(2017, 1, 1, 0, 0, 0, engine::DateTimeKind::Utc).AddMilliseconds(++reads);
    });
    for (int p = 0; p < K_PROFILES; ++p)
      journal->UpdateProfileData("Person " + std::to_string(p), p, 0, false);
  }
  journal->InitializeData();
  const auto profiles = *journal->ProfileData();  // a copy: the journal takes a new list below
  // The records go into a list that the journal then keeps; its profiles and slots stay.
  const auto days = std::make_shared<DayMoodList::element_type>();
  journal->CopyData(days, std::make_shared<ProfileDataList::element_type>(profiles),
                    std::make_shared<NotifierDataList::element_type>(*journal->NotifierData()));
  DateTime day(2017, 1, 1);
  for (int d = 0; d < K_DAYS; ++d, day = day.AddDays(1)) {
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

// A player with the calendar and the statistics window in a real frame, drawn headless.
struct App {
  std::unique_ptr<engine::Engine> player;
  std::unique_ptr<engine::ui::CanvasSystem> ui;
  engine::render::Renderer* renderer = nullptr;
  Lumo::UI::UIFrame* frame = nullptr;
  engine::GameObject* canvas = nullptr;
  fs::path folder;
  std::uintmax_t lastBytes = 0;

  App() {
    engine::Debug::SetConsoleEcho(false);
    folder = fs::temp_directory_path() / "mj-bench-statistics";
    fs::remove_all(folder);
    fs::create_directories(folder / "data");
    engine::Application::SetPersistentDataPath((folder / "data").string());
    engine::Application::SetConfigPath(folder.string());
    setenv("XDG_PICTURES_DIR", (folder / "Pictures").string().c_str(), 1);
    engine::PlayerPrefs::Reload();
    engine::render::RenderBackendOptions options;
    options.headless = true;
    std::string error;
    auto backend = engine::render::RenderBackend::Create(options, &error);
    renderer = &backend->renderer();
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
    database->gameState = MakeJournal();

    auto catalog = DayMoodAsset::LoadShipped();
    auto texts = LocalizationDataAsset::LoadShipped();
    engine::Resources::Register("bench/MainMenu",
                                engine::Prefab{"MainMenu", [](engine::GameObject& _root) {
                                                 _root.rect().Stretch();
                                                 _root.AddComponent<MenuStandIn>();
                                               }});
    Game::UI::RegisterCalenderTemplate(catalog, texts);
    Game::UI::RegisterStatisticsTemplate(catalog, texts);
    canvas = engine::GameObject::Create("Canvas");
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
                        {"CalenderUI", Game::UI::CALENDER_TEMPLATE},
                        {"StatisticsUI", Game::UI::STATISTICS_TEMPLATE}};
    frame->settings = settings;
    canvas->SetActive(true);
    Steps(1);
    frame->OpenWindow(Lumo::UI::ScreenId::CalenderUI);
    Steps(12);
  }
  ~App() {
    player->Shutdown();
    player->RemoveSystem(ui.get());
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
  void Steps(int _frames) {
    for (int i = 0; i < _frames; ++i) player->Step(FRAME);
  }
  // A path that moved stops the run with its name, not with a null dereference.
  engine::GameObject* Find(const std::string& _path) const {
    engine::GameObject* found = canvas->FindChild(_path);
    if (!found) {
      std::fprintf(stderr, "bench_statistics: no object at %s\n", _path.c_str());
      std::abort();
    }
    return found;
  }
  void Press(const std::string& _path) { Find(_path)->GetComponent<engine::ui::Button>()->Press(); }
  Game::UI::StatisticsController* Statistics() const {
    return Find("Windows/StatisticsUI(Clone)")->GetComponent<Game::UI::StatisticsController>();
  }
  void OpenStatistics() {
    Press("Windows/CalenderUI(Clone)/Header/Report");
    player->Step(FRAME);
  }
  void CloseStatistics() {
    frame->CloseCurrentWindow();
    Steps(12);
  }
  // Runs out an export's waits and removes what it wrote.
  void FinishExport() {
    for (int i = 0; i < 40; ++i) player->Step(0.1);
    for (const auto& entry : fs::directory_iterator(folder / "data"))
      if (entry.path().extension() == ".pdf") lastBytes = fs::file_size(entry.path());
    if (fs::exists(folder / "Pictures"))
      for (const auto& entry : fs::recursive_directory_iterator(folder / "Pictures"))
        if (entry.path().extension() == ".png") lastBytes = fs::file_size(entry.path());
    fs::remove_all(folder / "Pictures");
    for (const auto& entry : fs::directory_iterator(folder / "data"))
      if (entry.path().extension() == ".pdf") fs::remove(entry.path());
  }
};

App& Shared() {
  static std::unique_ptr<App> app = std::make_unique<App>();
  return *app;
}

// The chart of the open window: all 3,650 days given again (labels, both series) and one frame:
// the check, the thinned labels, the mesh and the drawing.
void BM_ChartRebuildAndDraw(benchmark::State& _state) {
  App& app = Shared();
  app.OpenStatistics();
  auto* controller = app.Statistics();
  for (auto _ : _state) {
    controller->DrawGraph();
    app.player->Step(FRAME);
  }
  auto* chart = controller->lineChart.get();
  _state.counters["points"] = static_cast<double>(chart->seriesList[0].dataList.size());
  _state.counters["vertices"] = chart->mesh().currentVertCount();
  _state.counters["xLabels"] = static_cast<double>(chart->xScaleTextList.size());
  if (const char* shot = std::getenv("MJ_BENCH_SHOT"); shot && *shot) {
    app.ui->MarkDirty();
    app.player->Step(FRAME);
    engine::render::WritePngFile(shot, app.renderer->ReadPixels({0, 0, 1080, 1920}));
  }
  app.CloseStatistics();
  _state.SetLabel("3,650 days, two lines, one frame");
}
BENCHMARK(BM_ChartRebuildAndDraw)->Unit(benchmark::kMillisecond);

// The chart alone on a canvas of its own, the same size and data: its rebuild and its drawing
// without the rest of the window (the frame still clears the canvas). Arg 1: only drawn again.
void BM_ChartAlone(benchmark::State& _state) {
  App& app = Shared();
  app.OpenStatistics();
  auto* shown = app.Statistics()->lineChart.get();
  const engine::Rect area = shown->transform().WorldRect();
  std::vector<std::string> days = shown->xAxis.data;
  std::vector<float> negative, positive;
  for (const auto& d : shown->seriesList[0].dataList) negative.push_back(d.value);
  for (const auto& d : shown->seriesList[1].dataList) positive.push_back(d.value);
  app.CloseStatistics();
  app.frame->CloseCurrentWindow();  // the calendar too: nothing else is drawn
  app.Steps(12);

  auto* root = engine::GameObject::Create("ChartAlone");
  root->AddComponent<engine::ui::Canvas>()->SetSortingOrder(10);
  auto* object = engine::Instantiate(app.Statistics()->chartPrefab, root);
  object->rect().Place({0, 0}, {0, 0}, {area.x, area.y}, {area.width, area.height});
  auto* chart = object->GetComponent<Game::Charts::LineChart>();
  const int n = static_cast<int>(days.size());
  auto fill = [&] {
    chart->ResetData();
    chart->xAxis.maxSplitNumber = n;
    chart->xAxis.data.clear();
    for (const std::string& day : days) chart->AddXAxisCategory(day);
    for (int i = 0; i < n; ++i) {
      chart->AddData("line1", "Negative", negative[static_cast<size_t>(i)], n);
      chart->AddData("line2", "Positive", positive[static_cast<size_t>(i)], n);
    }
  };
  const bool drawOnly = _state.range(0) != 0;
  if (drawOnly) {
    fill();
    app.Steps(3);
  }
  for (auto _ : _state) {
    if (drawOnly)
      app.ui->MarkDirty();
    else
      fill();
    app.player->Step(FRAME);
  }
  _state.counters["vertices"] = chart->mesh().currentVertCount();
  engine::GameObject::Destroy(root);
  app.Steps(1);
  app.frame->OpenWindow(Lumo::UI::ScreenId::CalenderUI);
  app.Steps(12);
  _state.SetLabel(drawOnly ? "drawn again, same data" : "3,650 days given again and drawn");
}
BENCHMARK(BM_ChartAlone)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Baseline: the same two lines of 3,650 points drawn the plain way, a soft-edged quad per
// segment with its fringes found every frame.
void BM_BaselinePlainLines(benchmark::State& _state) {
  App& app = Shared();
  std::mt19937 random(7);
  engine::ui::VertexHelper vh;
  const float left = 150, width = 790, bottom = 1700, height = 460;
  for (int series = 0; series < 2; ++series) {
    engine::Vector2 previous;
    for (int i = 0; i < K_DAYS; ++i) {
      const engine::Vector2 point{left + width * static_cast<float>(i) / K_DAYS,
                                  bottom - height * static_cast<float>(random() % 101) / 100};
      if (i > 0) Game::Charts::ChartUtils::DrawLine(vh, previous, point, 3, {0.5f, 0.6f, 0.8f, 1});
      previous = point;
    }
  }
  std::vector<engine::render::Vertex> vertices;
  for (const auto& v : vh.vertices()) vertices.push_back({v.position, v.color, v.uv});
  for (auto _ : _state) {
    app.renderer->BeginFrame({1, 1, 1, 1});
    app.renderer->DrawSmoothGeometry(vertices, vh.indices());
    app.renderer->EndFrame();
  }
  _state.counters["vertices"] = static_cast<double>(vertices.size());
}
BENCHMARK(BM_BaselinePlainLines)->Unit(benchmark::kMillisecond);

// From the calendar's report button to the first full frame of the statistics window: the whole
// record of the active profile found, sorted, charted and drawn.
void BM_OpenFromCalendar(benchmark::State& _state) {
  App& app = Shared();
  for (auto _ : _state) {
    app.OpenStatistics();
    _state.PauseTiming();
    app.CloseStatistics();
    _state.ResumeTiming();
  }
  _state.SetLabel("10 years x 5 profiles, first frame");
}
BENCHMARK(BM_OpenFromCalendar)->Unit(benchmark::kMillisecond);

// Baseline: one full frame of the open window, everything drawn again; arg 1 with the chart
// shown, 0 without it.
void BM_BaselineFullFrame(benchmark::State& _state) {
  App& app = Shared();
  app.OpenStatistics();
  if (_state.range(0) == 0) app.Statistics()->ResetGraph();
  for (auto _ : _state) {
    app.ui->MarkDirty();
    app.player->Step(FRAME);
  }
  app.CloseStatistics();
  _state.SetLabel(_state.range(0) ? "with the chart" : "without the chart");
}
BENCHMARK(BM_BaselineFullFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The capture's picture encoded (arg: zlib level, -1 = libpng's default).
void BM_EncodeCard(benchmark::State& _state) {
  App& app = Shared();
  app.OpenStatistics();
  app.ui->MarkDirty();
  app.player->Step(FRAME);
  const engine::Rect area =
      app.Find("Windows/StatisticsUI(Clone)/Body/ChartCard")->rect().WorldRect();
  const engine::render::Image card =
      app.renderer->ReadPixels({static_cast<int>(area.x), static_cast<int>(area.y),
                                static_cast<int>(area.width), static_cast<int>(area.height)});
  size_t bytes = 0;
  for (auto _ : _state)
    bytes = engine::render::EncodePng(card, static_cast<int>(_state.range(0))).size();
  _state.counters["bytes"] = static_cast<double>(bytes);
  _state.counters["pixels"] = static_cast<double>(card.width) * card.height;
  app.CloseStatistics();
}
BENCHMARK(BM_EncodeCard)->Arg(-1)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

// The frame of an export's capture: drawn, read, encoded and written (PNG into the gallery's
// album, or the PDF into the data folder). Arg 0: PNG, 1: PDF.
void BM_Export(benchmark::State& _state) {
  App& app = Shared();
  app.OpenStatistics();
  auto* handler = app.Statistics()->screenshotHandler.get();
  const bool pdf = _state.range(0) != 0;
  for (auto _ : _state) {
    if (pdf)
      handler->TakePDFScreenShotClicked();
    else
      handler->TakeScreenShotClicked();
    app.player->Step(FRAME);
    _state.PauseTiming();
    app.FinishExport();
    _state.ResumeTiming();
  }
  _state.counters["bytes"] = static_cast<double>(app.lastBytes);
  app.CloseStatistics();
  _state.SetLabel(pdf ? "PDF of the chart card" : "PNG of the chart card");
}
BENCHMARK(BM_Export)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
