/*
 * Drives the app's cloud session from start-up to quit: it builds the Firebase and Google clients,
 * signs a user in by Google or e-mail, and signs out in timed steps. A Google sign-in passes from
 * the Google client to a Firebase credential, while an e-mail sign-in can cross over to account
 * creation and back. Completions store their user through SetFirebaseUser, as does the
 * authentication listener, so firebaseUser and the session count change in one place.
 * InitializeFirebase must run first, because without it the client pointers stay null and the
 * sign-in methods give up. Callbacks hold a Ref to the component and test it before use, since it
 * may be gone when they run.
 */
#include "cloud/firebase_game.h"

#include "common/game_logger.h"
#include "common/mono_extension.h"
#include "journal/records/gamestate.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/format/format.h"

namespace Game::Firebase {

using Lumo::Common::Colors;
using Lumo::Common::GameLogger;
using Lumo::Common::Extensions::MonoExtension;

namespace {
const char* Flag(bool _value) {
  return _value ? "True" : "False";
}
// Whitespace at both ends is dropped and a text of nothing but whitespace gives an empty one. For
// "  ab " first is 2 and last is 3, so substr(2, 2) returns "ab".
std::string Trimmed(const std::string& _text) {
  const auto first = _text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = _text.find_last_not_of(" \t\r\n");
  return _text.substr(first, last - first + 1);
}
// The log reaches log files and problem reports, which carry no names, e-mail addresses or phone
// numbers: a line only says whether one is there. The account's id stays, to tell sessions apart.
std::string Hidden(const std::string& _value) {
  return _value.empty() ? std::string() : std::string("<hidden>");
}
// Sign-in and account creation hand a failed e-mail attempt to each other at most this often.
constexpr int EMAIL_SWITCHES = 2;
// Seconds after a Google sign-in before the journal's empty e-mail is filled in.
constexpr double EMAIL_BACKFILL_DELAY = 4;
// This delay and SIGN_OUT_DELAY both count from the start of the sign-out, so the Google grant is
// handed to Disconnect about one second before the Firebase part begins.
constexpr double DISCONNECT_DELAY = 4;
constexpr double SIGN_OUT_DELAY = 5;
// How long the sign-out's last upload may take before the session ends without it: the settings
// window keeps its button disabled for eleven seconds after the tap.
constexpr double LAST_UPLOAD_WAIT = 5;
// Where the signed-in user's public fields are kept between runs.
constexpr const char* USER_FILE = "CloudUser.json";
}  // namespace

// The switch has no default, so a compiler can warn when an enumerator is added without its name.
// A value outside the enum falls through and comes back as its number, for example "7".
std::string ToString(FirebaseDatabases _database) {
  switch (_database) {
    case FirebaseDatabases::GameMessages:
      return "GameMessages";
    case FirebaseDatabases::Users:
      return "Users";
  }
  return std::to_string(static_cast<int>(_database));
}

// With nobody signed in this returns a static empty string, so the reference is valid either way.
// Otherwise it points into the current user record, so copy it if it must outlive a change of
// firebaseUser.
const std::string& FirebaseGame::FirebaseUserID() const {
  static const std::string NONE;
  return firebaseUser ? firebaseUser->userId : NONE;
}

std::shared_ptr<engine::cloud::GoogleSignIn> FirebaseGame::MakeGoogleSignIn(
    const Game::Common::ProjectConfiguration& _configuration) {
  return engine::cloud::GoogleSignIn::Create(_configuration.GoogleOptions());
}

// The ids are compared before the old record is replaced, as afterwards there would be nothing to
// compare with. Starting at 0, user A signing in gives 1, a renewed record of A leaves 1, a
// sign-out leaves 1, and A signing in again gives 2.
void FirebaseGame::SetFirebaseUser(std::shared_ptr<const engine::cloud::FirebaseUser> _user) {
  if (_user && (!firebaseUser || firebaseUser->userId != _user->userId)) ++sessionNumber_;
  firebaseUser = std::move(_user);
}

// Returns null when no owner is set and also when the component set in the scene does not
// implement GameStateOwner, so each caller tests the result.
GameStateOwner* FirebaseGame::Owner() const {
  return dynamic_cast<GameStateOwner*>(gameStateOwner.get());
}

void FirebaseGame::Start() {
  Singleton<FirebaseGame>::Start();
  // Set before InitializeFirebase so that its log lines already follow the project's setting.
  // Without a configuration logging is on, which lets the missing configuration show up in the
  // log.
  GameLogger::SetIsLogging(projectConfiguration ? projectConfiguration->enableLogging : true);
  InitializeFirebase();
}

void FirebaseGame::InitializeFirebase() {
  GameLogger::Log(this, "InitializeFirebase called...");
  // Set before anything is attempted, so it tells only that initialization has run. Whether the
  // cloud can be used is answered by CloudConfigured.
  firebaseInitialized = true;
  try {
    cloudProblem_ = projectConfiguration ? projectConfiguration->CloudProblem()
                                         : std::string("no project configuration is set");
    if (!cloudProblem_.empty()) {
      const auto* c = projectConfiguration.get();
      // Decides how loudly the refusal is logged: three blank fields mean a build without a cloud,
      // which is a plain message, while a partly filled or otherwise refused configuration is an
      // error.
      const bool nothingSet =
          !c || (Trimmed(c->firebaseApiKey).empty() && Trimmed(c->firebaseProjectID).empty() &&
                 Trimmed(c->firebaseWebClientID).empty());
      if (nothingSet)
        GameLogger::Log(this,
                        "InitializeFirebase: no cloud project is configured; the journal "
                        "stays on this device");
      else
        GameLogger::LogError(this, "InitializeFirebase: the cloud configuration is refused (" +
                                       cloudProblem_ + "); the journal stays on this device");
      // The client pointers stay null from here on, and the sign-in and sign-out methods rely on
      // that to recognise a run without a cloud.
      return;
    }
    firebaseApp = engine::cloud::FirebaseApp::Create(projectConfiguration->FirebaseOptions(
        engine::JoinPath(engine::Application::configPath(), USER_FILE)));
    firebaseAuth = firebaseApp->Auth();
    // The returned id is kept because GameIsGoingOutOfFocus needs it to remove the listener again.
    authListener_ = firebaseAuth->AddStateChangedListener([self = engine::Ref<FirebaseGame>(this)] {
      if (FirebaseGame* game = self.get()) game->AuthStateChanged();
    });
    databaseReference = firebaseApp->Database()->RootReference();
    googleSignIn_ = MakeGoogleSignIn(*projectConfiguration);
    // Set before any sign-in of this run: a sign-out of a user kept from an earlier run must still
    // reach the grant filed under this client id.
    googleSignIn_->SetConfiguration(GoogleConfiguration());
    // Grants that an earlier sign-out could not withdraw (offline) go now.
    googleSignIn_->RevokeKept(
        [self = engine::Ref<FirebaseGame>(this)](int _revoked, int _left, std::string _error) {
          FirebaseGame* game = self.get();
          // Nothing was withdrawn and nothing is waiting, so there is nothing to log.
          if (!game || (_revoked == 0 && _left == 0)) return;
          if (_revoked > 0)
            GameLogger::Log(game, "InitializeFirebase: " + std::to_string(_revoked) +
                                      " Google grant(s) of an earlier sign-out are withdrawn now");
          if (_left > 0)
            GameLogger::LogWarning(game, "InitializeFirebase: " + std::to_string(_left) +
                                             " Google grant(s) of an earlier sign-out still "
                                             "wait to be withdrawn (" +
                                             _error + "); tried again at the next start");
        });
  } catch (const std::exception& e) {
    // Members assigned before the exception keep their values, so one client may exist without
    // another. That is why later methods test the pointer they need and not firebaseInitialized.
    GameLogger::Log(this, std::string("InitializeFirebase-Exception: ") + e.what() +
                              "\nStackTrace: " + engine::StackTrace());
  }
}

void FirebaseGame::AuthStateChanged() {
  const auto current = firebaseAuth ? firebaseAuth->CurrentUser() : nullptr;
  GameLogger::Log(this, std::string("AuthStateChanged-FirebaseUser IsNULL: ") +
                            Flag(firebaseUser == nullptr) +
                            "   AuthUser IsNULL: " + Flag(current == nullptr));
  // This compares the record pointers, not the user ids. If a completion callback has already
  // stored this same record, the method ends here without raising the event; a new record for the
  // same user goes on and raises it, though the session number stays.
  if (current == firebaseUser) return;
  const bool signedIn = current != nullptr;
  // Logged before SetFirebaseUser, which drops the old record and with it the id written here.
  if (!signedIn && firebaseUser)
    GameLogger::Log(this, "AuthStateChanged-Signed out " + firebaseUser->userId +
                              "   Email: " + Hidden(firebaseUser->email));
  SetFirebaseUser(current);
  if (!signedIn) return;
  GameLogger::Log(this, "AuthStateChanged-Signed in " + current->userId + "   Email: " +
                            Hidden(current->email) + "   Provider: " + current->providerId);
  GameLogger::Log(
      this, engine::Format("AuthStateChanged-Firebase user state changed:  {0} ({1}) ({2}) ({3}) "
                           "({4}) ({5})",
                           Hidden(current->displayName), current->userId, Hidden(current->email),
                           Flag(current->isAnonymous), Flag(current->isEmailVerified),
                           Hidden(current->phoneNumber)));
  // Raised after SetFirebaseUser, so a handler that asks for FirebaseUser gets the new one.
  if (firebaseLoginEvents) firebaseLoginEvents->Raise();
}

void FirebaseGame::FirebaseUserAuthenticate() {
  LoginGoogleUser();
}

// First half of the Google sign-in: it gets an ID token from Google and passes it to
// LoginGoogleUserInFirebase. The outcome is not returned; callers follow it through SignInUnderWay
// and LastSignInFailure.
void FirebaseGame::LoginGoogleUser() {
  try {
    // An empty cloudProblem_ in this branch means the configuration itself was accepted, for
    // instance when GameIsGoingOutOfFocus has already released firebaseAuth.
    if (!googleSignIn_ || !firebaseAuth) {
      lastSignInFailure_ = SignInFailure::Failed;
      GameLogger::LogError(
          this, "LoginGoogleUser: no cloud is set up (" +
                    (cloudProblem_.empty() ? std::string("the session has ended") : cloudProblem_) +
                    ")");
      return;
    }
    googleSignIn_->SetConfiguration(GoogleConfiguration());
    // Both fields are set before SignIn is called; set afterwards, they could overwrite the result
    // of a callback that had already run.
    signInUnderWay_ = true;
    lastSignInFailure_ = SignInFailure::None;
    googleSignIn_->SignIn([self = engine::Ref<FirebaseGame>(this)](
                              engine::cloud::GoogleSignInResult _task) {
      FirebaseGame* game = self.get();
      if (!game) return;
      using engine::cloud::GoogleSignInStatusCode;
      using engine::cloud::TaskStatus;
      if (_task.status == TaskStatus::Canceled) {
        game->signInUnderWay_ = false;
        game->lastSignInFailure_ = SignInFailure::Declined;
        GameLogger::LogException(game, std::string("FG-GoogleSignIn-IsCanceled: ") + Flag(true));
        return;
      }
      if (_task.status == TaskStatus::Faulted) {
        // A later sign-in took over; it is the one still under way.
        const bool replaced = _task.statusCode == GoogleSignInStatusCode::Interrupted;
        // The two fields now belong to the later attempt. Touching them here would report that
        // attempt as ended while it still runs.
        if (!replaced) {
          game->signInUnderWay_ = false;
          game->lastSignInFailure_ = _task.statusCode == GoogleSignInStatusCode::Timeout
                                         ? SignInFailure::TimedOut
                                         : SignInFailure::Failed;
        }
        const std::string inner = engine::cloud::ToString(_task.statusCode) + ": " + _task.message;
        GameLogger::LogException(game, "FG-GoogleSignIn-Exception: Google Sign-In failed" +
                                           std::string("\nInnerException: ") + inner);
        GameLogger::LogException(game, "FG-GoogleSignIn-InnerException: " + inner);
        return;
      }
      // Stored before the Firebase step, whose callback takes the Google e-mail from it.
      // signInUnderWay_ stays true here because the sign-in is only half done.
      game->googleUser = _task.user;
      GameLogger::Log(game, std::string("FG-GoogleSignIn-IsCompleted: ") + Flag(true) +
                                "   Status: RanToCompletion   Email: " +
                                Hidden(_task.user ? _task.user->email : std::string()));
      game->LoginGoogleUserInFirebase(_task.user ? _task.user->idToken : std::string());
    });
  } catch (const std::exception& e) {
    // An exception means no callback can be counted on to clear the flag, so it is cleared here;
    // otherwise the sign-in would seem to run on.
    signInUnderWay_ = false;
    lastSignInFailure_ = SignInFailure::Failed;
    GameLogger::Log(this, std::string("LoginGoogleUser-Exception: ") + e.what() +
                              "   StackTrace: " + engine::StackTrace() + "\n\n");
  }
}

// Second half of the Google sign-in: the ID token becomes a Firebase credential, and
// signInUnderWay_ is cleared on whichever path this step ends.
void FirebaseGame::LoginGoogleUserInFirebase(const std::string& _idToken) {
  if (!firebaseAuth) {
    signInUnderWay_ = false;
    lastSignInFailure_ = SignInFailure::Failed;
    return;
  }
  const auto credential = engine::cloud::GoogleAuthProvider::GetCredential(_idToken, "");
  firebaseAuth->SignInWithCredential(
      credential, [self = engine::Ref<FirebaseGame>(this)](engine::cloud::AuthResult _task) {
        FirebaseGame* game = self.get();
        if (!game) return;
        game->signInUnderWay_ = false;
        using engine::cloud::TaskStatus;
        // A cancellation at this stage counts as Failed, unlike one in the Google step, which
        // counts as Declined.
        if (_task.status != TaskStatus::Completed) game->lastSignInFailure_ = SignInFailure::Failed;
        if (_task.status == TaskStatus::Canceled) {
          engine::Debug::LogError("FirebaseSignInWithCredentialAsync was canceled.");
          return;
        }
        if (_task.status == TaskStatus::Faulted) {
          engine::Debug::LogError("FirebaseSignInWithCredentialAsync encountered an error: " +
                                  _task.error);
          return;
        }
        game->SetFirebaseUser(_task.user);
        // The Firebase record may come without an e-mail. The address from the Google step then
        // stands in for the log and for the journal.
        const std::string googleEmail = game->googleUser ? game->googleUser->email : std::string();
        const auto& user = *_task.user;
        engine::Debug::Log(engine::Format(
            "Firebase-User signed in successfully: {0} ({1}) ({2})", Hidden(user.displayName),
            Hidden(user.email.empty() ? googleEmail : user.email), user.userId));
        if (user.email.empty() && !googleEmail.empty()) game->BackfillEmail(googleEmail);
      });
}

// Reads projectConfiguration without a test, so it may be called only when one is set. Both
// callers keep to that: InitializeFirebase has accepted the configuration by then, and
// LoginGoogleUser needs googleSignIn_, which is created only after that.
std::shared_ptr<engine::cloud::GoogleSignInConfiguration> FirebaseGame::GoogleConfiguration()
    const {
  auto configuration = std::make_shared<engine::cloud::GoogleSignInConfiguration>();
  configuration->webClientId = Trimmed(projectConfiguration->firebaseWebClientID);
  configuration->requestAuthCode = true;
  configuration->requestEmail = true;
  configuration->requestIdToken = true;
  return configuration;
}

void FirebaseGame::BackfillEmail(std::string _googleEmail) {
  // Timed on this component's clock (not a free timer), so it stops with the component.
  StartCoroutine(
      [](engine::Ref<FirebaseGame> _self, std::string _email) -> engine::Routine {
        // The Ref and the e-mail are parameters of the lambda, not captures: parameters are copied
        // into the coroutine's frame, while captures would die with the temporary lambda before
        // the wait is over.
        co_await engine::WaitForSecondsRealtime{EMAIL_BACKFILL_DELAY};
        FirebaseGame* game = _self.get();
        GameStateOwner* owner = game ? game->Owner() : nullptr;
        // The component, the owner and the journal are looked up after the wait, since any of them
        // may have changed or gone in those seconds.
        if (!owner || !owner->HasGameState()) co_return;
        const auto journal = owner->GameState();
        // An address already in the journal is left alone; only a missing or empty one is filled.
        if (journal && (!journal->Email() || journal->Email()->empty()))
          journal->SetEmail(_email, true);
      }(engine::Ref<FirebaseGame>(this), std::move(_googleEmail)),
      "BackfillEmail");
}

void FirebaseGame::FirebaseUserSignOut() {
  LogOutGoogleUser();
}

// Starts the sign-out and returns at once. Counted from the call, the kept session is forgotten at
// 0 s, DisconnectGoogleUser is due at 4 s and LogOutUser at 5 s. With up to 5 s for the last
// upload, the session ends after about 10 s, within the eleven for which the button is disabled.
void FirebaseGame::LogOutGoogleUser() {
  GameLogger::Log(this, "LogOutGoogleUser called: " +
                            Hidden(firebaseUser ? firebaseUser->email : std::string()));
  // A second call would schedule both timers again, so it is turned away until LogOutUser has
  // cleared the flag.
  if (signOutUnderWay_) {
    GameLogger::Log(this, "LogOutGoogleUser: a sign-out is already under way");
    return;
  }
  signOutUnderWay_ = true;
  // Stays true until DisconnectGoogleUser runs. If the app quits during those four seconds,
  // GameIsGoingOutOfFocus sees it and starts the disconnect itself.
  disconnectDue_ = true;
  // Whatever the last upload meets, the next start finds no session to continue.
  if (firebaseAuth) firebaseAuth->ForgetKeptSession();
  if (googleSignIn_) googleSignIn_->SignOut();
  MonoExtension::InvokeExtension(this, DISCONNECT_DELAY, [this] { DisconnectGoogleUser(); });
  MonoExtension::InvokeExtension(this, SIGN_OUT_DELAY, [this] { LogOutUser(true); });
}

void FirebaseGame::DisconnectGoogleUser() {
  GameLogger::Log(this, "DisconnectGoogleUser called...!");
  // Cleared before the test for a client, so that a later quit or destroy does not start the
  // disconnect a second time.
  disconnectDue_ = false;
  if (!googleSignIn_) return;
  googleSignIn_->Disconnect(
      [self = engine::Ref<FirebaseGame>(this)](bool _revoked, std::string _error) {
        FirebaseGame* game = self.get();
        if (!game) return;
        if (_revoked)
          GameLogger::Log(game,
                          "DisconnectGoogleUser: the app's access to the Google account is "
                          "withdrawn");
        else
          GameLogger::LogWarning(game,
                                 "DisconnectGoogleUser: the app's access to the Google account "
                                 "could not be withdrawn: " +
                                     _error);
      });
}

// Asks the owner for a last upload and ends the session when that is done or the wait runs out,
// whichever comes first. It is reached from the sign-out timer and from GameIsGoingOutOfFocus.
void FirebaseGame::LogOutUser(bool _allowSignOut) {
  GameLogger::LogTT(
      this, std::string("FirebaseGame-LogOutUser called. AllowSignOut: ") + Flag(_allowSignOut));
  // Ends the Firebase session once, after the last upload or when it did not end in time.
  auto ended = std::make_shared<bool>(false);
  // The upload callback and the timer each hold their own copy of this lambda. The flag is behind
  // a shared_ptr so that both copies see the same value; a bool captured by value would let each
  // of them end the session.
  auto end = [self = engine::Ref<FirebaseGame>(this), _allowSignOut, ended](bool _uploaded) {
    FirebaseGame* game = self.get();
    if (!game || *ended) return;
    *ended = true;
    if (_uploaded)
      GameLogger::LogTT(
          game, std::string("FirebaseGame-LogOutUser called, going to SignOut from Firebase. "
                            "AllowSignOut: ") +
                    Flag(_allowSignOut));
    else
      GameLogger::LogWarning(
          game, "FirebaseGame-LogOutUser: the last upload did not end within " +
                    std::to_string(static_cast<int>(LAST_UPLOAD_WAIT)) +
                    " s; signing out of Firebase without it. AllowSignOut: " + Flag(_allowSignOut));
    // Cleared before the early return below, so a new sign-out is accepted even when this one
    // stops without a Firebase sign-out.
    game->signOutUnderWay_ = false;
    // firebaseAuth is tested again because GameIsGoingOutOfFocus may have reset it while the
    // upload was running.
    if (!_allowSignOut || !game->firebaseAuth) return;
    game->firebaseAuth->SignOut();
    // The owner is told after SignOut, so it hears of it once the Firebase session has been
    // closed.
    if (GameStateOwner* owner = game->Owner()) owner->CloudSignedOut();
  };
  GameStateOwner* owner = Owner();
  if (!owner || !firebaseAuth || !firebaseAuth->CurrentUser()) {
    // Nothing to upload for: the journal is saved, and the sign-out goes on at once.
    if (owner) owner->UpdateGameStateOfUser(nullptr);
    // Here true means only that no time ran out; it selects the plain log line over the warning.
    end(true);
    return;
  }
  owner->UpdateGameStateOfUser([end] { end(true); });
  // The timer is not cancelled when the upload finishes. With an upload that takes 2 s, end(true)
  // closes the session then, and end(false) at 5 s finds the flag set and does nothing.
  MonoExtension::InvokeExtension(this, LAST_UPLOAD_WAIT, [end] { end(false); });
}

void FirebaseGame::LoginUser(const std::string& _email, const std::string& _password) {
  GameLogger::LogColor(this, Colors::magenta, "LoginUser-Email: {0}", Hidden(_email));
  // Refilled here and not in LogInExistingUser, which the account creation also calls. Refilling
  // it there would let the two methods call each other without limit.
  emailSwitchesLeft_ = EMAIL_SWITCHES;
  LogInExistingUser(_email, _password);
}

void FirebaseGame::LogInExistingUser(const std::string& _email, const std::string& _password) {
  // GameIsGoingOutOfFocus resets firebaseAuth but leaves firebaseApp, so the client can be fetched
  // again from the app.
  if (!firebaseAuth && firebaseApp) firebaseAuth = firebaseApp->Auth();
  if (!firebaseAuth) {
    GameLogger::LogError(
        this, "SignInWithEmailAndPasswordAsync: no cloud is set up (" + cloudProblem_ + ")");
    return;
  }
  // The callback keeps its own copies of the e-mail and password, because the references may no
  // longer be valid when it runs and LogInNewUser may need both.
  firebaseAuth->SignInWithEmailAndPassword(
      _email, _password,
      [self = engine::Ref<FirebaseGame>(this), _email, _password](engine::cloud::AuthResult _task) {
        FirebaseGame* game = self.get();
        if (!game) return;
        using engine::cloud::TaskStatus;
        if (_task.status == TaskStatus::Canceled) {
          GameLogger::LogError(game, "SignInWithEmailAndPasswordAsync was canceled.");
          return;
        }
        if (_task.status == TaskStatus::Faulted) {
          GameLogger::Log(game,
                          "SignInWithEmailAndPasswordAsync encountered an error: " + _task.error);
          const std::string& piece = game->projectConfiguration->firebaseError_OnLogin_NoUserFound;
          // The error is recognised by a piece of its text that comes from the configuration. The
          // empty test matters: find with an empty string succeeds on every text, so each failure
          // would otherwise lead to creating an account.
          if (!piece.empty() && _task.error.find(piece) != std::string::npos) {
            if (game->MaySwitchEmailFlow("LogInExistingUser"))
              game->LogInNewUser(_email, _password);
          }
          return;
        }
        try {
          const auto& user = *_task.user;
          GameLogger::Log(game,
                          engine::Format("User signed in successfully: {0} ({1}) ({2}) "
                                         "({3}) ({4}) ({5})",
                                         Hidden(user.displayName), user.userId, Hidden(user.email),
                                         Flag(user.isAnonymous), Flag(user.isEmailVerified),
                                         Hidden(user.phoneNumber)));
          // The user is stored before the event is raised, so handlers find the new user in place.
          game->SetFirebaseUser(_task.user);
          if (game->firebaseLoginEvents) game->firebaseLoginEvents->Raise();
        } catch (const std::exception& e) {
          GameLogger::LogException(
              game, std::string("LogInExistingUser-SignInWithEmailAndPasswordAsync-Exception: ") +
                        e.what() + "\nStackTrace: " + engine::StackTrace() +
                        "\nTargetSite: LogInExistingUser\n\n");
        }
      });
}

// Tests the old value and then lowers it, so 2 allows two hand-overs. Sign-in to creation takes it
// from 2 to 1 and creation back to sign-in from 1 to 0; if that sign-in asks again, 0 is refused
// and the attempt ends with an error in the log.
bool FirebaseGame::MaySwitchEmailFlow(const std::string& _caller) {
  if (emailSwitchesLeft_-- > 0) return true;
  GameLogger::LogError(this, _caller +
                                 ": the sign-in and the account creation keep failing; the "
                                 "attempt ends");
  return false;
}

// Creates the account and then signs in with it through LogInExistingUser, whose callback raises
// the login event. An error saying that the account exists leads there too, but uses up one
// hand-over.
void FirebaseGame::LogInNewUser(const std::string& _email, const std::string& _password) {
  if (!firebaseAuth && firebaseApp) firebaseAuth = firebaseApp->Auth();
  if (!firebaseAuth) return;
  firebaseAuth->CreateUserWithEmailAndPassword(
      _email, _password,
      [self = engine::Ref<FirebaseGame>(this), _email, _password](engine::cloud::AuthResult _task) {
        FirebaseGame* game = self.get();
        if (!game) return;
        using engine::cloud::TaskStatus;
        if (_task.status == TaskStatus::Canceled) {
          GameLogger::LogErrorColor(game, Colors::red,
                                    "CreateUserWithEmailAndPasswordAsync was canceled.");
          return;
        }
        if (_task.status == TaskStatus::Faulted) {
          GameLogger::LogErrorColor(game, Colors::red,
                                    "CreateUserWithEmailAndPasswordAsync encountered an error: {0}",
                                    _task.error);
          const std::string& piece =
              game->projectConfiguration->firebaseError_OnCreateUser_AlreadyUserExist;
          // The same guard as in LogInExistingUser: an empty piece would match every error and
          // send each failed creation back to the sign-in.
          if (!piece.empty() && _task.error.find(piece) != std::string::npos) {
            if (game->MaySwitchEmailFlow("LogInNewUser"))
              game->LogInExistingUser(_email, _password);
          }
          return;
        }
        try {
          const auto& user = *_task.user;
          GameLogger::LogColor(
              game, Colors::green, "{0}",
              engine::Format("Firebase user created successfully: {0} ({1}) "
                             "({2}) ({3}) ({4}) ({5})",
                             Hidden(user.displayName), user.userId, Hidden(user.email),
                             Flag(user.isAnonymous), Flag(user.isEmailVerified),
                             Hidden(user.phoneNumber)));
          game->SetFirebaseUser(_task.user);
          // Set before the sign-in starts, so that handlers of the event raised at its end can
          // already read it.
          game->firstTimeLogin = true;
          // This sign-in follows a success and takes nothing from emailSwitchesLeft_. It brings a
          // record with the same user id, so the session number does not rise again.
          game->LogInExistingUser(_email, _password);
        } catch (const std::exception& e) {
          GameLogger::LogException(
              game, std::string("LogInNewUser-CreateUserWithEmailAndPasswordAsync-Exception: ") +
                        e.what() + "\nStackTrace: " + engine::StackTrace());
        }
      });
}

void FirebaseGame::OnApplicationPause(bool _paused) {
  // A desktop has no on-screen keyboard.
  const bool keyboard = false;
  // With false, GameIsGoingOutOfFocus writes a log line and returns, so a pause keeps the session,
  // the listener and any pending disconnect as they are.
  if (_paused && !keyboard) GameIsGoingOutOfFocus(false);
  GameLogger::Log(this, std::string("FirebaseGame-OnApplicationPause Pause: ") + Flag(_paused) +
                            "   Keyboard: " + Flag(keyboard));
}

void FirebaseGame::OnApplicationQuit() {
  // Runs before the base class's own quit handling. If OnDestroy follows, its call finds
  // disconnectDue_ cleared and firebaseAuth null, and so does no more than log.
  GameIsGoingOutOfFocus(true);
  Singleton<FirebaseGame>::OnApplicationQuit();
}

void FirebaseGame::OnDestroy() {
  GameIsGoingOutOfFocus(true);
  Singleton<FirebaseGame>::OnDestroy();
}

// Closes this component's use of the authentication client, but only when called with true. A quit
// does not normally sign the user out; it just stops listening and lets go of the client.
void FirebaseGame::GameIsGoingOutOfFocus(bool _allowSignOut) {
  GameLogger::LogTT(this, std::string("FirebaseGame-GameIsGoingOutOfFocus called. AllowSignOut: ") +
                              Flag(_allowSignOut) +
                              "   Auth IsNULL: " + Flag(firebaseAuth == nullptr));
  // A sign-out cut short by the quit: the grant waits in the Secret Service for a later start.
  if (_allowSignOut && disconnectDue_) DisconnectGoogleUser();
  if (!_allowSignOut || !firebaseAuth) return;
  const auto current = firebaseAuth->CurrentUser();
  // Signs out only when both records exist and are different objects, that is, when the stored
  // user is not the one the client holds. When they are the same, the session is left as it is.
  if (firebaseUser && current && firebaseUser != current) LogOutUser(_allowSignOut);
  // The listener has to be removed while firebaseAuth is still set. The null that follows makes
  // CloudConfigured return false and stops later calls of this method at the test above.
  firebaseAuth->RemoveStateChangedListener(authListener_);
  firebaseAuth = nullptr;
}

}  // namespace Game::Firebase
