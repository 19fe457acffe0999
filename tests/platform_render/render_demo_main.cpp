// Renders the demo frame and writes it as a PNG:
//   render_demo OUT.png [--window] [--idle SECONDS]
// With --window it opens a real window (for xvfb-run) and captures from there; --idle then keeps
// the window open, waiting on events the way the app's loop does, for measuring idle CPU.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "demo_scene.h"
#include "platform/render/png.h"
#include "platform/render/render_backend.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUT.png [--window] [--idle SECONDS]\n", argv[0]);
    return 2;
  }
  engine::render::RenderBackendOptions options;
  options.headless = true;
  double idleSeconds = 0;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--window") == 0) options.headless = false;
    if (std::strcmp(argv[i], "--idle") == 0 && i + 1 < argc) idleSeconds = std::atof(argv[++i]);
  }
  std::string error;
  auto backend = engine::render::RenderBackend::Create(options, &error);
  if (!backend) {
    std::fprintf(stderr, "render_demo: %s\n", error.c_str());
    return 1;
  }
  auto& renderer = backend->renderer();
  rendertest::DrawDemoFrame(renderer);
  auto size = renderer.canvasSize();
  engine::render::Image shot = renderer.ReadPixels({0, 0, size.w, size.h});
  renderer.EndFrame();
  if (!engine::render::WritePngFile(argv[1], shot, &error)) {
    std::fprintf(stderr, "render_demo: %s\n", error.c_str());
    return 1;
  }
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(idleSeconds);
  std::vector<engine::PlatformEvent> events;
  while (std::chrono::steady_clock::now() < until) {
    double left = std::chrono::duration<double>(until - std::chrono::steady_clock::now()).count();
    backend->WaitEvents(left);
    events.clear();
    backend->PollEvents(events);
    for (const auto& e : events) {
      if (e.type == engine::PlatformEvent::Type::Quit) return 0;
    }
  }
  return 0;
}
