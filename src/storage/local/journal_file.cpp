#include "storage/local/journal_file.h"

#include <cstdio>
#include <system_error>
#include <utility>

#include "common/game_logger.h"
#include "platform/core/application.h"
#include "platform/core/file_system.h"
#include "platform/core/path_text.h"
#include "platform/format/date_time.h"
#include "storage/files/resource_helper.h"

namespace Game::DAL {

using Game::Model::Metadata::Gamestate;
using Lumo::Common::GameLogger;
using Lumo::Common::Utilities::ResourceHelper;
namespace Json = Lumo::Common::Json;

namespace {
// _base with _suffix and a time stamp after it, and "-2", "-3" … when that name is taken, so a
// kept file never replaces an earlier one.
std::string FreeName(const std::string& _base, const char* _suffix) {
  const std::string stamped = _base + _suffix + engine::DateTime::Now().ToString("yyyyMMddHHmmss");
  std::string name = stamped;
  for (int n = 2; engine::ExistsNoFollow(name); ++n) name = stamped + "-" + std::to_string(n);
  return name;
}
}  // namespace

JournalFile::JournalFile(Places _places, const engine::Object& _logAs, Tell _tell)
    : places_(std::move(_places)), tell_(std::move(_tell)), logAs_(_logAs) {}

void JournalFile::RemoveTemporaryFiles() const {
  std::vector<std::string> files{places_.journal};
  files.insert(files.end(), places_.others.begin(), places_.others.end());
  for (const std::string& file : files) {
    const int removed = engine::RemoveTemporaryFiles(file);
    if (removed > 0)
      GameLogger::Log(&logAs_, "PutDataFileLocally: removed " + std::to_string(removed) +
                                   " temporary file(s) of " + engine::FileName(file) +
                                   " left by an interrupted save");
  }
}

JournalFile::Loaded JournalFile::Read() const {
  Loaded loaded;
  const std::string& path = places_.journal;
  // A journal kept elsewhere through a symbolic link is set aside where it really is.
  const std::string file = engine::ResolveLinks(path);
  try {
    Json::ReadReport report;
    loaded.journal = ResourceHelper::Read<Gamestate>(path, true, &report);
    if (loaded.journal && report.skipped) {
      if (KeepPartlyRead(file, report)) {
        // The next commit writes what did read, so the file reads whole again.
        loaded.journal->isDataUpdated = true;
      } else {
        // Written back, the records that did not read would be gone for good.
        loaded.journal = nullptr;
        loaded.notRead = std::to_string(report.skipped) + " record(s) could not be read (" +
                         report.firstProblem + ") and the file could not be kept aside";
      }
    }
  } catch (const std::exception& e) {
    const engine::FileKind there = engine::LinkKindOf(path);
    if (there == engine::FileKind::Missing) {
      // No journal yet: the app starts a new one.
    } else if (ResourceHelper::Exists(file)) {
      if (!SetAsideUnreadable(file, e.what())) loaded.notRead = e.what();
    } else if (there == engine::FileKind::Link && !engine::ExistsNoFollow(file)) {
      // The journal lives where the link points, on a disk or in a folder that is not there now.
      loaded.notRead = "it is a link to " + file + ", which does not exist";
      GameLogger::LogError(&logAs_, "LoadDataLocally: " + path + " " + loaded.notRead +
                                        "; nothing is saved until it can be read");
      TellNotRead(path, loaded.notRead);
    } else if (engine::Exists(file)) {
      loaded.notRead = file + " is not a file";
      GameLogger::LogError(
          &logAs_,
          "LoadDataLocally: " + file + " is not a file; the journal cannot be read or saved there");
      tell_(JournalNotice::AboutFile(JournalNotice::Kind::NotAFile,
                                     JournalNotice::Problem::FolderInTheWay, e.what(), file));
    } else {
      // Something is there that cannot even be looked at (a folder on the way that may not be
      // entered): it may well be the journal.
      loaded.notRead = e.what();
      GameLogger::LogError(&logAs_, "LoadDataLocally: the journal file could not be read (" +
                                        loaded.notRead + "); nothing is saved until it can be");
      TellNotRead(path, loaded.notRead);
    }
  }
  // Read once a run: the megabytes the reading took go back, and the saves get theirs.
  ResourceHelper::ReleaseReadBuffers();
  const auto fileBytes = engine::FileSize(file);
  if (fileBytes && loaded.journal) loaded.fileBytes = static_cast<std::size_t>(*fileBytes);
  if (loaded.journal) loaded.journal->DropEmptyEntries();
  return loaded;
}

void JournalFile::TellNotRead(const std::string& _path, const std::string& _reason) const {
  tell_(JournalNotice::AboutFile(JournalNotice::Kind::NotRead, JournalNotice::Problem::Other,
                                 _reason, _path));
}

bool JournalFile::SetAsideUnreadable(const std::string& _path, const std::string& _reason) const {
  const std::string aside = FreeName(_path, ".unreadable-");
  if (engine::FileSystem::Current().Rename(_path, aside) == 0) {
    GameLogger::LogError(&logAs_, "LoadDataLocally: the journal file could not be read (" +
                                      _reason + "); it was kept as " + aside);
    tell_(JournalNotice::AboutFile(JournalNotice::Kind::SetAside, JournalNotice::Problem::Other,
                                   _reason, aside));
    return true;
  }
  GameLogger::LogError(&logAs_, "LoadDataLocally: the journal file could not be read (" + _reason +
                                    ") nor moved aside to " + aside +
                                    "; nothing is saved until it can be read");
  // Still where it was: nothing may replace it.
  TellNotRead(_path, _reason);
  return false;
}

bool JournalFile::KeepPartlyRead(const std::string& _path, const Json::ReadReport& _report) const {
  const std::string count = std::to_string(_report.skipped);
  std::string aside = FreeName(_path, ".partly-read-");
  std::string bytes, error;
  if (!engine::ReadWholeFile(_path, bytes, &error) ||
      !engine::WriteFileAtomically(aside, bytes, &error)) {
    // No copy: the original itself is moved aside, so the next save cannot replace it.
    aside = FreeName(_path, ".unreadable-");
    if (engine::FileSystem::Current().Rename(_path, aside) != 0) {
      GameLogger::LogError(&logAs_, "LoadDataLocally: " + count + " record(s) could not be read (" +
                                        _report.firstProblem + "), the file could not be copied (" +
                                        error +
                                        ") nor moved aside; nothing is saved until it can be");
      TellNotRead(_path, count + " record(s) could not be read (" + _report.firstProblem + ")");
      return false;
    }
    GameLogger::LogError(&logAs_, "LoadDataLocally: " + count + " record(s) could not be read (" +
                                      _report.firstProblem + "), the file could not be copied (" +
                                      error + ") and is at " + aside);
  } else {
    GameLogger::LogError(&logAs_, "LoadDataLocally: " + count + " record(s) could not be read (" +
                                      _report.firstProblem +
                                      ") and were left out; the file was kept as " + aside);
  }
  tell_(JournalNotice::AboutFile(JournalNotice::Kind::PartlyRead, JournalNotice::Problem::Other,
                                 _report.firstProblem, aside, _report.skipped));
  return true;
}

std::shared_ptr<Gamestate> JournalFile::AsStored(const std::shared_ptr<Gamestate>& _journal) {
  auto stored = std::make_shared<Gamestate>();
  if (_journal) stored->CopyData(*_journal);
  return stored;
}

JournalFile::EmergencyCopy JournalFile::WriteEmergencyCopy(
    const std::shared_ptr<Gamestate>& _journal, const std::string& _saveError) const {
  const std::string& journal = places_.journal;
  const std::string name = engine::FileName(journal);
  const auto stored = AsStored(_journal);
  for (const std::string& folder : places_.emergencyFolders) {
    if (folder.empty()) continue;
    const std::string copy = FreeName(engine::JoinPath(folder, name), EMERGENCY_SUFFIX);
    try {
      ResourceHelper::Save(copy, stored, true);
    } catch (const std::exception& e) {
      GameLogger::LogError(&logAs_, std::string("WriteEmergencyCopy: ") + e.what());
      continue;
    }
    return {copy, "the journal could not be saved to " + journal + " (" + _saveError +
                      "). Your latest changes were written to " + copy +
                      " instead; to keep them, move that file to " + journal +
                      " before the next start."};
  }
  return {{},
          "the journal could not be saved to " + journal + " (" + _saveError +
              "), nor could an emergency copy be written anywhere: the latest changes are lost."};
}

}  // namespace Game::DAL
