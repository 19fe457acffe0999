/*
 * Takes the app from its arguments to its exit code. AppMain answers the flags that need no
 * window, settles the folders, locks the data folder, and then sets up reminders, the render
 * backend, the engine and the scene. The order matters, because later steps read paths and use the
 * alert presenter that earlier ones stored in engine-wide state. A refusal returns early, so
 * cleanup rests on the destructors of the locals: presenter, lock, engine and scene.
 */
#include "app/app_main.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/options.h"
#include "app/scene_setup.h"
#include "platform/core/application.h"
#include "platform/core/engine.h"
#include "platform/core/file_system.h"
#include "platform/core/log.h"
#include "platform/core/process_signals.h"
#include "platform/core/user_alert.h"
#include "platform/notify/autostart_entry.h"
#include "platform/notify/local_notifications.h"
#include "platform/notify/process_spawn.h"
#include "platform/render/render_backend.h"
#include "platform/render/text/text_service.h"
#include "storage/manager/database_helper.h"

namespace app {

namespace {

// These two codes let a calling script tell a run that could not start from a mistyped command
// line. Help and version return 0, and a run that got going returns what the engine's loop gives.
constexpr int EXIT_CANNOT_START = 1;
constexpr int EXIT_BAD_COMMAND_LINE = 2;
constexpr const char* CANNOT_START = "Mood Journal cannot start";
// Reminders live in the private folder; the agent beside this program shows them, and a click on
// one opens this program again on the same folders (the agent passes them on).
void ConfigureReminders(const Options& _options, const std::string& _defaultDataDir) {
  namespace notify = engine::notify;
  // Absolute, so the agent started at login finds the same folders.
  const std::string data = engine::AbsolutePath(engine::Application::persistentDataPath());
  const std::string self = notify::RunningProgramPath();
  notify::LocalNotifications::Options reminders;
  reminders.folder = engine::JoinPath(data, notify::LocalNotifications::FOLDER_NAME);
  // Without a known program path there is no folder to look for the agent in, so agentCommand
  // stays empty; the reminder folder and the autostart fields are filled all the same.
  if (!self.empty()) {
    // Cuts at the last slash: "/usr/bin/moodjournal" gives "/usr/bin", so the agent is
    // "/usr/bin/moodjournal-reminders".
    const std::string dir = self.substr(0, self.rfind('/'));
    reminders.agentCommand = {engine::JoinPath(dir, "moodjournal-reminders"), "--data-dir", data,
                              "--config-dir",
                              engine::AbsolutePath(engine::Application::configPath())};
    // Passed on only when the command line named a folder; otherwise the agent uses its own
    // default for the shipped data.
    if (!_options.assetsDir.empty()) {
      reminders.agentCommand.push_back("--assets-dir");
      reminders.agentCommand.push_back(
          engine::AbsolutePath(engine::Application::streamingAssetsPath()));
    }
  }
  reminders.autostartFolder = notify::AutostartEntry::DefaultFolder();
  // The agent works out the same file name from the same two folders to find its login entry, so
  // both programs must pass the folder in use first and the default second.
  reminders.autostartName =
      notify::AutostartEntry::FileNameFor(data, engine::AbsolutePath(_defaultDataDir));
  notify::LocalNotifications::Configure(std::move(reminders));
}

// Either variable is enough, and one set to an empty string counts as unset. This reads the
// environment without connecting, so opening the window can still fail later in CreateBackend.
bool HasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wayland && *wayland);
}

// Goes to standard error only, even after a message box presenter has been set.
int BadCommandLine(const std::string& _message) {
  std::fprintf(stderr, "moodjournal: %s\nTry 'moodjournal --help' for the options.\n",
               _message.c_str());
  return EXIT_BAD_COMMAND_LINE;
}

// Goes through UserAlert, so what the user sees depends on the presenter set by then; a headless
// run sets none.
int CannotStart(const std::string& _message) {
  engine::UserAlert::Show(CANNOT_START, _message);
  return EXIT_CANNOT_START;
}

}  // namespace

int AppMain(const std::vector<std::string>& _args) {
  const ParseResult parsed = ParseOptions(_args);
  // The options are empty after an error, so this test must come before the dereference below.
  if (!parsed.options) return BadCommandLine(parsed.error);
  const Options& options = *parsed.options;
  // Help wins when both flags are given. Both return before a folder, lock or signal is touched,
  // so they also work without a display.
  if (options.help) {
    std::fputs(UsageText().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("moodjournal %s\n", engine::Application::version().c_str());
    return 0;
  }
  // Before any thread starts: a logout or shutdown then ends the app like a window close.
  engine::RouteProcessSignals();
  // Printed rather than shown in a message box, which would need the very display that is missing.
  if (!options.headless && !HasDisplay()) {
    std::fputs(
        "moodjournal: no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is "
        "set).\nRun it inside a desktop session, or pass --headless to run without a window.\n",
        stderr);
    return EXIT_CANNOT_START;
  }
  // From here on a window user hears of a refusal or a lost save in a message box too (the window
  // system's own, which needs no window of the app).
  if (!options.headless) engine::UserAlert::SetPresenter(&engine::render::ShowMessageBox);
  // Covers every return below. Declared before the lock, the engine and the scene, it is destroyed
  // after them, so an alert raised while they are torn down still finds the presenter.
  struct PresenterReset {
    ~PresenterReset() { engine::UserAlert::SetPresenter(nullptr); }
  } presenterReset;

  // Read before --data-dir replaces it, since ConfigureReminders needs the default folder to name
  // the login entry.
  const std::string defaultDataDir = engine::Application::persistentDataPath();
  if (!options.dataDir.empty()) engine::Application::SetPersistentDataPath(options.dataDir);
  if (!options.configDir.empty()) engine::Application::SetConfigPath(options.configDir);
  if (!options.assetsDir.empty()) engine::Application::SetStreamingAssetsPath(options.assetsDir);
  if (const std::string missing = engine::Application::MissingPlacesVariable(); !missing.empty())
    return CannotStart("there is no private folder for the journal: set " + missing +
                       " (or pass --data-dir and --config-dir)");
  const std::string dataDir = engine::Application::persistentDataPath();
  const std::string journal = engine::JoinPath(dataDir, Game::DAL::DatabaseHelper::FILE_NAME);

  if (!options.scriptFile.empty() && engine::IsFolder(options.scriptFile))
    return BadCommandLine("the script '" + options.scriptFile + "' is a folder, not a file");
  if (!options.logFile.empty()) {
    // Tested before SetLogFile opens anything, because logging to the journal's own path would put
    // log lines into the user's data.
    if (engine::SameFile(options.logFile, journal))
      return BadCommandLine("the log file '" + options.logFile +
                            "' is the journal itself; choose another file");
    if (engine::IsFolder(options.logFile))
      return BadCommandLine("the log file '" + options.logFile + "' is a folder, not a file");
    if (!engine::Debug::SetLogFile(options.logFile))
      return CannotStart("cannot open the log file '" + options.logFile + "'");
  }
  // Both folders have to exist before the lock is taken, as the lock is on dataDir itself.
  for (const std::string& dir : {dataDir, engine::Application::configPath()}) {
    if (!engine::EnsureDirectory(dir)) return CannotStart("cannot create the folder '" + dir + "'");
  }
  // Two copies on one data folder would each write over the other's journal.
  std::string lockError;
  bool lockedElsewhere = false;
  // Held in a local until AppMain returns. It is declared before the engine and the scene, so it
  // is released after both are gone and covers anything they write on the way out.
  const auto lock = engine::DirectoryLock::Acquire(dataDir, &lockError, &lockedElsewhere);
  if (!lock)
    return CannotStart(lockedElsewhere
                           ? "another copy of the app is already using the data folder '" +
                                 dataDir + "' (" + lockError +
                                 "). Close it first, or start with another --data-dir."
                           : "cannot lock the data folder '" + dataDir + "': " + lockError);

  // Comes after the lock, so a second copy that was refused above does not set up reminders for a
  // folder another copy is using.
  ConfigureReminders(options, defaultDataDir);

  std::string backendError;
  auto backend = CreateBackend(options, backendError);
  if (!backend)
    return CannotStart(std::string("cannot open ") +
                       (options.headless ? "the offscreen canvas" : "a window") + ": " +
                       backendError);
  if (!backend->renderer().text().fonts().ok())
    return CannotStart(
        "no usable font was found (fontconfig finds no sans-serif face); install "
        "the fonts-noto-core package");

  // The reference is taken before the pointer moves into the engine, as backend must not be
  // dereferenced afterwards. The scene uses it, so the engine has to outlive the scene.
  engine::render::RenderBackend& output = *backend;
  engine::Engine player(nullptr, std::move(backend));
  engine::Debug::Log(engine::Application::productName() + " " + engine::Application::version() +
                     " starting (" + (options.headless ? "headless" : "window") + "); data in " +
                     dataDir + "; shipped data in " + engine::Application::streamingAssetsPath());
  int code = EXIT_CANNOT_START;
  {
    // The inner block ends the scene before the shutdown steps below and while player still
    // exists, which the scene's destructor needs to take its canvas out of the engine.
    AppScene scene(player, output);
    std::string sceneError;
    if (!scene.Load(options, &sceneError)) {
      // An empty sceneError means a script problem that Load has already logged, or a scene that
      // did not load; only the exit code is left to give.
      if (!sceneError.empty()) return CannotStart(sceneError);
      return EXIT_CANNOT_START;
    }
    // Zero is a real limit and is passed on; a negative value, such as the default -1, sets none.
    if (options.quitAfter >= 0) player.QuitAfter(options.quitAfter);
    code = player.Run();
  }
  engine::notify::LocalNotifications::Shutdown();
  engine::Debug::Log("Quit with exit code " + std::to_string(code));
  engine::Debug::SetLogFile("");
  return code;
}

}  // namespace app
