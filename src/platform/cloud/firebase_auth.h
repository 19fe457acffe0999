#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/cloud/background.h"
#include "platform/cloud/http.h"
#include "platform/cloud/task_status.h"

namespace engine::cloud {

// A signed-in user's public fields. Each sign-in (and each user restored at start) makes a new
// record, so two records are the same user session exactly when they are the same object.
struct FirebaseUser {
  std::string userId;
  std::string email;
  std::string displayName;
  std::string providerId;  // "password", "google.com"
  std::string phoneNumber;
  std::string photoUrl;
  bool isAnonymous = false;
  bool isEmailVerified = false;
};

// What a sign-in or create call ended with. The error is the service's error text ("EMAIL_EXISTS",
// "INVALID_IDP_RESPONSE : ...") or what went wrong on the way.
struct AuthResult {
  TaskStatus status = TaskStatus::Faulted;
  std::string error;
  std::shared_ptr<const FirebaseUser> user;
};

// A sign-in credential of another identity provider.
struct Credential {
  std::string providerId;
  std::string idToken;
  std::string accessToken;
};

class GoogleAuthProvider {
 public:
  // A Google ID token (and optionally an access token) as a Firebase credential.
  static Credential GetCredential(std::string _idToken, std::string _accessToken);
};

struct FirebaseAuthOptions {
  std::string apiKey;
  std::string projectId;
  // Prefixes of the two REST services, ending with a slash; the emulator keeps the production host
  // as a path: "http://127.0.0.1:9099/identitytoolkit.googleapis.com/v1/".
  std::string identityToolkitUrl = "https://identitytoolkit.googleapis.com/v1/";
  std::string secureTokenUrl = "https://securetoken.googleapis.com/v1/";
  // The small file (in the config folder) that keeps the signed-in user's public fields between
  // runs; the refresh token itself goes to the Secret Service. "" keeps nothing between runs.
  std::string userFile;
  double connectTimeout = 10;
  double totalTimeout = 60;
  // The largest answer taken in; a larger one fails the call.
  std::size_t maxResponseBytes = HttpRequest::DEFAULT_MAX_RESPONSE_BYTES;
};

// Firebase Authentication over its REST API. Calls are made on the main thread and return at
// once; network and Secret Service work runs in the background and every completion and state
// notification comes back on the main thread, state listeners first, then the completion.
//
// A user signed in during an earlier run (refresh token in the Secret Service, public fields in
// the user file) is restored in the background after Create and reported to the state listeners.
// Tokens are never written to a plain file nor into any text this client hands out.
class FirebaseAuth : public std::enable_shared_from_this<FirebaseAuth> {
 public:
  static std::shared_ptr<FirebaseAuth> Create(FirebaseAuthOptions _options);
  ~FirebaseAuth();
  FirebaseAuth(const FirebaseAuth&) = delete;
  FirebaseAuth& operator=(const FirebaseAuth&) = delete;

  const FirebaseAuthOptions& options() const { return options_; }

  // The signed-in user, or null.
  std::shared_ptr<const FirebaseUser> CurrentUser() const;

  // Called on the main thread whenever the signed-in user changes; a listener added after the
  // start-up restore has finished is called once soon after with the current state.
  using StateListener = std::function<void()>;
  int AddStateChangedListener(StateListener _listener);
  void RemoveStateChangedListener(int _id);

  using Completion = std::function<void(AuthResult)>;
  void SignInWithCredential(const Credential& _credential, Completion _onDone);
  void SignInWithEmailAndPassword(const std::string& _email, const std::string& _password,
                                  Completion _onDone);
  void CreateUserWithEmailAndPassword(const std::string& _email, const std::string& _password,
                                      Completion _onDone);
  // Forgets the user here and in the Secret Service; the listeners hear of it.
  void SignOut();
  // The user stays signed in for this run only: the refresh token leaves the Secret Service and
  // the user file goes now, and neither is filed again until the next sign-in (a sign-out that
  // still makes a last upload leaves nothing for the next start).
  void ForgetKeptSession();

  // For the other clients, on a background thread: a valid ID token of the current user, refreshed
  // first when it is old or _forceRefresh is set. A refresh the service refuses for good (revoked,
  // disabled, deleted user) signs the user out.
  struct TokenResult {
    bool ok = false;
    bool cancelled = false;
    std::string token;
    std::string error;
  };
  TokenResult GetIdTokenBlocking(bool _forceRefresh, const CancelFlag& _cancel);

  // Whether the start-up restore has finished (tests).
  bool RestoreFinished() const;

 private:
  explicit FirebaseAuth(FirebaseAuthOptions _options);
  struct State;
  void StartRestore();
  void Call(const std::string& _method, std::string _body, Completion _onDone);
  void NotifyListeners();

  FirebaseAuthOptions options_;
  std::shared_ptr<State> state_;
  CancelFlag cancel_;
};

}  // namespace engine::cloud
