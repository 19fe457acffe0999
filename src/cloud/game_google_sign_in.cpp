/*
 * Drives a Google sign-in client from a panel and shows the progress as status messages. The three
 * sign-in operations differ in the kind they pass to BeginSignIn, which sets the client's options
 * and starts it; the result comes back in OnAuthenticationFinished, which updates the account, the
 * status code and the messages. Messages, text field and log are kept in step by AddStatusText.
 * Completions hold a Ref to the panel because they can arrive after it is gone.
 */
#include "cloud/game_google_sign_in.h"

#include "cloud/firebase_game.h"
#include "common/game_logger.h"
#include "common/internet_check.h"
#include "common/utility.h"

namespace Game::Google::SignIn {

using engine::cloud::GoogleSignInResult;
using engine::cloud::GoogleSignInStatusCode;
using engine::cloud::GoogleSignInUser;
using engine::cloud::TaskStatus;
using Lumo::Common::GameLogger;
using Lumo::Common::Utilities::InternetCheck;
using Lumo::Common::Utilities::Utility;

namespace {

const char* Flag(bool _value) {
  return _value ? "True" : "False";
}

// Text of nothing but whitespace becomes empty. Otherwise last - first + 1 characters stay: in "
// ab " first is 1 and last is 2, so substr(1, 2) gives "ab".
std::string Trimmed(const std::string& _text) {
  const auto first = _text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = _text.find_last_not_of(" \t\r\n");
  return _text.substr(first, last - first + 1);
}

// The log is captured for problem reports, which carry no names or e-mail addresses: it only
// says whether a value is there.
std::string Hidden(const std::string& _value) {
  return _value.empty() ? std::string() : std::string("<hidden>");
}

// A result that carries the client's own status (its inner error), as opposed to a failure
// the client could not explain.
bool HasInnerError(const GoogleSignInResult& _task) {
  // A faulted result whose code still reads Success or SuccessCached explains nothing;
  // OnAuthenticationFinished then reports Error in place of that code.
  return _task.statusCode != GoogleSignInStatusCode::Success &&
         _task.statusCode != GoogleSignInStatusCode::SuccessCached;
}

}  // namespace

void GameGoogleSignIn::Awake() {
  statusCode = GoogleSignInStatusCode::ApiNotConnected;
  BuildConfiguration();
}

// Also called by BeginSignIn when the record is missing. Without a project configuration the
// client ID is empty, but the record exists, so the sign-in can dereference it.
void GameGoogleSignIn::BuildConfiguration() {
  configuration = std::make_shared<engine::cloud::GoogleSignInConfiguration>();
  configuration->webClientId =
      projectConfiguration ? Trimmed(projectConfiguration->firebaseWebClientID) : std::string();
  configuration->requestAuthCode = true;
  configuration->requestEmail = true;
  configuration->requestIdToken = true;
}

// Tests client_ directly, since Client() would create a client just to cancel it.
void GameGoogleSignIn::OnDestroy() {
  // A sign-in still waiting for the browser ends with the panel.
  if (client_) client_->CancelAll();
}

// Creates the client at first use and keeps it, so a projectConfiguration assigned after the first
// action is not passed on to it. Without one, a default configuration supplies the options.
engine::cloud::GoogleSignIn* GameGoogleSignIn::Client() {
  if (!client_) {
    client_ = Game::Firebase::FirebaseGame::MakeGoogleSignIn(
        projectConfiguration ? *projectConfiguration : Game::Common::ProjectConfiguration());
  }
  return client_.get();
}

// Null is allowed: it clears the account and logs nothing.
void GameGoogleSignIn::SetGoogleUser(std::shared_ptr<const GoogleSignInUser> _user) {
  googleSignInUser_ = std::move(_user);
  const GoogleSignInUser* user = googleSignInUser_.get();
  if (!user) return;
  GameLogger::Log(this, "GameGoogleSignIn-DisplayName: " + Hidden(user->displayName) +
                            "   GivenName: " + Hidden(user->givenName) + "   Email: " +
                            Hidden(user->email) + "   FamilyName: " + Hidden(user->familyName) +
                            "   UserID: " + user->userId + "\n\nImgURL: " + Hidden(user->imageUrl) +
                            "   AbsImgURL: " + Hidden(user->imageUrl) + "\n\n");
}

void GameGoogleSignIn::OnSignIn() {
  BeginSignIn(SignInKind::Interactive);
}

void GameGoogleSignIn::OnSignInSilently() {
  BeginSignIn(SignInKind::Silent);
}

void GameGoogleSignIn::OnGamesSignIn() {
  BeginSignIn(SignInKind::Games);
}

// The order counts: the client gets the record first, then the options are set on it, and only
// then does the sign-in start.
void GameGoogleSignIn::BeginSignIn(SignInKind _kind) {
  // The check does not hold up the sign-in, which goes ahead whatever the answer; the answer
  // merely adds a message.
  CheckInternet();
  if (!configuration) BuildConfiguration();
  engine::cloud::GoogleSignIn* client = Client();
  client->SetConfiguration(configuration);
  // The client shares the record, so games sign-in's options stay until the next sign-in.
  const bool games = _kind == SignInKind::Games;
  // Both options are written on every call because an earlier kind may have changed them: after a
  // games sign-in, an interactive one puts useGameSignIn back to false and requestIdToken back to
  // true.
  client->Configuration()->useGameSignIn = games;
  client->Configuration()->requestIdToken = !games;
  AddStatusText(_kind == SignInKind::Interactive ? "GameGoogleSignIn-Calling SignIn"
                : _kind == SignInKind::Silent    ? "GameGoogleSignIn-Calling SignIn Silently"
                                                 : "GameGoogleSignIn-Calling Games SignIn");
  auto done = [self = engine::Ref<GameGoogleSignIn>(this)](GoogleSignInResult _task) {
    if (auto* panel = self.get()) panel->OnAuthenticationFinished(_task);
  };
  // Games shares the SignIn call with Interactive; only the options and the message above set the
  // two apart.
  if (_kind == SignInKind::Silent) {
    client->SignInSilently(std::move(done));
  } else {
    client->SignIn(std::move(done));
  }
}

// Leaves the stored account and statusCode alone, as OnDisconnect does, so both still describe the
// last sign-in result.
void GameGoogleSignIn::OnSignOut() {
  CheckInternet();
  AddStatusText("GameGoogleSignIn-Calling SignOut");
  Client()->SignOut();
}

void GameGoogleSignIn::OnDisconnect() {
  CheckInternet();
  AddStatusText("GameGoogleSignIn-Calling Disconnect");
  Client()->Disconnect(
      [self = engine::Ref<GameGoogleSignIn>(this)](bool _revoked, std::string _error) {
        // Only the log hears how it went; the messages keep their two per action.
        GameLogger::Log(self.get(), std::string("GameGoogleSignIn-Disconnect revoked: ") +
                                        Flag(_revoked) + (_error.empty() ? "" : "   " + _error));
      });
}

// Each branch sets the account and statusCode before AddStatusText, because that call raises
// statusChanged and a listener may read both. The missing account is tested before the success
// path, which dereferences it.
void GameGoogleSignIn::OnAuthenticationFinished(const GoogleSignInResult& _task) {
  if (_task.status == TaskStatus::Faulted) {
    googleSignInUser_ = nullptr;
    if (HasInnerError(_task)) {
      statusCode = _task.statusCode;
      AddStatusText("GameGoogleSignIn-Got Error: " + engine::cloud::ToString(_task.statusCode) +
                    "   Message: " + _task.message);
    } else {
      statusCode = GoogleSignInStatusCode::Error;
      AddStatusText("GameGoogleSignIn-Got Unexpected Exception?!?" + _task.message);
    }
    return;
  }
  if (_task.status == TaskStatus::Canceled) {
    googleSignInUser_ = nullptr;
    statusCode = GoogleSignInStatusCode::Canceled;
    AddStatusText("GameGoogleSignIn-Canceled");
    return;
  }
  if (!_task.user) {
    // A completion without an account cannot be welcomed: it is the unexplained failure.
    googleSignInUser_ = nullptr;
    statusCode = GoogleSignInStatusCode::Error;
    AddStatusText("GameGoogleSignIn-Got Unexpected Exception?!?no account came back");
    return;
  }
  SetGoogleUser(_task.user);
  statusCode = GoogleSignInStatusCode::Success;
  const std::string welcome = "GameGoogleSignIn-Welcome: " + _task.user->displayName + "!";
  const std::string logged = "GameGoogleSignIn-Welcome: " + Hidden(_task.user->displayName) + "!";
  AddStatusText(welcome, &logged);
}

void GameGoogleSignIn::AddStatusText(const std::string& _text, const std::string* _logText) {
  // Makes room before adding, so the list never grows past MAX_MESSAGES: with messages 1 to 5
  // held, a sixth leaves 2 to 6.
  if (messages_.size() >= MAX_MESSAGES) messages_.erase(messages_.begin());
  messages_.push_back(_text);
  std::string shown;
  for (const std::string& message : messages_) shown += "\n" + message;
  // The text field may be unset or gone; the message is still kept, logged and announced.
  if (auto* text = statusText.get()) text->SetText(shown);
  GameLogger::Log(this, _logText ? *_logText : _text);
  statusChanged.Invoke();
}

void GameGoogleSignIn::CheckInternet() {
  InternetCheck::IsConnectedToInternet(
      this, [self = engine::Ref<GameGoogleSignIn>(this)](bool _connected, std::string _detail) {
        // Puts two answers side by side: the result handed to this callback, and what Utility
        // reports at the moment describe runs.
        auto describe = [&] {
          return std::string("IsConnectedToInternet: ") + Flag(_connected) + "   " + _detail +
                 "   Utility.IsConnectedToInternet: " + Flag(Utility::IsConnectedToInternet());
        };
        GameGoogleSignIn* panel = self.get();
        if (!panel) return;
        panel->AddStatusText(describe());
        GameLogger::Log(panel, describe());
      });
}

}  // namespace Game::Google::SignIn
