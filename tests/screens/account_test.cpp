// "Account and connection" on the headless canvas with scripted pings: the panel's buttons and
// messages, and the connection check a user starts by hand.
#include <gtest/gtest.h>

#include "account_fixture.h"

namespace {

using accountscreen::AccountScreen;
using Lumo::UI::ScreenId;

constexpr const char* CONTENT = "Body/Content/";

// Follows SignOut from its first message to the connection report its ping adds, then tries a
// sign-in without a client id. The message text is compared whole, so the newline before each
// entry counts too.
TEST(AccountWindow, TheButtonsDriveThePanelAndItsMessagesFillTheStatusCard) {
  AccountScreen s;
  s.Open();
  EXPECT_EQ(s.Current(), ScreenId::AccountUI);
  EXPECT_EQ(s.TextOf("Header/Title"), "Account and connection");
  EXPECT_NE(s.TextOf("Body/Content/Help")
                .find("games sign-in is the same browser sign-in, only without an ID token"),
            std::string::npos);
  EXPECT_TRUE(s.Shown("Body/Content/Status/Empty"));
  EXPECT_TRUE(s.pinged.empty()) << "nothing is pinged until a button is pressed";

  s.Tap(std::string(CONTENT) + "Google/Leave/SignOut");
  EXPECT_FALSE(s.Shown("Body/Content/Status/Empty"));
  EXPECT_EQ(s.TextOf("Body/Content/Status/Messages"), "\nGameGoogleSignIn-Calling SignOut");
  // The ping stays unanswered for half a second. Answer only changes the echo; the step after it
  // lets the panel poll it and add its message.
  s.StepFor(0.5);
  s.Answer(3);
  s.Step();
  EXPECT_EQ(s.pinged, std::vector<std::string>{"127.0.0.1"});
  EXPECT_EQ(s.TextOf("Body/Content/Status/Messages"),
            "\nGameGoogleSignIn-Calling SignOut\nIsConnectedToInternet: True   Ping: 127.0.0.1  "
            "t: 3ms   Utility.IsConnectedToInternet: True");

  // Without a client id the sign-in is refused, and says so, on a later frame.
  s.Tap(std::string(CONTENT) + "Google/SignIn");
  s.Step();
  s.Step();
  EXPECT_EQ(s.panel->Messages().back(),
            "GameGoogleSignIn-Got Error: DeveloperError   Message: no web client id is configured");
  EXPECT_EQ(s.panel->statusCode, engine::cloud::GoogleSignInStatusCode::DeveloperError);
}

// Runs two checks on one window: the first is answered after a second, the second never. The
// button has to be enabled again after both outcomes.
TEST(AccountWindow, TheConnectionCheckShowsTheRoundTripOrNoAnswerAfterTwoSeconds) {
  AccountScreen s;
  s.Open();
  const std::string check = std::string(CONTENT) + "Connection/Check";
  const std::string result = std::string(CONTENT) + "Connection/Result";
  EXPECT_EQ(s.TextOf(std::string(CONTENT) + "Connection/PingNote"),
            "Sends one ping to 127.0.0.1 and waits up to 2 seconds for the answer.");
  s.Tap(check);
  EXPECT_EQ(s.TextOf(result), "Checking…");
  EXPECT_FALSE(s.Enabled(check)) << "one check at a time";
  s.StepFor(1.0);
  // The label shows the scripted 12 ms, not the second of stepped time that passed before the
  // answer.
  s.Answer(12);
  s.Step();
  EXPECT_EQ(s.TextOf(result), "Connected. Ping: 127.0.0.1  t: 12ms");
  EXPECT_TRUE(s.Enabled(check));

  s.Tap(check);
  // No Answer follows this tap, so its echo stays open. At 1.9 s the check is still inside its 2
  // second limit; the next 0.2 s brings it to 2.1 s and past it.
  s.StepFor(1.9);
  EXPECT_EQ(s.TextOf(result), "Checking…");
  s.StepFor(0.2);
  EXPECT_EQ(s.TextOf(result),
            "Not connected: no network, or 127.0.0.1 did not answer within 2 seconds.");
  EXPECT_TRUE(s.Enabled(check));
  // One ping for each tap: the timeout does not send another.
  EXPECT_EQ(s.pinged.size(), 2u);
  // The panel's messages are its own actions' only.
  EXPECT_TRUE(s.panel->Messages().empty());
}

}  // namespace
