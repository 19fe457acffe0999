// The settings window: reminder slots against the journal and the scheduler, and the backup
// button's timeline on the stepped clock.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>

#include "platform/ui/canvas.h"
#include "settings_fixture.h"

namespace settingstest {
namespace {

using engine::DateTime;

// 2026-03-16 21:30 and 21:45 UTC; the tests run with TZ=UTC, so the device's clock reads the same.
constexpr std::uint64_t CONFIRMED_AT = 1773696600000;
constexpr std::uint64_t BEHIND_SINCE = 1773697500000;

TEST_F(SettingsScreenTest, SwitchingASlotOffRemovesItsSettingAndCancelsItsReminder) {
  AddProfile("Me", true);
  BuildScreens();
  OpenSettings();
  EXPECT_FALSE(TimeShown(2));

  TapSwitch(2);
  EXPECT_TRUE(Switch(2)->isOn());
  EXPECT_TRUE(TimeShown(2));
  // The switch alone sets the slot's first offer, the evening.
  EXPECT_EQ(NextText(2), "Wed, Mar 18, 2026 08:00 PM");
  ASSERT_TRUE(state_->GetNotifierData("Day2"));
  EXPECT_EQ(state_->GetNotifierData("Day2")->Hours(), 20);
  ASSERT_EQ(Stored().notifications.size(), 1u);

  TapSwitch(2);
  EXPECT_FALSE(TimeShown(2));
  EXPECT_FALSE(state_->GetNotifierData("Day2"));
  EXPECT_TRUE(Stored().notifications.empty());
  EXPECT_TRUE(Logged("Android_CancelNotification: Scheduled"));
}

TEST_F(SettingsScreenTest, ReopeningShowsTheActiveProfilesSlotsWithTheirStoredTimes) {
  const std::uint64_t me = AddProfile("Me", true);
  const std::uint64_t anna = AddProfile("Anna", false);
  state_->SetNotifierData("Day2", 9, 30, false);
  state_->SetNotifierData("Day5", 18, 0, false);
  state_->SetCurrentProfile(anna, false);
  state_->SetNotifierData("Day1", 7, 0, false);
  state_->SetCurrentProfile(me, false);
  BuildScreens();
  OpenSettings();

  for (int day = 1; day <= 7; ++day) EXPECT_EQ(Switch(day)->isOn(), day == 2 || day == 5) << day;
  EXPECT_EQ(Times(2)->options()[Times(2)->value()].text, "9:30 AM");
  EXPECT_EQ(NextText(2), "Wed, Mar 18, 2026 09:30 AM");
  EXPECT_EQ(NextText(5), "Sat, Mar 21, 2026 06:00 PM");
  EXPECT_FALSE(TimeShown(1));
  // Showing what is stored schedules nothing and changes nothing.
  EXPECT_TRUE(Stored().notifications.empty());
  EXPECT_EQ(state_->GetNotifierData("Day2")->Hours(), 9);

  // Another profile: its own slots, the others off.
  CloseSettings();
  state_->SetCurrentProfile(anna, false);
  OpenSettings();
  for (int day = 1; day <= 7; ++day) EXPECT_EQ(Switch(day)->isOn(), day == 1) << day;
  EXPECT_EQ(NextText(1), "Tue, Mar 17, 2026 07:00 AM");
}

// A reader of Chinese sees the slots' times on the 24-hour clock and the next reminder written
// the Chinese way; a language chosen while the window was away shows when it comes back, with the
// chosen times kept.
TEST_F(SettingsScreenTest, ReminderTimesAndTheNextReminderAreWrittenInTheLanguageShown) {
  struct Case {
    const char* language;
    const char* day2Time;
    const char* day2Next;
    const char* day5Time;
    const char* day5Next;
    const char* firstOption;
  };
  const Case cases[] = {
      {"English", "9:00 PM", "Wed, Mar 18, 2026 09:00 PM", "6:30 AM", "Sat, Mar 21, 2026 06:30 AM",
       "6:00 AM"},
      {"Chinese", "21:00", "2026年3月18日 周三 21:00", "6:30", "2026年3月21日 周六 6:30", "6:00"},
      {"English", "9:00 PM", "Wed, Mar 18, 2026 09:00 PM", "6:30 AM", "Sat, Mar 21, 2026 06:30 AM",
       "6:00 AM"},
  };
  AddProfile("Me", true);
  state_->SetNotifierData("Day2", 21, 0, false);
  state_->SetNotifierData("Day5", 6, 30, false);
  BuildScreens();
  auto caption = [this](int _day) {
    return ui_.Get<engine::ui::Text>(SlotPath(_day) + "/Row/TimeSlot/Time/Caption")->text();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    texts_->LoadLanguageSelection();
    if (Game::Model::Metadata::ToString(texts_->CurrentLanguage()) != std::string(c.language))
      texts_->ToggleTranslation();
    OpenSettings();
    EXPECT_EQ(caption(2), c.day2Time);
    EXPECT_EQ(NextText(2), c.day2Next);
    EXPECT_EQ(caption(5), c.day5Time);
    EXPECT_EQ(NextText(5), c.day5Next);
    EXPECT_EQ(Times(1)->options().front().text, c.firstOption);
    CloseSettings();
  }
  // Chosen in Chinese: the slot's reminder is set at that time and shown the Chinese way.
  texts_->ToggleTranslation();
  OpenSettings();
  TapSwitch(3);
  EXPECT_EQ(NextText(3), "2026年3月19日 周四 20:00");
  ChooseTime(3, "21:30");
  EXPECT_EQ(caption(3), "21:30");
  EXPECT_EQ(NextText(3), "2026年3月19日 周四 21:30");
  ASSERT_TRUE(state_->GetNotifierData("Day3"));
  EXPECT_EQ(state_->GetNotifierData("Day3")->Hours(), 21);
  EXPECT_EQ(state_->GetNotifierData("Day3")->Minutes(), 30);
}

TEST_F(SettingsScreenTest, AfterARestartAnotherTimeStillReplacesTheSlotsReminder) {
  AddProfile("Me", true);
  BuildScreens();
  OpenSettings();
  TapSwitch(4);
  ASSERT_EQ(Stored().notifications.size(), 1u);
  const int first = Stored().notifications[0].id;

  Restart();
  OpenSettings();
  ASSERT_TRUE(Switch(4)->isOn());
  ChooseTime(4, "7:30 AM");
  const auto stored = Stored();
  ASSERT_EQ(stored.notifications.size(), 1u);
  EXPECT_NE(stored.notifications[0].id, first);
  EXPECT_EQ(NextText(4), "Fri, Mar 20, 2026 07:30 AM");

  // And switching off after another restart cancels it.
  Restart();
  OpenSettings();
  TapSwitch(4);
  EXPECT_TRUE(Stored().notifications.empty());
}

TEST_F(SettingsScreenTest,
       SigningOutShowsTheNoteAfterASecondResetsAtFourAndFreesTheButtonAtEleven) {
  AddProfile("Me", true);
  BuildScreens();
  cloud_->signedIn = true;
  cloud_->email = "mia@example.org";
  OpenSettings();
  EXPECT_EQ(BackupText(), "Sign out: mia@example.org");

  BackupButton()->Press();
  EXPECT_TRUE(Logged("BackupEmailClicked: True"));
  EXPECT_EQ(cloud_->logOuts, 1);
  cloud_->signedIn = false;
  EXPECT_FALSE(BackupButton()->IsInteractable());

  const std::string note = "Still working on it. Please wait a moment before signing in again.";
  StepFor(0.9);
  EXPECT_EQ(InfoText(), "");
  StepFor(0.2);
  EXPECT_EQ(InfoText(), note);
  StepFor(2.8);  // 3.9 s
  EXPECT_EQ(BackupText(), "Sign out: mia@example.org");
  StepFor(0.2);
  EXPECT_EQ(BackupText(), "Back up your journal");
  StepFor(6.8);  // 10.9 s
  EXPECT_EQ(InfoText(), note);
  EXPECT_FALSE(BackupButton()->IsInteractable());
  StepFor(0.2);
  EXPECT_EQ(InfoText(), "");
  EXPECT_TRUE(BackupButton()->IsInteractable());
  EXPECT_EQ(cloud_->logIns, 0);
}

TEST_F(SettingsScreenTest, SigningInWaitsForTheAccountAndCanBeTriedAgainAfterLeaving) {
  AddProfile("Me", true);
  BuildScreens();
  OpenSettings();
  EXPECT_EQ(BackupText(), "Back up your journal");

  BackupButton()->Press();
  EXPECT_TRUE(Logged("BackupEmailClicked: False"));
  EXPECT_EQ(cloud_->logIns, 1);
  StepFor(5);
  EXPECT_FALSE(BackupButton()->IsInteractable());

  // The account arrives: the next poll, at most 0.3 s later, shows it.
  cloud_->signedIn = true;
  cloud_->email = "mia@example.org";
  StepFor(0.35);
  EXPECT_TRUE(BackupButton()->IsInteractable());
  EXPECT_EQ(BackupText(), "Sign out: mia@example.org");

  // A sign-in that never completes: leaving stops the wait, and coming back the button works.
  cloud_->signedIn = false;
  cloud_->email.clear();
  CloseSettings();
  OpenSettings();
  BackupButton()->Press();
  EXPECT_EQ(cloud_->logIns, 2);
  CloseSettings();
  cloud_->signedIn = true;
  cloud_->email = "late@example.org";
  StepFor(1);
  cloud_->signedIn = false;
  cloud_->email.clear();
  OpenSettings();
  EXPECT_TRUE(BackupButton()->IsInteractable());
  EXPECT_EQ(BackupText(), "Back up your journal");
}

// A sign-in that ends without an account (the browser did not come back in time, the user turned
// it down, anything else) gives the button back at the next poll, with a line that says why.
TEST_F(SettingsScreenTest, ASignInThatEndsWithoutAnAccountGivesTheButtonBackAndSaysWhy) {
  using Game::Firebase::SignInFailure;
  struct Case {
    const char* name;
    const char* language;
    SignInFailure failure;
    const char* line;
  };
  const Case cases[] = {
      {"timed out", "English", SignInFailure::TimedOut,
       "The sign-in timed out: the browser did not come back in time. You can try again."},
      {"declined", "English", SignInFailure::Declined,
       "The sign-in was cancelled. You can try again."},
      {"failed", "English", SignInFailure::Failed,
       "The sign-in did not complete. Check the connection and try again."},
      {"timed out, Chinese", "Chinese", SignInFailure::TimedOut,
       "登录超时：浏览器没有及时返回。可以再试一次。"},
      {"failed, Chinese", "Chinese", SignInFailure::Failed,
       "登录没有完成。请检查网络连接后再试一次。"},
  };
  AddProfile("Me", true);
  BuildScreens();
  int presses = 0;
  for (const Case& c : cases) {
    texts_->LoadLanguageSelection();
    if (Game::Model::Metadata::ToString(texts_->CurrentLanguage()) != std::string(c.language))
      texts_->ToggleTranslation();
    OpenSettings();
    BackupButton()->Press();
    EXPECT_EQ(cloud_->logIns, ++presses) << c.name;
    StepFor(2);
    EXPECT_FALSE(BackupButton()->IsInteractable()) << c.name << ": the sign-in is under way";

    cloud_->signInUnderWay = false;
    cloud_->failure = c.failure;
    StepFor(0.35);
    EXPECT_TRUE(BackupButton()->IsInteractable()) << c.name;
    EXPECT_EQ(InfoText(), c.line) << c.name;
    // The line goes after its ten seconds; the button stays usable and starts a new sign-in.
    StepFor(10);
    EXPECT_EQ(InfoText(), "") << c.name;
    EXPECT_TRUE(BackupButton()->IsInteractable()) << c.name;
    CloseSettings();
  }
}

// Without a cloud project nothing would answer a sign-in: the button says so in a line, in either
// language, and stays usable.
TEST_F(SettingsScreenTest, TheLastButtonsOpenTheAccountWindowAndTheReportFormAndBackComesHere) {
  AddProfile("Me", true);
  BuildScreens();
  for (const auto& [button, window, title] :
       {std::tuple{"AccountButton", Lumo::UI::ScreenId::AccountUI, "Account and connection"},
        std::tuple{"ReportButton", Lumo::UI::ScreenId::ReportUI, "Report a problem"}}) {
    OpenSettings();
    EXPECT_EQ(ui_.Get<engine::ui::Text>("Canvas/Windows/SettingsUI(Clone)/Body/Content/More/" +
                                        std::string(button) + "/Label")
                  ->text(),
              title);
    TapMore(button);
    StepFor(0.6);
    EXPECT_EQ(frame_->CurrentWindow(), window) << button;
    CloseSettings();  // the window on top
    EXPECT_EQ(frame_->CurrentWindow(), Lumo::UI::ScreenId::SettingsUI) << button;
    CloseSettings();
  }
}

TEST_F(SettingsScreenTest, WithoutACloudTheButtonSaysSoAndStaysUsable) {
  AddProfile("Me", true);
  BuildScreens();
  cloud_->configured = false;
  OpenSettings();
  BackupButton()->Press();
  EXPECT_EQ(cloud_->logIns, 0);
  EXPECT_TRUE(BackupButton()->IsInteractable());
  EXPECT_EQ(InfoText(), "Backup is not set up on this device: your journal stays here.");
  StepFor(1);
  EXPECT_TRUE(BackupButton()->IsInteractable());
}

// Signed in, the card says when the cloud last confirmed the journal and, while changes are
// missing there, since when; in the chosen language.
TEST_F(SettingsScreenTest, SignedInTheBackupCardSaysWhenTheJournalWasLastBackedUp) {
  struct Case {
    const char* name;
    const char* language;
    std::uint64_t confirmed, behind;
    const char* lastLine;
    const char* behindLine;  // "": not shown
  };
  const Case cases[] = {
      {"never", "English", 0, 0, "Not backed up yet", ""},
      {"confirmed", "English", CONFIRMED_AT, 0, "Last backed up: Mon, Mar 16, 2026 09:30 PM", ""},
      {"behind", "English", CONFIRMED_AT, BEHIND_SINCE,
       "Last backed up: Mon, Mar 16, 2026 09:30 PM",
       "Changes since Mon, Mar 16, 2026 09:45 PM are not backed up yet; they go up when the "
       "connection is back."},
      {"never, Chinese", "Chinese", 0, BEHIND_SINCE, "尚未备份",
       "自 2026年3月16日 周一 21:45 起的更改尚未备份，连接恢复后会自动上传。"},
      {"confirmed, Chinese", "Chinese", CONFIRMED_AT, 0, "上次备份：2026年3月16日 周一 21:30", ""},
  };
  AddProfile("Me", true);
  BuildScreens();
  cloud_->signedIn = true;
  cloud_->email = "mia@example.org";
  for (const Case& c : cases) {
    texts_->LoadLanguageSelection();
    if (Game::Model::Metadata::ToString(texts_->CurrentLanguage()) != std::string(c.language))
      texts_->ToggleTranslation();
    cloud_->lastBackup = c.confirmed;
    cloud_->behindSince = c.behind;
    OpenSettings();
    EXPECT_EQ(BackupLine("LastBackup"), c.lastLine) << c.name;
    EXPECT_EQ(BackupLine("Behind"), c.behindLine) << c.name;
    CloseSettings();
  }
}

// The lines follow the data manager on the window's poll while it is open, come with a sign-in
// and go with the account.
TEST_F(SettingsScreenTest, TheBackupLinesFollowTheAccountWhileTheWindowIsOpen) {
  AddProfile("Me", true);
  BuildScreens();
  OpenSettings();
  EXPECT_EQ(BackupLine("LastBackup"), "") << "no account, nothing to say";

  BackupButton()->Press();
  cloud_->signedIn = true;
  cloud_->email = "mia@example.org";
  StepFor(0.35);
  EXPECT_EQ(BackupLine("LastBackup"), "Not backed up yet");
  EXPECT_EQ(BackupLine("Behind"), "");

  cloud_->lastBackup = CONFIRMED_AT;
  cloud_->behindSince = BEHIND_SINCE;
  StepFor(0.35);
  EXPECT_EQ(BackupLine("LastBackup"), "Last backed up: Mon, Mar 16, 2026 09:30 PM");
  EXPECT_NE(BackupLine("Behind"), "");

  // Caught up: the upload the cloud confirmed is the last backup now.
  cloud_->lastBackup = BEHIND_SINCE;
  cloud_->behindSince = 0;
  StepFor(0.35);
  EXPECT_EQ(BackupLine("LastBackup"), "Last backed up: Mon, Mar 16, 2026 09:45 PM");
  EXPECT_EQ(BackupLine("Behind"), "");

  BackupButton()->Press();  // signs out
  cloud_->signedIn = false;
  cloud_->behindSince = BEHIND_SINCE;
  StepFor(0.35);
  EXPECT_EQ(BackupLine("LastBackup"), "");
  EXPECT_EQ(BackupLine("Behind"), "");
}

}  // namespace
}  // namespace settingstest
