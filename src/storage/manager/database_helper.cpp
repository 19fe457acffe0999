#include "storage/manager/database_helper.h"

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "common/game_logger.h"
#include "platform/core/application.h"
#include "platform/core/dispatcher.h"
#include "platform/core/file_system.h"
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
      saves_(file_.Path(), *this,
             [this](const SaveQueue::Ended& _ended) { OnLocalSaveDone(_ended); }),
      cloudLink_(SessionLink()),
      sync_(*this, *cloudLink_, *this) {}

DatabaseHelper::~DatabaseHelper() {
  // Also for one that never started: what the writer still finishes reaches nobody.
  saves_.Stop();
}

JournalFile::Places DatabaseHelper::LocalPlaces() {
  JournalFile::Places places;
  places.journal = ResourceHelper::GetPersistentDataPath(FILE_NAME);
  places.others = {ResourceHelper::GetPersistentDataPath(BIN_FILE)};
  // The configuration folder, else the home folder, else the temporary folder.
  places.emergencyFolders = {engine::Application::configPath()};
  if (const char* home = std::getenv("HOME"); home && home[0] == '/')
    places.emergencyFolders.emplace_back(home);
  places.emergencyFolders.push_back(engine::TemporaryFolder());
  return places;
}

void DatabaseHelper::Start() {
  StartCoroutine(PutDataFileLocally(), "PutDataFileLocally");
}

engine::Routine DatabaseHelper::PutDataFileLocally() {
  file_.RemoveTemporaryFiles();
  // The seed only where nothing stands: a link names a journal kept elsewhere (a seed written
  // through it would stand in for one only out of reach), and a journal that cannot even be
  // looked at (a failing disk) may well be there.
  if (engine::LinkKindOf(file_.Path()) == engine::FileKind::Missing)
    ResourceHelper::CopyFileFromStreamingToPersistentPath("PutDataFileLocally", FILE_NAME, true);
  ResourceHelper::CopyFileFromStreamingToPersistentPath("PutDataFileLocally", BIN_FILE, true);
  // The copies are not awaited: the wait gives them time to finish.
  co_await engine::WaitForSecondsRealtime{LOAD_DELAY_SECONDS};
  LoadDataLocally();
  AfterLocalLoad();
}

void DatabaseHelper::LoadDataLocally() {
  JournalFile::Loaded loaded = file_.Read();
  if (loaded.journal) saves_.PrepareSaves(loaded.fileBytes);
  notRead_ = loaded.notRead;
  GameLogger::Log(this, "LoadDataLocally: " + Describe(loaded.journal));
  if (loaded.journal)
    gameState = std::move(loaded.journal);
  else if (!gameState)
    gameState = std::make_shared<Gamestate>();
}

void DatabaseHelper::SaveDataLocally(std::function<void()> _afterSaved) {
  if (!notRead_.empty()) {
    GameLogger::LogError(
        this, "SaveDataLocally: not saved, the journal file could not be read (" + notRead_ + ")");
    refusedCommit_ = true;
    Notify(JournalNotice::AboutFile(JournalNotice::Kind::NotRead, JournalNotice::Problem::Other,
                                    notRead_, file_.Path()));
    return;
  }
  auto local = JournalFile::AsStored(gameState);
  GameLogger::Log(this, "SaveDataLocally: " + Describe(local));
  saves_.Save(local, std::move(_afterSaved));
}

void DatabaseHelper::OnLocalSaveDone(const SaveQueue::Ended& _ended) {
  if (_ended.ok) {
    if (_ended.recovered)
      Notify(JournalNotice::AboutFile(JournalNotice::Kind::SavedAgain,
                                      JournalNotice::Problem::Other, {}, {}));
    return;
  }
  // Not written: unless a newer save is on its way with the change, the change stays pending,
  // so Retry, the next commit, a pause or the quit tries again.
  if (gameState && _ended.newest) gameState->isDataUpdated = true;
  Notify(JournalNotice::AboutFile(JournalNotice::Kind::SaveFailed, ProblemOf(_ended.code),
                                  _ended.error, file_.Path()));
}

bool DatabaseHelper::WaitForSaves(std::chrono::milliseconds _timeout) {
  return saves_.WaitForSaves(_timeout);
}

void DatabaseHelper::WhenSaved(std::function<void()> _then) {
  saves_.WhenSaved(std::move(_then));
}

bool DatabaseHelper::HasUnsavedChanges() const {
  return refusedCommit_ || saves_.Failing() || (gameState && gameState->isDataUpdated) ||
         saves_.UnderWay();
}

void DatabaseHelper::RetrySave() {
  if (gameState && saves_.Failing()) gameState->isDataUpdated = true;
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
  const JournalFile::EmergencyCopy written =
      file_.WriteEmergencyCopy(gameState, saves_.LastError());
  engine::UserAlert::Show("Your journal could not be saved", written.message);
  engine::Application::Quit(written.copy.empty() ? EXIT_UNSAVED_LOST : EXIT_UNSAVED_EMERGENCY_COPY);
}

void DatabaseHelper::UpdateGameStateOfUser(std::function<void()> _onSuccess) {
  // The commit of a journal that never loaded: nothing to save, nor to send.
  if (!notRead_.empty()) {
    SaveDataLocally(nullptr);
    return;
  }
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
  if (!notRead_.empty()) {
    // Nothing of this run replaces, or is offered to replace, the journal that did not read.
    emergencyWritten_ = true;
    if (!HasUnsavedChanges()) return;
    engine::UserAlert::Show(
        "Your journal could not be read",
        "the journal " + file_.Path() + " could not be read (" + notRead_ +
            "). It was left as it is, and the changes made since the start were not saved. Once "
            "the file can be read again, the next start opens it.");
    engine::Application::Quit(EXIT_UNSAVED_LOST);
    return;
  }
  // How the saves under way end first: a failed one leaves its change to be tried once more.
  WaitForSaves();
  CommitPending();
  // The upload of the last change, and what its answer brings in, get a moment.
  if (WaitForSaves()) sync_.WaitAtQuit(QUIT_UPLOAD_WAIT_SECONDS);
  // A disk that does not finish in time is taken for one that failed.
  if (!WaitForSaves()) saves_.MarkFailing("the save did not finish in time");
  if (saves_.Failing()) WriteEmergencyCopy();
}
void DatabaseHelper::OnDestroy() {
  // The quit has already tried (and written any emergency copy); a teardown without a quit still
  // writes what is pending.
  if (!emergencyWritten_ && notRead_.empty()) CommitPending();
  WaitForSaves();
  saves_.Stop();
}

}  // namespace Game::DAL
