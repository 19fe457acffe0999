// The reminder agent: shows the journal's reminders at their time while the app is closed. The app
// starts it (and registers it for the next login) whenever reminders are pending.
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
  engine::notify::ReminderAgent::Options options;
  options.folder = engine::JoinPath(engine::Application::persistentDataPath(),
                                    engine::notify::LocalNotifications::FOLDER_NAME);
  options.appName = engine::Application::productName();
  return engine::notify::ReminderAgent(options).Run();
}
