#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cloud/game_state_owner.h"
#include "journal/records/gamestate.h"
#include "platform/core/component.h"

namespace Game::Common {
class ProjectConfiguration;
}

namespace Lumo::Common::Json {
struct ReadReport;
}

namespace Game::DAL {

// What the data manager has to tell the user about the journal's file. The screens show it; the
// data manager only says it (and logs it).
struct JournalNotice {
  enum class Kind {
    SaveFailed,  // a save did not reach the disk; the change stays in memory (problem, reason)
    SavedAgain,  // a save worked after failed ones
    SetAside,    // the file could not be read and was moved to keptFile (reason)
    PartlyRead,  // leftOut records did not read and were left out; the file was copied to keptFile
    NotAFile,    // something that is no file (a folder) stands at keptFile, where the journal goes
  };
  // Why a save failed, in the terms a user can act on.
  enum class Problem { Other, NoPermission, DiskFull, FolderInTheWay };

  Kind kind = Kind::SaveFailed;
  Problem problem = Problem::Other;
  std::string reason;  // the technical cause, as logged
  std::string keptFile;
  std::size_t leftOut = 0;
};

// Owns the journal while the app runs: puts the seed files in place, loads the journal from the
// private folder, and writes it back on every commit and on pause, quit and teardown.
class DatabaseHelper : public engine::Component, public Game::Firebase::GameStateOwner {
 public:
  static constexpr const char* FILE_NAME = "EmotionsData.txt";
  static constexpr const char* BIN_FILE = "bin.bin";
  static constexpr const char* EXTENSION_PDF = ".pdf";
  // Seconds the start waits for the seed copies before reading the journal.
  static constexpr double LOAD_DELAY_SECONDS = 1.2;

  std::shared_ptr<const Game::Common::ProjectConfiguration> projectConfiguration;
  std::shared_ptr<Game::Model::Metadata::Gamestate> gameState;

  bool AllDataLoaded() const { return gameState != nullptr; }
  bool HasGameState() const override { return gameState != nullptr; }
  bool HasMetadata() const { return true; }
  bool HasGameMessages() const { return true; }

  // Saves the journal locally, then (while a cloud user is signed in) uploads it; _onSuccess is
  // called only after a successful upload.
  void UpdateGameStateOfUser(std::function<void()> _onSuccess) override;
  std::shared_ptr<Game::Model::Metadata::Gamestate> GameState() const override { return gameState; }

  // ---- what the user is told, and the way out of a failed save
  // Who hears the notices; the ones raised before anyone listened come at once. Null: nobody.
  void SetNoticeHandler(std::function<void(const JournalNotice&)> _handler);
  // Writes the journal now if a change is still unsaved (the Retry of a failed save); true when
  // nothing is left unsaved afterwards.
  bool RetrySave();
  // A change that has not reached the disk: pending, or its save failed.
  bool HasUnsavedChanges() const;

  // A quit with changes still unsaved ends with one of these exit codes, after the changes were
  // written (or not even that worked) to an emergency copy named FILE_NAME + EMERGENCY_SUFFIX + a
  // time stamp, in the configuration folder (else the home folder, else the temporary folder).
  static constexpr int EXIT_UNSAVED_EMERGENCY_COPY = 4;
  static constexpr int EXIT_UNSAVED_LOST = 5;
  static constexpr const char* EMERGENCY_SUFFIX = ".emergency-";

  // ---- the cloud half (database_helper_cloud.cpp)
  // The journal's node is Users/<user id>; the file that remembers changes not uploaded yet.
  static constexpr const char* PENDING_UPLOAD_FILE = "CloudUploadPending.json";
  // At most one upload starts per this many seconds; commits in between are sent together.
  static constexpr double UPLOAD_INTERVAL_SECONDS = 1.0;

  // Whether the cloud session exists, is initialised and has a signed-in user. (Virtual, as the
  // four below: the settings window's tests stand in for the cloud.)
  virtual bool FirebaseUserLoggedIn() const;
  // The signed-in cloud user's e-mail address, or "".
  virtual std::string FirebaseEmail() const;
  // While signed in: the first non-empty of the journal's, the Google account's and the cloud
  // user's e-mail (display name).
  std::string UserEmail() const;
  std::string UserDisplayName() const;
  // Whether a cloud project is configured; without one a sign-in cannot start.
  virtual bool CloudConfigured() const;
  // A sign-in was started and has not ended yet (neither signed in nor failed).
  bool SignInUnderWay() const;

  // Starts the cloud sign-in, which completes later.
  virtual void LogInViaFirebase();
  // Signs the cloud user out (Google at once, the cloud after the last upload).
  virtual void LogOutViaFirebase();
  // The reaction to a signed-in user: fetch the node, adopt it or create it.
  void LoggedInViaFirebase();
  // The response bound to the cloud session's login event: LoggedInViaFirebase once per sign-in.
  void LoginEventResponse();
  void FetchGameData(std::function<void()> _onSuccess, std::function<void()> _onFailure);
  void CreateNewUser(std::function<void()> _onSuccess);
  void FirebaseSuccessfulLogin(std::function<void()> _onSuccess);
  void FetchMessages();
  void FetchMetadata(bool _productionMetadata);

  // Uploads finished and started (tests, benchmarks).
  int UploadsStarted() const { return uploadsStarted_; }
  bool UploadInFlight() const { return uploadInFlight_; }
  // An upload is under way or waiting for its turn.
  bool UploadPending() const { return uploadInFlight_ || uploadWanted_; }

 protected:
  void Start() override;
  void OnApplicationPause(bool _paused) override;
  void OnApplicationQuit() override;
  void OnDestroy() override;

 private:
  // How one write of the journal's file ended. The write needs nothing but the journal it is
  // given, so it can move off the main thread; its result comes back here on the main thread.
  struct SaveResult {
    bool ok = true;
    int code = 0;  // errno of the cause
    std::string error;
  };

  engine::Routine PutDataFileLocally();
  void LoadDataLocally();
  // False when the file could not be written; the journal in memory stays as it is, marked.
  bool SaveDataLocally();
  // The journal as the file holds it: the three lists, no identity.
  std::shared_ptr<Game::Model::Metadata::Gamestate> LocalCopy() const;
  static SaveResult WriteLocalFile(const std::shared_ptr<Game::Model::Metadata::Gamestate>& _local);
  // Back on the main thread: a failure keeps the change marked and reaches the user.
  void OnLocalSaveDone(const SaveResult& _result);
  // Moves a journal file that cannot be read out of the way so nothing overwrites it.
  void SetAsideUnreadableFile(const std::string& _path, const std::string& _reason);
  // A file whose text read but some of whose records did not: a copy is kept aside, and the
  // records that read are written back by the next commit.
  void KeepPartlyReadFile(const std::string& _path, const Lumo::Common::Json::ReadReport& _report);
  // At quit, when the last save failed: the journal goes to a file elsewhere and the user is told.
  void WriteEmergencyCopy();
  void Notify(const JournalNotice& _notice);
  // The cloud half fills these in.
  void UploadGameState(std::function<void()> _onSuccess);
  // The local load has run: a sign-in reported before it is handled now.
  void AfterLocalLoad();
  void StartUploadWhenFree();
  void FetchGameState(std::function<void()> _onSuccess, std::function<void()> _onFailure);
  void CreateNewUserInDB();
  void SetIdentityFromUser(bool _commit);
  // The read's outcome: adopts a downloaded journal (decoded off the main thread), then calls
  // _continuation with (request successful, data returned).
  void GeneralCallbackResult(const std::string& _callerFunctionName, bool _isSuccessful,
                             const std::string& _exceptionMessage, std::string _jsonDataReturned,
                             std::function<void(bool, bool)> _onSuccess);
  void GeneralCallbackResult(const std::string& _callerFunctionName, bool _isSuccessful,
                             const std::string& _exceptionMessage,
                             const std::function<void()>& _onSuccess);
  void GeneralCallbackResult(const std::string& _callerFunctionName, bool _isSuccessful,
                             const std::string& _exceptionMessage,
                             const std::string& _jsonDataReturned,
                             const std::function<void()>& _onSuccess);
  void Adopt(std::shared_ptr<Game::Model::Metadata::Gamestate> _downloaded,
             std::function<void()> _then);
  void EndLoginFetch();
  std::string PendingUploadUser() const;
  void MarkPendingUpload(const std::string& _userId);
  void ClearPendingUpload();

  bool localLoadFinished_ = false;
  bool loginWaitingForLocalLoad_ = false;
  bool adoptedFromCloud_ = false;
  bool loginFetchUnderWay_ = false;
  int handledSession_ = 0;
  // Uploads: one in flight; what commits ask for meanwhile waits as one upload.
  bool uploadInFlight_ = false;
  bool uploadWanted_ = false;
  double nextUploadAt_ = 0;
  int uploadsStarted_ = 0;
  std::uint64_t localGeneration_ = 0;
  std::vector<std::function<void()>> waitingCallbacks_;
  // The user the pending-upload file names, as last written or read ("" for none).
  mutable std::string pendingUser_;
  mutable bool pendingUserRead_ = false;
  // Commits the held journal when it is marked.
  void CommitPending();

  bool saveFailing_ = false;  // the last save failed: memory is newer than the file
  std::string lastSaveError_;
  bool quitting_ = false;
  bool emergencyWritten_ = false;
  std::function<void(const JournalNotice&)> noticeHandler_;
  std::vector<JournalNotice> waitingNotices_;
};

}  // namespace Game::DAL
