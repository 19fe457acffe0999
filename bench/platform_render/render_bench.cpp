// Headless rendering costs: a busy frame (the demo screen with 60 extra rectangles, 40 extra labels
// and a 2,000-point chart mesh, with hard or soft mesh edges) and capture + PNG encode of a
// 1000x500 area. Frames per second are reported as the "fps" counter.
#include <benchmark/benchmark.h>

#include "demo_scene.h"
#include "platform/render/png.h"
#include "platform/render/render_backend.h"

namespace {

using namespace engine::render;

std::unique_ptr<RenderBackend> Headless() {
  RenderBackendOptions options;
  options.headless = true;
  return RenderBackend::Create(options);
}

void BusyFrame(benchmark::State& _state) {
  auto backend = Headless();
  if (!backend) {
    _state.SkipWithError("no canvas");
    return;
  }
  Renderer& r = backend->renderer();
  const bool smooth = _state.range(1) != 0;
  rendertest::DrawDemoFrame(r, 2000, 60, 40,
                            smooth);  // warm the label caches, as a running app has
  r.EndFrame();
  for (auto _ : _state) {
    rendertest::DrawDemoFrame(r, int(_state.range(0)), 60, 40, smooth);
    r.ReadPixels({0, 0, 1, 1});  // flushes the queued drawing, so the whole frame is timed
    r.EndFrame();
  }
  _state.counters["fps"] =
      benchmark::Counter(double(_state.iterations()), benchmark::Counter::kIsRate);
}
// Args: chart points (0 = the frame without its mesh), soft mesh edges (1) or hard ones (0).
BENCHMARK(BusyFrame)
    ->Args({2000, 0})
    ->Args({2000, 1})
    ->Args({62, 1})  // two series over a month, as the statistics screen draws them
    ->Args({0, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void CaptureAndEncode(benchmark::State& _state) {
  auto backend = Headless();
  if (!backend) {
    _state.SkipWithError("no canvas");
    return;
  }
  Renderer& r = backend->renderer();
  rendertest::DrawDemoFrame(r);
  std::size_t bytes = 0;
  for (auto _ : _state) {
    Image shot = r.ReadPixels({40, 700, 1000, 500});
    std::vector<std::uint8_t> png = EncodePng(shot, int(_state.range(0)));
    bytes = png.size();
    benchmark::DoNotOptimize(png.data());
  }
  _state.counters["png_kB"] = double(bytes) / 1024.0;
}
BENCHMARK(CaptureAndEncode)->Arg(-1)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void CaptureOnly(benchmark::State& _state) {
  auto backend = Headless();
  if (!backend) {
    _state.SkipWithError("no canvas");
    return;
  }
  Renderer& r = backend->renderer();
  rendertest::DrawDemoFrame(r);
  for (auto _ : _state) {
    Image shot = r.ReadPixels({40, 700, 1000, 500});
    benchmark::DoNotOptimize(shot.pixels.data());
  }
}
BENCHMARK(CaptureOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
