#include "platform/cloud/realtime_database.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/cloud/firebase_auth.h"
#include "platform/cloud/http.h"
#include "platform/core/dispatcher.h"

namespace engine::cloud {

namespace {

using Json = nlohmann::json;

// The service's {"error": "..."} text, or what went wrong on the way.
std::string ErrorMessage(const HttpResponse& _response) {
  // Without an HTTP answer there is no body to read. Otherwise the error may be a plain string or
  // an object with a message; a body that is not JSON, or has neither, falls through to a text
  // such as "HTTP 503".
  if (!_response.transferred) return _response.transportError;
  try {
    const Json body = Json::parse(_response.body);
    if (body.is_object() && body.contains("error")) {
      const Json& error = body["error"];
      if (error.is_string()) return error.get<std::string>();
      if (error.is_object() && error.contains("message") && error["message"].is_string())
        return error["message"].get<std::string>();
    }
  } catch (const Json::exception&) {
  }
  return "HTTP " + std::to_string(_response.status);
}

// Send uses this to tell a token that ran out, which a new one can cure, from other refusals with
// status 401.
bool SaysExpired(const std::string& _message) {
  return _message.find("expired") != std::string::npos ||
         _message.find("Expired") != std::string::npos;
}

std::string JoinPath(const std::vector<std::string>& _path) {
  std::string out;
  for (const auto& key : _path) {
    if (!out.empty()) out.push_back('/');
    out += key;
  }
  return out;
}

// Callers may leave out the completion; an empty std::function would throw when called, so nothing
// is posted for it. The lambda is mutable so that the result, which can hold a large JSON text, is
// moved on to the completion.
void Deliver(const DatabaseReference::Completion& _onDone, DatabaseResult _result) {
  if (!_onDone) return;
  MainThread::Post(
      [onDone = _onDone, result = std::move(_result)]() mutable { onDone(std::move(result)); });
}

}  // namespace

// What Send hands back. The message is the short reason, while fullText adds the method and path;
// both matter only when ok is false.
struct RealtimeDatabase::Exchange {
  HttpResponse response;
  bool ok = false;
  bool cancelled = false;
  std::string message;
  std::string fullText;
};

// The limit counts bytes, not characters: 768 ASCII letters fit, but only 256 characters of three
// bytes each. The unsigned type matters, since a signed char would make the bytes of UTF-8 text
// negative and the control character test would refuse them.
bool RealtimeDatabase::IsValidKey(const std::string& _key) {
  if (_key.empty() || _key.size() > 768) return false;
  for (unsigned char c : _key) {
    if (c < 0x20 || c == 0x7F) return false;
    switch (c) {
      case '.':
      case '$':
      case '#':
      case '[':
      case ']':
      case '/':
        return false;
      default:
        break;
    }
  }
  return true;
}

// A slash is not valid in a key, so each call goes down exactly one level: Child("a").Child("b")
// reaches a/b, while Child("a/b") throws. This reference keeps its own path unchanged.
DatabaseReference DatabaseReference::Child(const std::string& _key) const {
  if (!RealtimeDatabase::IsValidKey(_key))
    throw std::invalid_argument("not a valid database key: \"" + _key + "\"");
  std::vector<std::string> path = path_;
  path.push_back(_key);
  return DatabaseReference(database_, std::move(path));
}

std::string DatabaseReference::Path() const {
  return JoinPath(path_);
}

std::shared_ptr<RealtimeDatabase> RealtimeDatabase::Create(DatabaseOptions _options,
                                                           std::shared_ptr<FirebaseAuth> _auth) {
  // Send appends the escaped path directly to this address and relies on the slash at its end.
  if (!_options.url.empty() && _options.url.back() != '/') _options.url.push_back('/');
  // The object must be owned by a shared_ptr, because RootReference and Transact use
  // weak_from_this. Without such an owner that link would be empty and their work would end before
  // it began.
  return std::shared_ptr<RealtimeDatabase>(
      new RealtimeDatabase(std::move(_options), std::move(_auth)));
}

RealtimeDatabase::RealtimeDatabase(DatabaseOptions _options, std::shared_ptr<FirebaseAuth> _auth)
    : options_(std::move(_options)), auth_(std::move(_auth)) {}

RealtimeDatabase::~RealtimeDatabase() {
  cancel_.Cancel();
}

DatabaseReference RealtimeDatabase::RootReference() {
  // The link is weak, so holding references does not keep the database alive. A call through one
  // whose database is gone returns without running its completion.
  return DatabaseReference(weak_from_this(), {});
}

RealtimeDatabase::Exchange RealtimeDatabase::Send(const std::vector<std::string>& _path,
                                                  const std::string& _method, std::string _body,
                                                  const std::vector<std::string>& _headers) {
  Exchange exchange;
  const std::string node = "/" + JoinPath(_path);
  std::string address = options_.url;
  for (size_t i = 0; i < _path.size(); ++i) address += (i ? "/" : "") + Http::Escape(_path[i]);
  address += ".json";
  for (int attempt = 0; attempt < 2; ++attempt) {
    std::string query;
    if (auth_) {
      const auto token = auth_->GetIdTokenBlocking(attempt > 0, cancel_);
      if (!token.ok) {
        exchange.cancelled = token.cancelled;
        exchange.message = token.error;
        exchange.fullText = token.error + " (no ID token for " + _method + " " + node + ")";
        return exchange;
      }
      query = "?auth=" + Http::Escape(token.token);
    }
    if (!options_.ns.empty())
      query += (query.empty() ? "?ns=" : "&ns=") + Http::Escape(options_.ns);
    HttpRequest request;
    request.method = _method;
    request.url = address + query;
    request.headers = _headers;
    if (_method != "GET") {
      request.headers.push_back("Content-Type: application/json");
      // Megabytes: handed over, and taken back for the one retry.
      request.body = std::move(_body);
    }
    request.connectTimeout = options_.connectTimeout;
    request.totalTimeout = options_.totalTimeout;
    request.maxResponseBytes = options_.maxResponseBytes;
    exchange.response = Http::Perform(request, cancel_);
    _body = std::move(request.body);
    exchange.cancelled = exchange.response.cancelled;
    exchange.ok = exchange.response.Ok();
    if (exchange.ok) return exchange;
    exchange.message = ErrorMessage(exchange.response);
    const bool expired = exchange.response.transferred && exchange.response.status == 401 &&
                         SaysExpired(exchange.message);
    if (!(expired && auth_ && attempt == 0)) break;
  }
  exchange.fullText =
      exchange.message + " (" +
      (exchange.response.transferred ? "HTTP " + std::to_string(exchange.response.status) + ", "
                                     : std::string()) +
      _method + " " + node + ")";
  return exchange;
}

namespace {

// Cancellation is tested first because a cancelled exchange also has ok false and would otherwise
// count as Faulted. The service answers "null" for a node without a value, so that succeeds with
// exists false and no JSON.
DatabaseResult Outcome(const RealtimeDatabase&, const std::string& _key, bool _ok, bool _cancelled,
                       const std::string& _message, const std::string& _fullText,
                       std::string _body) {
  DatabaseResult result;
  result.snapshot.key = _key;
  if (_cancelled) {
    result.status = TaskStatus::Canceled;
  } else if (!_ok) {
    result.status = TaskStatus::Faulted;
    result.message = _message;
    result.fullText = _fullText;
  } else {
    result.status = TaskStatus::Completed;
    if (!_body.empty() && _body != "null") {
      result.snapshot.exists = true;
      result.snapshot.rawJson = std::move(_body);
    }
  }
  return result;
}

// The completion of a call whose background work threw (no memory for a large value, say): the
// call failed, and whoever waits on it (an upload under way) hears so.
std::function<void(const std::string&)> FailureOf(DatabaseReference::Completion _onDone,
                                                  std::string _key, std::string _call) {
  return [onDone = std::move(_onDone), key = std::move(_key),
          call = std::move(_call)](const std::string& _what) {
    DatabaseResult result;
    result.snapshot.key = key;
    result.status = TaskStatus::Faulted;
    result.message = "the call could not be completed (" + _what + ")";
    result.fullText = result.message + " (" + call + ")";
    Deliver(onDone, std::move(result));
  };
}

}  // namespace

namespace {

// The text a write sends: made now on this background thread, or a caller's text, checked here
// since the service would refuse it anyway. False (the failure delivered) when there is none.
bool MakeBody(const RealtimeDatabase& _database, const std::string& _key,
              const std::vector<std::string>& _path, JsonBody& _json, std::string& _body,
              const DatabaseReference::Completion& _onDone) {
  if (_json.produce) {
    try {
      _body = _json.produce();
      return true;
    } catch (const std::exception& e) {
      Deliver(_onDone, Outcome(_database, _key, false, false, e.what(),
                               std::string(e.what()) + " (the value could not be made)", ""));
      return false;
    }
  }
  _body = std::move(_json.text);
  if (Json::accept(_body)) return true;
  Deliver(_onDone, Outcome(_database, _key, false, false, "Invalid data; couldn't parse JSON",
                           "Invalid data; couldn't parse JSON (PUT /" + JoinPath(_path) + ")", ""));
  return false;
}

}  // namespace

void DatabaseReference::GetValueAsync(Completion _onDone) const {
  auto database = database_.lock();
  if (!database) return;
  auto failed = FailureOf(_onDone, Key(), "GET /" + Path());
  Background::Run(failed, [database, path = path_, key = Key(), onDone = std::move(_onDone)] {
    auto exchange = database->Send(path, "GET", "", {});
    Deliver(onDone, Outcome(*database, key, exchange.ok, exchange.cancelled, exchange.message,
                            exchange.fullText, std::move(exchange.response.body)));
  });
}

void DatabaseReference::GetValueWithETagAsync(Completion _onDone) const {
  auto database = database_.lock();
  if (!database) return;
  auto failed = FailureOf(_onDone, Key(), "GET /" + Path());
  Background::Run(failed, [database, path = path_, key = Key(), onDone = std::move(_onDone)] {
    auto exchange = database->Send(path, "GET", "", {"X-Firebase-ETag: true"});
    const std::string etag = exchange.response.Header("etag");
    DatabaseResult result =
        Outcome(*database, key, exchange.ok, exchange.cancelled, exchange.message,
                exchange.fullText, std::move(exchange.response.body));
    if (exchange.ok) result.etag = etag;
    Deliver(onDone, std::move(result));
  });
}

void DatabaseReference::SetRawJsonValueAsync(JsonBody _json, Completion _onDone) const {
  auto database = database_.lock();
  if (!database) return;
  auto failed = FailureOf(_onDone, Key(), "PUT /" + Path());
  Background::Run(failed, [database, path = path_, key = Key(), json = std::move(_json),
                           onDone = std::move(_onDone)]() mutable {
    std::string body;
    if (!MakeBody(*database, key, path, json, body, onDone)) return;
    auto exchange = database->Send(path, "PUT", std::move(body), {});
    // The echo of a plain write is of no use to anyone: it is dropped here, off the main thread.
    exchange.response.body = std::string();
    Deliver(onDone, Outcome(*database, key, exchange.ok, exchange.cancelled, exchange.message,
                            exchange.fullText, ""));
  });
}

void DatabaseReference::SetRawJsonValueIfMatchAsync(JsonBody _json, std::string _etag,
                                                    Completion _onDone) const {
  auto database = database_.lock();
  if (!database) return;
  auto failed = FailureOf(_onDone, Key(), "PUT /" + Path());
  Background::Run(failed, [database, path = path_, key = Key(), json = std::move(_json),
                           etag = std::move(_etag), onDone = std::move(_onDone)]() mutable {
    std::string body;
    if (!MakeBody(*database, key, path, json, body, onDone)) return;
    // The version asked back, so the next write can be conditional without reading first.
    auto exchange = database->Send(path, "PUT", std::move(body),
                                   {"if-match: " + etag, "X-Firebase-ETag: true"});
    if (exchange.response.transferred && exchange.response.status == 412) {
      DatabaseResult refused =
          Outcome(*database, key, true, false, "", "", std::move(exchange.response.body));
      refused.status = TaskStatus::Faulted;
      refused.conflict = true;
      refused.message = "The node was changed by someone else.";
      refused.fullText = refused.message + " (HTTP 412, PUT /" + JoinPath(path) + ")";
      refused.etag = exchange.response.Header("etag");
      Deliver(onDone, std::move(refused));
      return;
    }
    const std::string newEtag = exchange.response.Header("etag");
    exchange.response.body = std::string();
    DatabaseResult result = Outcome(*database, key, exchange.ok, exchange.cancelled,
                                    exchange.message, exchange.fullText, "");
    if (exchange.ok) result.etag = newEtag;
    Deliver(onDone, std::move(result));
  });
}

void DatabaseReference::SetValueAsync(const std::string& _value, Completion _onDone) const {
  // Dumping adds the quotes and escapes, so the text 5 is stored as the string "5" and not as a
  // number. Text that is not valid UTF-8 makes dump throw here, on the caller's thread.
  SetRawJsonValueAsync(JsonBody(Json(_value).dump()), std::move(_onDone));
}

void DatabaseReference::RunTransaction(TransactionHandler _handler, bool /*_fireLocalEvents*/,
                                       Completion _onDone) const {
  auto database = database_.lock();
  if (!database) return;
  // There are no local listeners to fire events for; the flag is accepted for the callers' sake.
  auto failed = FailureOf(_onDone, Key(), "GET /" + Path());
  Background::Run(failed, [database, path = path_, key = Key(), handler = std::move(_handler),
                           onDone = std::move(_onDone)]() mutable {
    auto exchange = database->Send(path, "GET", "", {"X-Firebase-ETag: true"});
    if (!exchange.ok) {
      Deliver(onDone, Outcome(*database, key, false, exchange.cancelled, exchange.message,
                              exchange.fullText, ""));
      return;
    }
    database->Transact(path, std::move(handler), std::move(onDone), exchange.response.body,
                       exchange.response.Header("etag"), 1);
  });
}

void RealtimeDatabase::Transact(std::vector<std::string> _path,
                                DatabaseReference::TransactionHandler _handler,
                                DatabaseReference::Completion _onDone, std::string _currentJson,
                                std::string _etag, int _attempt) {
  // The handler runs on the main thread, like every completion.
  MainThread::Post([weak = weak_from_this(), path = std::move(_path), handler = std::move(_handler),
                    onDone = std::move(_onDone), current = std::move(_currentJson),
                    etag = std::move(_etag), _attempt]() mutable {
    auto database = weak.lock();
    if (!database) return;
    const std::string key = path.empty() ? std::string() : path.back();
    MutableData data(key, current.empty() ? "null" : current);
    const TransactionResult decision = handler ? handler(data) : TransactionResult::Abort();
    if (!decision.success) {
      if (onDone)
        onDone(Outcome(*database, key, false, false, "The transaction was aborted.",
                       "The transaction was aborted. (/" + JoinPath(path) + ")", ""));
      return;
    }
    auto failed = FailureOf(onDone, key, "PUT /" + JoinPath(path));
    Background::Run(failed, [database, path = std::move(path), handler = std::move(handler),
                             onDone = std::move(onDone), body = data.GetRawJsonValue(), etag, key,
                             _attempt]() mutable {
      auto exchange = database->Send(path, "PUT", body, {"if-match: " + etag});
      if (exchange.response.transferred && exchange.response.status == 412) {
        if (_attempt >= database->options_.maxTransactionRetries) {
          Deliver(onDone,
                  Outcome(*database, key, false, false, "The transaction had too many conflicts.",
                          "The transaction had too many conflicts. (/" + JoinPath(path) + ")", ""));
          return;
        }
        database->Transact(std::move(path), std::move(handler), std::move(onDone),
                           exchange.response.body, exchange.response.Header("etag"), _attempt + 1);
        return;
      }
      Deliver(onDone, Outcome(*database, key, exchange.ok, exchange.cancelled, exchange.message,
                              exchange.fullText, exchange.response.body));
    });
  });
}

}  // namespace engine::cloud
