// The reminder agent: shows the journal's reminders at their time while the app is closed. The app
// starts it (and registers it for the next login) whenever reminders are pending.
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "app/desktop_language.h"
#include "journal/localization/localization_data_asset.h"
#include "platform/core/application.h"
#include "platform/core/file_system.h"
#include "platform/core/prefs.h"
#include "platform/notify/autostart_entry.h"
#include "platform/notify/local_notifications.h"
#include "platform/notify/process_spawn.h"
#include "platform/notify/reminder_agent.h"

namespace {

constexpr const char* USAGE =
    "Usage: moodjournal-reminders [--data-dir DIR] [--config-dir DIR] [--assets-dir DIR]\n"
    "Shows the journal's reminders at their time, then ends when none is pending.\n"
    "  --data-dir DIR    the journal's private folder (default $XDG_DATA_HOME/moodjournal)\n"
    "  --config-dir DIR  the app's preferences (the language), passed on to the app a click "
    "starts\n"
    "  --assets-dir DIR  the app's shipped data (the icon), passed on to the app a click starts\n";

constexpr const char* APP_ID = "app.moodjournal.MoodJournal";

constexpr off_t LOG_LIMIT_BYTES = 512 * 1024;

// The app points standard error at the agent's log file in the data folder: keep it small.
void TrimLog() {
  struct stat info {};
  if (::fstat(2, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > LOG_LIMIT_BYTES) {
    [[maybe_unused]] const int ignored = ::ftruncate(2, 0);
  }
}

// A file path as a file:// URI: everything but unreserved characters and "/" percent-encoded.
std::string FileUri(const std::string& _path) {
  static constexpr char HEX[] = "0123456789ABCDEF";
  std::string uri = "file://";
  for (const char c : _path) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
      uri += c;
    } else {
      uri += '%';
      uri += HEX[byte >> 4];
      uri += HEX[byte & 0xF];
    }
  }
  return uri;
}

// The app's icon for the bubbles: the installed one, in the icon theme beside the shipped data,
// else the build's copy in the shipped data; else its theme name, which a desktop that has the
// launcher installed still finds.
std::string AppIcon(const std::string& _assets) {
  const std::string file = std::string(APP_ID) + ".png";
  for (const std::string& candidate :
       {engine::JoinPath(_assets, "../icons/hicolor/128x128/apps/" + file),
        engine::JoinPath(_assets, "icons/" + file)}) {
    if (engine::IsRegularFile(candidate)) return FileUri(engine::AbsolutePath(candidate));
  }
  return APP_ID;
}

// The tag of the language the app shows, read again for every bubble: a choice made in the app
// since the reminder was set counts.
std::string ShownLanguageTag() {
  using Game::Model::Metadata::Translations;
  engine::PlayerPrefs::Reload();
  const Translations shown = app::ShownLanguage(
      engine::PlayerPrefs::GetString(Game::Model::Metadata::LocalizationDataAsset::LANGUAGE),
      app::DesktopLanguage());
  return shown == Translations::Chinese ? "zh" : "en";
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
      if (args[i - 1] == "--config-dir") {
        engine::Application::SetConfigPath(passedOn.back());
      } else {
        engine::Application::SetStreamingAssetsPath(passedOn.back());
      }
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
  options.desktopEntry = APP_ID;
  options.icon = AppIcon(engine::Application::streamingAssetsPath());
  options.language = ShownLanguageTag;
  options.openLabels = {{"zh", "打开"}};
  return engine::notify::ReminderAgent(options).Run();
}
