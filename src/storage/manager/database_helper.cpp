#include "storage/manager/database_helper.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "common/game_logger.h"
#include "platform/core/application.h"
#include "platform/core/dispatcher.h"
#include "platform/core/user_alert.h"
#include "storage/files/resource_helper.h"

namespace Game::DAL {

using Game::Model::Metadata::Gamestate;
using Lumo::Common::GameLogger;
using Lumo::Common::Utilities::ResourceHelper;

namespace {
const char* Flag(bool _value) {
  return _value ? "True" : "False";
}

JournalNotice::Problem ProblemOf(int _code) {
  switch (_code) {
    case EACCES:
    case EPERM:
    case EROFS:
      return JournalNotice::Problem::NoPermission;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return JournalNotice::Problem::DiskFull;
    case EISDIR:
    case ENOTDIR:
    case ENOTEMPTY:
    case EEXIST:
      return JournalNotice::Problem::FolderInTheWay;
    default:
      return JournalNotice::Problem::Other;
  }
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

DatabaseHelper::DatabaseHelper()
    : file_(LocalPlaces(), *this, [this](const JournalNotice& _notice) { Notify(_notice); }),
      cloudLink_(SessionLink()),
      sync_(*this, *cloudLink_, *this) {}

DatabaseHelper::~DatabaseHelper() {
  // Also for one that never started: what the writer still finishes reaches nobody.
  saves_->takeIn = nullptr;
  writer_.reset();
}

JournalFile::Places DatabaseHelper::LocalPlaces() {
  JournalFile::Places places;
  places.journal = ResourceHelper::GetPersistentDataPath(FILE_NAME);
  places.others = {ResourceHelper::GetPersistentDataPath(BIN_FILE)};
  // The configuration folder, else the home folder, else the temporary folder.
  places.emergencyFolders = {engine::Application::configPath()};
  if (const char* home = std::getenv("HOME"); home && home[0] == '/')
    places.emergencyFolders.emplace_back(home);
  std::error_code ec;
  places.emergencyFolders.push_back(std::filesystem::temp_directory_path(ec).string());
  return places;
}

void DatabaseHelper::Start() {
  StartCoroutine(PutDataFileLocally(), "PutDataFileLocally");
}

engine::Routine DatabaseHelper::PutDataFileLocally() {
  file_.RemoveTemporaryFiles();
  ResourceHelper::CopyFileFromStreamingToPersistentPath("PutDataFileLocally", FILE_NAME, true);
  ResourceHelper::CopyFileFromStreamingToPersistentPath("PutDataFileLocally", BIN_FILE, true);
  // The copies are not awaited: the wait gives them time to finish.
  co_await engine::WaitForSecondsRealtime{LOAD_DELAY_SECONDS};
  LoadDataLocally();
  AfterLocalLoad();
}

void DatabaseHelper::LoadDataLocally() {
  JournalFile::Loaded loaded = file_.Read();
  if (loaded.journal) PrepareSaves(loaded.fileBytes);
  GameLogger::Log(this, "LoadDataLocally: " + Describe(loaded.journal));
  if (loaded.journal)
    gameState = std::move(loaded.journal);
  else if (!gameState)
    gameState = std::make_shared<Gamestate>();
}

DatabaseHelper::SaveResult DatabaseHelper::WriteLocalFile(const std::string& _path,
                                                          const Snapshot& _snapshot) {
  try {
    // Scrambled as it is written: the journal's text never exists whole.
    ResourceHelper::Save(_path, _snapshot, true);
    return {};
  } catch (const Lumo::Common::Utilities::WriteError& e) {
    return {false, e.code, e.what()};
  } catch (const std::system_error& e) {
    return {false, e.code().value(), e.what()};
  } catch (const std::exception& e) {
    return {false, 0, e.what()};
  }
}

engine::SerialWorker& DatabaseHelper::Writer() {
  if (!writer_) {
    writer_ = std::make_unique<engine::SerialWorker>();
    // The saves' ends are taken in on the main thread, while this component lives.
    saves_->takeIn = [this] { TakeInSaves(); };
  }
  return *writer_;
}

namespace {
// A snapshot on its way to the disk. However its job ends (written, or replaced by a newer one
// before it ran), its buffer goes back for the next snapshot.
struct SnapshotInFlight {
  Lumo::Common::Json::Snapshot<Gamestate> snapshot;
  std::function<void(std::string)> giveBack;
  ~SnapshotInFlight() {
    if (giveBack) giveBack(std::move(snapshot).TakeBuffer());
  }
};
}  // namespace

std::shared_ptr<const DatabaseHelper::Snapshot> DatabaseHelper::TakeSnapshot(
    const std::shared_ptr<Gamestate>& _journal) {
  std::string buffer;
  {
    std::lock_guard lock(saves_->mutex);
    if (!saves_->spareBuffers.empty()) {
      buffer = std::move(saves_->spareBuffers.back());
      saves_->spareBuffers.pop_back();
    }
  }
  auto inFlight = std::make_shared<SnapshotInFlight>();
  inFlight->snapshot = Snapshot(_journal, std::move(buffer));
  inFlight->giveBack = [channel = std::weak_ptr<SaveChannel>(saves_)](std::string _buffer) {
    if (const auto saves = channel.lock()) {
      std::lock_guard lock(saves->mutex);
      if (saves->spareBuffers.size() < 2) saves->spareBuffers.push_back(std::move(_buffer));
    }
  };
  return {inFlight, &inFlight->snapshot};
}

void DatabaseHelper::SaveDataLocally(std::function<void()> _afterSaved) {
  auto local = JournalFile::AsStored(gameState);
  GameLogger::Log(this, "SaveDataLocally: " + Describe(local));
  // The main thread's whole share of the save: the copy, in a buffer of an earlier one.
  const auto snapshot = TakeSnapshot(local);
  const std::uint64_t generation = ++savesHandedOver_;
  if (_afterSaved) afterSaved_.emplace_back(generation, std::move(_afterSaved));
  Writer().Submit(FILE_NAME, [saves = saves_, snapshot, path = file_.Path(), generation] {
    SaveResult result = WriteLocalFile(path, *snapshot);
    {
      std::lock_guard lock(saves->mutex);
      saves->ended.emplace_back(generation, std::move(result));
    }
    engine::MainThread::Post([saves] {
      if (saves->takeIn) saves->takeIn();
    });
  });
}

void DatabaseHelper::PrepareSaves(std::size_t _fileBytes) {
  if (_fileBytes == 0) return;
  // The snapshot holds the text's values without its keys: well under the text, which is three
  // quarters of the file.
  const std::size_t snapshotBytes = _fileBytes / 2;
  Writer().Submit("PrepareSaves", [saves = saves_, _fileBytes, snapshotBytes] {
    ResourceHelper::ReserveSaveBuffer(_fileBytes + _fileBytes / 8);
    std::vector<std::string> buffers(2);
    // Paged in here, not on the main thread; the snapshots write over these bytes.
    for (std::string& buffer : buffers) buffer.resize(snapshotBytes);
    std::lock_guard lock(saves->mutex);
    for (std::string& buffer : buffers)
      if (saves->spareBuffers.size() < 2) saves->spareBuffers.push_back(std::move(buffer));
  });
}

void DatabaseHelper::TakeInSaves() {
  std::vector<std::pair<std::uint64_t, SaveResult>> ended;
  {
    std::lock_guard lock(saves_->mutex);
    ended.swap(saves_->ended);
  }
  for (const auto& [generation, result] : ended) {
    savesEnded_ = std::max(savesEnded_, generation);
    OnLocalSaveDone(result, generation);
  }
}

bool DatabaseHelper::WaitForSaves(std::chrono::milliseconds _timeout) {
  const bool idle = !writer_ || writer_->WaitIdle(std::chrono::steady_clock::now() + _timeout);
  TakeInSaves();
  return idle && savesEnded_ >= savesHandedOver_;
}

void DatabaseHelper::OnLocalSaveDone(const SaveResult& _result, std::uint64_t _generation) {
  // What waited for this save, or for one it stood in for.
  std::vector<std::function<void()>> waiting;
  std::erase_if(afterSaved_, [&](auto& _entry) {
    if (_entry.first > _generation) return false;
    waiting.push_back(std::move(_entry.second));
    return true;
  });
  if (_result.ok) {
    if (saveFailing_) {
      saveFailing_ = false;
      lastSaveError_.clear();
      GameLogger::Log(this, "SaveDataLocally: the journal is saved again");
      Notify(JournalNotice::AboutFile(JournalNotice::Kind::SavedAgain,
                                      JournalNotice::Problem::Other, {}, {}));
    }
    for (auto& run : waiting) run();
    return;
  }
  GameLogger::LogError(this,
                       "SaveDataLocally: the journal could not be written, the previous file "
                       "is kept: " +
                           _result.error);
  // Not written: unless a newer save is on its way with the change, the change stays pending,
  // so Retry, the next commit, a pause or the quit tries again. What waited for it is dropped.
  if (gameState && _generation == savesHandedOver_) gameState->isDataUpdated = true;
  saveFailing_ = true;
  lastSaveError_ = _result.error;
  Notify(JournalNotice::AboutFile(JournalNotice::Kind::SaveFailed, ProblemOf(_result.code),
                                  _result.error, file_.Path()));
}

bool DatabaseHelper::HasUnsavedChanges() const {
  return saveFailing_ || (gameState && gameState->isDataUpdated) || savesEnded_ < savesHandedOver_;
}

void DatabaseHelper::RetrySave() {
  if (gameState && saveFailing_) gameState->isDataUpdated = true;
  CommitPending();
}

void DatabaseHelper::SetNoticeHandler(std::function<void(const JournalNotice&)> _handler) {
  noticeHandler_ = std::move(_handler);
  if (!noticeHandler_) return;
  auto waiting = std::move(waitingNotices_);
  waitingNotices_.clear();
  for (const JournalNotice& notice : waiting) noticeHandler_(notice);
}

void DatabaseHelper::Notify(const JournalNotice& _notice) {
  // While quitting there is no screen left to show it on; the quit tells the user itself.
  if (quitting_) return;
  if (noticeHandler_)
    noticeHandler_(_notice);
  else
    waitingNotices_.push_back(_notice);
}

void DatabaseHelper::WriteEmergencyCopy() {
  if (emergencyWritten_) return;
  emergencyWritten_ = true;
  const JournalFile::EmergencyCopy written = file_.WriteEmergencyCopy(gameState, lastSaveError_);
  engine::UserAlert::Show("Your journal could not be saved", written.message);
  engine::Application::Quit(written.copy.empty() ? EXIT_UNSAVED_LOST : EXIT_UNSAVED_EMERGENCY_COPY);
}

void DatabaseHelper::UpdateGameStateOfUser(std::function<void()> _onSuccess) {
  const bool signedIn = FirebaseUserLoggedIn();
  GameLogger::Log(this, "UpdateGameStateOfUser...!" + Describe(gameState) +
                            "   FirebaseUserLoggedIn: " + Flag(signedIn));
  // The upload follows a save that reached the disk; a failed one ends it there.
  std::function<void()> afterSaved;
  if (signedIn) {
    // The server has not seen this change: marked before the save, so a kill during it leaves
    // the mark.
    sync_.NoteChange();
    afterSaved = [this, onSuccess = std::move(_onSuccess)]() mutable {
      sync_.RequestUpload(std::move(onSuccess));
    };
  }
  SaveDataLocally(std::move(afterSaved));
}

void DatabaseHelper::OnApplicationPause(bool _paused) {
  // A desktop has no on-screen keyboard.
  GameLogger::Log(this, std::string("DatabaseHelper-OnApplicationPause Pause: ") + Flag(_paused) +
                            "   Keyboard: " + Flag(false));
  // A paused app may be ended without a word: the save is waited for.
  if (_paused) {
    CommitPending();
    WaitForSaves();
  }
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
  quitting_ = true;
  // How the saves under way end first: a failed one leaves its change to be tried once more.
  WaitForSaves();
  CommitPending();
  // The upload of the last change, and what its answer brings in, get a moment.
  if (WaitForSaves()) sync_.WaitAtQuit(QUIT_UPLOAD_WAIT_SECONDS);
  if (!WaitForSaves()) {
    // A disk that does not finish in time is taken for one that failed.
    saveFailing_ = true;
    lastSaveError_ = "the save did not finish in time";
  }
  if (saveFailing_) WriteEmergencyCopy();
}
void DatabaseHelper::OnDestroy() {
  // The quit has already tried (and written any emergency copy); a teardown without a quit still
  // writes what is pending.
  if (!emergencyWritten_) CommitPending();
  WaitForSaves();
  saves_->takeIn = nullptr;
  writer_.reset();
}

}  // namespace Game::DAL
