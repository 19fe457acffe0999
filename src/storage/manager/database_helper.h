#pragma once

#include <functional>
#include <memory>
#include <string>

#include "journal/records/gamestate.h"
#include "platform/core/component.h"

namespace Game::Common {
class ProjectConfiguration;
}

namespace Game::DAL {

// Owns the journal while the app runs: puts the seed files in place, loads the journal from the
// private folder, and writes it back on every commit and on pause, quit and teardown.
class DatabaseHelper : public engine::Component {
 public:
  static constexpr const char* FILE_NAME = "EmotionsData.txt";
  static constexpr const char* BIN_FILE = "bin.bin";
  static constexpr const char* EXTENSION_PDF = ".pdf";
  // Seconds the start waits for the seed copies before reading the journal.
  static constexpr double LOAD_DELAY_SECONDS = 1.2;

  Game::Common::ProjectConfiguration* projectConfiguration = nullptr;
  std::shared_ptr<Game::Model::Metadata::Gamestate> gameState;

  bool AllDataLoaded() const { return gameState != nullptr; }
  bool HasGameState() const { return gameState != nullptr; }
  bool HasMetadata() const { return true; }
  bool HasGameMessages() const { return true; }

  // Saves the journal locally, then (while a cloud user is signed in) uploads it; _onSuccess is
  // called only after a successful upload.
  void UpdateGameStateOfUser(std::function<void()> _onSuccess);

  // Whether a cloud user is signed in; false until the cloud session exists.
  virtual bool FirebaseUserLoggedIn() const;
  // The signed-in cloud user's e-mail address, or "".
  virtual std::string FirebaseEmail() const;
  // Starts the cloud sign-in, which completes later.
  virtual void LogInViaFirebase();
  // Signs the cloud user out.
  virtual void LogOutViaFirebase();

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
  // Commits the held journal when it is marked.
  void CommitPending();
};

}  // namespace Game::DAL
