#pragma once

#include <functional>
#include <memory>
#include <string>

#include "cloud/game_event.h"
#include "cloud/game_state_owner.h"
#include "cloud/project_configuration.h"
#include "cloud/sign_in_failure.h"
#include "common/await_extension.h"
#include "common/json/json_record.h"
#include "common/singleton.h"
#include "platform/cloud/firebase_app.h"
#include "platform/cloud/google_sign_in.h"

namespace Game::Firebase {

// The top-level nodes of the realtime database.
enum class FirebaseDatabases { GameMessages = 0, Users = 1 };
// "GameMessages", "Users".
std::string ToString(FirebaseDatabases _database);

// The one component that talks to the cloud: it starts the Firebase clients, follows the
// authentication state, signs the user in with Google (or e-mail and password) and out after a
// last upload, and runs the realtime-database operations. Every completion runs on the main
// thread.
//
// A sign-out ends the session whatever the network says: the kept session is forgotten at once,
// the last upload gets a few seconds, and the Google grant that cannot be withdrawn offline waits
// in the Secret Service for a later start.
class FirebaseGame : public Lumo::Common::Utilities::Singleton<FirebaseGame> {
 public:
  // (success, error text, JSON text) and (success, error text). The JSON is handed over, so a large
  // node is not copied on the main thread.
  using ReadCallback = std::function<void(bool, const std::string&, std::string)>;
  using WriteCallback = std::function<void(bool, const std::string&)>;
  using AwaitTask = Lumo::Common::Extensions::AwaitTask;

  // Set in the scene.
  std::shared_ptr<const Game::Common::ProjectConfiguration> projectConfiguration;
  std::shared_ptr<Game::Common::GameEvent> firebaseLoginEvents;
  // The journal's owner (the data manager), a component implementing GameStateOwner.
  engine::Ref<engine::Component> gameStateOwner;

  std::shared_ptr<engine::cloud::FirebaseApp> firebaseApp;
  std::shared_ptr<engine::cloud::FirebaseAuth> firebaseAuth;
  std::shared_ptr<const engine::cloud::FirebaseUser> firebaseUser;
  std::shared_ptr<const engine::cloud::GoogleSignInUser> googleUser;
  bool firstTimeLogin = false;
  bool firebaseInitialized = false;
  engine::cloud::DatabaseReference databaseReference;

  const std::shared_ptr<const engine::cloud::FirebaseUser>& FirebaseUser() const {
    return firebaseUser;
  }
  // The caller makes sure a user is signed in.
  const std::string& FirebaseUserID() const;

  // Whether the configuration lets the app use the cloud; otherwise CloudProblem says why.
  bool CloudConfigured() const { return cloudProblem_.empty() && firebaseAuth != nullptr; }
  const std::string& CloudProblem() const { return cloudProblem_; }
  // From FirebaseUserAuthenticate until the Google and Firebase steps have ended either way.
  bool SignInUnderWay() const { return signInUnderWay_; }
  // How the last sign-in ended, when it signed nobody in.
  SignInFailure LastSignInFailure() const { return lastSignInFailure_; }
  // Counts the sessions: it changes when a user signs in after nobody or another user, not when
  // the same user's record is renewed (the e-mail path signs in again after creating the account).
  int SessionNumber() const { return sessionNumber_; }

  void FirebaseUserAuthenticate();
  void FirebaseUserSignOut();
  void LoginUser(const std::string& _email, const std::string& _password);

  // ---- realtime database: each returns a task that completes after the callback has run
  AwaitTask GetJSONData(FirebaseDatabases _database, ReadCallback _onSuccess);
  AwaitTask GetJSONData(FirebaseDatabases _database, const std::string& _databaseID,
                        ReadCallback _onSuccess);
  AwaitTask GetJSONData(FirebaseDatabases _database, const std::string& _databaseID,
                        const std::string& _nestedMainID, ReadCallback _onSuccess);
  // The JSON may be given as a text or made off the main thread (engine::cloud::JsonBody).
  AwaitTask UpdateDatabaseWithJSON(FirebaseDatabases _database, const std::string& _databaseID,
                                   const std::string& _nestedMainID,
                                   engine::cloud::JsonBody _updatedJSON, WriteCallback _onSuccess);
  AwaitTask UpdateDatabaseWithJSON(FirebaseDatabases _database, const std::string& _databaseID,
                                   engine::cloud::JsonBody _updatedJSON, WriteCallback _onSuccess);
  AwaitTask UpdateDatabaseWithValue(FirebaseDatabases _database, const std::string& _databaseID,
                                    const std::string& _updatedValue, WriteCallback _onSuccess);
  template <class T>
  AwaitTask UpdateDatabaseAsTransaction(FirebaseDatabases _database, T _updatedData,
                                        ReadCallback _onSuccess);
  template <class T>
  AwaitTask UpdateDatabaseAsTransaction(FirebaseDatabases _database, const std::string& _databaseID,
                                        T _updatedData, ReadCallback _onSuccess);
  template <class T>
  AwaitTask UpdateDatabaseAsTransaction(FirebaseDatabases _database, const std::string& _databaseID,
                                        const std::string& _nestedMainID, T _updatedData,
                                        ReadCallback _onSuccess);

  // ---- the journal's sync: every answer carries the node's version (ETag), and a write
  // replaces the node only if it is still at the version given.
  struct VersionedResult {
    bool ok = false;
    // A conditional write was refused: the node changed; json and etag are its current ones.
    bool conflict = false;
    bool cancelled = false;
    std::string error;  // the full text, as the write callback gets it
    std::string json;   // "" for a node without value
    std::string etag;   // "" when the server sent none
  };
  using VersionedCallback = std::function<void(VersionedResult)>;
  AwaitTask GetJSONDataWithVersion(FirebaseDatabases _database, const std::string& _databaseID,
                                   VersionedCallback _onDone);
  AwaitTask UpdateDatabaseWithJSONIfMatch(FirebaseDatabases _database,
                                          const std::string& _databaseID,
                                          engine::cloud::JsonBody _updatedJSON, std::string _etag,
                                          VersionedCallback _onDone);

  // A new Google Sign-In client with this project's settings (for other panels).
  static std::shared_ptr<engine::cloud::GoogleSignIn> MakeGoogleSignIn(
      const Game::Common::ProjectConfiguration& _configuration);

  // Does nothing; kept for callers written against the client's start-up hooks.
  void FirebaseInitialized_MoveOn() {}  // NOLINT(readability-identifier-naming)
  void UnsubscribeAllEvents() {}

 protected:
  void Start() override;
  void OnApplicationPause(bool _paused) override;
  void OnApplicationQuit() override;
  void OnDestroy() override;

 private:
  void InitializeFirebase();
  void AuthStateChanged();
  void LoginGoogleUser();
  void LoginGoogleUserInFirebase(const std::string& _idToken);
  void LogOutGoogleUser();
  void DisconnectGoogleUser();
  void LogInExistingUser(const std::string& _email, const std::string& _password);
  void LogInNewUser(const std::string& _email, const std::string& _password);
  void LogOutUser(bool _allowSignOut);
  // Web client id from the project, e-mail, ID token and auth code asked for.
  std::shared_ptr<engine::cloud::GoogleSignInConfiguration> GoogleConfiguration() const;
  void GameIsGoingOutOfFocus(bool _allowSignOut);
  void BackfillEmail(std::string _googleEmail);
  GameStateOwner* Owner() const;
  void SetFirebaseUser(std::shared_ptr<const engine::cloud::FirebaseUser> _user);

  // The reference of node, node/id or node/id/nested; throws std::invalid_argument on a bad key.
  engine::cloud::DatabaseReference GetDatabase(FirebaseDatabases _database) const;
  // The two completion steps of the database operations.
  void GeneralDatabaseAction(const engine::cloud::DatabaseResult& _task,
                             const std::string& _callerFunctionName,
                             const WriteCallback& _onSuccess);
  void GeneralDatabaseAction(engine::cloud::DatabaseResult& _task,
                             const std::string& _callerFunctionName,
                             const ReadCallback& _onSuccess);
  // Starts a read or write on a reference and completes the task after the completion step.
  AwaitTask Read(const std::function<engine::cloud::DatabaseReference()>& _reference,
                 const std::string& _name, ReadCallback _onSuccess);
  AwaitTask Write(const std::function<engine::cloud::DatabaseReference()>& _reference,
                  const std::string& _name, engine::cloud::JsonBody _json, bool _asValue,
                  WriteCallback _onSuccess);
  // The completion step of the versioned calls: logs as the other two do.
  void VersionedDatabaseAction(engine::cloud::DatabaseResult& _task,
                               const std::string& _callerFunctionName, bool _isRead,
                               const VersionedCallback& _onDone);
  AwaitTask Transaction(
      const std::function<engine::cloud::DatabaseReference()>& _reference,
      std::function<engine::cloud::TransactionResult(engine::cloud::MutableData&)> _handler,
      std::function<void()> _afterCompletion, ReadCallback _onSuccess);

  // Whether one more hand-over between e-mail sign-in and account creation is allowed; logs, for
  // `caller`, that the attempt ends when not.
  bool MaySwitchEmailFlow(const std::string& _caller);

  std::shared_ptr<engine::cloud::GoogleSignIn> googleSignIn_;
  std::string cloudProblem_;
  int authListener_ = 0;
  bool signInUnderWay_ = false;
  SignInFailure lastSignInFailure_ = SignInFailure::None;
  // From the sign-out's start until the Firebase sign-out; and until the Google grant is handed to
  // Disconnect.
  bool signOutUnderWay_ = false;
  bool disconnectDue_ = false;
  // E-mail sign-in and account creation may hand an attempt to each other this often.
  int emailSwitchesLeft_ = 0;
  int sessionNumber_ = 0;
};

// ---- transactions ---------------------------------------------------------------------------

namespace detail {
// The size of a value's JSON for the log: the node may hold a whole journal.
std::string DescribeJson(const std::string& _json);
void LogTransaction(const FirebaseGame* _sender, const std::string& _text);
}  // namespace detail

template <class T>
FirebaseGame::AwaitTask FirebaseGame::UpdateDatabaseAsTransaction(FirebaseDatabases _database,
                                                                  T _updatedData,
                                                                  ReadCallback _onSuccess) {
  return UpdateDatabaseAsTransaction(_database, std::string(), std::move(_updatedData),
                                     std::move(_onSuccess));
}

template <class T>
FirebaseGame::AwaitTask FirebaseGame::UpdateDatabaseAsTransaction(FirebaseDatabases _database,
                                                                  const std::string& _databaseID,
                                                                  T _updatedData,
                                                                  ReadCallback _onSuccess) {
  std::string json = Lumo::Common::Json::Write(_updatedData);
  return Transaction(
      [this, _database, _databaseID] {
        auto node = GetDatabase(_database);
        return _databaseID.empty() ? node : node.Child(_databaseID);
      },
      [this, json](engine::cloud::MutableData& _data) {
        detail::LogTransaction(this, "UpdateDatabaseAsTransaction mutable data: " +
                                         detail::DescribeJson(_data.GetRawJsonValue()));
        // The client always hands a record; a missing one would abort.
        _data.SetRawJsonValue(json);
        return engine::cloud::TransactionResult::Success();
      },
      nullptr, std::move(_onSuccess));
}

template <class T>
FirebaseGame::AwaitTask FirebaseGame::UpdateDatabaseAsTransaction(FirebaseDatabases _database,
                                                                  const std::string& _databaseID,
                                                                  const std::string& _nestedMainID,
                                                                  T _updatedData,
                                                                  ReadCallback _onSuccess) {
  auto updated = std::make_shared<T>(std::move(_updatedData));
  return Transaction(
      [this, _database, _databaseID, _nestedMainID] {
        return GetDatabase(_database).Child(_databaseID).Child(_nestedMainID);
      },
      [this, updated](engine::cloud::MutableData& _data) {
        namespace J = Lumo::Common::Json;
        detail::LogTransaction(
            this, "UpdateDatabaseAsTransaction ValueObject: " +
                      detail::DescribeJson(_data.GetRawJsonValue()) +
                      "\nMutable data: " + detail::DescribeJson(_data.GetRawJsonValue()));
        if (_data.HasValue()) {
          // A present value of another type ends the handler with an error.
          T current{};
          J::ReadInto(_data.GetRawJsonValue(), J::Slot{&current, &J::Codec<T>::OPS});
        }
        const std::string json = J::Write(*updated);
        detail::LogTransaction(this,
                               "UpdateDatabaseAsTransaction Temp: " + detail::DescribeJson(json));
        _data.SetRawJsonValue(json);
        detail::LogTransaction(
            this, "UpdateDatabaseAsTransaction ValueObject-New: " + detail::DescribeJson(json) +
                      "\nTemp: " + detail::DescribeJson(json));
        return engine::cloud::TransactionResult::Success();
      },
      [this] { detail::LogTransaction(this, "UpdateDatabaseAsTransaction task data: completed"); },
      std::move(_onSuccess));
}

}  // namespace Game::Firebase
