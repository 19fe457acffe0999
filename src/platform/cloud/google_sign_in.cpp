/*
 * Signs a user in with an OAuth code flow in the browser, files the resulting grant in the Secret
 * Service, renews it silently and withdraws it at the provider. SignIn waits on a loopback
 * Listener for the browser's redirect and trades the code it brings for tokens; SignInSilently
 * gets tokens from the filed grant instead, and both hand them to Finish, which checks the ID
 * token and publishes the user. Network and Secret Service work runs in background tasks that
 * share one State with the client, and results return through the main thread. SignOut removes the
 * filed grant but remembers it, so that a later Disconnect can still revoke it. A grant whose
 * revocation is not confirmed stays in a separate list, which RevokeKept works through.
 */
#include "platform/cloud/google_sign_in.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "platform/cloud/http.h"
#include "platform/cloud/web_token.h"
#include "platform/core/application.h"
#include "platform/core/dispatcher.h"
#include "platform/core/log.h"
#include "platform/services/secret_store.h"
#include "platform/services/url_opener.h"

namespace engine::cloud {

namespace {

using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;

// These strings are part of the keys the entries are filed under: with other values, the grants of
// earlier runs would no longer be found.
constexpr const char* GRANT_KIND = "google-grant";
constexpr const char* GRANT_ACCOUNT = "default";
// Beside the grant: the account it belongs to (the ID token's "sub").
constexpr const char* GRANT_USER_ACCOUNT = "user";
// Grants whose revocation has not been confirmed yet, one entry per client.
constexpr const char* REVOKE_KIND = "google-revoke";
constexpr const char* REVOKE_ACCOUNT = "pending";
// At most this many wait for their revocation; the oldest go first.
constexpr std::size_t KEPT_REVOKES = 16;
// Seconds a connection to the listener has to send its request.
constexpr double REQUEST_READ_SECONDS = 5;
// Connections the listener reads at once, and the most it reads of one request.
constexpr size_t MAX_CONNECTIONS = 16;
constexpr size_t MAX_REQUEST = 16384;
// A clock skew the ID token's expiry may show.
constexpr long long EXPIRY_SKEW_SECONDS = 300;

// A missing claim and one of another type both give "", so callers test for emptiness and need no
// type checks of their own.
std::string StringClaim(const Json& _claims, const char* _name) {
  const auto it = _claims.find(_name);
  return it != _claims.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The client id is part of the key, so two clients in one process do not overwrite each other's
// grant.
SecretStore::Key GrantKey(const std::string& _clientId) {
  return SecretStore::Credential(GRANT_KIND, _clientId, GRANT_ACCOUNT);
}
SecretStore::Key GrantUserKey(const std::string& _clientId) {
  return SecretStore::Credential(GRANT_KIND, _clientId, GRANT_USER_ACCOUNT);
}
SecretStore::Key RevokeKey(const std::string& _clientId) {
  return SecretStore::Credential(REVOKE_KIND, _clientId, REVOKE_ACCOUNT);
}

// Only Canceled maps to TaskStatus::Canceled; other codes, Interrupted and Timeout among them,
// count as Faulted. The result's user is left unset.
GoogleSignInResult Failure(GoogleSignInStatusCode _code, std::string _message) {
  GoogleSignInResult result;
  result.status =
      _code == GoogleSignInStatusCode::Canceled ? TaskStatus::Canceled : TaskStatus::Faulted;
  result.statusCode = _code;
  result.message = std::move(_message);
  return result;
}

// The provider's {"error": ..., "error_description": ...}, or what went wrong on the way.
std::string TokenError(const HttpResponse& _response) {
  // Without a complete transfer there is no provider answer to read, so the transport's own
  // message is used.
  if (!_response.transferred) return _response.transportError;
  try {
    const Json body = Json::parse(_response.body);
    std::string text = StringClaim(body, "error");
    const std::string description = StringClaim(body, "error_description");
    // The error code stays in front, as in "invalid_grant: Token expired". SendRevoke and
    // SignInSilently test for that prefix, so the order must not change.
    if (!description.empty()) text += (text.empty() ? "" : ": ") + description;
    if (!text.empty()) return text;
  } catch (const Json::exception&) {
  }
  // Reached when the body is no JSON or names no error, for example "HTTP 502" for a proxy's HTML
  // page.
  return "HTTP " + std::to_string(_response.status);
}

// A grant still to be revoked, and its account ("" when not known).
struct KeptGrant {
  std::string account;
  std::string token;
};

// The list is one Secret Service entry per client, a line per grant (account, tab, grant), read
// and written again under one lock for every client of the process.
std::mutex& KeptMutex() {
  // This is the innermost lock: Disconnect takes it while holding grantMutex, so code that holds
  // it must not wait for a lock of State.
  static std::mutex mutex;
  return mutex;
}

// An empty list means either that nothing is filed or that the lookup failed; the two differ only
// in _error, which a caller that goes on to write has to check first.
std::vector<KeptGrant> ReadKept(const std::string& _clientId, std::string* _error) {
  std::vector<KeptGrant> kept;
  const auto text = SecretStore::Lookup(RevokeKey(_clientId), _error);
  if (!text) return kept;
  std::size_t from = 0;
  while (from < text->size()) {
    std::size_t to = text->find('\n', from);
    // The last line may lack its newline; it then ends with the text, and from = to + 1 ends the
    // loop.
    if (to == std::string::npos) to = text->size();
    const std::string line = text->substr(from, to - from);
    from = to + 1;
    const std::size_t tab = line.find('\t');
    // A line without a tab is taken as a bare grant with no known account: "abc" gives {"",
    // "abc"}, "7\tabc" gives {"7", "abc"}, and "7\t", which holds no grant, is dropped.
    if (tab == std::string::npos) {
      if (!line.empty()) kept.push_back({"", line});
    } else if (tab + 1 < line.size()) {
      kept.push_back({line.substr(0, tab), line.substr(tab + 1)});
    }
  }
  return kept;
}

// The inverse of ReadKept. It works only while an account holds no tab or newline and a token no
// newline, since nothing is escaped.
std::string KeptText(const std::vector<KeptGrant>& _kept) {
  std::string text;
  for (const KeptGrant& grant : _kept) text += grant.account + "\t" + grant.token + "\n";
  return text;
}

// Changes the list; false (with the reason) when the Secret Service could not be read or written.
bool ChangeKept(const std::string& _clientId,
                const std::function<void(std::vector<KeptGrant>&)>& _change, std::string* _error) {
  // The lock spans reading, changing and writing; two changes that overlapped would otherwise each
  // write back their own copy, and one would be lost.
  std::lock_guard lock(KeptMutex());
  std::string error;
  std::vector<KeptGrant> kept = ReadKept(_clientId, &error);
  // Stops before _change: treating a failed read as an empty list would overwrite the grants still
  // filed.
  if (!error.empty()) {
    if (_error) *_error = error;
    return false;
  }
  // Built from the parsed list, not from the raw text, so a line that merely parses differently
  // does not cause a write on its own.
  const std::string before = KeptText(kept);
  _change(kept);
  const std::string after = KeptText(kept);
  if (after == before) return true;
  // An empty list removes the entry instead of storing an empty text.
  return kept.empty() ? SecretStore::Clear(RevokeKey(_clientId), _error)
                      : SecretStore::Store(RevokeKey(_clientId), after, _error);
}

// A failure is told only through _error, which stays empty when the grant was filed or the list
// already read the same.
void KeepForRevocation(const std::string& _clientId, const KeptGrant& _grant, std::string* _error) {
  ChangeKept(
      _clientId,
      [&_grant](std::vector<KeptGrant>& _kept) {
        // A grant filed before moves to the end, so it is listed once and counts as the newest
        // when the list is trimmed.
        std::erase_if(_kept, [&](const KeptGrant& _k) { return _k.token == _grant.token; });
        _kept.push_back(_grant);
        // New entries go to the end, so the front holds the oldest: with 17 entries the range from
        // begin() to end() - 16 is the first one alone.
        if (_kept.size() > KEPT_REVOKES)
          _kept.erase(_kept.begin(), _kept.end() - static_cast<std::ptrdiff_t>(KEPT_REVOKES));
      },
      _error);
}

// Errors are ignored: an entry that could not be removed is sent again by a later RevokeKept,
// where the provider's invalid_token answer counts as revoked.
void ForgetKept(const std::string& _clientId, const std::function<bool(const KeptGrant&)>& _which) {
  ChangeKept(
      _clientId, [&_which](std::vector<KeptGrant>& _kept) { std::erase_if(_kept, _which); },
      nullptr);
}

// Withdraws a grant at the provider. Also true when the provider no longer knows the token
// (expired, or revoked before): nothing is left to withdraw.
bool SendRevoke(const GoogleSignInOptions& _options, const std::string& _token,
                const CancelFlag& _cancel, std::string& _error) {
  // Checked here and not in Unusable, because Disconnect and RevokeKept get here without passing
  // through that check. The token must not be sent before it.
  if (!Http::IsSafeEndpoint(_options.revokeUrl)) {
    _error =
        "the revocation address is neither https nor on this machine, or it carries a user name";
    return false;
  }
  HttpRequest request;
  request.method = "POST";
  request.url = _options.revokeUrl;
  request.headers = {"Content-Type: application/x-www-form-urlencoded"};
  request.body = Http::FormEncode({{"token", _token}});
  request.connectTimeout = _options.connectTimeout;
  request.totalTimeout = _options.totalTimeout;
  request.maxResponseBytes = _options.maxResponseBytes;
  const HttpResponse response = Http::Perform(request, _cancel);
  if (response.Ok()) return true;
  _error = response.cancelled ? std::string("cancelled") : TokenError(response);
  // The prefix test fits the text TokenError builds. On this path _error stays filled although the
  // result is true, so callers must go by the result and not by the text.
  return response.transferred && response.status == 400 && _error.rfind("invalid_token", 0) == 0;
}

// The texts go into the markup as they are, so they have to be valid HTML. The callers pass the
// product name and fixed sentences, nothing taken from the request.
std::string Page(const std::string& _title, const std::string& _english,
                 const std::string& _chinese) {
  return "<!doctype html><html><head><meta charset=\"utf-8\"><title>" + _title +
         "</title></head><body style=\"font-family:sans-serif;text-align:center;margin-top:12%\">"
         "<h2>" +
         _title + "</h2><p>" + _english + "</p><p>" + _chinese + "</p></body></html>";
}

// Sends as much as the browser takes and reports no failure, since the sign-in does not depend on
// the page being shown. Closing the socket is left to the caller.
void Answer(int _client, int _status, const std::string& _reason, const std::string& _html) {
  const std::string reply = "HTTP/1.1 " + std::to_string(_status) + " " + _reason +
                            "\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: "
                            "no-store\r\nConnection: close\r\nContent-Length: " +
                            std::to_string(_html.size()) + "\r\n\r\n" + _html;
  size_t sent = 0;
  while (sent < reply.size()) {
    // send may take only part of the reply, hence the loop. MSG_NOSIGNAL turns a connection the
    // browser has closed into an error; otherwise SIGPIPE could end the process.
    const ssize_t n = ::send(_client, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // The socket does not block; a browser that reads nothing for a second gets no more.
      pollfd entry{_client, POLLOUT, 0};
      if (::poll(&entry, 1, 1000) <= 0) break;
      continue;
    }
    if (n <= 0) break;
    sent += static_cast<size_t>(n);
  }
}

// The request line's target ("/?code=...&state=...") of an HTTP request, or none.
std::optional<std::string> Target(const std::string& _request) {
  const std::string line = _request.substr(0, _request.find("\r\n"));
  const size_t first = line.find(' ');
  const size_t second = line.find(' ', first + 1);
  // For "GET /?code=a HTTP/1.1" first is 3 and second is 12, which gives the 8 characters
  // "/?code=a". With no space at all, first + 1 wraps to 0 and both searches fail, so this test
  // must come before either position is used.
  if (first == std::string::npos || second == std::string::npos) return std::nullopt;
  if (line.substr(0, first) != "GET") return std::nullopt;
  return line.substr(first + 1, second - first - 1);
}

// The loopback end of the redirect. Every connection is read side by side, so one that sends
// nothing (a browser's speculative connection, a port scanner) holds up no other; each has
// REQUEST_READ_SECONDS to send its request before it is dropped.
class Listener {
 public:
  // A request that came in whole (or as much as came before its connection closed). The
  // connection is the caller's to answer and close.
  struct Request {
    // No longer in the Listener's list once handed out, so the destructor does not close it a
    // second time.
    int client = -1;
    // None when the request line is incomplete or its method is not GET.
    std::optional<std::string> target;
  };

  // The socket does not block, because AcceptAll calls accept4 until it fails. SOCK_CLOEXEC keeps
  // it out of programs this process starts. Bound to the loopback address, it is not reachable
  // from other machines.
  Listener() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd_ < 0) return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = 0;  // the system picks a free one
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // getsockname comes after bind, which is when the system has chosen the port. A failure at any
    // of the three steps closes the socket, and Ok() then reports it.
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd_, static_cast<int>(MAX_CONNECTIONS)) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      ::close(fd_);
      fd_ = -1;
      return;
    }
    port_ = ntohs(address.sin_port);
  }
  // Closes the connections that were never handed out by Next, such as those still waiting when
  // the sign-in ends.
  ~Listener() {
    for (const Connection& connection : connections_) ::close(connection.fd);
    if (fd_ >= 0) ::close(fd_);
  }
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;
  bool Ok() const { return fd_ >= 0; }
  // 0 until the constructor has succeeded, so Ok() has to be asked first.
  int Port() const { return port_; }

  // The next request of any connection; none when none came within _milliseconds.
  std::optional<Request> Next(int _milliseconds) {
    const auto end = Clock::now() + std::chrono::milliseconds(_milliseconds);
    while (true) {
      // Comes before the time check, so a request completed by the last poll is still returned
      // when the time has just run out.
      if (auto request = TakeReady()) return request;
      DropExpired();
      const auto now = Clock::now();
      if (now >= end) return std::nullopt;
      auto wake = end;
      // The poll must also end when a connection's own time is up: with 200 ms left here and 50 ms
      // left for one connection, it waits 50 ms and DropExpired then closes that one.
      for (const Connection& connection : connections_) wake = std::min(wake, connection.until);
      std::vector<pollfd> waits{{fd_, POLLIN, 0}};
      for (const Connection& connection : connections_) waits.push_back({connection.fd, POLLIN, 0});
      // Rounded up, because 0.4 ms cut down to 0 would make poll return at once and the loop spin
      // until the time had passed. The maximum with 0 covers a connection whose time ran out since
      // DropExpired.
      const auto wait =
          std::max<long long>(0, std::chrono::ceil<std::chrono::milliseconds>(wake - now).count());
      if (::poll(waits.data(), waits.size(), static_cast<int>(wait)) < 0 && errno != EINTR)
        return std::nullopt;
      // Entry 0 is the listening socket, so waits[i] belongs to connections_[i - 1]. Any event
      // leads to a read, not just POLLIN, because recv is what notices a hang-up or an error.
      for (size_t i = 1; i < waits.size(); ++i)
        if (waits[i].revents != 0) Read(connections_[i - 1]);
      // Must follow the reads: accepting can remove the first connection, after which the indices
      // of waits would point at the wrong ones.
      if (waits[0].revents & POLLIN) AcceptAll();
    }
  }

 private:
  // Kept in order of arrival in connections_, which AcceptAll relies on when it makes room. The
  // vector does not close fd by itself: whoever erases an entry either closes it or passes it on.
  struct Connection {
    int fd = -1;
    std::string data;
    // Set once on arrival and not extended by data that comes in, so a client that sends a byte
    // now and then is still dropped in time.
    Clock::time_point until;
    bool ready = false;  // the request is complete, or no more will come
  };

  // Takes in the whole queue in one go; the loop ends when accept4 finds nobody waiting or fails
  // in another way.
  void AcceptAll() {
    while (true) {
      const int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (client < 0) return;
      if (connections_.size() >= MAX_CONNECTIONS) {
        // More than a browser opens: the one waiting longest makes room.
        ::close(connections_.front().fd);
        connections_.erase(connections_.begin());
      }
      connections_.push_back(Connection{client, {}, Clock::now() + READ_TIME, false});
    }
  }

  static void Read(Connection& _connection) {
    char buffer[2048];
    while (!_connection.ready) {
      const ssize_t n = ::recv(_connection.fd, buffer, sizeof buffer, 0);
      // Nothing more to read for now; the data stays in the connection and the next poll carries
      // on from there.
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
      // Closed by the other end, or broken. Marked ready so that TakeReady passes it on and its
      // socket gets closed; a cut-off request line then shows up as a request without a target.
      if (n <= 0) {
        _connection.ready = true;
        return;
      }
      _connection.data.append(buffer, static_cast<size_t>(n));
      // The blank line ends the headers, and a GET needs nothing beyond them. The whole data is
      // searched because the four characters may be split between two reads. The size is tested
      // after appending, so data can end above MAX_REQUEST: 16383 bytes plus a full buffer make
      // 18431.
      _connection.ready = _connection.data.find("\r\n\r\n") != std::string::npos ||
                          _connection.data.size() >= MAX_REQUEST;
    }
  }

  std::optional<Request> TakeReady() {
    for (auto it = connections_.begin(); it != connections_.end(); ++it) {
      if (!it->ready) continue;
      // The request is built before erase destroys the connection. The socket is not closed here,
      // as it now belongs to the caller.
      Request request{it->fd, Target(it->data)};
      connections_.erase(it);
      return request;
    }
    return std::nullopt;
  }

  void DropExpired() {
    const auto now = Clock::now();
    std::erase_if(connections_, [now](const Connection& _connection) {
      // A connection whose time ends exactly now is dropped too. Keeping it would give Next a wait
      // of 0 and another round for nothing.
      if (_connection.until > now) return false;
      ::close(_connection.fd);
      return true;
    });
  }

  static constexpr Clock::duration READ_TIME = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(REQUEST_READ_SECONDS));

  int fd_ = -1;
  int port_ = 0;
  std::vector<Connection> connections_;
};

}  // namespace

// The switch has no default, so a compiler that warns about unhandled enumerators can point at one
// that was added and forgotten here.
std::string ToString(GoogleSignInStatusCode _code) {
  switch (_code) {
    case GoogleSignInStatusCode::SuccessCached:
      return "SuccessCached";
    case GoogleSignInStatusCode::Success:
      return "Success";
    case GoogleSignInStatusCode::ApiNotConnected:
      return "ApiNotConnected";
    case GoogleSignInStatusCode::Canceled:
      return "Canceled";
    case GoogleSignInStatusCode::Interrupted:
      return "Interrupted";
    case GoogleSignInStatusCode::InvalidAccount:
      return "InvalidAccount";
    case GoogleSignInStatusCode::Timeout:
      return "Timeout";
    case GoogleSignInStatusCode::DeveloperError:
      return "DeveloperError";
    case GoogleSignInStatusCode::InternalError:
      return "InternalError";
    case GoogleSignInStatusCode::NetworkError:
      return "NetworkError";
    case GoogleSignInStatusCode::Error:
      return "Error";
  }
  // For a value outside the enumeration, its number is the text.
  return std::to_string(static_cast<int>(_code));
}

// An empty string stands for a token that did not come.
struct GoogleSignIn::Tokens {
  std::string idToken;
  std::string accessToken;
  std::string refreshToken;
  std::string account;  // the "sub" of the account the grant belongs to, "" when not known
};

// None means the body is not JSON. A missing token is no failure here: it becomes "", and Finish
// decides what it needs. The account stays empty because it is known only from the ID token's
// claims.
std::optional<GoogleSignIn::Tokens> GoogleSignIn::ReadTokens(const std::string& _body) {
  try {
    const Json body = Json::parse(_body);
    return Tokens{StringClaim(body, "id_token"), StringClaim(body, "access_token"),
                  StringClaim(body, "refresh_token"), ""};
  } catch (const Json::exception&) {
    return std::nullopt;
  }
}

// Held by shared_ptr in the client and in each background task that uses it, so a task still
// running when the client is destroyed has valid locks and data.
struct GoogleSignIn::State {
  // Guards the fields from user to signedOut. Where it is held together with grantMutex,
  // grantMutex is taken first; the opposite order could deadlock.
  std::mutex mutex;
  // Replaced as a whole by each sign-in and not changed afterwards, so a caller of CurrentUser can
  // read its copy without a lock.
  std::shared_ptr<const GoogleSignInUser> user;
  Tokens tokens;    // of the last sign-in, kept after SignOut for Disconnect
  CancelFlag flow;  // the interactive sign-in under way
  bool flowActive = false;
  // After SignOut or Disconnect until the next sign-in: the tokens kept for Disconnect must not
  // sign the user in again silently.
  bool signedOut = false;
  std::mutex grantMutex;  // one Secret Service write at a time
};

// The client has to be owned by a shared_ptr: the methods use weak_from_this(), which without an
// owner is empty, and Deliver would then drop every result.
std::shared_ptr<GoogleSignIn> GoogleSignIn::Create(GoogleSignInOptions _options) {
  return std::shared_ptr<GoogleSignIn>(new GoogleSignIn(std::move(_options)));
}

GoogleSignIn::GoogleSignIn(GoogleSignInOptions _options)
    : options_(std::move(_options)),
      configuration_(std::make_shared<GoogleSignInConfiguration>()),
      state_(std::make_shared<State>()) {}

// Running tasks are told to stop but are not waited for. This can run on a background thread, when
// the pointer SignIn or SignInSilently locks for Finish turns out to be the last owner.
GoogleSignIn::~GoogleSignIn() {
  cancel_.Cancel();
}

// One flag serves all the operations that use the network: a sign-in ends as Canceled, and
// RevokeKept stops before its next grant.
void GoogleSignIn::CancelAll() {
  cancel_.Cancel();
}

// Null is replaced by a default configuration, as the other methods dereference configuration_
// without a check. A sign-in copies it at its start, so a change does not reach one already
// running. No lock covers the pointer, so it must not be set while another thread calls a method
// that reads it.
void GoogleSignIn::SetConfiguration(std::shared_ptr<GoogleSignInConfiguration> _configuration) {
  configuration_ =
      _configuration ? std::move(_configuration) : std::make_shared<GoogleSignInConfiguration>();
}

std::shared_ptr<const GoogleSignInUser> GoogleSignIn::CurrentUser() const {
  std::lock_guard lock(state_->mutex);
  return state_->user;
}

// Runs on the background thread of either sign-in. Nothing is stored until the checks on the ID
// token have passed, so a refused token leaves the current user and the filed grant as they were.
GoogleSignInResult GoogleSignIn::Finish(const Tokens& _tokens,
                                        const GoogleSignInConfiguration& _configuration,
                                        const std::string& _nonce) {
  const auto claimsText = WebToken::Claims(_tokens.idToken);
  if (!claimsText) return Failure(GoogleSignInStatusCode::InternalError, "no ID token came back");
  Json claims;
  try {
    claims = Json::parse(*claimsText);
  } catch (const Json::exception&) {
    return Failure(GoogleSignInStatusCode::InternalError, "the ID token could not be read");
  }
  // "aud" may be one string or a list of them; in a list one match is enough. When it is absent,
  // forUs stays false and the token is refused.
  bool forUs = false;
  const auto aud = claims.find("aud");
  if (aud != claims.end() && aud->is_string())
    forUs = aud->get<std::string>() == _configuration.webClientId;
  if (aud != claims.end() && aud->is_array())
    for (const auto& entry : *aud)
      forUs = forUs || (entry.is_string() && entry == _configuration.webClientId);
  if (!forUs)
    return Failure(GoogleSignInStatusCode::InternalError, "the ID token is for another app");
  const auto exp = claims.find("exp");
  // The system clock, not the steady one used for timeouts, because "exp" counts seconds since
  // 1970.
  const long long now = std::chrono::duration_cast<std::chrono::seconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
  // With exp at 1000 the token is accepted up to 1300 and refused from 1301 on.
  if (exp != claims.end() && exp->is_number() && exp->get<double>() + EXPIRY_SKEW_SECONDS < now)
    return Failure(GoogleSignInStatusCode::InternalError, "the ID token has expired");
  // A silent renewal passes an empty _nonce, as it sent none, and so skips this comparison.
  if (!_nonce.empty() && claims.contains("nonce") && StringClaim(claims, "nonce") != _nonce)
    return Failure(GoogleSignInStatusCode::InternalError,
                   "the ID token belongs to another sign-in");
  auto user = std::make_shared<GoogleSignInUser>();
  user->userId = StringClaim(claims, "sub");
  // The account id is required: the grants kept for revocation are matched by it further down.
  if (user->userId.empty())
    return Failure(GoogleSignInStatusCode::InvalidAccount, "the ID token names no account");
  user->displayName = StringClaim(claims, "name");
  user->givenName = StringClaim(claims, "given_name");
  user->familyName = StringClaim(claims, "family_name");
  user->imageUrl = StringClaim(claims, "picture");
  // The e-mail address and the ID token reach the caller only if the configuration asked for them;
  // State keeps the ID token either way.
  if (_configuration.requestEmail) user->email = StringClaim(claims, "email");
  if (_configuration.requestIdToken) user->idToken = _tokens.idToken;
  {
    std::lock_guard lock(state_->mutex);
    state_->user = user;
    state_->signedOut = false;
    state_->tokens.idToken = _tokens.idToken;
    state_->tokens.accessToken = _tokens.accessToken;
    state_->tokens.account = user->userId;
    // An answer without a refresh token must not wipe the one already known, which SignInSilently
    // and Disconnect still need.
    if (!_tokens.refreshToken.empty()) state_->tokens.refreshToken = _tokens.refreshToken;
  }
  // Taken after the state lock is released, because SignOut and Disconnect lock the two in the
  // opposite order. signedOut is already false here, so a SignOut task that gets grantMutex first
  // clears the old entry before this writes, and one that gets it later sees the flag and leaves
  // the new grant alone.
  if (!_tokens.refreshToken.empty()) {
    std::lock_guard grant(state_->grantMutex);
    std::string error;
    // Failing to file the grant is only a warning: the sign-in counts, and the grant in State
    // serves silent sign-ins until the process ends.
    if (!SecretStore::Store(GrantKey(_configuration.webClientId), _tokens.refreshToken, &error)) {
      MainThread::Post([error] {
        Debug::LogWarning("Google Sign-In: no Secret Service keeps the grant (" + error +
                          "); a silent sign-in will not work after this run");
      });
    } else {
      // Written only once the grant itself is filed. If this write fails, a later run reads the
      // account as "" and knows the grant without its owner.
      SecretStore::Store(GrantUserKey(_configuration.webClientId), user->userId);
    }
  }
  // The account allowed the app again: at the provider, withdrawing one of its earlier grants
  // now would end this sign-in too, so those are no longer revoked.
  ForgetKept(_configuration.webClientId,
             [&user](const KeptGrant& _kept) { return _kept.account == user->userId; });
  GoogleSignInResult result;
  result.status = TaskStatus::Completed;
  result.statusCode = GoogleSignInStatusCode::Success;
  result.user = user;
  return result;
}

namespace {

// Whether the client still exists is asked on the main thread at the time of delivery, not when
// the result is posted, so a client destroyed in between gets no callback.
void Deliver(const std::weak_ptr<GoogleSignIn>& _client, GoogleSignIn::Completion _onDone,
             GoogleSignInResult _result) {
  MainThread::Post([_client, onDone = std::move(_onDone), result = std::move(_result)] {
    if (_client.expired()) return;
    if (onDone) onDone(result);
  });
}

// Finds mistakes in the setup before any background work starts; none means the sign-in may go
// ahead. The client id is needed for the requests as well as for the keys of the filed grants.
std::optional<GoogleSignInResult> Unusable(const GoogleSignInOptions& _options,
                                           const GoogleSignInConfiguration& _configuration) {
  if (_configuration.webClientId.empty())
    return Failure(GoogleSignInStatusCode::DeveloperError, "no web client id is configured");
  for (const std::string* url : {&_options.authorizationUrl, &_options.tokenUrl})
    if (!Http::IsSafeEndpoint(*url))
      return Failure(
          GoogleSignInStatusCode::DeveloperError,
          "the sign-in address is neither https nor on this machine, or it carries a user "
          "name: " +
              Http::Describe(*url));
  return std::nullopt;
}

}  // namespace

// Starts the interactive sign-in and returns at once. The result arrives through Deliver,
// including a refusal found right here.
void GoogleSignIn::SignIn(Completion _onDone) {
  const GoogleSignInConfiguration configuration = *configuration_;
  if (auto refusal = Unusable(options_, configuration)) {
    Deliver(weak_from_this(), std::move(_onDone), std::move(*refusal));
    return;
  }
  // Belongs to this one sign-in, while cancel_ belongs to the client; the task watches both and
  // can tell from them why it has to stop.
  CancelFlag flow;
  {
    std::lock_guard lock(state_->mutex);
    if (state_->flowActive) state_->flow.Cancel();  // the earlier one ends as Interrupted
    state_->flow = flow;
    state_->flowActive = true;
  }
  // Work that threw still ends the sign-in, so that it is not taken for one under way.
  auto failed = [weak = weak_from_this(), flow, state = state_,
                 onDone = _onDone](const std::string& _what) {
    {
      std::lock_guard lock(state->mutex);
      // A cancelled flow means that a newer SignIn has taken over flowActive or that SignOut has
      // cleared it already. Resetting it here would hide the newer sign-in.
      if (!flow.IsCancelled()) state->flowActive = false;
    }
    Deliver(weak, onDone,
            Failure(GoogleSignInStatusCode::InternalError, "the sign-in failed: " + _what));
  };
  // The task works on copies and does not capture this, since the client may be gone before the
  // browser answers. _onDone may be moved only now, after failed has made its copy.
  Background::Run(failed, [weak = weak_from_this(), options = options_, configuration, flow,
                           cancel = cancel_, state = state_,
                           onDone = std::move(_onDone)]() mutable {
    // Ends the sign-in and may run only once, because it moves onDone away; each call below is
    // therefore followed by a return or by the end of the task.
    auto finish = [&](GoogleSignInResult _result) {
      {
        std::lock_guard lock(state->mutex);
        if (!flow.IsCancelled()) state->flowActive = false;
      }
      Deliver(weak, std::move(onDone), std::move(_result));
    };
    auto stopped = [&]() -> std::optional<GoogleSignInResult> {
      // Asked first, so when both flags are set the result is Canceled. A SignOut cancels the
      // flow, so the sign-in under way then ends as Interrupted.
      if (cancel.IsCancelled()) return Failure(GoogleSignInStatusCode::Canceled, "cancelled");
      if (flow.IsCancelled())
        return Failure(GoogleSignInStatusCode::Interrupted, "another sign-in started");
      return std::nullopt;
    };
    // Has to exist before the address is built, because its port is part of the redirect. As a
    // local it closes the port on each way out of the task.
    Listener listener;
    if (!listener.Ok()) {
      finish(Failure(GoogleSignInStatusCode::InternalError,
                     "no port on 127.0.0.1 could be opened for the answer"));
      return;
    }
    const std::string redirect = "http://127.0.0.1:" + std::to_string(listener.Port());
    // The browser sees only the challenge derived from the verifier; the verifier itself goes out
    // with the code exchange, which ties the two requests together. The state is compared when the
    // redirect arrives, the nonce when Finish reads the ID token.
    const std::string verifier = WebToken::RandomUrlSafe(32);
    const std::string expectedState = WebToken::RandomUrlSafe(16);
    const std::string nonce = WebToken::RandomUrlSafe(16);
    std::string scope = "openid";
    if (configuration.requestEmail) scope += " email";
    if (configuration.requestProfile) scope += " profile";
    std::vector<std::pair<std::string, std::string>> query = {
        {"client_id", configuration.webClientId},
        {"redirect_uri", redirect},
        {"response_type", "code"},
        {"scope", scope},
        {"code_challenge", WebToken::CodeChallenge(verifier)},
        {"code_challenge_method", "S256"},
        {"state", expectedState},
        {"nonce", nonce}};
    if (!options.prompt.empty()) query.emplace_back("prompt", options.prompt);
    if (!configuration.accountName.empty())
      query.emplace_back("login_hint", configuration.accountName);
    const std::string url = options.authorizationUrl +
                            (options.authorizationUrl.find('?') == std::string::npos ? "?" : "&") +
                            Http::FormEncode(query);
    if (!engine::UrlOpener::Open(url)) {
      finish(Failure(GoogleSignInStatusCode::InternalError, "the browser could not be opened"));
      return;
    }
    // Counted from when the browser was opened, on the steady clock, so that setting the system
    // time does not shorten or stretch the wait.
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(options.signInTimeout));
    std::string code;
    const std::string product = engine::Application::productName();
    // Runs until an answer with the right state arrives or the sign-in has to end. Each way
    // through that received a request must close its client, which no longer belongs to the
    // listener.
    while (true) {
      if (auto stop = stopped()) {
        finish(std::move(*stop));
        return;
      }
      if (Clock::now() >= deadline) {
        finish(Failure(GoogleSignInStatusCode::Timeout, "the browser did not come back in time"));
        return;
      }
      // Short waits, so that a cancellation or the deadline is noticed after about 200 ms even if
      // no browser connects.
      const auto request = listener.Next(200);
      if (!request) continue;
      const int client = request->client;
      const auto& target = request->target;
      // Text after the first "?" of the target. No target or no query gives "", which the check
      // below answers with 404.
      const std::string queryText = target && target->find('?') != std::string::npos
                                        ? target->substr(target->find('?') + 1)
                                        : std::string();
      bool hasCode = false;
      bool hasError = false;
      const std::string answerCode = Http::FormField(queryText, "code", &hasCode);
      const std::string answerError = Http::FormField(queryText, "error", &hasError);
      // Browsers also ask for things like /favicon.ico. Such a request is no answer from the
      // provider, so the wait goes on.
      if (!hasCode && !hasError) {
        Answer(client, 404, "Not Found", "");
        ::close(client);
        continue;
      }
      // Compared before the code or the error is acted on. A foreign or outdated answer, such as
      // one from a tab of an earlier attempt, is turned away and does not end this sign-in.
      if (Http::FormField(queryText, "state") != expectedState) {
        Answer(client, 400, "Bad Request",
               Page(product, "This answer does not belong to the sign-in under way.",
                    "这个回复不属于当前的登录。"));
        ::close(client);
        continue;
      }
      if (hasError) {
        Answer(client, 200, "OK",
               Page(product, "Sign-in was not completed. You can close this tab.",
                    "登录没有完成。你可以关闭此标签页。"));
        ::close(client);
        // Only access_denied is the user's own refusal and counts as Canceled; other errors are
        // passed on with the provider's code.
        finish(
            answerError == "access_denied"
                ? Failure(GoogleSignInStatusCode::Canceled, "the sign-in was declined")
                : Failure(GoogleSignInStatusCode::Error, "the provider refused: " + answerError));
        return;
      }
      // The tab is answered before the code is exchanged, so the browser does not wait for that
      // request. What goes wrong from here on is reported only through the completion.
      Answer(
          client, 200, "OK",
          Page(product, "You are signed in. You can close this tab and go back to " + product + ".",
               "你已登录。可以关闭此标签页，回到 " + product + "。"));
      ::close(client);
      code = answerCode;
      break;
    }
    HttpRequest request;
    request.method = "POST";
    request.url = options.tokenUrl;
    request.headers = {"Content-Type: application/x-www-form-urlencoded",
                       "Accept: application/json"};
    std::vector<std::pair<std::string, std::string>> form = {
        {"code", code},
        {"client_id", configuration.webClientId},
        {"code_verifier", verifier},
        {"grant_type", "authorization_code"},
        {"redirect_uri", redirect}};
    // Sent only when one is configured; otherwise the verifier alone accompanies the code.
    if (!options.clientSecret.empty()) form.emplace_back("client_secret", options.clientSecret);
    request.body = Http::FormEncode(form);
    request.connectTimeout = options.connectTimeout;
    request.totalTimeout = options.totalTimeout;
    request.maxResponseBytes = options.maxResponseBytes;
    // Only cancel can break off the request. A newer sign-in or a SignOut during it is caught by
    // the check that follows, which discards the answer before its tokens are stored.
    const HttpResponse response = Http::Perform(request, cancel);
    if (auto stop = stopped()) {
      finish(std::move(*stop));
      return;
    }
    if (!response.Ok()) {
      // A completed transfer means that the provider refused; otherwise no answer arrived, which
      // counts as a network error.
      finish(Failure(response.transferred ? GoogleSignInStatusCode::Error
                                          : GoogleSignInStatusCode::NetworkError,
                     "the code exchange failed: " + TokenError(response)));
      return;
    }
    // Keeps the client alive while Finish runs on it. If it is already gone there is nobody to
    // deliver to, so the task just ends.
    auto self = weak.lock();
    if (!self) return;
    const std::optional<Tokens> tokens = ReadTokens(response.body);
    if (!tokens) {
      finish(Failure(GoogleSignInStatusCode::InternalError, "the token answer could not be read"));
      return;
    }
    finish(self->Finish(*tokens, configuration, nonce));
  });
}

// Uses the refresh token in place of the browser. It leaves flow and flowActive alone, so it
// neither interrupts an interactive sign-in nor is interrupted by one.
void GoogleSignIn::SignInSilently(Completion _onDone) {
  const GoogleSignInConfiguration configuration = *configuration_;
  if (auto refusal = Unusable(options_, configuration)) {
    Deliver(weak_from_this(), std::move(_onDone), std::move(*refusal));
    return;
  }
  {
    std::lock_guard lock(state_->mutex);
    // In a new run the flag is false and the tokens are empty, so the task goes on to look for a
    // filed grant.
    if (state_->signedOut) {
      Deliver(weak_from_this(), std::move(_onDone),
              Failure(GoogleSignInStatusCode::InvalidAccount, "no earlier sign-in to continue"));
      return;
    }
  }
  auto failed = [weak = weak_from_this(), onDone = _onDone](const std::string& _what) {
    Deliver(weak, onDone,
            Failure(GoogleSignInStatusCode::InternalError, "the sign-in failed: " + _what));
  };
  Background::Run(failed, [weak = weak_from_this(), options = options_, configuration,
                           cancel = cancel_, state = state_,
                           onDone = std::move(_onDone)]() mutable {
    std::string grant;
    {
      std::lock_guard lock(state->mutex);
      // The grant in memory comes first; it also works where the Secret Service could not store
      // it.
      grant = state->tokens.refreshToken;
    }
    if (grant.empty()) {
      std::string error;
      const auto filed = SecretStore::Lookup(GrantKey(configuration.webClientId), &error);
      // An empty error means that nothing was filed, otherwise the store could not be read. Both
      // end as InvalidAccount, with different messages.
      if (!filed) {
        Deliver(weak, std::move(onDone),
                Failure(GoogleSignInStatusCode::InvalidAccount,
                        error.empty() ? "no earlier sign-in to continue"
                                      : "the earlier sign-in cannot be read: " + error));
        return;
      }
      grant = *filed;
    }
    HttpRequest request;
    request.method = "POST";
    request.url = options.tokenUrl;
    request.headers = {"Content-Type: application/x-www-form-urlencoded",
                       "Accept: application/json"};
    std::vector<std::pair<std::string, std::string>> form = {
        {"grant_type", "refresh_token"},
        {"refresh_token", grant},
        {"client_id", configuration.webClientId}};
    if (!options.clientSecret.empty()) form.emplace_back("client_secret", options.clientSecret);
    request.body = Http::FormEncode(form);
    request.connectTimeout = options.connectTimeout;
    request.totalTimeout = options.totalTimeout;
    request.maxResponseBytes = options.maxResponseBytes;
    const HttpResponse response = Http::Perform(request, cancel);
    // Checked before Ok(), or a cancelled request would be reported as a failed one.
    if (response.cancelled) {
      Deliver(weak, std::move(onDone), Failure(GoogleSignInStatusCode::Canceled, "cancelled"));
      return;
    }
    if (!response.Ok()) {
      const std::string error = TokenError(response);
      // Only this answer discards the grant. After a network failure or another error it stays
      // filed, so the next silent sign-in can try it again.
      if (response.transferred && error.rfind("invalid_grant", 0) == 0) {
        // Revoked or expired: of no more use.
        std::lock_guard grantLock(state->grantMutex);
        SecretStore::Clear(GrantKey(configuration.webClientId));
        SecretStore::Clear(GrantUserKey(configuration.webClientId));
        std::lock_guard lock(state->mutex);
        // The copy in memory has to go as well, since it is read before the filed one and would be
        // sent again each time. The current user is not changed.
        state->tokens = Tokens{};
      }
      Deliver(
          weak, std::move(onDone),
          Failure(!response.transferred                  ? GoogleSignInStatusCode::NetworkError
                  : error.rfind("invalid_grant", 0) == 0 ? GoogleSignInStatusCode::InvalidAccount
                                                         : GoogleSignInStatusCode::Error,
                  "the earlier sign-in could not be renewed: " + error));
      return;
    }
    auto self = weak.lock();
    if (!self) return;
    std::optional<Tokens> tokens = ReadTokens(response.body);
    if (!tokens) {
      Deliver(weak, std::move(onDone),
              Failure(GoogleSignInStatusCode::InternalError, "the token answer could not be read"));
      return;
    }
    // The provider may leave out the refresh token when the old one stays valid. Filling it in
    // makes Finish keep and file it again, and puts a grant read from the Secret Service into
    // State, where Disconnect finds it.
    if (tokens->refreshToken.empty()) tokens->refreshToken = grant;
    Deliver(weak, std::move(onDone), self->Finish(*tokens, configuration, ""));
  });
}

// The user is gone as soon as this returns; the filed grant is removed in the background. Nothing
// is sent to the provider, so the grant itself stays valid there.
void GoogleSignIn::SignOut() {
  const std::string clientId = configuration_->webClientId;
  {
    std::lock_guard lock(state_->mutex);
    state_->user = nullptr;
    state_->signedOut = true;
    if (state_->flowActive) state_->flow.Cancel();
    state_->flowActive = false;
  }
  Background::Run([state = state_, clientId] {
    // Held for the whole task, so that a sign-in cannot file a new grant between the lookups and
    // the clearing.
    std::lock_guard grant(state->grantMutex);
    const auto filed = SecretStore::Lookup(GrantKey(clientId));
    const auto account = SecretStore::Lookup(GrantUserKey(clientId));
    {
      std::lock_guard lock(state->mutex);
      // A sign-in finished meanwhile: its grant stays.
      if (!state->signedOut) return;
      // The filed grant stays known for a Disconnect right after, also in a run that has not
      // signed in yet.
      if (filed && state->tokens.refreshToken.empty()) {
        state->tokens.refreshToken = *filed;
        state->tokens.account = account.value_or("");
      }
    }
    SecretStore::Clear(GrantKey(clientId));
    SecretStore::Clear(GrantUserKey(clientId));
  });
}

// Signs out and revokes the grant. The completion gets true when the provider confirmed it or no
// longer knew the token, otherwise false with a reason.
void GoogleSignIn::Disconnect(std::function<void(bool, std::string)> _onDone) {
  const std::string clientId = configuration_->webClientId;
  Tokens tokens;
  {
    std::lock_guard lock(state_->mutex);
    // Taken out under the lock, so that a second Disconnect does not pick up the same tokens and a
    // sign-in that follows starts from empty ones.
    tokens = state_->tokens;
    state_->tokens = Tokens{};
    state_->user = nullptr;
    state_->signedOut = true;
  }
  auto failed = [weak = weak_from_this(), onDone = _onDone](const std::string& _what) {
    MainThread::Post([weak, onDone, what = _what] {
      if (!weak.expired() && onDone) onDone(false, "the revocation failed: " + what);
    });
  };
  Background::Run(failed, [weak = weak_from_this(), options = options_, state = state_, clientId,
                           tokens, cancel = cancel_, onDone = std::move(_onDone)] {
    // The refresh token is preferred because it is the lasting part of the grant; the access token
    // is used only when there is no other.
    KeptGrant grant{tokens.account,
                    !tokens.refreshToken.empty() ? tokens.refreshToken : tokens.accessToken};
    std::string keepError;
    {
      std::lock_guard lock(state->grantMutex);
      if (grant.token.empty()) {
        // A SignOut just before may have moved the filed grant here; unless a sign-in came since.
        std::lock_guard stateLock(state->mutex);
        if (state->signedOut && !state->tokens.refreshToken.empty()) {
          grant = KeptGrant{state->tokens.account, state->tokens.refreshToken};
          state->tokens = Tokens{};
        }
      }
      if (grant.token.empty()) {
        // The last source is a grant filed by an earlier run, when this run has not signed in at
        // all.
        if (auto filed = SecretStore::Lookup(GrantKey(clientId))) {
          grant.token = *filed;
          grant.account = SecretStore::Lookup(GrantUserKey(clientId)).value_or("");
        }
      }
      // Cleared before the provider is asked and whatever it answers, so a silent sign-in cannot
      // continue with this grant.
      SecretStore::Clear(GrantKey(clientId));
      SecretStore::Clear(GrantUserKey(clientId));
      // Kept until the provider confirms, so that a revocation that fails or is cut off (the app
      // quits) is tried again at a later start.
      if (!grant.token.empty()) KeepForRevocation(clientId, grant, &keepError);
    }
    bool revoked = false;
    std::string error;
    // With nothing found the result is false, although the client is signed out all the same.
    if (grant.token.empty()) {
      error = "no grant to revoke";
    } else {
      // Sent after grantMutex is released, so that a slow provider does not hold up a sign-in that
      // wants to file its grant.
      revoked = SendRevoke(options, grant.token, cancel, error);
      if (revoked)
        ForgetKept(clientId,
                   [&grant](const KeptGrant& _kept) { return _kept.token == grant.token; });
      else if (keepError.empty())
        error += "; it is tried again at a later start";
      else
        error += "; no Secret Service keeps it for a later try (" + keepError + ")";
    }
    MainThread::Post([weak, onDone, revoked, error] {
      if (!weak.expired() && onDone) onDone(revoked, error);
    });
  });
}

// The completion gets the number revoked, the number left and the first error. With no client id
// it returns without calling the completion.
void GoogleSignIn::RevokeKept(std::function<void(int, int, std::string)> _onDone) {
  const std::string clientId = configuration_->webClientId;
  if (clientId.empty()) return;
  Background::Run([weak = weak_from_this(), options = options_, clientId, cancel = cancel_,
                   onDone = std::move(_onDone)] {
    std::string error;
    std::vector<KeptGrant> kept;
    {
      // Locked only for the reading. The requests below can take long, and other clients need the
      // list meanwhile.
      std::lock_guard lock(KeptMutex());
      kept = ReadKept(clientId, &error);
    }
    std::vector<std::string> done;
    for (const KeptGrant& grant : kept) {
      // Grants not reached stay in the list and are counted as left.
      if (cancel.IsCancelled()) break;
      std::string why;
      if (SendRevoke(options, grant.token, cancel, why))
        done.push_back(grant.token);
      else if (error.empty())
        error = why;
    }
    // Removes by token from the list as it is now, not by writing back the copy read above, so
    // entries added during the requests survive.
    if (!done.empty())
      ForgetKept(clientId, [&done](const KeptGrant& _kept) {
        return std::find(done.begin(), done.end(), _kept.token) != done.end();
      });
    const int revoked = static_cast<int>(done.size());
    // Counted against the copy read at the start: of 3 grants with 1 revoked, 2 are left, even if
    // a sign-in has removed one of them since.
    const int left = static_cast<int>(kept.size()) - revoked;
    MainThread::Post([weak, onDone, revoked, left, error] {
      if (!weak.expired() && onDone) onDone(revoked, left, error);
    });
  });
}

}  // namespace engine::cloud
