/*
 * Signs users in over REST, keeps the session in a shared State and carries it over to the next
 * run. The sign-in methods funnel into Call, which sends the request in the background, puts the
 * new user and tokens into State, posts the callbacks to the main thread and then files the
 * session. The address of the user record identifies a session: token refresh and filing remember
 * it and give up when State holds another. Background jobs own State jointly but refer to the
 * client weakly, so they can outlast it. Where locks nest, the order is refreshMutex,
 * persistMutex, mutex.
 */
#include "platform/cloud/firebase_auth.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "platform/cloud/http.h"
#include "platform/core/application.h"
#include "platform/core/dispatcher.h"
#include "platform/core/file_system.h"
#include "platform/core/log.h"
#include "platform/services/secret_store.h"

namespace engine::cloud {

namespace {

using SteadyTime = std::chrono::steady_clock::time_point;
using Json = nlohmann::json;

constexpr const char* SECRET_KIND = "firebase-refresh-token";
// Refreshed this long before the service would call the ID token expired.
constexpr std::chrono::seconds TOKEN_MARGIN{60};

// A missing field, a field of another type and a document that is no object all give "", so
// callers test for empty instead of catching exceptions.
std::string StringField(const Json& _object, const char* _name) {
  const auto it = _object.find(_name);
  return it != _object.end() && it->is_string() ? it->get<std::string>() : std::string();
}
bool BoolField(const Json& _object, const char* _name) {
  const auto it = _object.find(_name);
  return it != _object.end() && it->is_boolean() && it->get<bool>();
}
// Accepts a lifetime as a number or as decimal text: 1800 and "1800" both give 1800. A missing or
// unreadable value counts as one hour.
long long SecondsField(const Json& _object, const char* _name) {
  const auto it = _object.find(_name);
  if (it == _object.end()) return 3600;
  if (it->is_number_integer()) return it->get<long long>();
  if (it->is_string()) {
    try {
      return std::stoll(it->get<std::string>());
    } catch (...) {
      return 3600;
    }
  }
  return 3600;
}

// The service's error text of a failed answer: {"error":{"message":"EMAIL_EXISTS"}}.
std::string ErrorText(const HttpResponse& _response) {
  if (!_response.transferred) return _response.transportError;
  try {
    const Json body = Json::parse(_response.body);
    if (body.contains("error")) {
      const Json& error = body["error"];
      if (error.is_object() && error.contains("message") && error["message"].is_string())
        return error["message"].get<std::string>();
      if (error.is_string()) return error.get<std::string>();
    }
  } catch (const Json::exception&) {
  }
  // Reached when the body is not JSON or carries no error text; an HTML page sent with status 503
  // becomes "HTTP 503".
  return "HTTP " + std::to_string(_response.status);
}

// Errors of a token refresh after which the refresh token is of no more use.
bool EndsSession(const std::string& _error) {
  // Only the start of the text is compared, because the service may append details: "USER_DISABLED
  // : ..." still matches, while a code further inside the text does not.
  for (const char* code : {"INVALID_REFRESH_TOKEN", "USER_DISABLED", "USER_NOT_FOUND",
                           "TOKEN_EXPIRED", "INVALID_GRANT_TYPE"})
    if (_error.rfind(code, 0) == 0) return true;
  return false;
}

void PostLog(LogType _type, std::string _text) {
  MainThread::Post([_type, text = std::move(_text)] { Debug::Write(_type, text); });
}

// StartRestore reads these same keys back, so a renamed key loses the field of files already
// written. The project ID lets it ignore a file of another project, and the refresh token is
// deliberately absent.
Json UserJson(const FirebaseUser& _user, const std::string& _projectId) {
  return Json{{"projectId", _projectId},
              {"userId", _user.userId},
              {"email", _user.email},
              {"displayName", _user.displayName},
              {"providerId", _user.providerId},
              {"phoneNumber", _user.phoneNumber},
              {"photoUrl", _user.photoUrl},
              {"isAnonymous", _user.isAnonymous},
              {"isEmailVerified", _user.isEmailVerified}};
}

}  // namespace

// Shared by the client and its background jobs. The mutex guards the fields from user to forgotten
// and is held just for short reads and updates, not across network or Secret Service calls, so the
// main thread can ask for the current user at any time.
struct FirebaseAuth::State {
  mutable std::mutex mutex;
  std::shared_ptr<const FirebaseUser> user;
  std::string idToken;
  SteadyTime idTokenExpires{};
  std::string refreshToken;
  bool restoreFinished = false;
  // ForgetKeptSession ran for the user: nothing of the session is filed until the next sign-in.
  bool forgotten = false;
  // One refresh at a time; one write to the Secret Service and the user file at a time.
  std::mutex refreshMutex;
  std::mutex persistMutex;
  // Main thread only.
  std::vector<std::pair<int, StateListener>> listeners;
  int nextListener = 1;
};

Credential GoogleAuthProvider::GetCredential(std::string _idToken, std::string _accessToken) {
  return Credential{"google.com", std::move(_idToken), std::move(_accessToken)};
}

std::shared_ptr<FirebaseAuth> FirebaseAuth::Create(FirebaseAuthOptions _options) {
  std::shared_ptr<FirebaseAuth> auth(new FirebaseAuth(std::move(_options)));
  // Called after construction because weak_from_this yields nothing until a shared_ptr owns the
  // object.
  auth->StartRestore();
  return auth;
}

FirebaseAuth::FirebaseAuth(FirebaseAuthOptions _options)
    : options_(std::move(_options)), state_(std::make_shared<State>()) {}

FirebaseAuth::~FirebaseAuth() {
  // Ends requests that Call still has running. Their posted results find the weak pointer expired,
  // so no completion runs once the client is gone.
  cancel_.Cancel();
}

std::shared_ptr<const FirebaseUser> FirebaseAuth::CurrentUser() const {
  std::lock_guard lock(state_->mutex);
  return state_->user;
}

bool FirebaseAuth::RestoreFinished() const {
  std::lock_guard lock(state_->mutex);
  return state_->restoreFinished;
}

// Main thread only, as the list has no lock. Before the restore has finished nothing is posted
// here: the restore's own notification will reach the new listener.
int FirebaseAuth::AddStateChangedListener(StateListener _listener) {
  const int id = state_->nextListener++;
  state_->listeners.emplace_back(id, std::move(_listener));
  if (RestoreFinished()) {
    // Carries the id rather than the listener, so one removed before the dispatcher gets to this
    // is not called.
    MainThread::Post([weak = weak_from_this(), id] {
      auto self = weak.lock();
      if (!self) return;
      for (auto& [listenerId, listener] : self->state_->listeners)
        if (listenerId == id && listener) listener();
    });
  }
  return id;
}

void FirebaseAuth::RemoveStateChangedListener(int _id) {
  std::erase_if(state_->listeners, [_id](const auto& _entry) { return _entry.first == _id; });
}

void FirebaseAuth::NotifyListeners() {
  // Works on a copy so that listeners may add or remove entries during the round; one added
  // meanwhile is first called in the next round.
  const auto listeners = state_->listeners;
  for (const auto& [id, listener] : listeners) {
    // A listener removed by an earlier one in this round is not called.
    const bool still = std::any_of(state_->listeners.begin(), state_->listeners.end(),
                                   [id = id](const auto& _entry) { return _entry.first == id; });
    if (still && listener) listener();
  }
}

void FirebaseAuth::StartRestore() {
  if (options_.userFile.empty()) {
    std::lock_guard lock(state_->mutex);
    // Nothing is kept, so no job is needed. Listeners added from now on get their first call
    // through AddStateChangedListener.
    state_->restoreFinished = true;
    return;
  }
  Background::Run([weak = weak_from_this(), state = state_, options = options_] {
    std::shared_ptr<FirebaseUser> restored;
    std::string refreshToken;
    {
      // Held over both the file and the secret, so that SaveSession cannot replace one of them
      // between the two reads.
      std::lock_guard persist(state->persistMutex);
      std::string text;
      if (ReadWholeFile(options.userFile, text)) {
        try {
          const Json saved = Json::parse(text);
          if (StringField(saved, "projectId") == options.projectId &&
              !StringField(saved, "userId").empty()) {
            auto user = std::make_shared<FirebaseUser>();
            user->userId = StringField(saved, "userId");
            user->email = StringField(saved, "email");
            user->displayName = StringField(saved, "displayName");
            user->providerId = StringField(saved, "providerId");
            user->phoneNumber = StringField(saved, "phoneNumber");
            user->photoUrl = StringField(saved, "photoUrl");
            user->isAnonymous = BoolField(saved, "isAnonymous");
            user->isEmailVerified = BoolField(saved, "isEmailVerified");
            std::string error;
            // An empty result has two meanings, told apart by the error text: with an error the
            // service failed and the file is left for a later start, without one the secret does
            // not exist.
            const auto secret = SecretStore::Lookup(
                SecretStore::Credential(SECRET_KIND, options.projectId, user->userId), &error);
            if (secret) {
              restored = std::move(user);
              refreshToken = *secret;
            } else if (!error.empty()) {
              PostLog(LogType::Warning,
                      "Firebase Authentication: the user of the last run cannot be restored, the "
                      "Secret Service failed: " +
                          error);
            } else {
              // Signed out elsewhere, or the keyring was reset: the fields alone are no session.
              std::error_code ec;
              std::filesystem::remove(options.userFile, ec);
            }
          }
        } catch (const Json::exception&) {
          PostLog(LogType::Warning, "Firebase Authentication: the saved user file is unreadable");
        }
      }
    }
    {
      std::lock_guard lock(state->mutex);
      // A sign-in made while the restore ran wins.
      if (restored && !state->user) {
        state->user = restored;
        state->refreshToken = refreshToken;
        // Only the refresh token was kept. The empty ID token makes the first GetIdTokenBlocking
        // fetch a new one.
        state->idToken.clear();
      }
      state->restoreFinished = true;
    }
    // Posted even when no user was restored, so listeners learn that the start-up state is
    // settled.
    MainThread::Post([weak] {
      if (auto self = weak.lock()) self->NotifyListeners();
    });
  });
}

namespace {

// Files the user's refresh token and public fields, or clears both when _user is null; only while
// _user is still the state's user, so a sign-out made meanwhile is not undone.
template <class State>
void SaveSession(const std::shared_ptr<State>& _state, const FirebaseAuthOptions& _options,
                 const std::shared_ptr<const FirebaseUser>& _user,
                 const std::string& _previousUid) {
  if (_options.userFile.empty()) return;
  std::lock_guard persist(_state->persistMutex);
  std::string refreshToken;
  {
    std::lock_guard lock(_state->mutex);
    // Compares addresses, not user IDs. If a sign-out is queued and someone signs in before it
    // runs, _user is null but the state's user is not, and the new session's files stay. A
    // forgotten session is not filed, yet a sign-out still clears it.
    if (_state->user != _user || (_user && _state->forgotten)) return;
    // Read here rather than passed in, so a job that waited for persistMutex files the newest
    // token.
    refreshToken = _state->refreshToken;
  }
  std::string error;
  // Removes the secret of a replaced or signed-out user. The token refresh passes "" because its
  // user stays the same.
  if (!_previousUid.empty() && (!_user || _user->userId != _previousUid))
    SecretStore::Clear(SecretStore::Credential(SECRET_KIND, _options.projectId, _previousUid),
                       &error);
  std::error_code ec;
  if (!_user) {
    std::filesystem::remove(_options.userFile, ec);
    return;
  }
  if (!SecretStore::Store(SecretStore::Credential(SECRET_KIND, _options.projectId, _user->userId),
                          refreshToken, &error)) {
    // A user file without its secret is no session, and the one on disk may still describe an
    // earlier user.
    std::filesystem::remove(_options.userFile, ec);
    PostLog(LogType::Warning, "Firebase Authentication: no Secret Service stores the sign-in (" +
                                  error + "); the user stays signed in for this run only");
    return;
  }
  std::filesystem::create_directories(std::filesystem::path(_options.userFile).parent_path(), ec);
  std::string writeError;
  if (!WriteFileAtomically(_options.userFile, UserJson(*_user, _options.projectId).dump(2) + "\n",
                           &writeError))
    PostLog(LogType::Warning,
            "Firebase Authentication: the user file could not be written: " + writeError);
}

}  // namespace

void FirebaseAuth::Call(const std::string& _method, std::string _body, Completion _onDone) {
  HttpRequest request;
  request.method = "POST";
  // For "signUp" this gives the service prefix followed by "accounts:signUp?key=" and the escaped
  // API key.
  request.url =
      options_.identityToolkitUrl + "accounts:" + _method + "?key=" + Http::Escape(options_.apiKey);
  request.headers = {"Content-Type: application/json"};
  request.body = std::move(_body);
  request.connectTimeout = options_.connectTimeout;
  request.totalTimeout = options_.totalTimeout;
  request.maxResponseBytes = options_.maxResponseBytes;
  // Work that threw still ends the call, as failed.
  auto failed = [weak = weak_from_this(), method = _method,
                 onDone = _onDone](const std::string& _what) {
    AuthResult result;
    result.error = method + " could not be completed (" + _what + ")";
    MainThread::Post([weak, result = std::move(result), onDone] {
      if (weak.lock() && onDone) onDone(result);
    });
  };
  Background::Run(failed, [weak = weak_from_this(), state = state_, options = options_,
                           request = std::move(request), cancel = cancel_, method = _method,
                           onDone = std::move(_onDone)]() mutable {
    const HttpResponse response = Http::Perform(request, cancel);
    AuthResult result;
    std::string previousUid;
    if (response.cancelled) {
      result.status = TaskStatus::Canceled;
    } else if (!response.Ok()) {
      result.status = TaskStatus::Faulted;
      result.error = ErrorText(response);
    } else {
      try {
        const Json body = Json::parse(response.body);
        auto user = std::make_shared<FirebaseUser>();
        user->userId = StringField(body, "localId");
        user->email = StringField(body, "email");
        user->displayName = StringField(body, "displayName");
        user->providerId = StringField(body, "providerId");
        // An answer without a provider is taken as an email and password sign-in.
        if (user->providerId.empty()) user->providerId = "password";
        user->photoUrl = StringField(body, "photoUrl");
        user->isEmailVerified = BoolField(body, "emailVerified");
        const std::string idToken = StringField(body, "idToken");
        // Checked before State is touched, so an incomplete answer leaves the previous user signed
        // in.
        if (user->userId.empty() || idToken.empty())
          throw std::runtime_error("the answer holds no user");
        std::lock_guard lock(state->mutex);
        // The user being replaced; SaveSession needs the ID to remove that user's secret if the
        // new one differs.
        if (state->user) previousUid = state->user->userId;
        state->user = user;
        state->forgotten = false;
        state->idToken = idToken;
        state->refreshToken = StringField(body, "refreshToken");
        // Measured on the steady clock from the moment of arrival, so changes of the system time
        // do not shift the expiry.
        state->idTokenExpires = std::chrono::steady_clock::now() +
                                std::chrono::seconds(SecondsField(body, "expiresIn"));
        result.status = TaskStatus::Completed;
        result.user = user;
      } catch (const std::exception& e) {
        result.status = TaskStatus::Faulted;
        result.error = std::string("unexpected answer of ") + method + ": " + e.what();
      }
    }
    const bool signedIn = result.status == TaskStatus::Completed;
    // Taken before result is moved into the posted callback, since SaveSession below still needs
    // the record.
    const auto user = result.user;
    MainThread::Post([weak, signedIn, result = std::move(result), onDone = std::move(onDone)] {
      auto self = weak.lock();
      if (!self) return;
      // The state listeners hear of a new user before the caller does.
      if (signedIn) self->NotifyListeners();
      if (onDone) onDone(result);
    });
    if (!signedIn) return;
    // The caller has its answer: what goes wrong from here is only told.
    try {
      // Exceptions must not leave the job from here on: Background::Run would pass them to failed,
      // and onDone would be called a second time.
      SaveSession(state, options, user, previousUid);
    } catch (const std::exception& e) {
      PostLog(LogType::Warning,
              std::string("Firebase Authentication: the sign-in could not be kept: ") + e.what());
    }
  });
}

void FirebaseAuth::SignInWithCredential(const Credential& _credential, Completion _onDone) {
  // A form-encoded string inside the JSON body, hence the separate escaping. A credential with
  // just an ID token gives "providerId=google.com&id_token=..."; empty tokens are left out.
  std::string postBody = "providerId=" + Http::Escape(_credential.providerId);
  if (!_credential.idToken.empty()) postBody += "&id_token=" + Http::Escape(_credential.idToken);
  if (!_credential.accessToken.empty())
    postBody += "&access_token=" + Http::Escape(_credential.accessToken);
  // Each inner pair begins with a string, which makes nlohmann build an object instead of an
  // array.
  const Json body{{"postBody", postBody},
                  {"requestUri", "http://localhost"},
                  {"returnSecureToken", true},
                  {"returnIdpCredential", true}};
  Call("signInWithIdp", body.dump(), std::move(_onDone));
}

void FirebaseAuth::SignInWithEmailAndPassword(const std::string& _email,
                                              const std::string& _password, Completion _onDone) {
  const Json body{{"email", _email}, {"password", _password}, {"returnSecureToken", true}};
  Call("signInWithPassword", body.dump(), std::move(_onDone));
}

void FirebaseAuth::CreateUserWithEmailAndPassword(const std::string& _email,
                                                  const std::string& _password,
                                                  Completion _onDone) {
  const Json body{{"email", _email}, {"password", _password}, {"returnSecureToken", true}};
  // The answer goes through the same path as a sign-in, so the new account becomes the current
  // user at once.
  Call("signUp", body.dump(), std::move(_onDone));
}

// The user is gone from State when this returns, while the files are cleared in the background and
// the listeners are called later from the dispatcher. Without a user it does nothing and notifies
// nobody.
void FirebaseAuth::SignOut() {
  std::string previousUid;
  {
    std::lock_guard lock(state_->mutex);
    if (!state_->user) return;
    previousUid = state_->user->userId;
    state_->user = nullptr;
    state_->idToken.clear();
    state_->refreshToken.clear();
  }
  Background::Run([state = state_, options = options_, previousUid] {
    SaveSession(state, options, nullptr, previousUid);
  });
  MainThread::Post([weak = weak_from_this()] {
    if (auto self = weak.lock()) self->NotifyListeners();
  });
}

void FirebaseAuth::ForgetKeptSession() {
  std::string uid;
  {
    std::lock_guard lock(state_->mutex);
    if (!state_->user) return;
    uid = state_->user->userId;
    // Set before the removal is queued. A SaveSession that has yet to check sees the flag and
    // stops; one already past its check holds persistMutex, so the removal comes after it. The
    // tokens in memory stay usable.
    state_->forgotten = true;
  }
  if (options_.userFile.empty()) return;
  Background::Run([state = state_, options = options_, uid] {
    std::lock_guard persist(state->persistMutex);
    std::string error;
    if (!SecretStore::Clear(SecretStore::Credential(SECRET_KIND, options.projectId, uid), &error))
      PostLog(LogType::Warning,
              "Firebase Authentication: the kept sign-in could not be removed from the Secret "
              "Service: " +
                  error);
    std::error_code ec;
    std::filesystem::remove(options.userFile, ec);
  });
}

FirebaseAuth::TokenResult FirebaseAuth::GetIdTokenBlocking(bool _forceRefresh,
                                                           const CancelFlag& _cancel) {
  TokenResult result;
  // Held through the whole request. Callers arriving meanwhile wait and then, unless they force a
  // refresh, find the new token below and send no request of their own.
  std::lock_guard refreshing(state_->refreshMutex);
  std::shared_ptr<const FirebaseUser> user;
  std::string refreshToken;
  {
    std::lock_guard lock(state_->mutex);
    user = state_->user;
    if (!user) {
      result.error = "no user is signed in";
      return result;
    }
    // A token valid for 3600 seconds is handed out while less than 3540 have passed; from then on
    // it is refreshed.
    if (!_forceRefresh && !state_->idToken.empty() &&
        std::chrono::steady_clock::now() + TOKEN_MARGIN < state_->idTokenExpires) {
      result.ok = true;
      result.token = state_->idToken;
      return result;
    }
    refreshToken = state_->refreshToken;
  }
  HttpRequest request;
  request.method = "POST";
  request.url = options_.secureTokenUrl + "token?key=" + Http::Escape(options_.apiKey);
  request.headers = {"Content-Type: application/x-www-form-urlencoded"};
  request.body =
      Http::FormEncode({{"grant_type", "refresh_token"}, {"refresh_token", refreshToken}});
  request.connectTimeout = options_.connectTimeout;
  request.totalTimeout = options_.totalTimeout;
  request.maxResponseBytes = options_.maxResponseBytes;
  // Blocks without holding the state's mutex, so the user may change meanwhile; both outcomes
  // below compare the record again.
  const HttpResponse response = Http::Perform(request, _cancel);
  if (response.cancelled) {
    result.cancelled = true;
    result.error = "cancelled";
    return result;
  }
  if (!response.Ok()) {
    result.error = ErrorText(response);
    // Only an answer from the service can end the session. Being offline is a failed transfer and
    // leaves the user signed in.
    if (response.transferred && EndsSession(result.error)) {
      bool ended = false;
      {
        std::lock_guard lock(state_->mutex);
        // A user who signed in during the request must not be signed out by the old token's
        // refusal.
        if (state_->user == user) {
          state_->user = nullptr;
          state_->idToken.clear();
          state_->refreshToken.clear();
          ended = true;
        }
      }
      if (ended) {
        PostLog(LogType::Warning,
                "Firebase Authentication: the session ended (" + result.error + "); sign in again");
        // Called after the lock is released, because SaveSession takes the same non-recursive
        // mutex.
        SaveSession(state_, options_, nullptr, user->userId);
        MainThread::Post([weak = weak_from_this()] {
          if (auto self = weak.lock()) self->NotifyListeners();
        });
      }
    }
    return result;
  }
  try {
    const Json body = Json::parse(response.body);
    const std::string idToken = StringField(body, "id_token");
    if (idToken.empty()) throw std::runtime_error("no id_token");
    const std::string newRefresh = StringField(body, "refresh_token");
    bool refreshChanged = false;
    {
      std::lock_guard lock(state_->mutex);
      // Storing the token now would put one user's token into another's session.
      if (state_->user != user) {
        result.error = "the user changed while the token was refreshed";
        return result;
      }
      state_->idToken = idToken;
      state_->idTokenExpires =
          std::chrono::steady_clock::now() + std::chrono::seconds(SecondsField(body, "expires_in"));
      // The service may hand out a new refresh token; the Secret Service is written only when it
      // differs from the current one.
      if (!newRefresh.empty() && newRefresh != state_->refreshToken) {
        state_->refreshToken = newRefresh;
        refreshChanged = true;
      }
    }
    if (refreshChanged) SaveSession(state_, options_, user, "");
    result.ok = true;
    result.token = idToken;
  } catch (const std::exception& e) {
    result.error = std::string("unexpected answer of the token refresh: ") + e.what();
  }
  return result;
}

}  // namespace engine::cloud
