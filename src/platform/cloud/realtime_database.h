#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/cloud/background.h"
#include "platform/cloud/http.h"
#include "platform/cloud/task_status.h"

namespace engine::cloud {

class FirebaseAuth;

// A node's value as the database sent it.
struct DataSnapshot {
  std::string key;
  bool exists = false;
  std::string rawJson;  // "" when the node has no value
};

// How a database call ended. The message is the service's error ("Permission denied") or what
// went wrong on the way; the full text adds the HTTP status and the node. Neither ever holds a
// token or a URL query.
struct DatabaseResult {
  TaskStatus status = TaskStatus::Faulted;
  std::string message;
  std::string fullText;
  DataSnapshot snapshot;
  // The node's version (asked for by the conditional calls): of the value read, of the value just
  // written, or of the node's current value when a conditional write was refused. "" when the
  // server sent none.
  std::string etag;
  // A conditional write found the node changed (HTTP 412): snapshot and etag hold its current
  // value and version, so the caller can merge and try again.
  bool conflict = false;
};

// A JSON text to write, given whole or made on the background thread that sends it, so that a
// large value is not serialised on the main thread.
struct JsonBody {
  JsonBody() = default;
  JsonBody(std::string _text) : text(std::move(_text)) {}    // NOLINT(google-explicit-constructor)
  JsonBody(const char* _text) : text(_text ? _text : "") {}  // NOLINT(google-explicit-constructor)
  JsonBody(std::function<std::string()> _produce)            // NOLINT(google-explicit-constructor)
      : produce(std::move(_produce)) {}
  std::string text;
  std::function<std::string()> produce;
};

// The current value handed to a transaction handler, and what it sets.
class MutableData {
 public:
  MutableData(std::string _key, std::string _rawJson)
      : key_(std::move(_key)), rawJson_(std::move(_rawJson)) {}
  const std::string& Key() const { return key_; }
  // The current value as JSON text, "null" when the node has none.
  const std::string& GetRawJsonValue() const { return rawJson_; }
  bool HasValue() const { return rawJson_ != "null"; }
  void SetRawJsonValue(std::string _json) { rawJson_ = std::move(_json); }

 private:
  std::string key_;
  std::string rawJson_;
};

struct TransactionResult {
  bool success = false;
  static TransactionResult Success() { return {true}; }
  static TransactionResult Abort() { return {false}; }
};

struct DatabaseOptions {
  // The database's address, "https://<name>.firebaseio.com/" or a local peer's.
  std::string url;
  // The emulator's namespace query ("?ns="); "" sends none.
  std::string ns;
  double connectTimeout = 10;
  double totalTimeout = 60;
  // The largest answer taken in; a larger one fails the call.
  std::size_t maxResponseBytes = HttpRequest::DEFAULT_MAX_RESPONSE_BYTES;
  // Conflicting writes a transaction retries before it gives up.
  int maxTransactionRetries = 25;
};

class RealtimeDatabase;

// A node of the database: the root and child keys under it. Calls are made on the main thread and
// return at once; each completion (and each transaction handler) runs on the main thread, once,
// whatever went wrong on the way.
class DatabaseReference {
 public:
  DatabaseReference() = default;

  // The child with that key. Keys are checked: empty ones and ones holding ". $ # [ ] /" or control
  // characters throw std::invalid_argument, so no key can reach another node.
  DatabaseReference Child(const std::string& _key) const;
  std::string Key() const { return path_.empty() ? std::string() : path_.back(); }
  // "Users/abc", "" for the root.
  std::string Path() const;

  using Completion = std::function<void(DatabaseResult)>;
  void GetValueAsync(Completion _onDone) const;
  // The same with the node's version (ETag) in the result.
  void GetValueWithETagAsync(Completion _onDone) const;
  // Replaces the node with the value the JSON text describes.
  void SetRawJsonValueAsync(JsonBody _json, Completion _onDone) const;
  // Replaces the node only if it is still at version _etag; the result carries the new version,
  // or, refused, the node's current value and version (conflict).
  void SetRawJsonValueIfMatchAsync(JsonBody _json, std::string _etag, Completion _onDone) const;
  // Sets the node to a text value.
  void SetValueAsync(const std::string& _value, Completion _onDone) const;
  // Reads the node, asks the handler for the new value and writes it only if nobody changed the
  // node meanwhile (ETag); on a conflict the handler is asked again with the newer value. The
  // completion gets the value written. An aborted transaction completes as failed.
  using TransactionHandler = std::function<TransactionResult(MutableData&)>;
  void RunTransaction(TransactionHandler _handler, bool _fireLocalEvents, Completion _onDone) const;

 private:
  friend class RealtimeDatabase;
  DatabaseReference(std::weak_ptr<RealtimeDatabase> _database, std::vector<std::string> _path)
      : database_(std::move(_database)), path_(std::move(_path)) {}
  std::weak_ptr<RealtimeDatabase> database_;
  std::vector<std::string> path_;
};

// Firebase Realtime Database over its REST API, with the ID token of the signed-in user from
// FirebaseAuth. An answer that the token has expired makes the client refresh the token once and
// send the request again.
class RealtimeDatabase : public std::enable_shared_from_this<RealtimeDatabase> {
 public:
  static std::shared_ptr<RealtimeDatabase> Create(DatabaseOptions _options,
                                                  std::shared_ptr<FirebaseAuth> _auth);
  ~RealtimeDatabase();
  RealtimeDatabase(const RealtimeDatabase&) = delete;
  RealtimeDatabase& operator=(const RealtimeDatabase&) = delete;

  DatabaseReference RootReference();
  const DatabaseOptions& options() const { return options_; }
  // Ends the requests under way; their completions report them cancelled.
  void CancelAll() { cancel_.Cancel(); }

  // Whether a key may name a node.
  static bool IsValidKey(const std::string& _key);

 private:
  friend class DatabaseReference;
  RealtimeDatabase(DatabaseOptions _options, std::shared_ptr<FirebaseAuth> _auth);
  struct Exchange;
  // Sends one request for the node with a fresh token (refreshed and sent again once when the
  // token is reported expired). Blocking: background threads only.
  Exchange Send(const std::vector<std::string>& _path, const std::string& _method,
                std::string _body, const std::vector<std::string>& _headers);
  void Transact(std::vector<std::string> _path, DatabaseReference::TransactionHandler _handler,
                DatabaseReference::Completion _onDone, std::string _currentJson, std::string _etag,
                int _attempt);

  DatabaseOptions options_;
  std::shared_ptr<FirebaseAuth> auth_;
  CancelFlag cancel_;
};

}  // namespace engine::cloud
