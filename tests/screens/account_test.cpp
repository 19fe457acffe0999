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

// The address is the user's text: it is trimmed, an IPv4 or IPv6 literal or a host name is
// pinged, and one that names no single host (or none at all) is not, with a line that says so;
// neither the note nor the log repeats an over-long value, and the button stays in view.
TEST(AccountWindow, TheConfiguredAddressIsTrimmedAndOnesThatNameNoHostAreRefusedWithALine) {
  const std::string lead = "No ping is sent: connection.pingAddress in config.json ";
  const std::string tail = ". Name a host there that answers pings.";
  struct Case {
    const char* name;
    std::string address;
    const char* pinged;  // nullptr: refused
    std::string line;    // the note, and the result of a press, of a refused address
    const char* language = "English";
  };
  const Case cases[] = {
      {"IPv4", "127.0.0.1", "127.0.0.1", ""},
      {"blanks around", " 127.0.0.1 ", "127.0.0.1", ""},
      {"IPv6", "::1", "::1", ""},
      {"host name", "localhost", "localhost", ""},
      {"unspecified", "0.0.0.0", nullptr, lead + "is 0.0.0.0, which names no host" + tail},
      {"unspecified IPv6", "::", nullptr, lead + "is ::, which names no host" + tail},
      {"broadcast", "255.255.255.255", nullptr,
       lead + "is 255.255.255.255, a broadcast address" + tail},
      {"1 MB", std::string(1 << 20, 'a'), nullptr, lead + "is too long to be an address" + tail},
      {"empty", "", nullptr, lead + "is empty" + tail},
      {"broadcast, Chinese", "255.255.255.255", nullptr,
       "未发送 ping：config.json 中的 connection.pingAddress 是 255.255.255.255，一个广播地址。"
       "请在那里填写一个会回应 ping 的主机。",
       "Chinese"},
  };
  const std::string note = std::string(CONTENT) + "Connection/PingNote";
  const std::string check = std::string(CONTENT) + "Connection/Check";
  const std::string result = std::string(CONTENT) + "Connection/Result";
  for (const Case& c : cases) {
    AccountScreen s(c.language);
    s.WritePingAddress(c.address);
    s.Open();
    s.Tap(check);
    if (c.pinged) {
      EXPECT_EQ(s.TextOf(note), "Sends one ping to " + std::string(c.pinged) +
                                    " and waits up to 2 seconds for the answer.")
          << c.name;
      EXPECT_EQ(s.pinged, std::vector<std::string>{c.pinged}) << c.name;
      s.Answer(4);
      s.Step();
      EXPECT_EQ(s.TextOf(result), "Connected. Ping: " + std::string(c.pinged) + "  t: 4ms")
          << c.name;
      continue;
    }
    EXPECT_EQ(s.TextOf(note), c.line) << c.name;
    EXPECT_TRUE(s.pinged.empty()) << c.name;
    EXPECT_EQ(s.TextOf(result), c.line) << c.name;
    s.StepFor(2.5);
    EXPECT_EQ(s.TextOf(result), c.line) << c.name << ": no answer is awaited";
    EXPECT_TRUE(s.Enabled(check)) << c.name;
    const engine::Vector2 centre = testsupport::UiHarness::CentreOf(s.Find(check));
    EXPECT_TRUE(centre.x > 0 && centre.x < 1080 && centre.y > 0 && centre.y < 1920)
        << c.name << ": the button is at " << centre.x << ", " << centre.y;
    for (const auto& line : s.log.texts()) EXPECT_LT(line.size(), 1000u) << c.name;
  }
}

}  // namespace
