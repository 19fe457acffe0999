// Renders the toolkit's demo screen into a PNG, headless (default) or in a window, and can keep
// the window open and idle for a while (to measure what an idle window costs).
//   toolkit_demo OUT.png [--window] [--idle SECONDS]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "demo_screen.h"
#include "platform/core/engine.h"
#include "platform/format/date_time.h"
#include "platform/render/png.h"
#include "platform/render/render_backend.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_system.h"

// Builds the demo screen on its own engine, writes one settled frame to the PNG and then either
// idles or shuts down. Returns 2 for a missing file name, 1 if the backend or the file fails and 0
// otherwise.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUT.png [--window] [--idle SECONDS]\n", argv[0]);
    return 2;
  }
  bool window = false;
  double idle = 0;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--window") == 0) window = true;
    // Takes the next argument as its value and skips it. Without one the option is ignored, and
    // text that is no number gives 0, which means no idling.
    if (std::strcmp(argv[i], "--idle") == 0 && i + 1 < argc) idle = std::atof(argv[++i]);
  }
  engine::render::RenderBackendOptions options;
  options.headless = !window;
  std::string error;
  auto backend = engine::render::RenderBackend::Create(options, &error);
  if (!backend) {
    std::fprintf(stderr, "toolkit_demo: %s\n", error.c_str());
    return 1;
  }
  // Kept because the engine takes over the backend below; the pointer is used only while the
  // engine lives.
  engine::render::RenderBackend* rb = backend.get();
  engine::ScopedNowOverride now{
      [] { return engine::DateTime(2026, 12, 22, 21, 0, 0, engine::DateTimeKind::Utc); }};
  int code = 0;
  {
    engine::Engine player(nullptr, std::move(backend));
    engine::ui::CanvasSystem ui(&rb->renderer());
    engine::GameObject* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::ui::Canvas>();
    canvas->AddComponent<engine::ui::GraphicRaycaster>();
    uidemo::BuildToolkitDemo(canvas);
    for (int i = 0; i < 3; ++i) player.Frame();
    // Forces a complete redraw after three settling frames, so the picture shows the final state.
    ui.MarkDirty();
    player.Frame();
    const engine::render::Image frame = rb->renderer().ReadPixels({0, 0, 1080, 1920});
    if (!engine::render::WritePngFile(argv[1], frame, &error)) {
      std::fprintf(stderr, "toolkit_demo: %s\n", error.c_str());
      // A failed write is only noted, so the engine still ends in order.
      code = 1;
    }
    if (idle > 0) {
      player.QuitAfter(idle);
      std::printf("frames drawn before idling: %d\n", ui.framesDrawn());
      // The difference of the two counts leaves out the frames drawn before idling.
      const int before = ui.framesDrawn();
      player.Run();
      std::printf("frames drawn while idle for %.0f s: %d\n", idle, ui.framesDrawn() - before);
    } else {
      player.Shutdown();
    }
  }
  return code;
}
