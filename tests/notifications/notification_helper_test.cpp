// NotificationHelper on the real package with a schedule of its own (no agent, no bus), on the
// stepped clock with a fixed "now".
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "notifications/notification_helper.h"
#include "platform/core/game_object.h"
#include "platform/notify/reminder_schedule.h"
#include "support/engine_fixture.h"

namespace {

namespace fs = std::filesystem;
using engine::DateTime;
using engine::notify::LocalNotifications;
using engine::notify::NotificationStatus;
using engine::notify::ReminderSchedule;
using engine::notify::Schedule;
using Game::Common::Managers::NotificationChannel;
using Game::Common::Managers::NotificationData;
using Game::Common::Managers::NotificationHelper;
using Game::Common::Managers::NotificationPlatformSpecific;

// 2026-03-16 22:00:00 UTC, a Monday (the tests run with TZ=UTC).
const DateTime NOW(2026, 3, 16, 22, 0, 0);

// Each test gets a temporary folder of its own and the process-wide LocalNotifications configured
// on it. The tests then look at three places that have to agree: the helper's table, the schedule
// on disk (Stored) and the log.
class HelperTest : public testsupport::EngineTest {
 protected:
  HelperTest() : now_([] { return NOW; }) {
    // mkdtemp writes the generated name over the X's, so the pattern has to be a writable array
    // and not a pointer to a literal.
    char pattern[] = "/tmp/mj-helper-XXXXXX";
    root_ = mkdtemp(pattern);
    Configure();
  }
  ~HelperTest() override {
    // The package is shut down before its folder is deleted. The error_code overload below reports
    // a failed removal without throwing, which a destructor must not do.
    LocalNotifications::Shutdown();
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  // Runs in the constructor, again in Restart, and once more in the failure test after the
  // folder's path has been blocked. With watch off, a test that wants a change on disk noticed
  // calls Refresh() itself.
  void Configure() const {
    LocalNotifications::Options options;
    options.folder = Folder();
    options.watch = false;
    LocalNotifications::Configure(options);
  }
  // A path below root_ and not root_ itself, which lets the failure test put a plain file in its
  // place.
  std::string Folder() const { return (root_ / "reminders").string(); }

  // A helper as the scene has it, started.
  NotificationHelper* MakeHelper() {
    auto* object = engine::GameObject::Create("NotificationHelper");
    auto* helper = object->AddComponent<NotificationHelper>();
    auto settings = std::make_shared<NotificationPlatformSpecific>();
    settings->title = "Title";
    settings->message = "Message";
    settings->titleChinese = "标题";
    settings->messageChinese = "消息";
    settings->importance = Game::Common::Managers::Importance::Default;
    helper->androidSpecific = settings;
    // This step runs the helper's Start, which refills the table from the schedule and reports
    // what opened the app. The settings are assigned before it, so Start already finds them.
    Step();
    return helper;
  }
  // The app quits and starts again on the same folder.
  NotificationHelper* Restart(NotificationHelper* _old) {
    // The old helper is destroyed here, so callers must go on with the returned pointer. Only what
    // is in the folder carries over to the new one.
    engine::GameObject::DestroyImmediate(_old->gameObject());
    Configure();
    return MakeHelper();
  }
  // Title and message equal the designer's texts set in MakeHelper, which is what makes such a
  // reminder count as the designer's. With zero seconds the date decides: by default 2026-03-19
  // 22:00, three days after NOW.
  static NotificationData Data(NotificationChannel _channel, std::uint64_t _seconds = 0,
                               DateTime _at = NOW.AddDays(3), std::string _custom = "") {
    return NotificationData("Title", "Message", _seconds, _at, _channel, std::move(_custom));
  }
  // Reads the file anew on each call and needs a readable schedule, since the result is
  // dereferenced unchecked. A pointer from Find points into the returned copy: keep the Schedule
  // in a variable if the pointer must outlive the expression.
  Schedule Stored() const { return *ReminderSchedule(Folder()).Read(); }
  // Plays the agent's part by changing the status on disk, behind the helper's back. The id must
  // be in the schedule, because Find's result is used without a check.
  void MarkDelivered(int _id) const {
    ReminderSchedule(Folder()).Update([&](Schedule& _s) {
      _s.Find(_id)->status = NotificationStatus::Delivered;
      return true;
    });
  }
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (const auto& l : log_.lines()) lines.push_back(l.text);
    return lines;
  }

  // As a member it outlives the destructor's body, so the time is still fixed while the package
  // shuts down.
  engine::ScopedNowOverride now_;
  fs::path root_;
};

TEST_F(HelperTest, OffAPlatformThatSchedulesNothingIsScheduled) {
  auto* helper = MakeHelper();
  NotificationData desktop = Data(NotificationChannel::Day2);
  // Data leaves both platform flags true; the log expected in the next test shows them.
  desktop.isMobilePlatform = false;
  desktop.isAndroid = false;
  NotificationData otherPhone = Data(NotificationChannel::Day2);
  otherPhone.isAndroid = false;

  EXPECT_EQ(helper->SendNotification(desktop), -1);
  // This 2 is a code for a phone that is not Android, not an id: the schedule and the table both
  // stay empty.
  EXPECT_EQ(helper->SendNotification(otherPhone), 2);
  EXPECT_TRUE(Logged(engine::LogType::Log,
                     "NotificationHelper-SendNotification-IsMobilePlatform: False   IsAndroid: "
                     "False   NotificationTitle: Title   NotificationMessage: Message"));
  EXPECT_TRUE(Stored().notifications.empty());
  EXPECT_TRUE(helper->notificationsScheduled.empty());
}

TEST_F(HelperTest, SendingRegistersTheSlotsChannelOnceAndRecordsTheId) {
  auto* helper = MakeHelper();
  const int first = helper->SendNotification(Data(NotificationChannel::Day3));
  const int second = helper->SendNotification(Data(NotificationChannel::Day3, 0, NOW.AddDays(4)));
  ASSERT_GT(first, 0);
  EXPECT_GT(second, first);
  EXPECT_TRUE(helper->IsNotificationKeyExists(first));
  // The first reminder stays in the table, yet the slot answers with the second. A slot with
  // nothing scheduled gives 0.
  EXPECT_EQ(helper->ScheduledIdFor(NotificationChannel::Day3), second);
  EXPECT_EQ(helper->ScheduledIdFor(NotificationChannel::Day1), 0);

  const Schedule s = Stored();
  ASSERT_EQ(s.channels.size(), 1u);
  // The channel's id is the slot's number as text, so Day3 becomes "3", while its name keeps the
  // word. Two sends still leave one channel.
  EXPECT_EQ(s.channels[0].id, "3");  // where the notifications are sent
  EXPECT_EQ(s.channels[0].name, "Day3");
  EXPECT_EQ(s.channels[0].description, "Generic notifications");
  EXPECT_EQ(s.channels[0].importance, 3);
  EXPECT_EQ(s.notifications[0].channel, "3");

  const std::vector<std::string> expected = {
      "NotificationHelper-SendNotification-IsMobilePlatform: True   IsAndroid: True   "
      "NotificationTitle: Title   NotificationMessage: Message",
      "Android_ShowNotifications going to send: ",
      "Android_MakeNotification FireTime: 3/19/2026 10:00:00 PM   Minutes: 0   Seconds: 0",
      "Android_MakeNotification made: ",
      "Android_ShowNotifications sent and added to dictionary: "};
  const auto lines = Lines();
  // The five lines must follow each other directly, so a log line added between them fails the
  // test. They belong to the first send; the second would show 3/20/2026.
  auto at = std::search(lines.begin(), lines.end(), expected.begin(), expected.end());
  EXPECT_NE(at, lines.end());
}

// The designer's reminder goes into the schedule with its Chinese texts, so its bubble can come in
// the language shown when it is due; a reminder with texts of its own has no translation to offer.
TEST_F(HelperTest, TheDesignersReminderIsScheduledWithItsChineseTexts) {
  auto* helper = MakeHelper();
  const int designers = helper->SendNotification(Data(NotificationChannel::Day1));
  // Only the message differs from the designer's, and that is enough to lose the translation:
  // asking for "zh" then falls back to the reminder's own texts.
  const int own = helper->SendNotification(
      NotificationData("Title", "Other words", 0, NOW.AddDays(2), NotificationChannel::Day2, ""));
  const Schedule s = Stored();
  ASSERT_TRUE(s.Find(designers) && s.Find(own));
  const auto& reminder = s.Find(designers)->notification;
  EXPECT_EQ(reminder.TextsIn("zh"), (engine::notify::NotificationTexts{"标题", "消息"}));
  EXPECT_EQ(reminder.TextsIn("en"), (engine::notify::NotificationTexts{"Title", "Message"}));
  EXPECT_TRUE(s.Find(own)->notification.translations.empty());
  EXPECT_EQ(s.Find(own)->notification.TextsIn("zh"),
            (engine::notify::NotificationTexts{"Title", "Other words"}));
}

TEST_F(HelperTest, TheFireTimeFollowsSecondsThenTheWantedTimeThenTheDefaultDelay) {
  auto* helper = MakeHelper();
  struct Case {
    std::uint64_t seconds;
    DateTime wanted;
    DateTime fires;
  };
  // With NOW at 22:00:00 the four cases fire at 22:01:30 the same day, at 22:00:00 two days later,
  // and twice at 22:01:00. The last one wanted 17:00, five hours earlier.
  const std::vector<Case> cases = {
      {90, NOW.AddDays(2), NOW.AddSeconds(90)},  // seconds win over the date
      {0, NOW.AddDays(2), NOW.AddDays(2)},       // a future time as it is
      {0, NOW, NOW.AddMinutes(1)},               // now: a minute from now
      {0, NOW.AddHours(-5), NOW.AddMinutes(1)},  // passed: the same
  };
  for (const Case& c : cases) {
    // All cases go to the same slot and pile up in one schedule, so each is looked up by its own
    // id.
    const int id = helper->SendNotification(Data(NotificationChannel::Day1, c.seconds, c.wanted));
    EXPECT_EQ(Stored().Find(id)->fireAtMs, engine::notify::UnixMilliseconds(c.fires))
        << c.seconds << " " << c.wanted.ToString();
  }
}

TEST_F(HelperTest, CustomDataTravelsAsIntentDataAndEmptyAsNone) {
  auto* helper = MakeHelper();
  const int plain = helper->SendNotification(Data(NotificationChannel::Day1));
  const int data =
      helper->SendNotification(Data(NotificationChannel::Day1, 0, NOW.AddDays(1), "{\"slot\":1}"));
  // Empty custom data is stored as no value at all, not as an empty string.
  EXPECT_FALSE(Stored().Find(plain)->notification.intentData);
  EXPECT_EQ(Stored().Find(data)->notification.intentData, "{\"slot\":1}");
}

TEST_F(HelperTest, CheckingKeepsScheduledForgetsDeliveredAndReplacesUnknown) {
  auto* helper = MakeHelper();
  const int scheduled = helper->SendNotification(Data(NotificationChannel::Day1));
  const int delivered = helper->SendNotification(Data(NotificationChannel::Day2));
  MarkDelivered(delivered);

  // The reminder is still scheduled, so the data passed along goes unused; the single stored entry
  // counted below proves that no second one was sent.
  helper->CheckNotificationStatus(scheduled, Data(NotificationChannel::Day1));
  helper->CheckNotificationStatus(delivered, Data(NotificationChannel::Day2));
  EXPECT_TRUE(Logged(engine::LogType::Log, "Android_CheckNotificationStatus: Scheduled"));
  EXPECT_TRUE(Logged(engine::LogType::Log, "Android_CheckNotificationStatus: Delivered"));
  EXPECT_TRUE(helper->IsNotificationKeyExists(scheduled));
  EXPECT_FALSE(helper->IsNotificationKeyExists(delivered));
  // Forgetting a delivered reminder removes it from the schedule as well as from the table.
  EXPECT_FALSE(Stored().Find(delivered));
  EXPECT_EQ(Stored().notifications.size(), 1u);

  // An id the package does not know: forgotten, and the fresh data scheduled in its place.
  helper->notificationsScheduled.emplace(77, Data(NotificationChannel::Day4));
  // The table's entry says Day4 and the argument Day5. Finding the replacement under Day5 shows
  // that it is made from the argument and not from the forgotten entry.
  helper->CheckNotificationStatus(77, Data(NotificationChannel::Day5, 0, NOW.AddDays(5)));
  EXPECT_TRUE(Logged(engine::LogType::Log, "Android_CheckNotificationStatus: Unknown"));
  EXPECT_FALSE(helper->IsNotificationKeyExists(77));
  const int replacement = helper->ScheduledIdFor(NotificationChannel::Day5);
  ASSERT_GT(replacement, 0);
  EXPECT_EQ(Stored().Find(replacement)->channel, "5");
}

TEST_F(HelperTest, CancellingAnIdOutsideTheTableStillCancelsItInThePackage) {
  auto* helper = MakeHelper();
  const int id = helper->SendNotification(Data(NotificationChannel::Day6));
  const int other = helper->SendNotification(Data(NotificationChannel::Day7));
  // Drops the id from the table only; the package still has it scheduled. The cancel must
  // therefore not depend on the table, and must leave the other entry alone.
  helper->notificationsScheduled.erase(id);
  helper->CancelNotification(id);
  EXPECT_TRUE(Logged(engine::LogType::Log, "Android_CancelNotification: Scheduled"));
  EXPECT_FALSE(Stored().Find(id));
  EXPECT_EQ(helper->notificationsScheduled.size(), 1u);
  EXPECT_TRUE(helper->IsNotificationKeyExists(other));
}

TEST_F(HelperTest, AfterARestartTheTableComesBackSoCheckingAndCancellingWork) {
  auto* helper = MakeHelper();
  const int pending = helper->SendNotification(Data(NotificationChannel::Day3));
  const int shown = helper->SendNotification(Data(NotificationChannel::Day4));
  MarkDelivered(shown);

  helper = Restart(helper);
  EXPECT_TRUE(helper->IsNotificationKeyExists(pending));
  // A delivered reminder is still in the schedule after the restart, but only pending ones return
  // to the table.
  EXPECT_FALSE(helper->IsNotificationKeyExists(shown));
  EXPECT_EQ(helper->ScheduledIdFor(NotificationChannel::Day3), pending);
  // The trigger time is recovered from the schedule, as the new helper was never given the data.
  EXPECT_EQ(helper->notificationsScheduled.at(pending).triggerDateTime, NOW.AddDays(3));
  helper->CancelNotification(pending);
  EXPECT_FALSE(Stored().Find(pending));
}

TEST_F(HelperTest, StartReportsTheNotificationThatOpenedTheAppAndLaterOnesWhileRunning) {
  auto* helper = MakeHelper();
  EXPECT_TRUE(Logged(engine::LogType::Log, "No notifications received."));
  const int id = helper->SendNotification(Data(NotificationChannel::Day2));

  MarkDelivered(id);
  // The delivery was written straight to disk; Refresh makes the package notice it and tell the
  // running helper.
  LocalNotifications::Instance().Refresh();
  EXPECT_TRUE(Logged(engine::LogType::Log,
                     "OnAndroid_NotificationReceived: " + std::to_string(id) +
                         "\n Notification received-Title: Title\n Body: Message\n FireTime: "
                         "3/19/2026 10:00:00 PM\n LargeIcon: \n Channel: 2\n IntentData: "));

  // Leaves the record a click on the bubble would: a copy of the reminder as the one that opened
  // the app, with the time. The next Start reads it.
  ReminderSchedule(Folder()).Update([&](Schedule& _s) {
    _s.opened = *_s.Find(id);
    _s.openedAtMs = engine::notify::NowMilliseconds();
    return true;
  });
  // The first start already logged "No notifications received.", which would make the last check
  // fail if it stayed in the log.
  log_.Clear();
  Restart(helper);
  EXPECT_TRUE(Logged(engine::LogType::Log,
                     "Android_LoadFromLastNotifiedNotification: \n - Notification received: " +
                         std::to_string(id) +
                         "\n - .Channel: 2\n - .Title: Title\n - .Body: Message\n - .SmallIcon: "
                         "\n - .LargeIcon: \n - .Data: "));
  EXPECT_FALSE(Logged(engine::LogType::Log, "No notifications received."));
}

TEST_F(HelperTest, ASchedulingFailureIsLoggedAndGivesZero) {
  fs::create_directories(root_);
  // A plain file at this path means the schedule's folder cannot be created there. The temporary
  // stream closes at the end of the statement, before the package is configured again.
  std::ofstream(Folder()) << "a file where the schedule's folder should be";
  Configure();
  auto* helper = MakeHelper();
  // Zero means that sending failed; the error goes to the log instead of reaching the caller, and
  // the table gets no entry.
  EXPECT_EQ(helper->SendNotification(Data(NotificationChannel::Day1)), 0);
  bool logged = false;
  // Only the start of the message and its stack heading are matched, leaving the failure's own
  // wording between them open.
  for (const auto& l : log_.lines())
    logged |= l.type == engine::LogType::Error &&
              l.text.starts_with("Android_ShowNotifications-Message: ") &&
              l.text.find("   Stack:\n") != std::string::npos;
  EXPECT_TRUE(logged);
  EXPECT_TRUE(helper->notificationsScheduled.empty());
}

}  // namespace
