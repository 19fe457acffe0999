// The Google sign-in panel against the local OpenID provider, with the browser following the
// redirect. The connectivity check sees no network, so it answers at once and sends nothing.
#include <gtest/gtest.h>

#include "cloud/cloud_fixture.h"
#include "cloud/game_google_sign_in.h"
#include "platform/services/network.h"
#include "platform/ui/text.h"

namespace {

using engine::cloud::GoogleSignInStatusCode;
using Game::Google::SignIn::GameGoogleSignIn;

constexpr const char* OFFLINE =
    "IsConnectedToInternet: False   0ms   Utility.IsConnectedToInternet: False";

class PanelTest : public cloudtest::CloudTest {
 protected:
  PanelTest() {
    engine::SetReachabilityOverride(engine::NetworkReachability::NotReachable);
    auto configuration = std::make_shared<Game::Common::ProjectConfiguration>();
    const std::string google = "http://127.0.0.1:" + std::to_string(cloudtest::GOOGLE_PORT) + "/";
    // Surrounding blanks are trimmed off the client id.
    configuration->firebaseWebClientID = "  " + clientId_ + "\n";
    configuration->googleAuthorizationURL = google + "authorize";
    configuration->googleTokenURL = google + "token";
    configuration->googleRevokeURL = google + "revoke";
    configuration->signInTimeoutSeconds = 20;
    configuration_ = configuration;
    object_ = engine::GameObject::Create("SignIn");
    object_->SetActive(false);
    text_ = object_->AddComponent<engine::ui::Text>();
    panel_ = MakePanel(object_);
  }
  ~PanelTest() override {
    engine::GameObject::DestroyImmediate(object_);
    engine::SetReachabilityOverride(std::nullopt);
  }

  GameGoogleSignIn* MakePanel(engine::GameObject* _object) {
    auto* panel = _object->AddComponent<GameGoogleSignIn>();
    panel->projectConfiguration = configuration_;
    panel->statusText = text_;
    panel->statusChanged.AddListener(panel, [this] { ++changes_; });
    _object->SetActive(true);
    return panel;
  }

  // Runs one sign-in action as `_account` in the browser until its result is among the messages.
  void SignInAs(const std::string& _account, void (GameGoogleSignIn::*_action)()) {
    browser_->account = _account;
    const int before = changes_;
    (panel_->*_action)();
    // The connectivity result and the calling message, then the result.
    ASSERT_TRUE(Pump([&] { return changes_ == before + 3; })) << _account;
  }

  const std::string clientId_ = cloudtest::Unique("panel");
  std::shared_ptr<const Game::Common::ProjectConfiguration> configuration_;
  engine::GameObject* object_ = nullptr;
  engine::ui::Text* text_ = nullptr;
  GameGoogleSignIn* panel_ = nullptr;
  int changes_ = 0;
};

TEST_F(PanelTest, TheSixthMessagePushesOutTheFirstAndEachShownLineFollowsALineBreak) {
  EXPECT_EQ(panel_->statusCode, GoogleSignInStatusCode::ApiNotConnected);
  panel_->OnSignOut();
  panel_->OnSignOut();
  panel_->OnDisconnect();
  // Each action: the connectivity result (here at once), then its own message.
  EXPECT_EQ(panel_->Messages(),
            (std::vector<std::string>{"GameGoogleSignIn-Calling SignOut", OFFLINE,
                                      "GameGoogleSignIn-Calling SignOut", OFFLINE,
                                      "GameGoogleSignIn-Calling Disconnect"}));
  EXPECT_EQ(text_->text(), std::string("\nGameGoogleSignIn-Calling SignOut\n") + OFFLINE +
                               "\nGameGoogleSignIn-Calling SignOut\n" + OFFLINE +
                               "\nGameGoogleSignIn-Calling Disconnect");
  // Neither leaving action changes the status.
  EXPECT_EQ(panel_->statusCode, GoogleSignInStatusCode::ApiNotConnected);
  EXPECT_TRUE(log_.Contains("GameGoogleSignIn-Calling Disconnect"));
}

TEST_F(PanelTest, GamesSignInAsksForNoIdTokenUntilTheNextSignIn) {
  const std::string account = cloudtest::Unique("games") + "@example.test";
  const std::string name = "Test " + account.substr(0, account.find('@'));
  SignInAs(account, &GameGoogleSignIn::OnGamesSignIn);
  EXPECT_EQ(panel_->configuration->webClientId, clientId_);
  EXPECT_TRUE(panel_->configuration->useGameSignIn);
  EXPECT_FALSE(panel_->configuration->requestIdToken);
  ASSERT_EQ(panel_->statusCode, GoogleSignInStatusCode::Success) << text_->text();
  ASSERT_TRUE(panel_->GoogleUser());
  EXPECT_EQ(panel_->GoogleUser()->email, account);
  EXPECT_TRUE(panel_->GoogleUser()->idToken.empty());
  EXPECT_EQ(panel_->Messages().back(), "GameGoogleSignIn-Welcome: " + name + "!");
  // The log is sent with problem reports: it says a name was there, not which.
  EXPECT_TRUE(log_.Contains("GameGoogleSignIn-Welcome: <hidden>!"));
  EXPECT_TRUE(log_.Contains("   Email: <hidden>   FamilyName: <hidden>   UserID: google-"));
  EXPECT_FALSE(log_.Contains(account));
  EXPECT_FALSE(log_.Contains(name));

  SignInAs(account, &GameGoogleSignIn::OnSignIn);
  EXPECT_FALSE(panel_->configuration->useGameSignIn);
  EXPECT_TRUE(panel_->configuration->requestIdToken);
  ASSERT_TRUE(panel_->GoogleUser());
  EXPECT_FALSE(panel_->GoogleUser()->idToken.empty());
  EXPECT_EQ(browser_->opened, 2);
}

TEST_F(PanelTest, DeclinedAndRefusedSignInsClearTheAccountAndRecordTheirStatus) {
  SignInAs(cloudtest::Unique("first") + "@example.test", &GameGoogleSignIn::OnSignIn);
  ASSERT_EQ(panel_->statusCode, GoogleSignInStatusCode::Success) << text_->text();

  struct Case {
    std::string account;
    GoogleSignInStatusCode status;
    std::string message;
  };
  const std::vector<Case> cases = {
      // Turned down in the browser: cancelled, though the earlier sign-in had succeeded.
      {cloudtest::Unique("declines"), GoogleSignInStatusCode::Canceled,
       "GameGoogleSignIn-Canceled"},
      // The provider will not exchange the code.
      {cloudtest::Unique("refused"), GoogleSignInStatusCode::Error,
       "GameGoogleSignIn-Got Error: Error   Message: the code exchange failed: invalid_grant: "
       "Bad Request"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(panel_->GoogleUser()) << c.account;
    SignInAs(c.account, &GameGoogleSignIn::OnSignIn);
    EXPECT_EQ(panel_->statusCode, c.status) << c.account;
    EXPECT_EQ(panel_->GoogleUser(), nullptr) << c.account;
    EXPECT_EQ(panel_->Messages().back(), c.message) << c.account;
    // Put the account back for the next case.
    SignInAs(cloudtest::Unique("again") + "@example.test", &GameGoogleSignIn::OnSignIn);
  }

  // After a sign-out nothing is left to continue silently.
  panel_->OnSignOut();
  SignInAs("", &GameGoogleSignIn::OnSignInSilently);
  EXPECT_EQ(panel_->statusCode, GoogleSignInStatusCode::InvalidAccount);
  EXPECT_EQ(panel_->GoogleUser(), nullptr);
  EXPECT_EQ(panel_->Messages().back(),
            "GameGoogleSignIn-Got Error: InvalidAccount   Message: no earlier sign-in to continue");
}

}  // namespace
