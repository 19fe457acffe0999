// The reminder agent: shows the journal's reminders at their time while the app is closed. The app
// starts it (and registers it for the next login) whenever reminders are pending.
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/application.h"
#include "platform/core/file_system.h"
#include "platform/notify/autostart_entry.h"
#include "platform/notify/local_notifications.h"
#include "platform/notify/process_spawn.h"
#include "platform/notify/reminder_agent.h"

namespace {

constexpr const char* USAGE =
    "Usage: moodjournal-reminders [--data-dir DIR] [--config-dir DIR] [--assets-dir DIR]\n"
    "Shows the journal's reminders at their time, then ends when none is pending.\n"
    "  --data-dir DIR    the journal's private folder (default $XDG_DATA_HOME/moodjournal)\n"
    "  --config-dir DIR  passed on to the app a click starts\n"
    "  --assets-dir DIR  passed on to the app a click starts\n";

constexpr off_t LOG_LIMIT_BYTES = 512 * 1024;

// The app points standard error at the agent's log file in the data folder: keep it small.
void TrimLog() {
  struct stat info {};
  if (::fstat(2, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > LOG_LIMIT_BYTES) {
    [[maybe_unused]] const int ignored = ::ftruncate(2, 0);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "C");
  const std::vector<std::string> args(argv + 1, argv + argc);
  const std::string defaultData = engine::AbsolutePath(engine::Application::persistentDataPath());
  std::vector<std::string> passedOn;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--help") {
      std::fputs(USAGE, stdout);
      return 0;
    }
    if (args[i] == "--data-dir" && i + 1 < args.size()) {
      engine::Application::SetPersistentDataPath(args[++i]);
    } else if ((args[i] == "--config-dir" || args[i] == "--assets-dir") && i + 1 < args.size()) {
      passedOn.push_back(args[i]);
      passedOn.push_back(engine::AbsolutePath(args[++i]));
    } else {
      std::fprintf(stderr, "moodjournal-reminders: unknown argument '%s'\n%s", args[i].c_str(),
                   USAGE);
      return 2;
    }
  }
  TrimLog();
  engine::notify::ReminderAgent::Options options;
  const std::string data = engine::AbsolutePath(engine::Application::persistentDataPath());
  options.folder = engine::JoinPath(data, engine::notify::LocalNotifications::FOLDER_NAME);
  // The app a click starts and the login entry to remove come from where this agent is installed
  // and the folder it looks after, never from the schedule file.
  const std::string self = engine::notify::RunningProgramPath();
  if (!self.empty()) {
    options.launchCommand = {engine::JoinPath(self.substr(0, self.rfind('/')), "moodjournal"),
                             "--data-dir", data};
    options.launchCommand.insert(options.launchCommand.end(), passedOn.begin(), passedOn.end());
  }
  const std::string autostartFolder = engine::notify::AutostartEntry::DefaultFolder();
  if (!autostartFolder.empty()) {
    options.autostartPath =
        engine::notify::AutostartEntry(
            autostartFolder, engine::notify::AutostartEntry::FileNameFor(data, defaultData))
            .Path();
  }
  options.appName = engine::Application::productName();
  // The launcher's id: the desktop shows the bubble with the app's icon and name.
  options.desktopEntry = "app.moodjournal.MoodJournal";
  return engine::notify::ReminderAgent(options).Run();
}
