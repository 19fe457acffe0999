// The toolkit's demo screen in a window: every kind of widget on one canvas, English and Chinese
// text, alpha and a drawn mesh, to try them by hand and to see what the toolkit draws.
//   toolkit_demo [--headless] [--screenshot FILE.png] [--quit-after SECONDS]
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/engine.h"
#include "platform/format/date_time.h"
#include "platform/render/png.h"
#include "platform/render/render_backend.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_system.h"
#include "toolkit_demo/demo_screen.h"

namespace {

constexpr const char* USAGE =
    "usage: toolkit_demo [--headless] [--screenshot FILE.png] [--quit-after SECONDS]\n"
    "  --headless           no window: draw offscreen (needs --screenshot or --quit-after)\n"
    "  --screenshot FILE    write the first frame to FILE, drawn on the day of the committed\n"
    "                       picture docs/screenshots/toolkit-demo.png so the two compare\n"
    "  --quit-after SECONDS quit after that much real time and say how many frames the idle\n"
    "                       screen drew meanwhile\n";

struct Options {
  bool headless = false;
  std::string screenshot;
  double quitAfter = -1;
};

// Exit code 2 with the usage for a bad command line, none when it reads.
std::optional<int> Parse(int _argc, char** _argv, Options& _options) {
  for (int i = 1; i < _argc; ++i) {
    const std::string_view arg = _argv[i];
    const bool hasValue = i + 1 < _argc;
    if (arg == "--help") {
      std::fputs(USAGE, stdout);
      return 0;
    } else if (arg == "--headless") {
      _options.headless = true;
    } else if (arg == "--screenshot" && hasValue) {
      _options.screenshot = _argv[++i];
    } else if (arg == "--quit-after" && hasValue) {
      char* end = nullptr;
      _options.quitAfter = std::strtod(_argv[++i], &end);
      if (*end != '\0' || _options.quitAfter < 0) {
        std::fprintf(stderr, "toolkit_demo: --quit-after takes a number of seconds\n%s", USAGE);
        return 2;
      }
    } else {
      std::fprintf(stderr, "toolkit_demo: unknown or incomplete option %s\n%s", _argv[i], USAGE);
      return 2;
    }
  }
  if (_options.headless && _options.screenshot.empty() && _options.quitAfter < 0) {
    std::fprintf(stderr, "toolkit_demo: --headless shows nothing by itself\n%s", USAGE);
    return 2;
  }
  return std::nullopt;
}

bool HasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wayland && *wayland);
}

}  // namespace

int main(int _argc, char** _argv) {
  Options options;
  if (auto code = Parse(_argc, _argv, options)) return *code;
  if (!options.headless && !HasDisplay()) {
    std::fputs("toolkit_demo: no display to open a window on; pass --headless with --screenshot\n",
               stderr);
    return 1;
  }

  engine::render::RenderBackendOptions backendOptions;
  backendOptions.headless = options.headless;
  backendOptions.title = "Toolkit demo";
  std::string error;
  auto backend = engine::render::RenderBackend::Create(backendOptions, &error);
  if (!backend) {
    std::fprintf(stderr, "toolkit_demo: %s\n", error.c_str());
    return 1;
  }
  engine::render::RenderBackend* output = backend.get();
  // The committed picture shows the date pickers on one fixed day.
  std::optional<engine::ScopedNowOverride> pinnedDay;
  if (!options.screenshot.empty()) {
    pinnedDay.emplace(
        [] { return engine::DateTime(2026, 12, 22, 21, 0, 0, engine::DateTimeKind::Utc); });
  }

  int code = 0;
  engine::Engine player(nullptr, std::move(backend));
  engine::ui::CanvasSystem ui(&output->renderer());
  engine::GameObject* canvas = engine::GameObject::Create("Canvas");
  canvas->AddComponent<engine::ui::Canvas>();
  canvas->AddComponent<engine::ui::GraphicRaycaster>();
  uidemo::BuildToolkitDemo(canvas);
  // A few frames let the layout settle; the last one is drawn in full.
  for (int i = 0; i < 3; ++i) player.Frame();
  ui.MarkDirty();
  player.Frame();

  if (!options.screenshot.empty()) {
    const engine::render::Image frame = output->renderer().ReadPixels({0, 0, 1080, 1920});
    if (!engine::render::WritePngFile(options.screenshot, frame, &error)) {
      std::fprintf(stderr, "toolkit_demo: %s\n", error.c_str());
      code = 1;
    }
  }
  if (options.quitAfter >= 0) {
    player.QuitAfter(options.quitAfter);
    const int before = ui.framesDrawn();
    player.Run();
    std::printf("frames drawn while idle for %g s: %d\n", options.quitAfter,
                ui.framesDrawn() - before);
  } else if (options.headless) {
    player.Shutdown();
  } else {
    player.Run();  // until the window is closed
  }
  return code;
}
