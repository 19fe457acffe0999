// Plays the app for the end-to-end reminder tests: each run starts the scheduler as the app does
// (the NotificationHelper on the package, the agent beside it), does one thing and quits, so what
// happens afterwards happens with the app closed.
//   reminder_app_stub --data-dir D --agent PATH send SECONDS DAY TITLE   prints the id
//   ... cancel ID | status ID (prints "<status> <in table: 0|1>") | opened FILE
#include <clocale>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "notifications/notification_helper.h"
#include "platform/core/application.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/notify/local_notifications.h"
#include "platform/notify/process_spawn.h"

using Game::Common::Managers::NotificationChannel;
using Game::Common::Managers::NotificationData;
using Game::Common::Managers::NotificationHelper;
using Game::Common::Managers::NotificationPlatformSpecific;

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "C");
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string data;
  std::string agent;
  // These two options may come in either order but must stand before the command, which starts at
  // the first other word.
  while (args.size() >= 2 && (args[0] == "--data-dir" || args[0] == "--agent")) {
    (args[0] == "--data-dir" ? data : agent) = args[1];
    args.erase(args.begin(), args.begin() + 2);
  }
  if (data.empty() || args.empty()) {
    std::fputs("usage: reminder_app_stub --data-dir D [--agent PATH] COMMAND ...\n", stderr);
    return 2;
  }
  // Standard output carries the answer the test reads, so log lines must not mix into it.
  engine::Debug::SetConsoleEcho(false);
  engine::Application::SetPersistentDataPath(data);
  engine::notify::LocalNotifications::Options options;
  options.folder = engine::JoinPath(data, engine::notify::LocalNotifications::FOLDER_NAME);
  // Without an agent path the command stays empty, and the reminder is only stored.
  if (!agent.empty()) options.agentCommand = {agent, "--data-dir", data};
  const std::string self = engine::notify::RunningProgramPath();
  // What the agent runs when a bubble is clicked: this same program with the opened command, which
  // writes its finding to opened.txt in the data folder. An empty agent path still fills its place
  // here, so the options keep their pairs.
  options.launchCommand = {
      self, "--data-dir", data, "--agent", agent, "opened", engine::JoinPath(data, "opened.txt")};
  // The tests redirect the configuration folder through the environment, so the login entry lands
  // in their own folder.
  options.autostartFolder = engine::notify::AutostartEntry::DefaultFolder();
  options.watch = false;
  // Has to come before the helper starts, since its Start already reads the schedule through the
  // package.
  engine::notify::LocalNotifications::Configure(options);

  int code = 0;
  {
    // The block ends the engine's life before the package is shut down below. The manual clock
    // moves only by the one step taken here, so the program never waits in real time.
    engine::Engine player(std::make_unique<engine::ManualClock>());
    auto* object = engine::GameObject::Create("NotificationHelper");
    auto* helper = object->AddComponent<NotificationHelper>();
    auto settings = std::make_shared<NotificationPlatformSpecific>();
    settings->title = "Reminder";
    settings->message = "How was your day?";
    helper->androidSpecific = settings;
    player.Step(1.0 / 60);  // Start: the table comes back from the schedule

    const std::string& command = args[0];
    // Each command is matched together with its number of arguments, so a known word with too few
    // or too many ends up as unknown.
    if (command == "send" && args.size() == 4) {
      const auto seconds = static_cast<std::uint64_t>(std::stoul(args[1]));
      const auto day = static_cast<NotificationChannel>(std::stoi(args[2]));
      // The wanted time is now, so it is the seconds that decide when the reminder fires. The
      // printed id is what the test hands to later cancel and status runs.
      std::printf("%d\n", helper->SendNotification(
                              NotificationData(args[3], "A minute for the journal", seconds,
                                               engine::DateTime::Now(), day, "")));
    } else if (command == "cancel" && args.size() == 2) {
      helper->CancelNotification(std::stoi(args[1]));
    } else if (command == "status" && args.size() == 2) {
      const int id = std::stoi(args[1]);
      // The status comes from the package and the digit from the helper's table. A reminder
      // already shown gives "Delivered 0", since only pending ones return to the table.
      const auto status =
          engine::notify::LocalNotifications::Instance().CheckScheduledNotificationStatus(id);
      std::printf("%s %d\n", std::string(engine::notify::StatusName(status)).c_str(),
                  helper->IsNotificationKeyExists(id) ? 1 : 0);
    } else if (command == "opened" && args.size() == 2) {
      const auto& intent =
          engine::notify::LocalNotifications::Instance().GetLastNotificationIntent();
      // Without a notification that opened the app the file says "none", so the test can tell such
      // a start from no start at all.
      std::ofstream(args[1]) << (intent
                                     ? std::to_string(intent->id) + " " + intent->notification.title
                                     : std::string("none"))
                             << "\n";
    } else {
      std::fputs("unknown command\n", stderr);
      // Only noted here and returned at the end, so the engine and the package are still shut down
      // in order.
      code = 2;
    }
    player.Shutdown();
  }
  engine::notify::LocalNotifications::Shutdown();
  return code;
}
