/*
 * Times full frames and image capture of the UI toolkit on the headless renderer: an empty canvas,
 * the demo screen, a chart mesh rebuilt before every frame, and a capture encoded as PNG. Each
 * benchmark builds its own Ui, fills the canvas and, except for the empty one, draws at least one
 * frame before timing starts. Frames run on a manual clock, so the engine does not wait for real
 * time between them.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/format/date_time.h"
#include "platform/render/png.h"
#include "platform/render/render_backend.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_system.h"
#include "platform/ui/mesh_graphic.h"
#include "toolkit_demo/demo_screen.h"

namespace {

using namespace engine;

// A line of n points drawn as thick quads, as the statistics chart draws its series.
class LineMesh : public ui::MeshGraphic {
 public:
  int points = 2000;

 protected:
  // Draws one quad per pair of neighbours, so 2,000 points give 1,999 quads. With fewer than two
  // points the loop does not run, which also avoids the division by points - 1. The curve stays
  // between 10% and 90% of the height.
  void OnPopulateMesh(ui::VertexHelper& _vh) override {
    const Rect r = transform().rect();
    auto at = [&](int _i) {
      const float t = static_cast<float>(_i) / (points - 1);
      return Vector2{r.xMin() + r.width * t,
                     r.yMin() + r.height * (0.5f + 0.4f * std::sin(t * 60.0f) * std::cos(t * 7))};
    };
    const Color c{0.25f, 0.44f, 0.71f, 1};
    for (int i = 0; i + 1 < points; ++i) {
      const Vector2 a = at(i), b = at(i + 1);
      const float dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
      // The segment's normal scaled to 3 units, so the line is 6 units thick. A segment of (3, 4)
      // has length 5 and gives (-2.4, 1.8).
      const Vector2 n{-dy / len * 3, dx / len * 3};
      _vh.AddUIVertexQuad({ui::UIVertex{a + n, c}, ui::UIVertex{b + n, c}, ui::UIVertex{b - n, c},
                           ui::UIVertex{a - n, c}});
    }
  }
};

// One player on the headless renderer with a canvas.
struct Ui {
  Ui() {
    Debug::SetConsoleEcho(false);
    render::RenderBackendOptions options;
    options.headless = true;
    // Ownership goes to the engine on the next line; the raw pointer stays usable for as long as
    // player lives.
    backend = render::RenderBackend::Create(options).release();
    player = std::make_unique<Engine>(std::make_unique<ManualClock>(),
                                      std::unique_ptr<Backend>(backend));
    system = std::make_unique<ui::CanvasSystem>(&backend->renderer());
    canvas = GameObject::Create("Canvas");
    canvas->AddComponent<ui::Canvas>();
  }
  // The canvas system holds a pointer to the backend's renderer, so it goes before the player,
  // which owns that backend.
  ~Ui() {
    player->Shutdown();
    system.reset();
    player.reset();
  }
  // A full redraw, as after any change.
  void Frame() {
    system->MarkDirty();
    player->Step(1.0 / 60);
  }
  render::RenderBackend* backend;
  std::unique_ptr<Engine> player;
  std::unique_ptr<ui::CanvasSystem> system;
  GameObject* canvas;
};

void FramesPerSecond(benchmark::State& _state) {
  // kIsRate divides the iterations by CPU time here, as these benchmarks do not ask for real time.
  _state.counters["fps"] =
      benchmark::Counter(static_cast<double>(_state.iterations()), benchmark::Counter::kIsRate);
}

void BM_EmptyFrame(benchmark::State& _state) {
  Ui ui;
  for (auto _ : _state) ui.Frame();
  FramesPerSecond(_state);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond);

void BM_DemoScreenFrame(benchmark::State& _state) {
  Ui ui;
  // A fixed time keeps what the screen shows the same from run to run; the override has to outlive
  // the loop.
  ScopedNowOverride now{[] { return DateTime(2026, 12, 22, 21, 0, 0, DateTimeKind::Utc); }};
  uidemo::BuildToolkitDemo(ui.canvas);
  for (int i = 0; i < 3; ++i) ui.Frame();  // text textures cached, as on a shown screen
  for (auto _ : _state) ui.Frame();
  FramesPerSecond(_state);
}
BENCHMARK(BM_DemoScreenFrame)->Unit(benchmark::kMillisecond);

void BM_ChartMeshFrame(benchmark::State& _state) {
  Ui ui;
  GameObject* chart = GameObject::Create("Chart", ui.canvas);
  chart->rect().Place({0, 0}, {0, 0}, {40, 400}, {1000, 600});
  auto* mesh = chart->AddComponent<LineMesh>();
  mesh->points = static_cast<int>(_state.range(0));
  ui.Frame();
  for (auto _ : _state) {
    mesh->SetVerticesDirty();  // rebuilt and drawn, as when the range changes
    ui.Frame();
  }
  FramesPerSecond(_state);
}
BENCHMARK(BM_ChartMeshFrame)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_CaptureAndEncode1000x500(benchmark::State& _state) {
  Ui ui;
  ScopedNowOverride now{[] { return DateTime(2026, 12, 22, 21, 0, 0, DateTimeKind::Utc); }};
  uidemo::BuildToolkitDemo(ui.canvas);
  ui.Frame();
  size_t bytes = 0;
  // No frame is drawn in the loop, so only reading the pixels and encoding them is timed.
  for (auto _ : _state) {
    const render::Image shot = ui.backend->renderer().ReadPixels({40, 1290, 1000, 500});
    bytes = render::EncodePng(shot).size();
    benchmark::DoNotOptimize(bytes);
  }
  _state.counters["png_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_CaptureAndEncode1000x500)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
