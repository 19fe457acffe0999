#include "storage/manager/database_helper.h"

#include <cstdio>

#include "common/game_logger.h"
#include "platform/format/date_time.h"
#include "storage/files/resource_helper.h"

namespace Game::DAL {

using Game::Model::Metadata::Gamestate;
using Lumo::Common::GameLogger;
using Lumo::Common::Utilities::ResourceHelper;

namespace {
const char* Flag(bool _value) {
  return _value ? "True" : "False";
}

// What the log says about a journal: how much it holds, never what. The log reaches stderr, log
// files and the report e-mail, and the journal holds private stories and the account's e-mail.
std::string Describe(const std::shared_ptr<Gamestate>& _journal) {
  if (!_journal) return "null";
  auto count = [](const auto& _list) { return std::to_string(_list ? _list->size() : 0); };
  return "{\"DailyExpressions\":" + count(_journal->DailyExpressions()) +
         ",\"ProfileData\":" + count(_journal->ProfileData()) +
         ",\"NotifierData\":" + count(_journal->NotifierData()) + "}";
}
}  // namespace

void DatabaseHelper::Start() {
  StartCoroutine(PutDataFileLocally(), "PutDataFileLocally");
}

engine::Routine DatabaseHelper::PutDataFileLocally() {
  ResourceHelper::CopyFileFromStreamingToPersistentPath("PutDataFileLocally", FILE_NAME, true);
  ResourceHelper::CopyFileFromStreamingToPersistentPath("PutDataFileLocally", BIN_FILE, true);
  // The copies are not awaited: the wait gives them time to finish.
  co_await engine::WaitForSecondsRealtime{LOAD_DELAY_SECONDS};
  LoadDataLocally();
  AfterLocalLoad();
}

void DatabaseHelper::LoadDataLocally() {
  std::shared_ptr<Gamestate> read;
  const std::string path = ResourceHelper::GetPersistentDataPath(FILE_NAME);
  try {
    read = ResourceHelper::Read<Gamestate>(path, true);
  } catch (const std::exception& e) {
    if (ResourceHelper::Exists(path)) SetAsideUnreadableFile(path, e.what());
  }
  if (read) DropEmptyEntries(*read);
  GameLogger::Log(this, "LoadDataLocally: " + Describe(read));
  // A journal adopted from the cloud is newer than the file.
  if (adoptedFromCloud_) return;
  if (read)
    gameState = std::move(read);
  else if (!gameState)
    gameState = std::make_shared<Gamestate>();
}

void DatabaseHelper::DropEmptyEntries(Gamestate& _journal) {
  // A hand-edited file can hold null list entries; every reader of the lists expects records.
  auto drop = [](auto& _list) {
    if (_list) std::erase(*_list, nullptr);
  };
  drop(_journal.DailyExpressions());
  drop(_journal.ProfileData());
  drop(_journal.NotifierData());
}

void DatabaseHelper::SetAsideUnreadableFile(const std::string& _path, const std::string& _reason) {
  const std::string aside =
      _path + ".unreadable-" + engine::DateTime::Now().ToString("yyyyMMddHHmmss");
  if (std::rename(_path.c_str(), aside.c_str()) == 0)
    GameLogger::LogError(this, "LoadDataLocally: the journal file could not be read (" + _reason +
                                   "); it was kept as " + aside);
  else
    GameLogger::LogError(this, "LoadDataLocally: the journal file could not be read (" + _reason +
                                   ") nor moved aside to " + aside);
}

bool DatabaseHelper::SaveDataLocally() {
  auto local = std::make_shared<Gamestate>();
  if (gameState)
    local->CopyData(gameState->DailyExpressions(), gameState->ProfileData(),
                    gameState->NotifierData());
  try {
    GameLogger::Log(this, "SaveDataLocally: " + Describe(local));
    // Scrambled as it is written: the journal's text never exists whole.
    ResourceHelper::SaveToPersistentData(FILE_NAME, local, true);
    return true;
  } catch (const std::exception& e) {
    GameLogger::LogError(this, std::string("SaveDataLocally: the journal could not be written, the "
                                           "previous file is kept: ") +
                                   e.what());
    return false;
  }
}

void DatabaseHelper::UpdateGameStateOfUser(std::function<void()> _onSuccess) {
  const bool signedIn = FirebaseUserLoggedIn();
  GameLogger::Log(this, "UpdateGameStateOfUser...!" + Describe(gameState) +
                            "   FirebaseUserLoggedIn: " + Flag(signedIn));
  if (!SaveDataLocally()) {
    // Not written: keep the change pending so the next commit (a pause or the quit) tries again.
    if (gameState) gameState->isDataUpdated = true;
    return;
  }
  if (signedIn) UploadGameState(std::move(_onSuccess));
}

void DatabaseHelper::OnApplicationPause(bool _paused) {
  // A desktop has no on-screen keyboard.
  GameLogger::Log(this, std::string("DatabaseHelper-OnApplicationPause Pause: ") + Flag(_paused) +
                            "   Keyboard: " + Flag(false));
  if (_paused) CommitPending();
}

// The commit of Gamestate::GameStateUpdated, done here directly: at quit the composition root may
// already have given up its registration, and a pending change must still reach the file.
void DatabaseHelper::CommitPending() {
  if (!gameState) return;
  gameState->InitializeData();
  if (!gameState->isDataUpdated) return;
  gameState->isDataUpdated = false;
  UpdateGameStateOfUser(nullptr);
}

void DatabaseHelper::OnApplicationQuit() {
  CommitPending();
}
void DatabaseHelper::OnDestroy() {
  CommitPending();
}

}  // namespace Game::DAL
