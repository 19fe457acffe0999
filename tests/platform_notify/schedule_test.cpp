// The desktop's local-notification package without a bus: the schedule file, the app's side of
// sending, status and cancelling, its events, the login entry and the agent's one-at-a-time lock.
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/notify/autostart_entry.h"
#include "platform/notify/file_lock.h"
#include "platform/notify/local_notifications.h"
#include "platform/notify/process_spawn.h"
#include "platform/notify/reminder_agent.h"
#include "platform/notify/reminder_schedule.h"
#include "support/log_capture.h"

namespace {

namespace fs = std::filesystem;
using namespace engine::notify;

// Returns an empty text when the file cannot be opened, which lets a wait loop call it before the
// file exists.
std::string ReadFile(const fs::path& _path) {
  std::ifstream in(_path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Gives each test a temporary root of its own and collects the error messages logged while it
// runs. Tests then write the schedule file directly to play an older app, a damaged disk or the
// agent, and look at what the package makes of it.
class NotifyTest : public ::testing::Test {
 protected:
  NotifyTest() {
    // mkdtemp writes the generated name into its argument, so this must be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/mj-notify-XXXXXX";
    root_ = mkdtemp(pattern);
    // The folder is only named here, not created: some tests need it missing, and one puts a plain
    // file in its place.
    folder_ = root_ / "reminders";
    listener_ = engine::Debug::AddListener(
        [this](const std::string& _text, const std::string&, engine::LogType _type) {
          if (_type == engine::LogType::Error) errors_.push_back(_text);
        });
  }
  ~NotifyTest() override {
    // The overload with an error code reports failure without throwing, which matters because an
    // exception leaving a destructor ends the program.
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  LocalNotifications::Options Options() const {
    LocalNotifications::Options options;
    options.folder = folder_.string();
    // With watching off, the tests decide when the schedule is looked at again by calling Refresh
    // themselves. No agent command or login entry is set here; the test that needs them adds its
    // own.
    options.watch = false;
    return options;
  }
  // Takes Unix milliseconds; the 1'900'000'000'000 used by most callers falls in March 2030, so
  // such a reminder counts as pending and not as due.
  static Notification At(const std::string& _title, std::int64_t _unixMs) {
    Notification n;
    n.title = _title;
    n.text = "body";
    n.fireTime = FromUnixMilliseconds(_unixMs);
    return n;
  }
  // What the agent does when it shows a notification.
  void MarkDelivered(int _id) const {
    // Find's result is used unchecked, so the id must be in the schedule. Returning true has the
    // change saved. A failing ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_TRUE(ReminderSchedule(folder_.string()).Update([&](Schedule& _s) {
      _s.Find(_id)->status = NotificationStatus::Delivered;
      return true;
    }));
  }

  fs::path root_;
  fs::path folder_;
  std::vector<std::string> errors_;
  testsupport::LogCapture log_;  // keeps the log off the console
  // Declared last and therefore destroyed first, before errors_, which the listener's callback
  // writes to.
  engine::Connection listener_;
};

TEST_F(NotifyTest, TheScheduleReadsBackAsItWasWritten) {
  Schedule s;
  // Has to be above the id 7 used below, because the reader refuses a schedule whose next id is
  // already taken.
  s.nextId = 8;
  // The fields go by position, with importance fourth. The flags after it alternate, so a reader
  // that mixed up two neighbours would change the text written back.
  s.channels.push_back({"3", "Day3", "Generic notifications", 2, false, true, false, true, 1});
  ScheduledNotification n;
  n.id = 7;
  n.channel = "3";
  n.notification.title = "今天过得怎么样？";
  n.notification.text = "line\none \"quoted\"";
  n.notification.intentData = "{\"k\":1}";
  n.notification.translations["zh"] = {"提醒", "写写今天"};
  // The odd milliseconds show that times are not cut to whole seconds.
  n.fireAtMs = 1'773'900'000'123;
  n.status = NotificationStatus::Delivered;
  n.deliveredAtMs = 1'773'900'000'500;
  s.notifications.push_back(n);
  s.opened = n;
  s.openedAtMs = 1'773'900'001'000;

  const auto back = ScheduleFromJson(ToJson(s));
  ASSERT_TRUE(back);
  // Comparing texts covers what ToJson writes, but a member it left out would be missing on both
  // sides. Some members are therefore also checked directly below.
  EXPECT_EQ(ToJson(*back), ToJson(s));
  EXPECT_EQ(back->notifications[0].notification.intentData, "{\"k\":1}");
  EXPECT_EQ(back->channels[0].importance, 2);
  EXPECT_EQ(back->opened->notification.title, "今天过得怎么样？");
  EXPECT_EQ(back->notifications[0].notification.TextsIn("zh"),
            (engine::notify::NotificationTexts{"提醒", "写写今天"}));
}

TEST_F(NotifyTest, AnOlderScheduleWithAPathAndACommandStillReadsAndLosesThemOnTheNextWrite) {
  fs::create_directories(folder_);
  // The channel has only an id, and "launch" and "autostart" are keys the schedule no longer
  // holds. Reading has to accept both; the keys vanish because a write builds the file anew from
  // the members it knows.
  std::ofstream(folder_ / "schedule.json")
      << "{\"format\":1,\"nextId\":2,\"launch\":[\"/opt/app\",\"--data-dir\",\"/d\"],"
         "\"autostart\":\"/home/x/.config/autostart/a.desktop\",\"channels\":[{\"id\":\"1\"}],"
         "\"notifications\":[{\"id\":1,\"channel\":\"1\",\"fireAt\":1900000000000,"
         "\"status\":\"scheduled\"}]}";
  LocalNotifications package(Options());
  EXPECT_EQ(package.CheckScheduledNotificationStatus(1), NotificationStatus::Scheduled);
  package.SendNotification(At("b", 1'900'000'000'000), "1");
  const std::string text = ReadFile(folder_ / "schedule.json");
  EXPECT_EQ(text.find("launch"), std::string::npos) << text;
  EXPECT_EQ(text.find("autostart"), std::string::npos) << text;
  // An error here would mean the old file had been refused and moved aside, so that the checks
  // above looked at a fresh schedule.
  EXPECT_TRUE(errors_.empty());
}

TEST_F(NotifyTest, AnUnreadableScheduleIsMovedAsideAndLoggedNeverDropped) {
  // In order: cut short, empty, a list at the top, an unknown format number, an unknown status,
  // and an id that is not below nextId.
  const std::vector<std::string> broken = {
      "{\"format\":1,\"nextId\":3,\"chan",  // cut short
      "",
      "[1,2]",
      "{\"format\":2,\"nextId\":1,\"channels\":[],\"notifications\":[]}",
      "{\"format\":1,\"nextId\":2,\"channels\":[],\"notifications\":[{\"id\":1,\"channel\":\"1\","
      "\"fireAt\":5,\"status\":\"lost\"}]}",
      // An id the next send would hand out again.
      "{\"format\":1,\"nextId\":1,\"channels\":[],\"notifications\":[{\"id\":1,\"channel\":\"1\","
      "\"fireAt\":5,\"status\":\"scheduled\"}]}",
  };
  for (const std::string& text : broken) {
    SCOPED_TRACE(text);
    // Starts from an empty folder in each round, so exactly one file set aside can be expected and
    // it belongs to this case.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    std::ofstream(folder_ / "schedule.json") << text;
    errors_.clear();

    const auto schedule = ReminderSchedule(folder_.string()).Read();
    // A damaged file still yields a schedule, an empty one, so the caller can carry on; having no
    // result at all would mean something else.
    ASSERT_TRUE(schedule);
    EXPECT_TRUE(schedule->notifications.empty());
    std::vector<fs::path> aside;
    for (const auto& entry : fs::directory_iterator(folder_))
      if (entry.path().filename().string().starts_with("schedule.json.unreadable-"))
        aside.push_back(entry.path());
    ASSERT_EQ(aside.size(), 1u);
    // The file set aside must hold the same bytes, and the one logged error must name its path, so
    // that the reminders can still be recovered by hand.
    EXPECT_EQ(ReadFile(aside[0]), text);
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find("kept as " + aside[0].string()), std::string::npos) << errors_[0];
  }
}

// A schedule with one pending reminder, a member or value of it replaced.
std::string OddSchedule(const std::string& _root, const std::string& _notification,
                        const std::string& _tail = "") {
  // Pastes the pieces in as raw JSON: _root must end with a comma and _tail, when given, must
  // begin with one, while _notification has neither. For example "\"nextId\":3," with
  // "\"id\":1,\"fireAt\":5" gives one reminder with id 1 and next id 3.
  return "{\"format\":1," + _root +
         "\"launch\":[],\"autostart\":\"\",\"channels\":[{\"id\":\"1\","
         "\"name\":\"c\"}],\"notifications\":[{\"channel\":\"1\",\"status\":"
         "\"scheduled\"," +
         _notification + "}]" + _tail + "}";
}

TEST_F(NotifyTest, EveryOddMemberIsRefusedWithItsReasonNeverWrappedOrTruncated) {
  const std::string ok = "\"nextId\":3,";
  const std::string fire = "\"id\":1,\"fireAt\":5";
  // Each case differs from this one, which reads, in one member.
  ASSERT_TRUE(ScheduleFromJson(OddSchedule(ok, fire, ",\"opened\":null,\"openedAt\":0")));
  struct Case {
    const char* name;
    std::string text;
    const char* reason;
  };
  // Many of these values would pass as something plausible if converted carelessly. 4294967300 is
  // 2^32 + 4 and would shrink to an importance of 4, 2147483648 would wrap to a negative int, and
  // 1.9 would become id 1. The largest 64-bit value is refused although it fits its type, so the
  // accepted range of times is narrower than that. Of two "notifications" keys, a reader that lets
  // the last one win would silently lose the reminder.
  const std::vector<Case> cases = {
      {"fireAtPastInt64", OddSchedule(ok, "\"id\":1,\"fireAt\":9223372036854775807"),
       "fireAt is out of range"},
      {"fireAtUnsignedHuge", OddSchedule(ok, "\"id\":1,\"fireAt\":18446744073709551615"),
       "fireAt is out of range"},
      {"fireAtFraction", OddSchedule(ok, "\"id\":1,\"fireAt\":5.5"),
       "fireAt is not a whole number"},
      {"fireAtFloatHuge", OddSchedule(ok, "\"id\":1,\"fireAt\":1e300"),
       "fireAt is not a whole number"},
      {"fireAtText", OddSchedule(ok, "\"id\":1,\"fireAt\":\"5\""), "fireAt is not a whole number"},
      {"deliveredAtLowest", OddSchedule(ok, fire + ",\"deliveredAt\":-9223372036854775808"),
       "deliveredAt is out of range"},
      {"nextIdPastInt", OddSchedule("\"nextId\":2147483648,", fire), "nextId is out of range"},
      {"nextIdFraction", OddSchedule("\"nextId\":3.7,", fire), "nextId is not a whole number"},
      {"nextIdZero", OddSchedule("\"nextId\":0,", fire), "nextId is out of range"},
      {"idFraction", OddSchedule(ok, "\"id\":1.9,\"fireAt\":5"), "id is not a whole number"},
      {"idNegative", OddSchedule(ok, "\"id\":-4,\"fireAt\":5"), "id is out of range"},
      {"idTwice",
       "{\"format\":1,\"nextId\":3,\"channels\":[],\"notifications\":[{\"id\":1,\"channel\":"
       "\"1\",\"fireAt\":5,\"status\":\"scheduled\"},{\"id\":1,\"channel\":\"1\",\"fireAt\":6,"
       "\"status\":\"scheduled\"}]}",
       "notification id 1 is listed twice"},
      {"notificationsKeyTwice", OddSchedule(ok, fire, ",\"notifications\":[]"),
       "\"notifications\" is written twice"},
      {"notificationsNull", "{\"format\":1,\"nextId\":3,\"channels\":[],\"notifications\":null}",
       "notifications is not a list"},
      {"notificationsEmptyObject",
       "{\"format\":1,\"nextId\":3,\"channels\":[],\"notifications\":{}}",
       "notifications is not a list"},
      {"channelsNull", "{\"format\":1,\"nextId\":3,\"channels\":null,\"notifications\":[]}",
       "channels is not a list"},
      {"openedEmptyObject", OddSchedule(ok, fire, ",\"opened\":{}"), "has no id"},
      {"openedAtPastRange", OddSchedule(ok, fire, ",\"openedAt\":9223372036854775807"),
       "openedAt is out of range"},
      {"formatFraction", "{\"format\":1.5,\"nextId\":1,\"channels\":[],\"notifications\":[]}",
       "unknown format"},
      {"importanceOutOfRange",
       "{\"format\":1,\"nextId\":1,\"channels\":[{\"id\":\"1\",\"importance\":4294967300}],"
       "\"notifications\":[]}",
       "importance is out of range"},
      {"truthAsNumber",
       "{\"format\":1,\"nextId\":1,\"channels\":[{\"id\":\"1\",\"canShowBadge\":1}],"
       "\"notifications\":[]}",
       "canShowBadge is not true or false"},
      {"intentDataNumber", OddSchedule(ok, fire + ",\"intentData\":7"), "intentData is not a text"},
      {"translationsList", OddSchedule(ok, fire + ",\"translations\":[]"),
       "translations is not an object"},
      {"translationNotAnObject", OddSchedule(ok, fire + ",\"translations\":{\"zh\":\"x\"}"),
       "translations.zh is not an object"},
      {"translationTitleNumber", OddSchedule(ok, fire + ",\"translations\":{\"zh\":{\"title\":3}}"),
       "translations.zh.title is not a text"},
      {"nestedTooDeep",
       OddSchedule(ok, fire + ",\"x\":" + std::string(100, '[') + std::string(100, ']')),
       "nested deeper than"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    std::ofstream(folder_ / "schedule.json") << c.text;
    errors_.clear();

    const auto schedule = ReminderSchedule(folder_.string()).Read();
    ASSERT_TRUE(schedule);
    EXPECT_TRUE(schedule->notifications.empty());
    // The file is moved, not copied: left in place, it would be refused and logged again on the
    // next read.
    EXPECT_FALSE(fs::exists(folder_ / "schedule.json"));
    ASSERT_EQ(errors_.size(), 1u);
    // Only part of the message is compared, since it also carries the place of the file and other
    // context.
    EXPECT_NE(errors_[0].find(c.reason), std::string::npos) << errors_[0];
    EXPECT_NE(errors_[0].find("kept as"), std::string::npos) << errors_[0];
  }
}

TEST_F(NotifyTest, TheLastIdIsNeverHandedOutSoTheScheduleStaysReadable) {
  fs::create_directories(folder_);
  // 2147483647 is the largest int. Handing it out would need a next id of 2147483648, which the
  // reader refuses as out of range, and the whole schedule would then be put aside.
  std::ofstream(folder_ / "schedule.json")
      << OddSchedule("\"nextId\":2147483647,", "\"id\":2147483646,\"fireAt\":1900000000000");
  LocalNotifications package(Options());
  EXPECT_THROW(package.SendNotification(At("a", 1'900'000'000'000), "1"), NotificationError);

  // Reading afresh shows that the failed send changed nothing: the next id and the one reminder
  // are as before, and the file still counts as readable.
  errors_.clear();
  const auto schedule = ReminderSchedule(folder_.string()).Read();
  ASSERT_TRUE(schedule);
  EXPECT_EQ(schedule->nextId, 2147483647);
  ASSERT_EQ(schedule->notifications.size(), 1u);
  EXPECT_EQ(schedule->notifications[0].id, 2147483646);
  EXPECT_TRUE(errors_.empty());
}

TEST_F(NotifyTest, ANonRegularFileAtTheScheduleIsRefusedWithoutBlocking) {
  fs::create_directories(folder_);
  const fs::path path = folder_ / "schedule.json";
  // Opening a FIFO for reading normally waits until some process opens it for writing, and here
  // none does. The reader must therefore find out what kind of file it has without such a wait.
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);

  // A hang here is the fault: the read runs in the test's own thread, under its short timeout.
  const auto schedule = ReminderSchedule(folder_.string()).Read();
  ASSERT_TRUE(schedule);
  EXPECT_TRUE(schedule->notifications.empty());
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find("not a regular file"), std::string::npos) << errors_[0];
  EXPECT_NE(errors_[0].find("kept as"), std::string::npos) << errors_[0];
  // Asks about the path itself without following a link, so it proves that the FIFO was moved
  // away.
  EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
}

TEST_F(NotifyTest, TemporaryFilesOfACutShortSaveAreRemovedOnTheNextRead) {
  ReminderSchedule store(folder_.string());
  // The folder does not exist yet, so this also relies on Update creating it.
  ASSERT_TRUE(store.Update([](Schedule& _s) {
    _s.nextId = 4;
    return true;
  }));
  // Has the name of a temporary file from a save that did not finish. The file next to it was set
  // aside as unreadable and may be the only copy of someone's reminders, so the clean-up must tell
  // the two apart.
  const fs::path left = folder_ / ".schedule.json.tmp-4242-0-17";
  std::ofstream(left) << "{\"format\":1";
  const fs::path other = folder_ / "schedule.json.unreadable-20260101000000";
  std::ofstream(other) << "kept";

  const auto schedule = store.Read();
  ASSERT_TRUE(schedule);
  EXPECT_EQ(schedule->nextId, 4);
  EXPECT_FALSE(fs::exists(left));
  EXPECT_TRUE(fs::exists(other));
}

TEST_F(NotifyTest, SendingNeedsARegisteredChannelAndIdsAreNeverReused) {
  LocalNotifications package(Options());
  // The channel is checked before anything is stored, so the refused send does not even create the
  // file.
  EXPECT_THROW(package.SendNotification(At("a", 1'900'000'000'000), "1"), NotificationError);
  EXPECT_FALSE(fs::exists(folder_ / "schedule.json"));

  package.RegisterNotificationChannel({"1", "Day1", "Generic notifications"});
  package.RegisterNotificationChannel({"1", "Day1", "Generic notifications", 3});
  // Registering an id a second time replaces the channel instead of adding another; the later
  // importance counts.
  ASSERT_EQ(package.GetNotificationChannels().size(), 1u);
  EXPECT_EQ(package.GetNotificationChannels()[0].importance, 3);

  const int first = package.SendNotification(At("a", 1'900'000'000'000), "1");
  const int second = package.SendNotification(At("b", 1'900'000'060'000), "1");
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);
  EXPECT_EQ(package.CheckScheduledNotificationStatus(first), NotificationStatus::Scheduled);
  package.CancelNotification(second);
  EXPECT_EQ(package.CheckScheduledNotificationStatus(second), NotificationStatus::Unknown);
  // Id 2 is free again after the cancel, yet the next send gets 3: ids come from a counter that is
  // stored with the schedule, not from the gaps in the list.
  EXPECT_EQ(package.SendNotification(At("c", 1'900'000'120'000), "1"), 3);
  EXPECT_EQ(package.CheckScheduledNotificationStatus(99), NotificationStatus::Unknown);

  const auto scheduled = package.ScheduledNotifications();
  // Cancelling removes the entry itself, so what remains is "a" and "c", in the order they were
  // sent.
  ASSERT_EQ(scheduled.size(), 2u);
  EXPECT_EQ(scheduled[0].fireAtMs, 1'900'000'000'000);
  EXPECT_EQ(scheduled[1].notification.title, "c");
}

TEST_F(NotifyTest, WithoutAUsableFolderStatusIsUnavailableAndSendingFailsCleanly) {
  fs::create_directories(root_);
  // A plain file under the folder's name makes it impossible to create or read anything inside. A
  // status query then answers Unavailable, which a caller can tell from Unknown, the answer for an
  // id that is not in the schedule; operations that must write throw instead.
  std::ofstream(folder_) << "a file where the folder should be";
  LocalNotifications package(Options());
  EXPECT_EQ(package.CheckScheduledNotificationStatus(1), NotificationStatus::Unavailable);
  EXPECT_THROW(package.RegisterNotificationChannel({"1", "Day1", ""}), NotificationError);
  EXPECT_THROW(package.CancelNotification(1), NotificationError);
}

TEST_F(NotifyTest, ShownAndClickedNotificationsReachTheRunningAppOnce) {
  LocalNotifications package(Options());
  package.RegisterNotificationChannel({"2", "Day2", ""});
  const int id = package.SendNotification(At("shown", 1'900'000'000'000), "2");
  std::vector<std::string> received;
  std::vector<std::string> opened;
  const engine::Connection receivedListener =
      package.AddReceivedListener([&](const NotificationIntent& _i) {
        received.push_back(std::to_string(_i.id) + " " + _i.channel + " " + _i.notification.title);
      });
  const engine::Connection openedListener = package.AddOpenedListener(
      [&](const NotificationIntent& _i) { opened.push_back(std::to_string(_i.id)); });

  package.Refresh();
  // A reminder that is merely scheduled is not reported; the status has to become Delivered first.
  EXPECT_TRUE(received.empty());
  MarkDelivered(id);
  package.Refresh();
  package.Refresh();
  // Two refreshes but one entry: the package has to remember which deliveries it has already
  // reported, since the schedule still lists this one as delivered.
  EXPECT_EQ(received, std::vector<std::string>{std::to_string(id) + " 2 shown"});

  // Records a click the way the schedule keeps it, as a copy of the whole notification together
  // with the time of the click.
  ReminderSchedule(folder_.string()).Update([&](Schedule& _s) {
    _s.opened = *_s.Find(id);
    _s.openedAtMs = NowMilliseconds();
    return true;
  });
  package.Refresh();
  package.Refresh();
  EXPECT_EQ(opened, std::vector<std::string>{std::to_string(id)});
}

TEST_F(NotifyTest, OnlyAFreshClickIsWhatOpenedTheAppAndOnlyOnce) {
  {
    LocalNotifications package(Options());
    package.RegisterNotificationChannel({"1", "Day1", ""});
    package.SendNotification(At("clicked", 1'900'000'000'000), "1");
  }
  const std::int64_t now = NowMilliseconds();
  // 5,000 ms is a fresh click, 660,000 ms (11 minutes) a stale one; the limit lies somewhere
  // between the two.
  for (const auto& [clickedAgoMs, reported] :
       std::vector<std::pair<std::int64_t, bool>>{{5'000, true}, {11 * 60'000, false}}) {
    // Written again in each round because a package that starts up uses the click up.
    ReminderSchedule(folder_.string()).Update([&](Schedule& _s) {
      _s.opened = _s.notifications.front();
      _s.openedAtMs = now - clickedAgoMs;
      return true;
    });
    LocalNotifications first(Options());
    EXPECT_EQ(first.GetLastNotificationIntent().has_value(), reported) << clickedAgoMs;
    if (reported) {
      // Asking the same package again gives the same answer; the click is used up for later
      // packages, not for the one that took it.
      EXPECT_EQ(first.GetLastNotificationIntent()->notification.title, "clicked");
    }
    LocalNotifications second(Options());
    // Holds in both rounds, so a stale click is not kept back for the next start either.
    EXPECT_FALSE(second.GetLastNotificationIntent());
  }
}

TEST_F(NotifyTest, TheLoginEntryExistsExactlyWhileSomethingIsPending) {
  // Two layers of escaping are at work. Inside the quotes a quote, dollar sign, backtick or
  // backslash gets a backslash in front, and then each backslash is doubled for the desktop file:
  // a"b becomes a\\"b, and one backslash becomes four. A percent sign is doubled because a single
  // one starts a field code.
  EXPECT_EQ(AutostartEntry::ExecLine({"/opt/mood journal/agent", "--data-dir", "/home/a\"b", "50%",
                                      "$HOME", "back\\slash", "`x`"}),
            "\"/opt/mood journal/agent\" \"--data-dir\" \"/home/a\\\\\"b\" \"50%%\" "
            "\"\\\\$HOME\" \"back\\\\\\\\slash\" \"\\\\`x\\\\`\"");

  auto options = Options();
  options.autostartFolder = (root_ / "autostart").string();
  options.autostartName = "agent.desktop";
  // A program that exists but is never started here: the agent lock is held by the test.
  options.agentCommand = {"/bin/true", "--data-dir", root_.string()};
  fs::create_directories(folder_);
  FileLock agent =
      FileLock::Acquire((folder_ / ReminderAgent::LOCK_NAME).string(), FileLock::Mode::Exclusive);
  LocalNotifications package(options);
  package.RegisterNotificationChannel({"1", "Day1", ""});
  const fs::path entry = root_ / "autostart" / "agent.desktop";
  const int first = package.SendNotification(At("a", 1'900'000'000'000), "1");
  const int second = package.SendNotification(At("b", 1'900'000'000'000), "1");
  ASSERT_TRUE(fs::exists(entry));
  const std::string text = ReadFile(entry);
  // The line breaks on both sides make this match the whole Exec line, so an extra argument at its
  // end would fail.
  EXPECT_NE(text.find("\nExec=\"/bin/true\" \"--data-dir\" \"" + root_.string() + "\"\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\nNoDisplay=true\n"), std::string::npos);

  package.CancelNotification(first);
  // One reminder is still pending, so the entry must outlive the first cancel; only the cancel
  // that empties the list removes it.
  EXPECT_TRUE(fs::exists(entry));
  package.CancelNotification(second);
  EXPECT_FALSE(fs::exists(entry));
}

TEST_F(NotifyTest, TheAgentFindingNothingPendingRemovesItsOwnLoginEntryOnly) {
  fs::create_directories(folder_);
  const fs::path entry = root_ / "agent.desktop";
  const fs::path named = root_ / "named.desktop";
  std::ofstream(entry) << "[Desktop Entry]\n";
  std::ofstream(named) << "[Desktop Entry]\n";
  // The schedule names one entry and the agent's options another. A path read from the file must
  // not decide what gets deleted, so only the one from the options may go.
  std::ofstream(folder_ / "schedule.json")
      << "{\"format\":1,\"nextId\":1,\"autostart\":\"" << named.string()
      << "\",\"channels\":[],\"notifications\":[]}";
  ReminderAgent::Options options;
  options.folder = folder_.string();
  options.autostartPath = entry.string();
  // With nothing pending Run returns at once, which is why it can be called in the test's own
  // thread.
  EXPECT_EQ(ReminderAgent(options).Run(), 0);
  EXPECT_FALSE(fs::exists(entry));
  EXPECT_TRUE(fs::exists(named));

  // The first argument is the folder in use, the second the default one. When they are equal the
  // name is plain; otherwise it depends on the first alone, so two journals in different folders
  // do not overwrite each other's entry.
  EXPECT_EQ(AutostartEntry::FileNameFor("/home/a/.local/share/moodjournal",
                                        "/home/a/.local/share/moodjournal"),
            "moodjournal-reminders.desktop");
  EXPECT_EQ(AutostartEntry::FileNameFor("/srv/journal", "/home/a/.local/share/moodjournal"),
            AutostartEntry::FileNameFor("/srv/journal", "/elsewhere"));
  EXPECT_NE(AutostartEntry::FileNameFor("/srv/journal", "/d"),
            AutostartEntry::FileNameFor("/srv/journal2", "/d"));
}

TEST_F(NotifyTest, ASecondAgentLeavesTheFolderToTheFirst) {
  fs::create_directories(folder_);
  FileLock first =
      FileLock::Acquire((folder_ / ReminderAgent::LOCK_NAME).string(), FileLock::Mode::Exclusive);
  ASSERT_TRUE(first.held());
  ReminderAgent::Options options;
  options.folder = folder_.string();
  // Finding the lock taken is a normal outcome and not an error, hence the exit code 0.
  EXPECT_EQ(ReminderAgent(options).Run(), 0);
  // The holder is this same process, so the lock has to conflict between two opens within one
  // process. A classic POSIX record lock belongs to the process and would not.
  EXPECT_TRUE(FileLock::IsTaken((folder_ / ReminderAgent::LOCK_NAME).string()));
}

TEST_F(NotifyTest, ADetachedProgramRunsWithItsEnvironmentAndNoShell) {
  std::string error;
  // A bare program name is refused with a reason instead of being looked up on PATH. The next
  // failure, a full path to a missing program, must also reach the caller, although it shows only
  // when the program is started.
  EXPECT_FALSE(SpawnDetached({"sh", "-c", "true"}, {}, "", &error));
  EXPECT_NE(error.find("absolute path"), std::string::npos);
  EXPECT_FALSE(SpawnDetached({(root_ / "missing").string()}, {}, "", &error));

  const fs::path out = root_ / "out.txt";
  ASSERT_TRUE(
      SpawnDetached({"/bin/sh", "-c", "printf '%s' \"$MJ_SPAWN_TEST\" > \"$0\"", out.string()},
                    {"MJ_SPAWN_TEST=a b;c"}, "", &error))
      << error;
  // Waits up to 2 seconds for content rather than for the file, because the shell's redirection
  // creates the file before printf has written to it.
  for (int i = 0; i < 200 && ReadFile(out).empty(); ++i) usleep(10'000);
  EXPECT_EQ(ReadFile(out), "a b;c");
}

TEST_F(NotifyTest, ADetachedProgramStartsWithNoBlockedOrIgnoredSignals) {
  // As the app runs: quit signals blocked for their own thread, SIGXFSZ ignored.
  sigset_t quit;
  sigset_t before;
  sigemptyset(&quit);
  sigaddset(&quit, SIGTERM);
  sigaddset(&quit, SIGHUP);
  sigaddset(&quit, SIGINT);
  // A blocked mask and ignored signals both survive exec, so without a reset in the launcher the
  // new program would inherit them.
  pthread_sigmask(SIG_BLOCK, &quit, &before);
  const auto oldXfsz = std::signal(SIGXFSZ, SIG_IGN);
  const auto oldPipe = std::signal(SIGPIPE, SIG_IGN);

  const fs::path out = root_ / "status.txt";
  std::string error;
  const bool started = SpawnDetached(
      {"/bin/sh", "-c",
       "grep '^Sig\\(Blk\\|Ign\\)' /proc/self/status > \"$0.tmp\"; mv \"$0.tmp\" \"$0\"",
       out.string()},
      {}, "", &error);
  // Put back before the first ASSERT, which leaves the test when it fails and would otherwise
  // leave the later tests with blocked signals.
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  std::signal(SIGXFSZ, oldXfsz);
  std::signal(SIGPIPE, oldPipe);
  ASSERT_TRUE(started) << error;
  // The script writes to a temporary name and renames it, so once the file exists it is complete.
  // The wait is at most 5 seconds.
  for (int i = 0; i < 500 && !fs::exists(out); ++i) usleep(10'000);
  // The standard signals 1 to 31 (bits 0 to 30); the C library keeps the real-time ones above.
  const std::string status = ReadFile(out);
  // Two lines of 25 characters: an 8-character label with its tab, 16 hex digits and a line break.
  // The second label therefore starts at 25 and its digits at 33.
  ASSERT_EQ(status.size(), 50u) << status;
  EXPECT_EQ(status.substr(0, 8), "SigBlk:\t");
  EXPECT_EQ(std::stoull(status.substr(8, 16), nullptr, 16) & 0x7FFFFFFFULL, 0u) << status;
  EXPECT_EQ(status.substr(25, 8), "SigIgn:\t");
  // Signal n is bit n - 1, so an ignored SIGXFSZ, number 25 on common Linux systems, would show up
  // as 0x1000000.
  EXPECT_EQ(std::stoull(status.substr(33, 16), nullptr, 16) & 0x7FFFFFFFULL, 0u) << status;
}

}  // namespace
