/*
 * Keeps the journal on this device and the user's node in the cloud database in step. A sign-in
 * waits for the local load, then either sends the local journal, when the pending-upload mark
 * names that user, or fetches the node and hands it through GeneralCallbackResult to Adopt, which
 * swaps the journals. StartUploadWhenFree is the one gate for uploads: it holds them back during a
 * sign-in fetch, during another upload and within the minimum interval, so whatever ends such a
 * state has to call it again. localGeneration_ counts local saves and lets a late result notice
 * that the journal has changed since it was started.
 */
#include <filesystem>
#include <nlohmann/json.hpp>

#include "cloud/firebase_game.h"
#include "common/game_logger.h"
#include "platform/cloud/background.h"
#include "platform/core/application.h"
#include "platform/core/time.h"
#include "platform/format/date_time.h"
#include "storage/cloud/journal_copy.h"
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

const char* Flag(bool _value) {
  return _value ? "True" : "False";
}

// Null while no FirebaseGame exists, so callers check it. Once FirebaseUserLoggedIn has returned
// true, both the session and its user are there and can be used directly.
FirebaseGame* Session() {
  return FirebaseGame::HasInstance() ? FirebaseGame::Instance() : nullptr;
}

// A missing list counts as an empty one. Adopt asks this to decide whether the device's journal is
// worth keeping aside.
bool HoldsRecords(const std::shared_ptr<Gamestate>& _journal) {
  auto some = [](const auto& _list) { return _list && !_list->empty(); };
  return _journal && (some(_journal->DailyExpressions()) || some(_journal->ProfileData()) ||
                      some(_journal->NotifierData()));
}

// The three lists without the identity, as the local file holds them.
std::shared_ptr<Gamestate> Bare(const std::shared_ptr<Gamestate>& _journal) {
  // A null journal gives an empty Gamestate and not null, so the result can be serialised without
  // a check.
  auto bare = std::make_shared<Gamestate>();
  if (_journal) bare->CopyData(*_journal);
  return bare;
}

std::string PendingPath() {
  return ResourceHelper::GetPersistentDataPath(DatabaseHelper::PENDING_UPLOAD_FILE);
}

// The order of the list is the order of preference. All candidates are built before the call, so
// each caller guards its own null pointers while building them.
std::string FirstNonEmpty(std::initializer_list<std::string> _texts) {
  for (const auto& text : _texts)
    if (!text.empty()) return text;
  return {};
}

}  // namespace

// ---- questions ----------------------------------------------------------------------------

bool DatabaseHelper::FirebaseUserLoggedIn() const {
  // All three must hold: the session exists, Firebase has finished initialising and a user is
  // present. Each negative answer writes a log line.
  FirebaseGame* session = Session();
  if (session && session->firebaseInitialized && session->FirebaseUser()) return true;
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

// ---- sign-in and sign-out -----------------------------------------------------------------

void DatabaseHelper::LogInViaFirebase() {
  FirebaseGame::Instance()->FirebaseUserAuthenticate();
}

void DatabaseHelper::LogOutViaFirebase() {
  FirebaseGame::Instance()->FirebaseUserSignOut();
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
  // Asked again because a sign-in replayed by AfterLocalLoad may belong to a user who has signed
  // out in the meantime.
  if (!FirebaseUserLoggedIn()) return;
  const std::string userId = Session()->FirebaseUserID();
  if (!userId.empty() && PendingUploadUser() == userId) {
    // Changes made while the upload could not reach the cloud: the device's journal is newer.
    GameLogger::Log(this,
                    "LoggedInViaFirebase: this device holds changes not uploaded yet; they "
                    "replace the cloud's copy");
    SetIdentityFromUser(false);
    // Set by hand because the journal may already carry this identity, and the commit has to go
    // out all the same.
    gameState->isDataUpdated = true;
    CommitPending();
    return;
  }
  // Nothing is left to do on success, since the journal has been swapped by then. The second
  // callback runs when the node turned out to be empty.
  FetchGameState([] {}, [this] { CreateNewUserInDB(); });
}

void DatabaseHelper::AfterLocalLoad() {
  // Must be set before the replay below, or LoggedInViaFirebase would put the sign-in off once
  // more.
  localLoadFinished_ = true;
  if (!loginWaitingForLocalLoad_) return;
  loginWaitingForLocalLoad_ = false;
  LoggedInViaFirebase();
}

void DatabaseHelper::SetIdentityFromUser(bool _commit) {
  if (!gameState || !FirebaseUserLoggedIn()) return;
  const auto& user = *Session()->FirebaseUser();
  // Only the last setter receives _commit, so the three changes ask for one commit at most, and
  // for it after the identity is complete.
  gameState->SetDisplayName(user.displayName, false);
  gameState->SetID(user.userId, false);
  gameState->SetEmail(user.email, _commit);
}

void DatabaseHelper::FetchGameState(std::function<void()> _onSuccess,
                                    std::function<void()> _onFailure) {
  if (!FirebaseUserLoggedIn()) return;
  // From here on StartUploadWhenFree starts nothing. Every way out of the fetch has to reach
  // EndLoginFetch, otherwise uploads stay blocked.
  loginFetchUnderWay_ = true;
  const std::string userId = Session()->FirebaseUserID();
  // The answer may arrive after this component is gone, so the callbacks hold an engine::Ref and
  // check it before each use.
  Session()->GetJSONData(
      FirebaseDatabases::Users, userId,
      [self = engine::Ref<DatabaseHelper>(this), onSuccess = std::move(_onSuccess),
       onFailure = std::move(_onFailure)](bool _ok, const std::string& _error, std::string _json) {
        DatabaseHelper* helper = self.get();
        if (!helper) return;
        helper->GeneralCallbackResult(
            "FetchGameState", _ok, _error, std::move(_json),
            [self, onSuccess, onFailure](bool _requestSuccessful, bool _dataReturned) {
              DatabaseHelper* helper = self.get();
              if (!helper) return;
              // _onFailure stands for one case: the request worked and the node held nothing. A
              // failed request must not come here, because CreateNewUserInDB would then write over
              // a node that simply could not be read.
              if (_requestSuccessful && !_dataReturned) {
                if (onFailure) onFailure();
              } else {
                // Runs after the swap, so the identity goes into the downloaded journal and not
                // into the one it replaced.
                if (_requestSuccessful) helper->SetIdentityFromUser(true);
                if (onSuccess) onSuccess();
              }
              // Last, so that an upload requested by the callbacks above waits for them to finish
              // and then goes out once.
              helper->EndLoginFetch();
            });
      });
}

void DatabaseHelper::EndLoginFetch() {
  // Cleared first, because the gate called next returns at once while it is set.
  loginFetchUnderWay_ = false;
  StartUploadWhenFree();
}

void DatabaseHelper::CreateNewUserInDB() {
  if (!FirebaseUserLoggedIn()) return;
  // The node is empty: it is created from this journal even when the journal already carries the
  // user's identity (an earlier upload may never have arrived).
  SetIdentityFromUser(false);
  gameState->isDataUpdated = true;
  CommitPending();
}

void DatabaseHelper::GeneralCallbackResult(const std::string& _callerFunctionName,
                                           bool _isSuccessful, const std::string& _exceptionMessage,
                                           std::string _jsonDataReturned,
                                           std::function<void(bool, bool)> _onSuccess) {
  // An answer without data is still reported with its true success flag, so the caller can tell an
  // empty node (true, false) from a failed request (false, false). Neither touches the journal.
  if (!_isSuccessful || _jsonDataReturned.empty()) {
    GameLogger::Log(this, "GeneralCallbackResult-" + _callerFunctionName + "-Not Successful: " +
                              Flag(_isSuccessful) + "   Exception: " + _exceptionMessage +
                              "\nOr JSON Data might be NULL");
    if (_onSuccess) _onSuccess(_isSuccessful, false);
    if (!_isSuccessful) EndLoginFetch();
    return;
  }
  GameLogger::Log(this, _callerFunctionName + "-Success: " + Flag(true) + "   JSON Data:\n(" +
                            std::to_string(_jsonDataReturned.size()) + " bytes)");
  struct Decoded {
    std::shared_ptr<Gamestate> journal;
    std::string error;
  };
  // The first function runs on a background thread and may touch nothing of this object; it gets
  // the text by move and gives back a Decoded. The second one runs on the main thread with that
  // result.
  engine::cloud::Background::RunThen<Decoded>(
      [json = std::move(_jsonDataReturned)] {
        Decoded decoded;
        try {
          decoded.journal = Lumo::Common::Json::Read<Gamestate>(json);
          // A text that parses but yields no journal is treated like a parse error, so that Adopt
          // is never given null from here.
          if (!decoded.journal) throw std::runtime_error("the node holds no journal");
          decoded.journal->DropEmptyEntries();
        } catch (const std::exception& e) {
          decoded.journal = nullptr;
          decoded.error = e.what();
        }
        return decoded;
      },
      [self = engine::Ref<DatabaseHelper>(this), name = _callerFunctionName,
       onSuccess = std::move(_onSuccess)](Decoded _decoded) {
        DatabaseHelper* helper = self.get();
        if (!helper) return;
        // The journal on the device stays as it is and the caller's callback is not run; the fetch
        // just ends, which lets waiting uploads go.
        if (!_decoded.journal) {
          GameLogger::LogException(helper, "GeneralCallbackResult-" + name +
                                               "-Parse Exception: " + _decoded.error +
                                               "\nStackTrace: " + engine::StackTrace());
          helper->EndLoginFetch();
          return;
        }
        helper->Adopt(std::move(_decoded.journal), [self, name, onSuccess] {
          DatabaseHelper* helper = self.get();
          if (!helper) return;
          try {
            // The callback normally ends the fetch itself. If it throws before that, the handler
            // below does it in its place.
            if (onSuccess) onSuccess(true, true);
          } catch (const std::exception& e) {
            GameLogger::LogException(helper, "GeneralCallbackResult-" + name +
                                                 "-Parse Exception: " + e.what() +
                                                 "\nStackTrace: " + engine::StackTrace());
            helper->EndLoginFetch();
          }
        });
      });
}

void DatabaseHelper::Adopt(std::shared_ptr<Gamestate> _downloaded, std::function<void()> _then) {
  // The file kept aside below must hold every commit already handed to the writer thread, and
  // none of those may land over the cloud's copy: the saves under way end first (a failed one
  // leaves its change pending, so it is kept from the journal instead). Later commits are caught
  // by the generation check. A wait of at most one save, at sign-in.
  WaitForSaves();
  // UploadGameState raises the count at each local save. If it is 7 here and 8 when the background
  // work is done, the files were prepared from an older journal and the whole step is repeated
  // with the same download.
  const std::uint64_t generation = localGeneration_;
  // Off the main thread, before the swap: the device's journal file is kept aside under a
  // time-stamped name when it holds records the downloaded journal does not, and the downloaded
  // lists become the file. Changes not saved yet are kept from a copy of the journal instead.
  const bool keep = HoldsRecords(gameState);
  // A deep copy, because the background thread serialises it while the main thread may go on
  // editing the records. It stays null when the file already holds everything, and the file is
  // then compared instead.
  auto unsaved = keep && gameState->isDataUpdated ? DeepCopy(Bare(gameState)) : nullptr;
  const std::string aside =
      ResourceHelper::GetPersistentDataPath(std::string(FILE_NAME) + ".before-cloud-" +
                                            engine::DateTime::Now().ToString("yyyyMMddHHmmss"));
  const std::string file = ResourceHelper::GetPersistentDataPath(FILE_NAME);
  struct Outcome {
    std::string keptAs;
    std::string error;
  };
  engine::cloud::Background::RunThen<Outcome>(
      [keep, unsaved, downloaded = _downloaded, aside, file] {
        Outcome outcome;
        try {
          // Written without the identity, as the local side is, so that a difference in name or
          // e-mail alone does not lead to a kept copy.
          const std::string theirs = Lumo::Common::Json::Write(Bare(downloaded));
          if (unsaved) {
            const std::string mine = Lumo::Common::Json::Write(unsaved);
            if (mine != theirs) {
              ResourceHelper::Save(aside, std::string_view(mine), true);
              outcome.keptAs = aside;
            }
          } else if (keep && ResourceHelper::Exists(file)) {
            const std::string bytes = ResourceHelper::ReadBytes(file);
            // Stays empty if the file cannot be decrypted. Empty text never equals the JSON in
            // theirs, so such a file is kept aside as well.
            std::string mine;
            try {
              mine = ResourceHelper::DecryptText(bytes);
            } catch (const std::exception&) {
              // Unreadable: kept as it is.
            }
            if (mine != theirs) {
              std::string error;
              // The bytes are written as they were read, still encrypted, so the kept file matches
              // the original exactly. A failed write throws and thereby skips the overwriting
              // below.
              if (!engine::WriteFileAtomically(aside, bytes, &error))
                throw std::runtime_error(error);
              outcome.keptAs = aside;
            }
          }
          // Comes after the copy: the device's file is replaced only once its differing content
          // has been kept.
          ResourceHelper::Save(file, std::string_view(theirs), true);
        } catch (const std::exception& e) {
          outcome.error = e.what();
        }
        return outcome;
      },
      [self = engine::Ref<DatabaseHelper>(this), downloaded = _downloaded, generation,
       then = std::move(_then)](Outcome _outcome) {
        DatabaseHelper* helper = self.get();
        if (!helper) return;
        // A change saved meanwhile: the device's journal is kept aside again, with it.
        if (helper->localGeneration_ != generation) {
          helper->Adopt(downloaded, then);
          return;
        }
        if (!_outcome.error.empty()) {
          // Nothing is replaced that could not be kept.
          GameLogger::LogError(helper,
                               "FetchGameState: the cloud's journal is not taken, the "
                               "device's journal could not be kept aside: " +
                                   _outcome.error);
          helper->EndLoginFetch();
          return;
        }
        if (!_outcome.keptAs.empty())
          GameLogger::Log(helper, "FetchGameState: the journal on this device was kept as " +
                                      _outcome.keptAs + " before the cloud's copy replaced it");
        // The journal held before is let go on a background thread: freeing a large one takes
        // longer than a frame.
        std::shared_ptr<Gamestate> previous = std::move(helper->gameState);
        helper->gameState = downloaded;
        engine::cloud::Background::Run(
            [previous = std::move(previous)]() mutable { previous.reset(); });
        helper->adoptedFromCloud_ = true;
        // The device's journal is the cloud's now; what it held for another user was kept aside.
        if (!helper->PendingUploadUser().empty()) helper->ClearPendingUpload();
        // Reached only after the swap. The early returns above either start over, passing _then
        // along, or end the fetch without calling it.
        if (then) then();
      });
}

// ---- uploads ------------------------------------------------------------------------------

void DatabaseHelper::UploadGameState(std::function<void()> _onSuccess) {
  // Raised before anything else, and also without a user, so that an upload or an Adopt already
  // under way sees that its data is out of date.
  ++localGeneration_;
  FirebaseGame* session = Session();
  // The mark is on disk before the upload starts. If the app ends before the cloud has answered,
  // the next sign-in of this user finds it and sends the journal instead of fetching.
  if (session) MarkPendingUpload(session->FirebaseUserID());
  if (_onSuccess) waitingCallbacks_.push_back(std::move(_onSuccess));
  uploadWanted_ = true;
  StartUploadWhenFree();
}

void DatabaseHelper::StartUploadWhenFree() {
  // A request that cannot start now leaves uploadWanted_ set. Several saves during one upload
  // therefore end up as a single upload of the newest journal.
  if (!uploadWanted_ || uploadInFlight_ || loginFetchUnderWay_) return;
  const double now = engine::Time::realtimeSinceStartup();
  if (now < nextUploadAt_) {
    // One timer serves all requests made in the interval. With nextUploadAt_ at 130 and now at 118
    // it waits 12 seconds and then goes through the whole gate again.
    if (!IsCoroutineRunning("UploadLater"))
      StartCoroutine(
          [](engine::Ref<DatabaseHelper> _self, double _wait) -> engine::Routine {
            // The reference and the wait are parameters because the coroutine keeps its own copies
            // of those. Captures would be gone with the temporary lambda before the wait is over.
            co_await engine::WaitForSecondsRealtime{_wait};
            if (DatabaseHelper* helper = _self.get()) helper->StartUploadWhenFree();
          }(engine::Ref<DatabaseHelper>(this), nextUploadAt_ - now),
          "UploadLater");
    return;
  }
  // The request is taken before the user is checked: with nobody signed in, or no journal, it is
  // dropped along with its callbacks and does not start an interval.
  uploadWanted_ = false;
  auto callbacks = std::move(waitingCallbacks_);
  // A moved-from vector may hold anything valid; clearing it makes sure the next request starts
  // with an empty list.
  waitingCallbacks_.clear();
  if (!FirebaseUserLoggedIn() || !gameState) return;
  FirebaseGame* session = Session();
  const std::string userId = session->FirebaseUserID();
  uploadInFlight_ = true;
  nextUploadAt_ = now + UPLOAD_INTERVAL_SECONDS;
  ++uploadsStarted_;
  // Taken together with the snapshot below, so the number says exactly which state of the journal
  // is being sent.
  const std::uint64_t generation = localGeneration_;
  // The background thread writes the JSON from a flat copy of the values, taken as a save takes
  // it: copying every record here would cost the frame milliseconds on a large journal.
  auto snapshot = TakeSnapshot(gameState);
  session->UpdateDatabaseWithJSON(
      FirebaseDatabases::Users, userId,
      engine::cloud::JsonBody(std::function<std::string()>(
          [snapshot] { return Lumo::Common::Json::Write(*snapshot); })),
      [self = engine::Ref<DatabaseHelper>(this), callbacks = std::move(callbacks), generation,
       userId](bool _ok, const std::string& _error) {
        DatabaseHelper* helper = self.get();
        if (!helper) return;
        helper->uploadInFlight_ = false;
        // The mark goes only when the cloud holds the latest state. If generation 5 was sent and a
        // save has made it 6, the mark stays for the next upload. The user is compared too, so a
        // mark that now names somebody else is left alone.
        if (_ok && generation == helper->localGeneration_ && !helper->uploadWanted_ &&
            helper->PendingUploadUser() == userId)
          helper->ClearPendingUpload();
        // Capturing by reference works because this overload calls the function before it returns.
        // The callbacks run only after a successful upload.
        helper->GeneralCallbackResult("UpdateUserGameState", _ok, _error, [&callbacks] {
          for (const auto& callback : callbacks)
            if (callback) callback();
        });
        // Picks up saves made during the upload. A failed upload is not requested again here; its
        // mark stays on disk.
        helper->StartUploadWhenFree();
      });
}

void DatabaseHelper::GeneralCallbackResult(const std::string& _callerFunctionName,
                                           bool _isSuccessful, const std::string& _exceptionMessage,
                                           const std::function<void()>& _onSuccess) {
  // For requests that return no data. Exceptions from the callback are caught and logged below, so
  // the upload's completion handler still gets to its last step.
  if (!_isSuccessful) {
    GameLogger::Log(this, "GeneralCallbackResult-" + _callerFunctionName + "-Not Successful: " +
                              Flag(_isSuccessful) + "   Exception: " + _exceptionMessage);
    return;
  }
  GameLogger::Log(this, _callerFunctionName + "-Success: " + Flag(_isSuccessful));
  try {
    if (_onSuccess) _onSuccess();
  } catch (const std::exception& e) {
    GameLogger::LogException(this, "GeneralCallbackResult-" + _callerFunctionName +
                                       "-Parse Exception: " + e.what() +
                                       "\nStackTrace: " + engine::StackTrace());
  }
}

void DatabaseHelper::GeneralCallbackResult(const std::string& _callerFunctionName,
                                           bool _isSuccessful, const std::string& _exceptionMessage,
                                           const std::string& _jsonDataReturned,
                                           const std::function<void()>& _onSuccess) {
  // The callback's signature chooses between this overload and the one with two flags. This one
  // neither decodes the text nor ends a sign-in fetch, and it treats an empty answer as a failure
  // without telling the caller.
  if (!_isSuccessful || _jsonDataReturned.empty()) {
    GameLogger::LogColor(this, Colors::maroon, "{0}",
                         "GeneralCallbackResult-" + _callerFunctionName +
                             "-Not Successful: " + Flag(_isSuccessful) +
                             "   Exception: " + _exceptionMessage + "\nOr JSON Data might be NULL");
    return;
  }
  GameLogger::Log(this, _callerFunctionName + "-Success: " + Flag(_isSuccessful) +
                            "   JSON Data:\n(" + std::to_string(_jsonDataReturned.size()) +
                            " bytes)");
  try {
    if (_onSuccess) _onSuccess();
  } catch (const std::exception& e) {
    GameLogger::LogException(this, "GeneralCallbackResult-" + _callerFunctionName +
                                       "-Parse Exception: " + e.what() +
                                       "\nStackTrace: " + engine::StackTrace());
  }
}

// ---- the pending-upload mark --------------------------------------------------------------

std::string DatabaseHelper::PendingUploadUser() const {
  // The file is read once and the answer remembered. The flag is set before the reading, so a
  // missing or unreadable file counts as no mark and is not tried again.
  if (!pendingUserRead_) {
    pendingUserRead_ = true;
    pendingUser_.clear();
    std::string text;
    if (engine::ReadWholeFile(PendingPath(), text)) {
      try {
        const auto mark = nlohmann::json::parse(text);
        // {"userId": "abc"} gives abc; a missing key or a value that is not a string leaves the
        // user empty.
        if (mark.is_object() && mark.contains("userId") && mark["userId"].is_string())
          pendingUser_ = mark["userId"].get<std::string>();
      } catch (const nlohmann::json::exception&) {
        GameLogger::LogWarning(this, "The pending-upload mark is unreadable and is ignored");
      }
    }
  }
  return pendingUser_;
}

void DatabaseHelper::MarkPendingUpload(const std::string& _userId) {
  // Saves after the first one cost no file access, as the same user is already marked. A mark for
  // a different user is replaced.
  if (_userId.empty() || PendingUploadUser() == _userId) return;
  std::string error;
  // The remembered user changes only after the write has succeeded, so after a failure the next
  // save tries again.
  if (engine::WriteFileAtomically(PendingPath(), nlohmann::json{{"userId", _userId}}.dump() + "\n",
                                  &error))
    pendingUser_ = _userId;
  else
    GameLogger::LogError(this, "The pending-upload mark could not be written: " + error);
}

void DatabaseHelper::ClearPendingUpload() {
  // With an error code remove does not throw, whether the file is absent or cannot be deleted. The
  // remembered value is emptied either way and counts as read, so the file is not consulted again.
  std::error_code ec;
  std::filesystem::remove(PendingPath(), ec);
  pendingUser_.clear();
  pendingUserRead_ = true;
}

// ---- operations without callers in the app ------------------------------------------------

void DatabaseHelper::FetchGameData(std::function<void()> _onSuccess,
                                   std::function<void()> _onFailure) {
  try {
    if (!FirebaseUserLoggedIn()) return;
    FetchGameState(
        [onSuccess = std::move(_onSuccess)] {
          if (onSuccess) onSuccess();
        },
        std::move(_onFailure));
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
