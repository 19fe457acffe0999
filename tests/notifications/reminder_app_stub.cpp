// Plays the app for the end-to-end reminder tests: each run starts the scheduler as the app does
// (the NotificationHelper on the package, the agent beside it), does one thing and quits, so what
// happens afterwards happens with the app closed.
//   reminder_app_stub --data-dir D --agent PATH send SECONDS DAY TITLE   prints the id
//   ... remind SECONDS DAY: the designer's reminder (it has Chinese texts too); prints the id
//   ... cancel ID | status ID (prints "<status> <in table: 0|1>") | opened FILE
//   ... reschedule SECONDS LATER_SECONDS DAY TITLE: sends, waits for the agent, cancels, waits
//       until that agent has ended, sends again at the later time and quits; prints the new id
//   Without a command it is the app a click started: writes what opened it to D/opened.txt.
#include <chrono>
#include <clocale>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "notifications/notification_helper.h"
#include "platform/core/application.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/process_signals.h"
#include "platform/notify/local_notifications.h"

using Game::Common::Managers::NotificationChannel;
using Game::Common::Managers::NotificationData;
using Game::Common::Managers::NotificationHelper;
using Game::Common::Managers::NotificationPlatformSpecific;

namespace {

// Waits (at most 15 s) until the agent's lock is taken or free.
bool WaitForAgent(const std::string& _data, bool _running) {
  const std::string lock = engine::JoinPath(
      engine::JoinPath(_data, engine::notify::LocalNotifications::FOLDER_NAME), "agent.lock");
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (engine::notify::FileLock::IsTaken(lock) != _running) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "C");
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string data;
  std::string agent;
  while (args.size() >= 2 && (args[0] == "--data-dir" || args[0] == "--agent")) {
    (args[0] == "--data-dir" ? data : agent) = args[1];
    args.erase(args.begin(), args.begin() + 2);
  }
  if (data.empty()) {
    std::fputs("usage: reminder_app_stub --data-dir D [--agent PATH] COMMAND ...\n", stderr);
    return 2;
  }
  // Started by a click on a bubble: the agent gives only the folders.
  if (args.empty()) args = {"opened", engine::JoinPath(data, "opened.txt")};
  // As the app does: what it starts must not inherit the blocked quit signals.
  engine::RouteProcessSignals();
  engine::Debug::SetConsoleEcho(false);
  const std::string defaultData = engine::Application::persistentDataPath();
  engine::Application::SetPersistentDataPath(data);
  engine::notify::LocalNotifications::Options options;
  options.folder = engine::JoinPath(data, engine::notify::LocalNotifications::FOLDER_NAME);
  if (!agent.empty()) options.agentCommand = {agent, "--data-dir", data};
  options.autostartFolder = engine::notify::AutostartEntry::DefaultFolder();
  options.autostartName = engine::notify::AutostartEntry::FileNameFor(data, defaultData);
  options.watch = false;
  engine::notify::LocalNotifications::Configure(options);

  int code = 0;
  {
    engine::Engine player(std::make_unique<engine::ManualClock>());
    auto* object = engine::GameObject::Create("NotificationHelper");
    auto* helper = object->AddComponent<NotificationHelper>();
    auto settings = std::make_shared<NotificationPlatformSpecific>();
    settings->title = "Reminder";
    settings->message = "How was your day?";
    settings->titleChinese = "提醒";
    settings->messageChinese = "今天过得怎么样？";
    helper->androidSpecific = settings;
    player.Step(1.0 / 60);  // Start: the table comes back from the schedule

    const std::string& command = args[0];
    if (command == "send" && args.size() == 4) {
      const auto seconds = static_cast<std::uint64_t>(std::stoul(args[1]));
      const auto day = static_cast<NotificationChannel>(std::stoi(args[2]));
      std::printf("%d\n", helper->SendNotification(
                              NotificationData(args[3], "A minute for the journal", seconds,
                                               engine::DateTime::Now(), day, "")));
    } else if (command == "remind" && args.size() == 3) {
      std::printf("%d\n", helper->SendNotification(NotificationData(
                              settings->title, settings->message, std::stoul(args[1]),
                              engine::DateTime::Now(),
                              static_cast<NotificationChannel>(std::stoi(args[2])), "")));
    } else if (command == "reschedule" && args.size() == 5) {
      const auto day = static_cast<NotificationChannel>(std::stoi(args[3]));
      auto reminder = [&](const std::string& _seconds) {
        return NotificationData(args[4], "A minute for the journal",
                                static_cast<std::uint64_t>(std::stoul(_seconds)),
                                engine::DateTime::Now(), day, "");
      };
      // The slot switched on, then another time picked once the agent has seen the first one go.
      const int first = helper->SendNotification(reminder(args[1]));
      if (!WaitForAgent(data, true)) code = 3;
      helper->CancelNotification(first);
      if (!WaitForAgent(data, false)) code = 3;
      std::printf("%d\n", helper->SendNotification(reminder(args[2])));
    } else if (command == "cancel" && args.size() == 2) {
      helper->CancelNotification(std::stoi(args[1]));
    } else if (command == "status" && args.size() == 2) {
      const int id = std::stoi(args[1]);
      const auto status =
          engine::notify::LocalNotifications::Instance().CheckScheduledNotificationStatus(id);
      std::printf("%s %d\n", std::string(engine::notify::StatusName(status)).c_str(),
                  helper->IsNotificationKeyExists(id) ? 1 : 0);
    } else if (command == "opened" && args.size() == 2) {
      const auto& intent =
          engine::notify::LocalNotifications::Instance().GetLastNotificationIntent();
      std::ofstream(args[1]) << (intent
                                     ? std::to_string(intent->id) + " " + intent->notification.title
                                     : std::string("none"))
                             << "\n";
    } else {
      std::fputs("unknown command\n", stderr);
      code = 2;
    }
    player.Shutdown();
  }
  engine::notify::LocalNotifications::Shutdown();
  return code;
}
