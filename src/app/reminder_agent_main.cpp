// The reminder agent: shows the journal's reminders at their time while the app is closed. The app
// starts it (and registers it for the next login) whenever reminders are pending.
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/application.h"
#include "platform/notify/local_notifications.h"
#include "platform/notify/reminder_agent.h"

namespace {

constexpr const char* USAGE =
    "Usage: moodjournal-reminders [--data-dir DIR]\n"
    "Shows the journal's reminders at their time, then ends when none is pending.\n"
    "  --data-dir DIR  the journal's private folder (default $XDG_DATA_HOME/moodjournal)\n";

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
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--help") {
      std::fputs(USAGE, stdout);
      return 0;
    }
    if (args[i] == "--data-dir" && i + 1 < args.size()) {
      engine::Application::SetPersistentDataPath(args[++i]);
    } else {
      std::fprintf(stderr, "moodjournal-reminders: unknown argument '%s'\n%s", args[i].c_str(),
                   USAGE);
      return 2;
    }
  }
  TrimLog();
  engine::notify::ReminderAgent::Options options;
  options.folder = engine::JoinPath(engine::Application::persistentDataPath(),
                                    engine::notify::LocalNotifications::FOLDER_NAME);
  options.appName = engine::Application::productName();
  // The launcher's id: the desktop shows the bubble with the app's icon and name.
  options.desktopEntry = "app.moodjournal.MoodJournal";
  return engine::notify::ReminderAgent(options).Run();
}
