#include "cloud/firebase_game.h"
#include "common/game_logger.h"
#include "platform/cloud/background.h"
#include "platform/core/application.h"
#include "platform/core/dispatcher.h"
#include "platform/core/time.h"
#include "platform/format/date_time.h"
#include "storage/files/resource_helper.h"
#include "storage/manager/database_helper.h"

// The cloud half of the data manager: the upload after each local save while a cloud user is
// signed in, the fetch at sign-in, and the questions about the signed-in user. Every cloud result
// arrives on the main thread; decoding and serialising the journal happen on background threads,
// only the swap of the journal happens on the main thread.

namespace Game::DAL {

using Game::Firebase::FirebaseDatabases;
using Game::Firebase::FirebaseGame;
using Game::Model::Metadata::Gamestate;
using Lumo::Common::Colors;
using Lumo::Common::GameLogger;
using Lumo::Common::Utilities::ResourceHelper;

namespace {

// Null while no FirebaseGame exists, so callers check it. Once FirebaseUserLoggedIn has returned
// true, both the session and its user are there and can be used directly.
FirebaseGame* Session() {
  return FirebaseGame::HasInstance() ? FirebaseGame::Instance() : nullptr;
}

// The session with a signed-in user, or null.
FirebaseGame* SignedInSession() {
  FirebaseGame* session = Session();
  return session && session->firebaseInitialized && session->FirebaseUser() ? session : nullptr;
}

// The cloud session as the sync sees it. The session is looked up on each call: it may come and go
// with the scene, and the sync must not call into one that is gone.
class SessionCloud : public SyncCloud {
 public:
  bool SignedIn() const override { return SignedInSession() != nullptr; }
  std::string UserId() const override { return SignedIn() ? Session()->FirebaseUserID() : ""; }
  std::string Email() const override {
    if (!SignedIn()) return {};
    FirebaseGame* session = Session();
    if (!session->FirebaseUser()->email.empty()) return session->FirebaseUser()->email;
    return session->googleUser ? session->googleUser->email : std::string();
  }
  std::string DisplayName() const override {
    return SignedIn() ? Session()->FirebaseUser()->displayName : std::string();
  }
  void Read(Done _onDone) override {
    if (!SignedIn()) return Fail(std::move(_onDone));
    Session()->GetJSONDataWithVersion(FirebaseDatabases::Users, UserId(), std::move(_onDone));
  }
  void Write(engine::cloud::JsonBody _json, std::string _etag, Done _onDone) override {
    if (!SignedIn()) return Fail(std::move(_onDone));
    Session()->UpdateDatabaseWithJSONIfMatch(FirebaseDatabases::Users, UserId(), std::move(_json),
                                             std::move(_etag), std::move(_onDone));
  }

 private:
  static void Fail(Done _onDone) {
    Result result;
    result.error = "nobody is signed in";
    engine::MainThread::Post([onDone = std::move(_onDone), result]() mutable {
      if (onDone) onDone(std::move(result));
    });
  }
};

// The order of the list is the order of preference. All candidates are built before the call, so
// each caller guards its own null pointers while building them.
std::string FirstNonEmpty(std::initializer_list<std::string> _texts) {
  for (const auto& text : _texts)
    if (!text.empty()) return text;
  return {};
}

}  // namespace

std::unique_ptr<SyncCloud> DatabaseHelper::SessionLink() {
  return std::make_unique<SessionCloud>();
}

// ---- questions ----------------------------------------------------------------------------

bool DatabaseHelper::FirebaseUserLoggedIn() const {
  if (SignedInSession()) return true;
  GameLogger::Log(this, "Firebase is not initalized OR Firebase User is not signed in yet");
  return false;
}

std::string DatabaseHelper::FirebaseEmail() const {
  if (!FirebaseUserLoggedIn()) return {};
  return Session()->FirebaseUser()->email;
}

std::string DatabaseHelper::UserEmail() const {
  if (!FirebaseUserLoggedIn()) return {};
  FirebaseGame* session = Session();
  // The journal's own e-mail wins, then the Google account's, then the Firebase user's. With no
  // e-mail in the journal and no Google user, the Firebase one is returned.
  return FirstNonEmpty({gameState && gameState->Email() ? *gameState->Email() : std::string(),
                        session->googleUser ? session->googleUser->email : std::string(),
                        session->FirebaseUser()->email});
}

std::string DatabaseHelper::UserDisplayName() const {
  if (!FirebaseUserLoggedIn()) return {};
  FirebaseGame* session = Session();
  return FirstNonEmpty(
      {gameState && gameState->DisplayName() ? *gameState->DisplayName() : std::string(),
       session->googleUser ? session->googleUser->displayName : std::string(),
       session->FirebaseUser()->displayName});
}

bool DatabaseHelper::CloudConfigured() const {
  FirebaseGame* session = Session();
  return session && session->CloudConfigured();
}

bool DatabaseHelper::SignInUnderWay() const {
  FirebaseGame* session = Session();
  return session && session->SignInUnderWay();
}

Game::Firebase::SignInFailure DatabaseHelper::LastSignInFailure() const {
  FirebaseGame* session = Session();
  return session ? session->LastSignInFailure() : Game::Firebase::SignInFailure::None;
}

// ---- sign-in and sign-out -----------------------------------------------------------------

void DatabaseHelper::LogInViaFirebase() {
  FirebaseGame::Instance()->FirebaseUserAuthenticate();
}

void DatabaseHelper::LogOutViaFirebase() {
  FirebaseGame::Instance()->FirebaseUserSignOut();
}

void DatabaseHelper::CloudSignedOut() {
  const std::uint64_t since = sync_.BehindSince();
  if (!sync_.Stop()) return;
  GameLogger::LogWarning(this,
                         "CloudSignedOut: the latest changes did not reach the cloud; they stay on "
                         "this device and go up at this account's next sign-in");
  JournalNotice notice;
  notice.kind = JournalNotice::Kind::SignedOutNotBackedUp;
  notice.since = since > 1 ? since : 0;
  Notify(notice);
}

void DatabaseHelper::LoginEventResponse() {
  FirebaseGame* session = Session();
  // The e-mail path reports one sign-in more than once; the reaction runs once per session.
  if (!session || !session->FirebaseUser() || session->SessionNumber() == handledSession_) return;
  // Stored before the reaction runs. A sign-in that is merely put off for the local load counts as
  // handled too; AfterLocalLoad takes it up again, not a second event.
  handledSession_ = session->SessionNumber();
  LoggedInViaFirebase();
}

void DatabaseHelper::LoggedInViaFirebase() {
  GameLogger::Log(this, "LoggedInViaFirebase: ");
  if (!localLoadFinished_) {
    // The node is read once the local journal is there, so neither can overwrite the other.
    loginWaitingForLocalLoad_ = true;
    return;
  }
  if (!FirebaseUserLoggedIn()) return;
  sync_.Start();
}

void DatabaseHelper::AfterLocalLoad() {
  // Must be set before the replay below, or LoggedInViaFirebase would put the sign-in off once
  // more.
  localLoadFinished_ = true;
  if (!loginWaitingForLocalLoad_) return;
  loginWaitingForLocalLoad_ = false;
  LoggedInViaFirebase();
}

void DatabaseHelper::Adopt(std::shared_ptr<Gamestate> _merged) {
  // What is being written belongs to the journal let go; the merged one is written after it.
  WaitForSaves();
  std::shared_ptr<Gamestate> previous = std::move(gameState);
  gameState = std::move(_merged);
  gameState->InitializeData();
  // Not a change of this device's: it is saved here, and the sync sends what the cloud lacks.
  gameState->isDataUpdated = false;
  // The journal held before is let go on a background thread: freeing a large one takes longer
  // than a frame.
  engine::cloud::Background::Run([previous = std::move(previous)]() mutable { previous.reset(); });
  SaveDataLocally(nullptr);
}

void DatabaseHelper::RunAfter(double _seconds, std::function<void()> _work) {
  StopCoroutine("SyncLater");
  StartCoroutine(
      [](double _wait, std::function<void()> _then) -> engine::Routine {
        co_await engine::WaitForSecondsRealtime{_wait};
        _then();
      }(_seconds, std::move(_work)),
      "SyncLater");
}

double DatabaseHelper::Now() const {
  return engine::Time::realtimeSinceStartup();
}

// ---- operations without callers in the app ------------------------------------------------

void DatabaseHelper::FetchGameData(std::function<void()> _onSuccess,
                                   std::function<void()> _onFailure) {
  try {
    if (!FirebaseUserLoggedIn()) return;
    // The read is the sync's: it merges the node in, or asks about an empty one.
    (void)_onFailure;
    sync_.Start();
    if (_onSuccess) _onSuccess();
  } catch (const std::exception& e) {
    GameLogger::LogException(this, std::string("FetchGameData-Parse Exception: ") + e.what() +
                                       "\nStackTrace: " + engine::StackTrace() +
                                       "\nTargetSite: FetchGameData\n\n");
  }
}

void DatabaseHelper::CreateNewUser(std::function<void()> /*_onSuccess*/) {
  try {
    GameLogger::LogColor(this, Colors::red, "CreateNewUser: ");
    (void)FirebaseUserLoggedIn();
  } catch (const std::exception& e) {
    GameLogger::Log(this, std::string("CreateNewUser: ") + e.what() + "   Stack:\n" +
                              engine::StackTrace() + "\n\n");
  }
}

void DatabaseHelper::FirebaseSuccessfulLogin(std::function<void()> /*_onSuccess*/) {
  GameLogger::LogColor(this, Colors::aqua, "DatabaseHelper-FirebaseSuccessfulLogin...");
  (void)FirebaseUserLoggedIn();
}

void DatabaseHelper::FetchMessages() {
  (void)FirebaseUserLoggedIn();
}

void DatabaseHelper::FetchMetadata(bool /*_productionMetadata*/) {
  (void)FirebaseUserLoggedIn();
}

}  // namespace Game::DAL
