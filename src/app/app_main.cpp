#include "app/app_main.h"

#include <cstdio>
#include <cstdlib>

#include "app/options.h"
#include "app/scene_setup.h"
#include "platform/core/application.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/render_backend.h"

namespace app {

namespace {
bool HasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wayland && *wayland);
}
}  // namespace

int AppMain(const std::vector<std::string>& _args) {
  const ParseResult parsed = ParseOptions(_args);
  if (!parsed.options) {
    std::fprintf(stderr, "moodjournal: %s\nTry 'moodjournal --help' for the options.\n",
                 parsed.error.c_str());
    return 2;
  }
  const Options& options = *parsed.options;
  if (options.help) {
    std::fputs(UsageText().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("moodjournal %s\n", engine::Application::version().c_str());
    return 0;
  }
  if (!options.headless && !HasDisplay()) {
    std::fputs(
        "moodjournal: no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is "
        "set).\nRun it inside a desktop session, or pass --headless to run without a window.\n",
        stderr);
    return 1;
  }

  if (!options.dataDir.empty()) engine::Application::SetPersistentDataPath(options.dataDir);
  if (!options.configDir.empty()) engine::Application::SetConfigPath(options.configDir);
  if (!options.assetsDir.empty()) engine::Application::SetStreamingAssetsPath(options.assetsDir);
  if (!options.logFile.empty() && !engine::Debug::SetLogFile(options.logFile)) {
    std::fprintf(stderr, "moodjournal: cannot open the log file '%s'\n", options.logFile.c_str());
    return 1;
  }
  for (const std::string& dir :
       {engine::Application::persistentDataPath(), engine::Application::configPath()}) {
    if (!engine::EnsureDirectory(dir)) {
      std::fprintf(stderr, "moodjournal: cannot create the folder '%s'\n", dir.c_str());
      return 1;
    }
  }

  std::string backendError;
  auto backend = CreateBackend(options, backendError);
  if (!backend) {
    std::fprintf(stderr, "moodjournal: cannot open %s: %s\n",
                 options.headless ? "the offscreen canvas" : "a window", backendError.c_str());
    return 1;
  }
  engine::render::RenderBackend& output = *backend;
  engine::Engine player(nullptr, std::move(backend));
  engine::Debug::Log(engine::Application::productName() + " " + engine::Application::version() +
                     " starting (" + (options.headless ? "headless" : "window") + "); data in " +
                     engine::Application::persistentDataPath() + "; shipped data in " +
                     engine::Application::streamingAssetsPath());
  int code = 1;
  {
    AppScene scene(player, output);
    if (!scene.Load(options)) return 1;
    if (options.quitAfter >= 0) player.QuitAfter(options.quitAfter);
    code = player.Run();
  }
  engine::Debug::Log("Quit with exit code " + std::to_string(code));
  engine::Debug::SetLogFile("");
  return code;
}

}  // namespace app
