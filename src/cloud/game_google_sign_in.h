#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cloud/project_configuration.h"
#include "platform/cloud/google_sign_in.h"
#include "platform/core/component.h"
#include "platform/core/connection.h"
#include "platform/core/object.h"
#include "platform/ui/text.h"

namespace Game::Google::SignIn {

// A Google sign-in panel on its own (it does not talk to Firebase): interactive, silent and games
// sign-in, sign-out and disconnect, the account and status code of the last result, and the last
// five status messages in a text field. Each action also runs a connectivity check whose result
// joins the messages. Its operations are bound to the controls of a window.
class GameGoogleSignIn : public engine::Component {
 public:
  static constexpr std::size_t MAX_MESSAGES = 5;

  // Set in the layout.
  std::shared_ptr<const Game::Common::ProjectConfiguration> projectConfiguration;
  // Built when the component wakes; also the client-wide configuration once an action ran.
  std::shared_ptr<engine::cloud::GoogleSignInConfiguration> configuration;
  engine::cloud::GoogleSignInStatusCode statusCode =
      engine::cloud::GoogleSignInStatusCode::ApiNotConnected;
  engine::Ref<engine::ui::Text> statusText;
  // Raised after each new status message, once the text field shows it.
  engine::Event<> statusChanged;

  const std::shared_ptr<const engine::cloud::GoogleSignInUser>& GoogleUser() const {
    return googleSignInUser_;
  }
  // Stores the account and logs it.
  void SetGoogleUser(std::shared_ptr<const engine::cloud::GoogleSignInUser> _user);
  // Oldest first.
  const std::vector<std::string>& Messages() const { return messages_; }

  void OnSignIn();
  void OnSignInSilently();
  // The same browser sign-in on this platform, without an ID token requested.
  void OnGamesSignIn();
  void OnSignOut();
  void OnDisconnect();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  enum class SignInKind { Interactive, Silent, Games };
  void BeginSignIn(SignInKind _kind);
  void OnAuthenticationFinished(const engine::cloud::GoogleSignInResult& _task);
  // `_logText` is what the log gets instead, when the shown text carries a person's name.
  void AddStatusText(const std::string& _text, const std::string* _logText = nullptr);
  void CheckInternet();
  void BuildConfiguration();
  engine::cloud::GoogleSignIn* Client();

  std::shared_ptr<const engine::cloud::GoogleSignInUser> googleSignInUser_;
  std::vector<std::string> messages_;
  std::shared_ptr<engine::cloud::GoogleSignIn> client_;
};

}  // namespace Game::Google::SignIn
