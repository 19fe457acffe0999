/*
 * Runs reads, writes and transactions against the realtime database and hands each outcome to the
 * caller's callback. The public operations pass a function that builds the reference to Read or
 * Write, which start the asynchronous call and return an AwaitTask; Transaction and the versioned
 * pair follow the same pattern. When a result arrives, GeneralDatabaseAction or
 * VersionedDatabaseAction sorts it into canceled, failed or successful, and the task is completed
 * after the callback has run. An exception while starting, such as no cloud being set up, travels
 * through the task instead of the callback.
 */
#include "cloud/firebase_game.h"
#include "common/game_logger.h"
#include "common/misc_extension.h"
#include "platform/core/log.h"

// The realtime-database operations of the cloud session.

namespace Game::Firebase {

using engine::cloud::DatabaseReference;
using engine::cloud::DatabaseResult;
using engine::cloud::TaskStatus;
using Lumo::Common::GameLogger;
using Lumo::Common::Extensions::MiscExtension;

namespace detail {

// Puts only the size into the text, so 12 bytes become "(12 bytes of JSON)" and the content stays
// out. The size counts bytes, not characters.
std::string DescribeJson(const std::string& _json) {
  return "(" + std::to_string(_json.size()) + " bytes of JSON)";
}

void LogTransaction(const FirebaseGame* _sender, const std::string& _text) {
  GameLogger::Log(_sender, _text);
}

}  // namespace detail

// Throws when no app is set, so it has to be called inside the try blocks of the operations below;
// there the exception becomes a failed task.
DatabaseReference FirebaseGame::GetDatabase(FirebaseDatabases _database) const {
  // A fresh reference from the database every time.
  if (!firebaseApp) throw std::runtime_error("no cloud is set up");
  // The enum's text is the name of a node directly under the root, so changing what ToString
  // returns changes where data is read and written.
  return firebaseApp->Database()->RootReference().Child(Game::Firebase::ToString(_database));
}

// Completion step for writes, chosen over the next overload by the callback's type. A cancellation
// reports false with an empty error, a fault reports false with the full error text, and success
// reports true. The callback runs inside the try, so a standard exception it throws is logged here
// and the caller still gets to complete its task.
void FirebaseGame::GeneralDatabaseAction(const DatabaseResult& _task,
                                         const std::string& _callerFunctionName,
                                         const WriteCallback& _onSuccess) {
  try {
    if (_task.status == TaskStatus::Canceled) {
      GameLogger::LogError(this, _callerFunctionName + " was canceled.");
      if (_onSuccess) _onSuccess(false, "");
    } else if (_task.status == TaskStatus::Faulted) {
      GameLogger::LogError(this, _callerFunctionName + " encountered an error: " + _task.fullText);
      if (_onSuccess) _onSuccess(false, _task.fullText);
    } else if (_onSuccess) {
      _onSuccess(true, "");
    }
  } catch (const std::exception& e) {
    GameLogger::LogExceptionTT(this, "{0}",
                               "GeneralDatabaseAction-" + _callerFunctionName + "-Exception: " +
                                   e.what() + "\nStackTrace: " + engine::StackTrace());
  }
}

// Completion step for reads. The result is not const because a successful read moves the JSON out
// of it, so the snapshot must not be used after this call.
void FirebaseGame::GeneralDatabaseAction(DatabaseResult& _task,
                                         const std::string& _callerFunctionName,
                                         const ReadCallback& _onSuccess) {
  try {
    if (_task.status == TaskStatus::Canceled) {
      GameLogger::LogError(this, _callerFunctionName + " was canceled.");
      if (_onSuccess) _onSuccess(false, "", "");
    } else if (_task.status == TaskStatus::Faulted) {
      // The log gets the error's message while the callback gets its full text, so the two can
      // differ for the same fault.
      GameLogger::LogError(this, _callerFunctionName + " encountered an error: " +
                                     MiscExtension::ConcatenateString(this, _task.message));
      if (_onSuccess) _onSuccess(false, _task.fullText, "");
    } else if (_onSuccess) {
      // A node that does not exist counts as a successful read with empty JSON. Callers must
      // therefore look at the text as well as the success flag before parsing.
      if (!_task.snapshot.exists || _task.snapshot.rawJson.empty()) {
        GameLogger::Log(this, "GeneralDatabaseAction-" + _callerFunctionName +
                                  "-Result is NULL Or JSON Data might be NULL");
        _onSuccess(true, "", "");
      } else {
        _onSuccess(true, "", std::move(_task.snapshot.rawJson));
      }
    }
  } catch (const std::exception& e) {
    GameLogger::LogExceptionTT(this, "{0}",
                               "GeneralDatabaseAction-" + _callerFunctionName + "-Exception: " +
                                   e.what() + "\nStackTrace: " + engine::StackTrace());
  }
}

// Takes a function rather than a finished reference, so that an exception from GetDatabase is
// raised inside the try and ends up in the returned task.
FirebaseGame::AwaitTask FirebaseGame::Read(const std::function<DatabaseReference()>& _reference,
                                           const std::string& _name, ReadCallback _onSuccess) {
  AwaitTask task;
  try {
    const DatabaseReference reference = _reference();
    // The completion may run after this method has returned, so it owns copies of the name and the
    // task and reaches the session through a Ref instead of a plain this.
    reference.GetValueAsync([self = engine::Ref<FirebaseGame>(this), _name, task,
                             onSuccess = std::move(_onSuccess)](DatabaseResult _result) {
      // If the session is gone, the callback is skipped, yet the task below is still completed so
      // that nobody awaiting it waits forever.
      if (FirebaseGame* game = self.get()) game->GeneralDatabaseAction(_result, _name, onSuccess);
      task.Complete();
    });
  } catch (...) {
    // Nothing calls the callback on this path; the caller learns of the failure only from the
    // task.
    task.Complete(std::current_exception());
  }
  return task;
}

// Shared by the JSON and the plain value updates. _asValue picks the call: true sends just the
// body's text through SetValueAsync, false sends the whole body through SetRawJsonValueAsync.
FirebaseGame::AwaitTask FirebaseGame::Write(const std::function<DatabaseReference()>& _reference,
                                            const std::string& _name, engine::cloud::JsonBody _json,
                                            bool _asValue, WriteCallback _onSuccess) {
  AwaitTask task;
  try {
    const DatabaseReference reference = _reference();
    // Built once before the branch so that both kinds of write finish in the same way; exactly one
    // branch then moves it away.
    auto done = [self = engine::Ref<FirebaseGame>(this), _name, task,
                 onSuccess = std::move(_onSuccess)](DatabaseResult _result) {
      if (FirebaseGame* game = self.get()) game->GeneralDatabaseAction(_result, _name, onSuccess);
      task.Complete();
    };
    if (_asValue)
      reference.SetValueAsync(_json.text, std::move(done));
    else
      reference.SetRawJsonValueAsync(std::move(_json), std::move(done));
  } catch (...) {
    task.Complete(std::current_exception());
  }
  return task;
}

// Passes _handler on to the database, which supplies the MutableData it works on. The outcome is
// reported through the read form of GeneralDatabaseAction, so a successful callback also receives
// the resulting JSON.
FirebaseGame::AwaitTask FirebaseGame::Transaction(
    const std::function<DatabaseReference()>& _reference,
    std::function<engine::cloud::TransactionResult(engine::cloud::MutableData&)> _handler,
    std::function<void()> _afterCompletion, ReadCallback _onSuccess) {
  AwaitTask task;
  try {
    const DatabaseReference reference = _reference();
    reference.RunTransaction(
        std::move(_handler), true,
        [self = engine::Ref<FirebaseGame>(this), task, after = std::move(_afterCompletion),
         onSuccess = std::move(_onSuccess)](DatabaseResult _result) {
          if (FirebaseGame* game = self.get()) {
            // Runs before the status is looked at, so it happens for canceled and faulted
            // transactions too, and ahead of _onSuccess.
            if (after) after();
            game->GeneralDatabaseAction(_result, "UpdateDatabaseAsTransaction", onSuccess);
          }
          task.Complete();
        });
  } catch (...) {
    task.Complete(std::current_exception());
  }
  return task;
}

FirebaseGame::AwaitTask FirebaseGame::GetJSONData(FirebaseDatabases _database,
                                                  ReadCallback _onSuccess) {
  // Read calls this lambda before it returns, so capturing a plain this is enough here. The
  // operations below rely on the same thing.
  return Read([this, _database] { return GetDatabase(_database); },
              Game::Firebase::ToString(_database) + "-GetJSONData", std::move(_onSuccess));
}

FirebaseGame::AwaitTask FirebaseGame::GetJSONData(FirebaseDatabases _database,
                                                  const std::string& _databaseID,
                                                  ReadCallback _onSuccess) {
  // Narrows the read to one child of the database node. The log name stays the same as for the
  // whole node, so log lines do not show which depth was read.
  return Read([this, _database, _databaseID] { return GetDatabase(_database).Child(_databaseID); },
              Game::Firebase::ToString(_database) + "-GetJSONData", std::move(_onSuccess));
}

FirebaseGame::AwaitTask FirebaseGame::GetJSONData(FirebaseDatabases _database,
                                                  const std::string& _databaseID,
                                                  const std::string& _nestedMainID,
                                                  ReadCallback _onSuccess) {
  // Goes one level deeper: database, then _databaseID, then _nestedMainID.
  return Read(
      [this, _database, _databaseID, _nestedMainID] {
        return GetDatabase(_database).Child(_databaseID).Child(_nestedMainID);
      },
      Game::Firebase::ToString(_database) + "-GetJSONData", std::move(_onSuccess));
}

FirebaseGame::AwaitTask FirebaseGame::UpdateDatabaseWithJSON(FirebaseDatabases _database,
                                                             const std::string& _databaseID,
                                                             const std::string& _nestedMainID,
                                                             engine::cloud::JsonBody _updatedJSON,
                                                             WriteCallback _onSuccess) {
  // The false selects the raw JSON call in Write. This overload and the next share one log name
  // and differ only in the depth of the node they write.
  return Write(
      [this, _database, _databaseID, _nestedMainID] {
        return GetDatabase(_database).Child(_databaseID).Child(_nestedMainID);
      },
      "UpdateDatabaseWithJSON", std::move(_updatedJSON), false, std::move(_onSuccess));
}

FirebaseGame::AwaitTask FirebaseGame::UpdateDatabaseWithJSON(FirebaseDatabases _database,
                                                             const std::string& _databaseID,
                                                             engine::cloud::JsonBody _updatedJSON,
                                                             WriteCallback _onSuccess) {
  return Write([this, _database, _databaseID] { return GetDatabase(_database).Child(_databaseID); },
               "UpdateDatabaseWithJSON", std::move(_updatedJSON), false, std::move(_onSuccess));
}

// The text is wrapped in a JsonBody only to fit Write's parameter; the true makes Write take the
// text out again and send it as a value.
FirebaseGame::AwaitTask FirebaseGame::UpdateDatabaseWithValue(FirebaseDatabases _database,
                                                              const std::string& _databaseID,
                                                              const std::string& _updatedValue,
                                                              WriteCallback _onSuccess) {
  return Write([this, _database, _databaseID] { return GetDatabase(_database).Child(_databaseID); },
               "UpdateDatabaseWithValue", engine::cloud::JsonBody(_updatedValue), true,
               std::move(_onSuccess));
}

// Completion step for reads and writes that carry an etag. Unlike GeneralDatabaseAction it gathers
// the outcome in a VersionedResult and calls back once at the end, with no more than one of ok,
// cancelled and conflict set by the branches. A plain fault sets none of them and fills in error.
void FirebaseGame::VersionedDatabaseAction(DatabaseResult& _task,
                                           const std::string& _callerFunctionName, bool _isRead,
                                           const VersionedCallback& _onDone) {
  VersionedResult result;
  // Taken before the status is examined, so the callback receives whatever etag came back on every
  // outcome, including a conflict.
  result.etag = std::move(_task.etag);
  try {
    if (_task.status == TaskStatus::Canceled) {
      GameLogger::LogError(this, _callerFunctionName + " was canceled.");
      result.cancelled = true;
    } else if (_task.conflict) {
      // Tested before Faulted, so a result marked as a conflict is reported as one even if its
      // status is also Faulted. It is an expected outcome, hence an ordinary log line, and the
      // snapshot's JSON goes back along with the error text.
      GameLogger::Log(this, _callerFunctionName + ": the node changed since it was read");
      result.conflict = true;
      result.error = _task.fullText;
      result.json = std::move(_task.snapshot.rawJson);
    } else if (_task.status == TaskStatus::Faulted) {
      // As the other completion steps: a read logs the error's message, a write its full text.
      GameLogger::LogError(
          this,
          _callerFunctionName + " encountered an error: " +
              (_isRead ? MiscExtension::ConcatenateString(this, _task.message) : _task.fullText));
      result.error = _task.fullText;
    } else {
      // A read of a missing node is still ok, with json left empty.
      result.ok = true;
      // A write's answer carries no value; a read's may be empty.
      if (_isRead && (!_task.snapshot.exists || _task.snapshot.rawJson.empty()))
        GameLogger::Log(this, "GeneralDatabaseAction-" + _callerFunctionName +
                                  "-Result is NULL Or JSON Data might be NULL");
      else if (_isRead)
        result.json = std::move(_task.snapshot.rawJson);
    }
    // Inside the try, so a standard exception from the callback is logged and the task is still
    // completed afterwards.
    if (_onDone) _onDone(std::move(result));
  } catch (const std::exception& e) {
    GameLogger::LogExceptionTT(this, "{0}",
                               "GeneralDatabaseAction-" + _callerFunctionName + "-Exception: " +
                                   e.what() + "\nStackTrace: " + engine::StackTrace());
  }
}

// Reads one child together with its etag, which can later be given to
// UpdateDatabaseWithJSONIfMatch. The reference is built directly in this method's own try, so no
// lambda is needed to catch a missing app.
FirebaseGame::AwaitTask FirebaseGame::GetJSONDataWithVersion(FirebaseDatabases _database,
                                                             const std::string& _databaseID,
                                                             VersionedCallback _onDone) {
  AwaitTask task;
  try {
    const DatabaseReference reference = GetDatabase(_database).Child(_databaseID);
    reference.GetValueWithETagAsync([self = engine::Ref<FirebaseGame>(this),
                                     name = Game::Firebase::ToString(_database) + "-GetJSONData",
                                     task, onDone = std::move(_onDone)](DatabaseResult _result) {
      if (FirebaseGame* game = self.get())
        game->VersionedDatabaseAction(_result, name, true, onDone);
      task.Complete();
    });
  } catch (...) {
    task.Complete(std::current_exception());
  }
  return task;
}

// Sends the JSON with the etag of an earlier read, making the write conditional on the node being
// unchanged. A mismatch comes back as a conflict in the callback's result, not as an exception in
// the task.
FirebaseGame::AwaitTask FirebaseGame::UpdateDatabaseWithJSONIfMatch(
    FirebaseDatabases _database, const std::string& _databaseID,
    engine::cloud::JsonBody _updatedJSON, std::string _etag, VersionedCallback _onDone) {
  AwaitTask task;
  try {
    const DatabaseReference reference = GetDatabase(_database).Child(_databaseID);
    reference.SetRawJsonValueIfMatchAsync(std::move(_updatedJSON), std::move(_etag),
                                          [self = engine::Ref<FirebaseGame>(this), task,
                                           onDone = std::move(_onDone)](DatabaseResult _result) {
                                            // The false marks a write: on success json stays
                                            // empty, and a fault is logged with its full text.
                                            if (FirebaseGame* game = self.get())
                                              game->VersionedDatabaseAction(
                                                  _result, "UpdateDatabaseWithJSON", false, onDone);
                                            task.Complete();
                                          });
  } catch (...) {
    task.Complete(std::current_exception());
  }
  return task;
}

}  // namespace Game::Firebase
