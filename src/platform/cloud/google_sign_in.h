#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/cloud/background.h"
#include "platform/cloud/http.h"
#include "platform/cloud/task_status.h"

namespace engine::cloud {

// Google Sign-In for a desktop app: the OAuth 2.0 flow for installed apps (RFC 8252) with OpenID
// Connect.
//
//   SignIn          opens the system browser (engine::UrlOpener) on the authorization page; the
//                   answer comes back to a listener on 127.0.0.1 with a free port, which reads
//                   its connections side by side (an idle one holds up no other).
//                   PKCE (S256) and a random state guard the exchange; the browser tab gets a
//                   short "you can close this tab" page. The code is exchanged for tokens, the ID
//                   token's claims become the GoogleSignInUser, and the grant (refresh token) is
//                   filed in the Secret Service for SignInSilently.
//   SignInSilently  the same user again from the filed grant, without the browser; after SignOut
//                   or Disconnect only once a SignIn has come between.
//   SignOut         forgets the user and the filed grant (the grant stays known in memory so that
//                   a Disconnect right after can still revoke it, also one filed by an earlier
//                   run).
//   Disconnect      revokes the grant at the provider, so the app has to be allowed again. Until
//                   the provider confirms, the grant waits in the Secret Service under "to revoke"
//                   (never in a plain file); RevokeKept sends those again at a later start. A new
//                   sign-in of the same account drops its waiting grants: at the provider,
//                   withdrawing them would end the new sign-in too.
//
// Calls are made on the main thread and return at once; the completion runs on the main thread.
// With requestIdToken off (games sign-in) the user carries no ID token; with requestEmail off no
// e-mail. A second SignIn while one waits for the browser ends the first as Interrupted.
//
// Tokens stay inside this client and the Secret Service; the user record holds the ID token only
// because callers sign in to Firebase with it.

// The status codes of a finished sign-in, with the values callers store.
enum class GoogleSignInStatusCode {
  SuccessCached = -1,
  Success = 0,
  ApiNotConnected = 1,
  Canceled = 2,
  Interrupted = 3,
  InvalidAccount = 4,  // SignInSilently without a usable filed grant
  Timeout = 5,         // the browser did not come back in time
  DeveloperError = 6,  // the client is not configured (no client id, unsafe endpoints)
  InternalError = 7,   // the browser could not be opened, an answer made no sense
  NetworkError = 8,
  Error = 9,
};
// "SuccessCached", "Success", ... "Error"; the number as text for other values.
std::string ToString(GoogleSignInStatusCode _code);

// The client-wide configuration; one shared record that callers may change between calls.
struct GoogleSignInConfiguration {
  std::string webClientId;
  bool useGameSignIn = false;
  bool requestAuthCode = false;  // the desktop flow exchanges the code itself; accepted, unused
  bool requestEmail = false;
  bool requestIdToken = false;
  bool requestProfile = true;
  bool forceTokenRefresh = false;
  std::string accountName;  // sent as a login hint when set
};

struct GoogleSignInUser {
  std::string displayName;
  std::string givenName;
  std::string familyName;
  std::string email;
  std::string userId;  // the stable "sub" claim
  std::string imageUrl;
  std::string authCode;  // always empty: the code is spent by the client's own exchange
  std::string idToken;
};

struct GoogleSignInResult {
  TaskStatus status = TaskStatus::Faulted;
  GoogleSignInStatusCode statusCode = GoogleSignInStatusCode::Error;
  std::string message;  // why it failed or was cancelled; "" on success
  std::shared_ptr<const GoogleSignInUser> user;
};

// Where the provider lives and how long to wait; tests point these at a local provider.
struct GoogleSignInOptions {
  std::string authorizationUrl = "https://accounts.google.com/o/oauth2/v2/auth";
  std::string tokenUrl = "https://oauth2.googleapis.com/token";
  std::string revokeUrl = "https://oauth2.googleapis.com/revoke";
  // Desktop clients get one with their id; not confidential in an installed app (RFC 8252 8.5).
  std::string clientSecret;
  // Asks the user to pick an account each time ("" leaves it to the provider).
  std::string prompt = "select_account";
  double signInTimeout = 300;  // seconds the browser has to come back
  double connectTimeout = 10;
  double totalTimeout = 60;
  // The largest answer taken in; a larger one fails the call.
  std::size_t maxResponseBytes = HttpRequest::DEFAULT_MAX_RESPONSE_BYTES;
};

class GoogleSignIn : public std::enable_shared_from_this<GoogleSignIn> {
 public:
  static std::shared_ptr<GoogleSignIn> Create(GoogleSignInOptions _options);
  ~GoogleSignIn();
  GoogleSignIn(const GoogleSignIn&) = delete;
  GoogleSignIn& operator=(const GoogleSignIn&) = delete;

  void SetConfiguration(std::shared_ptr<GoogleSignInConfiguration> _configuration);
  const std::shared_ptr<GoogleSignInConfiguration>& Configuration() const { return configuration_; }

  using Completion = std::function<void(GoogleSignInResult)>;
  void SignIn(Completion _onDone);
  void SignInSilently(Completion _onDone);
  void SignOut();
  // _onDone (may be null) gets whether the provider confirmed the revocation.
  void Disconnect(std::function<void(bool _revoked, std::string _error)> _onDone = nullptr);
  // Sends the revocations that earlier Disconnects of this client id could not; _onDone (may be
  // null) gets how many went through, how many still wait, and the first failure.
  void RevokeKept(
      std::function<void(int _revoked, int _left, std::string _error)> _onDone = nullptr);

  // The user of the last successful sign-in, until SignOut; null otherwise.
  std::shared_ptr<const GoogleSignInUser> CurrentUser() const;
  // Ends the work under way (the app quits).
  void CancelAll();

 private:
  explicit GoogleSignIn(GoogleSignInOptions _options);
  struct State;
  struct Tokens;
  // The tokens of a token endpoint's answer; none when it is not JSON.
  static std::optional<Tokens> ReadTokens(const std::string& _body);
  GoogleSignInResult Finish(const Tokens& _tokens, const GoogleSignInConfiguration& _configuration,
                            const std::string& _nonce);

  GoogleSignInOptions options_;
  std::shared_ptr<GoogleSignInConfiguration> configuration_;
  std::shared_ptr<State> state_;
  CancelFlag cancel_;
};

}  // namespace engine::cloud
