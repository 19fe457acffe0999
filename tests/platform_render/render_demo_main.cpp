// Renders the demo frame and writes it as a PNG: render_demo OUT.png [--window]
// With --window it opens a real window (for xvfb-run) and captures from there.
#include <cstdio>
#include <cstring>
#include <string>

#include "demo_scene.h"
#include "platform/render/png.h"
#include "platform/render/render_backend.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUT.png [--window]\n", argv[0]);
    return 2;
  }
  engine::render::RenderBackendOptions options;
  options.headless = !(argc > 2 && std::strcmp(argv[2], "--window") == 0);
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
  return 0;
}
