#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cloud/game_state_owner.h"
#include "cloud/sign_in_failure.h"
#include "journal/records/gamestate.h"
#include "platform/core/component.h"
#include "storage/local/journal_file.h"
#include "storage/local/save_queue.h"
#include "storage/manager/journal_notice.h"
#include "storage/sync/journal_sync.h"

namespace Game::Common {
class ProjectConfiguration;
}

namespace Game::DAL {

// Owns the journal while the app runs: puts the seed files in place, loads the journal from the
// private folder, and writes it back on every commit and on pause, quit and teardown.
//
// The front of three pieces: the journal's file (reading, setting aside, the emergency copy), the
// save queue (the writer thread that saves every commit) and the cloud sync. It holds the journal,
// decides when to load and save, and tells the user through one notice handler. Pause, quit and
// teardown wait for the last save.
class DatabaseHelper : public engine::Component,
                       public Game::Firebase::GameStateOwner,
                       private SyncHost {
 public:
  static constexpr const char* FILE_NAME = "EmotionsData.txt";
  static constexpr const char* BIN_FILE = "bin.bin";
  static constexpr const char* EXTENSION_PDF = ".pdf";
  // Seconds the start waits for the seed copies before reading the journal.
  static constexpr double LOAD_DELAY_SECONDS = 1.2;

  std::shared_ptr<const Game::Common::ProjectConfiguration> projectConfiguration;
  std::shared_ptr<Game::Model::Metadata::Gamestate> gameState;

  DatabaseHelper();
  ~DatabaseHelper() override;

  bool AllDataLoaded() const { return gameState != nullptr; }
  bool HasGameState() const override { return gameState != nullptr; }
  bool HasMetadata() const { return true; }
  bool HasGameMessages() const { return true; }

  // Saves the journal locally, then (while a cloud user is signed in) uploads it; _onSuccess is
  // called only after a successful upload.
  void UpdateGameStateOfUser(std::function<void()> _onSuccess) override;
  // The cloud session ended with a sign-out: the sync stops; changes it had not sent stay marked
  // for the account's next sign-in, and the user is told so.
  void CloudSignedOut() override;
  std::shared_ptr<Game::Model::Metadata::Gamestate> GameState() const override { return gameState; }

  // ---- what the user is told, and the way out of a failed save
  // Who hears the notices; the ones raised before anyone listened come at once. Null: nobody.
  void SetNoticeHandler(std::function<void(const JournalNotice&)> _handler);
  // Saves the journal again if a change is still unsaved (the Retry of a failed save). How it
  // ends is told as any save's end is.
  void RetrySave();
  // A change that has not reached the disk: pending, being written, or its save failed.
  bool HasUnsavedChanges() const;
  // Runs _then on the main thread once the last commit has reached the disk; never when its save
  // fails or nothing is being saved (the screens confirm a save with it).
  void WhenSaved(std::function<void()> _then);
  // The journal's file stands there but could not be read nor kept aside: nothing is written,
  // copied or uploaded in this run, and commits are refused (told as NotRead). A start after the
  // cause is gone reads it.
  bool JournalNotRead() const { return !notRead_.empty(); }
  // Blocks until the writer thread has finished every save handed to it, or _timeout passed, and
  // takes in how they ended here and now; true when none is left under way.
  bool WaitForSaves(std::chrono::milliseconds _timeout = SAVE_TIMEOUT);
  // How long the quit and a pause wait for the last save: a disk that takes longer is taken for
  // one that fails.
  static constexpr std::chrono::milliseconds SAVE_TIMEOUT{20000};

  // A quit with changes still unsaved ends with one of these exit codes, after the changes were
  // written (or not even that worked) to an emergency copy named FILE_NAME + EMERGENCY_SUFFIX + a
  // time stamp, in the configuration folder (else the home folder, else the temporary folder).
  // After a start whose journal could not be read no copy is written: changes end as lost.
  static constexpr int EXIT_UNSAVED_EMERGENCY_COPY = 4;
  static constexpr int EXIT_UNSAVED_LOST = 5;
  static constexpr const char* EMERGENCY_SUFFIX = JournalFile::EMERGENCY_SUFFIX;

  // ---- the cloud half (database_helper_cloud.cpp)
  // The journal's node is Users/<user id>; the file that remembers changes not confirmed yet.
  static constexpr const char* PENDING_UPLOAD_FILE = JournalSync::PENDING_FILE;
  static constexpr double UPLOAD_INTERVAL_SECONDS = JournalSync::UPLOAD_INTERVAL_SECONDS;
  // How long the quit waits for an upload under way.
  static constexpr double QUIT_UPLOAD_WAIT_SECONDS = 3;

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
  // A sign-in was started and has not ended yet (neither signed in nor failed), and how the last
  // one ended when it signed nobody in. (Virtual for the settings window's tests.)
  virtual bool SignInUnderWay() const;
  virtual Game::Firebase::SignInFailure LastSignInFailure() const;
  // When the server last confirmed this journal (milliseconds since the epoch, 0: never), and
  // since when it lacks changes (0: it has them all). Virtual for the settings window's tests.
  virtual std::uint64_t LastCloudBackup() const { return sync_.LastConfirmed(); }
  virtual std::uint64_t CloudBehindSince() const { return sync_.BehindSince(); }

  // Starts the cloud sign-in, which completes later.
  virtual void LogInViaFirebase();
  // Signs the cloud user out (Google at once, the cloud after the last upload).
  virtual void LogOutViaFirebase();
  // The reaction to a signed-in user: the journal and the cloud's copy are merged.
  void LoggedInViaFirebase();
  // The response bound to the cloud session's login event: LoggedInViaFirebase once per sign-in.
  void LoginEventResponse();
  void FetchGameData(std::function<void()> _onSuccess, std::function<void()> _onFailure);
  void CreateNewUser(std::function<void()> _onSuccess);
  void FirebaseSuccessfulLogin(std::function<void()> _onSuccess);
  void FetchMessages();
  void FetchMetadata(bool _productionMetadata);

  // Uploads started, and whether one is under way or still to come (tests, benchmarks).
  int UploadsStarted() const { return sync_.UploadsStarted(); }
  bool UploadInFlight() const { return sync_.UploadInFlight(); }
  // Signed in, and the cloud's copy holds the journal as it is.
  bool CloudInStep() const { return sync_.InStep() && !saves_.HasAfterSaved(); }
  bool UploadPending() const { return sync_.UploadPending() || saves_.HasAfterSaved(); }

 protected:
  void Start() override;
  void OnApplicationPause(bool _paused) override;
  void OnApplicationQuit() override;
  void OnDestroy() override;

 private:
  // The app's places for the journal's file, looked up once here.
  static JournalFile::Places LocalPlaces();
  // The cloud session as the sync sees it (database_helper_cloud.cpp).
  static std::unique_ptr<SyncCloud> SessionLink();

  engine::Routine PutDataFileLocally();
  void LoadDataLocally();
  // Hands the journal as its file holds it to the save queue. _afterSaved runs on the main thread
  // once that save (or a newer one) has reached the disk; not at all when it failed.
  void SaveDataLocally(std::function<void()> _afterSaved);
  // A failure keeps the change marked and reaches the user.
  void OnLocalSaveDone(const SaveQueue::Ended& _ended);
  // At quit, when the last save failed: the journal goes to a file elsewhere and the user is told.
  void WriteEmergencyCopy();
  // The local load has run: a sign-in reported before it is handled now.
  void AfterLocalLoad();
  // ---- what the sync uses (SyncHost)
  // None while the file could not be read: the empty journal held meanwhile never goes up.
  std::shared_ptr<Game::Model::Metadata::Gamestate> Journal() const override {
    return notRead_.empty() ? gameState : nullptr;
  }
  std::shared_ptr<const Snapshot> TakeSnapshot(
      const std::shared_ptr<Game::Model::Metadata::Gamestate>& _journal) override {
    return saves_.TakeSnapshot(_journal);
  }
  void FinishSaves() override { WaitForSaves(SAVE_TIMEOUT); }
  void Adopt(std::shared_ptr<Game::Model::Metadata::Gamestate> _merged) override;
  void Notify(const JournalNotice& _notice) override;
  void RunAfter(double _seconds, std::function<void()> _work) override;
  double Now() const override;

  bool localLoadFinished_ = false;
  bool loginWaitingForLocalLoad_ = false;
  int handledSession_ = 0;
  // Commits the held journal when it is marked.
  void CommitPending();

  JournalFile file_;
  SaveQueue saves_;
  bool quitting_ = false;
  bool emergencyWritten_ = false;
  // Why the journal's file could not be read ("" once read, or when there was none).
  std::string notRead_;
  bool refusedCommit_ = false;  // a change made meanwhile, which no file holds
  std::function<void(const JournalNotice&)> noticeHandler_;
  // The cloud half: the session as the sync sees it, and the sync.
  std::unique_ptr<SyncCloud> cloudLink_;
  JournalSync sync_;
  std::vector<JournalNotice> waitingNotices_;
};

}  // namespace Game::DAL
