#include "app/app_main.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/options.h"
#include "app/scene_setup.h"
#include "platform/core/application.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/notify/autostart_entry.h"
#include "platform/notify/local_notifications.h"
#include "platform/notify/process_spawn.h"
#include "platform/render/render_backend.h"

namespace app {

namespace {
// FNV-1a: a short name for a data folder that stays the same from build to build.
std::string FolderTag(const std::string& _path) {
  std::uint32_t hash = 2166136261u;
  for (unsigned char c : _path) hash = (hash ^ c) * 16777619u;
  char text[9];
  std::snprintf(text, sizeof text, "%08x", hash);
  return text;
}

// Reminders live in the private folder; the agent beside this program shows them, and a click on
// one opens this program again on the same folders.
void ConfigureReminders(const Options& _options, const std::string& _defaultDataDir) {
  namespace notify = engine::notify;
  // Absolute, so the agent started at login finds the same folders.
  auto absolute = [](const std::string& _path) {
    std::error_code ec;
    const auto full = std::filesystem::absolute(_path, ec);
    return ec ? _path : full.lexically_normal().string();
  };
  const std::string data = absolute(engine::Application::persistentDataPath());
  const std::string self = notify::RunningProgramPath();
  notify::LocalNotifications::Options reminders;
  reminders.folder = engine::JoinPath(data, notify::LocalNotifications::FOLDER_NAME);
  if (!self.empty()) {
    const std::string dir = self.substr(0, self.rfind('/'));
    reminders.agentCommand = {engine::JoinPath(dir, "moodjournal-reminders"), "--data-dir", data};
    reminders.launchCommand = {self, "--data-dir", data, "--config-dir",
                               absolute(engine::Application::configPath())};
    if (!_options.assetsDir.empty()) {
      reminders.launchCommand.push_back("--assets-dir");
      reminders.launchCommand.push_back(absolute(engine::Application::streamingAssetsPath()));
    }
  }
  reminders.autostartFolder = notify::AutostartEntry::DefaultFolder();
  // One login entry per data folder, so a second folder never takes over the first one's.
  reminders.autostartName = data == absolute(_defaultDataDir)
                                ? "moodjournal-reminders.desktop"
                                : "moodjournal-reminders-" + FolderTag(data) + ".desktop";
  notify::LocalNotifications::Configure(std::move(reminders));
}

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

  const std::string defaultDataDir = engine::Application::persistentDataPath();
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

  ConfigureReminders(options, defaultDataDir);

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
                     engine::Application::persistentDataPath());
  int code = 1;
  {
    AppScene scene(player, output);
    if (!scene.Load(options)) return 1;
    if (options.quitAfter >= 0) player.QuitAfter(options.quitAfter);
    code = player.Run();
  }
  engine::notify::LocalNotifications::Shutdown();
  engine::Debug::Log("Quit with exit code " + std::to_string(code));
  engine::Debug::SetLogFile("");
  return code;
}

}  // namespace app
