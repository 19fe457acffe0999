#pragma once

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

namespace Game::DAL {

// Owns the journal while the app runs: puts the seed files in place, loads the journal from the
// private folder, and writes it back on every commit and on pause, quit and teardown.
class DatabaseHelper : public engine::Component, public Game::Firebase::GameStateOwner {
 public:
  static constexpr const char* FILE_NAME = "EmotionsData.txt";
  static constexpr const char* BIN_FILE = "bin.bin";
  static constexpr const char* EXTENSION_PDF = ".pdf";
  // Seconds the start waits for the seed copies before reading the journal.
  static constexpr double LOAD_DELAY_SECONDS = 1.2;

  const Game::Common::ProjectConfiguration* projectConfiguration = nullptr;
  std::shared_ptr<Game::Model::Metadata::Gamestate> gameState;

  bool AllDataLoaded() const { return gameState != nullptr; }
  bool HasGameState() const override { return gameState != nullptr; }
  bool HasMetadata() const { return true; }
  bool HasGameMessages() const { return true; }

  // Saves the journal locally, then (while a cloud user is signed in) uploads it; _onSuccess is
  // called only after a successful upload.
  void UpdateGameStateOfUser(std::function<void()> _onSuccess) override;
  std::shared_ptr<Game::Model::Metadata::Gamestate> GameState() const override { return gameState; }

  // ---- the cloud half (database_helper_cloud.cpp)
  // The journal's node is Users/<user id>; the file that remembers changes not uploaded yet.
  static constexpr const char* PENDING_UPLOAD_FILE = "CloudUploadPending.json";
  // At most one upload starts per this many seconds; commits in between are sent together.
  static constexpr double UPLOAD_INTERVAL_SECONDS = 1.0;

  // Whether the cloud session exists, is initialised and has a signed-in user.
  bool FirebaseUserLoggedIn() const;
  std::string FirebaseEmail() const;
  // While signed in: the first non-empty of the journal's, the Google account's and the cloud
  // user's e-mail (display name).
  std::string UserEmail() const;
  std::string UserDisplayName() const;
  // Whether a cloud project is configured; without one a sign-in cannot start.
  bool CloudConfigured() const;
  // A sign-in was started and has not ended yet (neither signed in nor failed).
  bool SignInUnderWay() const;

  void LogInViaFirebase();
  void LogOutViaFirebase();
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
  engine::Routine PutDataFileLocally();
  void LoadDataLocally();
  // False when the file could not be written; the journal in memory stays as it is.
  bool SaveDataLocally();
  // Moves a journal file that cannot be read out of the way so nothing overwrites it.
  void SetAsideUnreadableFile(const std::string& _path, const std::string& _reason);
  static void DropEmptyEntries(Game::Model::Metadata::Gamestate& _journal);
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
};

}  // namespace Game::DAL
