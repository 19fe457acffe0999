/*
 * Keeps unfinished mood forms in one encrypted JSON file, at most one for a profile and day.
 * Nothing is cached: a lookup reads the file anew, and a change reads the whole list, alters it
 * and writes it back. Problems with the file are logged and end in an empty list or false, so
 * callers need no error handling of their own to go on without drafts. An empty list is stored as
 * no file at all.
 */
#include "screens/mood_editor/mood_draft_store.h"

#include <cerrno>
#include <cstring>
#include <exception>

#include "common/game_logger.h"
#include "platform/core/application.h"
#include "platform/core/file_system.h"
#include "storage/files/resource_helper.h"

namespace Game::UI {

using Lumo::Common::GameLogger;
using Lumo::Common::Utilities::ResourceHelper;

namespace {

// The log shows no sender: each line names the store itself.
constexpr const char* SENDER = "MoodDraftStore";

using DraftList = std::shared_ptr<std::vector<std::shared_ptr<MoodDraft>>>;

// The file's one record: the drafts, one a day.
class DraftFile {
 public:
  // A pointer, so that a missing list (null) can be told from an empty one.
  DraftList drafts;

  static constexpr auto JsonFields() {
    namespace J = Lumo::Common::Json;
    // "Drafts" is the list's name inside the file. Renaming it would leave files already written
    // without a list that ReadAll recognises.
    return std::make_tuple(J::Field{"Drafts", &DraftFile::drafts});
  }
  static std::shared_ptr<DraftFile> JsonCreate() { return std::make_shared<DraftFile>(); }
};

// ReadAll passes on just the drafts that meet this, so its callers may use a draft and both its
// halves without null checks.
bool Usable(const std::shared_ptr<MoodDraft>& _draft) {
  return _draft && _draft->positiveMood && _draft->negativeMood;
}

}  // namespace

MoodDraftStore::MoodDraftStore(std::string _folder) : path_(engine::JoinPath(_folder, FILE_NAME)) {}

std::vector<std::shared_ptr<MoodDraft>> MoodDraftStore::ReadAll() const {
  std::vector<std::shared_ptr<MoodDraft>> drafts;
  if (path_.empty()) return drafts;
  std::string bytes, error;
  {
    // Sized before it is read: whatever lies there is not taken into memory whole.
    engine::FileReader file;
    if (!file.Open(path_, &error)) {
      // errno has to be looked at straight after Open, before another call can overwrite it.
      if (errno == ENOENT) return drafts;  // none kept: the usual case
      GameLogger::LogWarning(
          SENDER, "MoodDraftStore: the drafts cannot be read, so none is offered: " + error);
      return drafts;
    }
    // A file of exactly MAX_FILE_SIZE bytes is still read.
    if (file.Size() > MAX_FILE_SIZE) {
      GameLogger::LogWarning(SENDER, "MoodDraftStore: the drafts file is " +
                                         std::to_string(file.Size()) +
                                         " bytes, too large to be ours; it is ignored");
      return drafts;
    }
  }
  if (!engine::ReadWholeFile(path_, bytes, &error)) {
    GameLogger::LogWarning(
        SENDER, "MoodDraftStore: the drafts cannot be read, so none is offered: " + error);
    return drafts;
  }
  // Decrypting and parsing both happen inside the try, so damaged content ends as a warning and an
  // empty list, not as an exception in the caller.
  try {
    Lumo::Common::Json::ReadReport report;
    const auto file =
        Lumo::Common::Json::Read<DraftFile>(ResourceHelper::DecryptText(bytes), &report);
    if (report.skipped > 0)
      GameLogger::LogWarning(SENDER,
                             "MoodDraftStore: " + std::to_string(report.skipped) +
                                 " drafts did not read and are left out: " + report.firstProblem);
    if (!file || !file->drafts) {
      GameLogger::LogWarning(
          SENDER, "MoodDraftStore: the drafts file holds no list of drafts; it is ignored");
      return drafts;
    }
    for (const auto& draft : *file->drafts)
      if (Usable(draft)) drafts.push_back(draft);
    // With three drafts in the file and one lacking its negative half, two are returned and the
    // difference is logged.
    if (drafts.size() != file->drafts->size())
      GameLogger::LogWarning(
          SENDER,
          "MoodDraftStore: the drafts file holds drafts without their two halves; they "
          "are left out");
  } catch (const std::exception& error) {
    GameLogger::LogWarning(
        SENDER,
        std::string("MoodDraftStore: the drafts do not read, so none is offered: ") + error.what());
    drafts.clear();
  }
  return drafts;
}

bool MoodDraftStore::WriteAll(const std::vector<std::shared_ptr<MoodDraft>>& _drafts) const {
  if (path_.empty()) return false;
  if (_drafts.empty()) {
    // A file that is already gone counts as success, since the aim is that none is left.
    if (engine::FileSystem::Current().Unlink(path_) != 0 && errno != ENOENT) {
      GameLogger::LogWarning(SENDER,
                             std::string("MoodDraftStore: the drafts file cannot be removed: ") +
                                 std::strerror(errno));
      return false;
    }
    return true;
  }
  auto file = std::make_shared<DraftFile>();
  file->drafts = std::make_shared<std::vector<std::shared_ptr<MoodDraft>>>(_drafts);
  std::string error;
  // The atomic write means that a failure or the app closing midway does not leave half a list
  // behind.
  if (!engine::WriteFileAtomically(
          path_, ResourceHelper::EncryptText(Lumo::Common::Json::Write(file)), &error)) {
    GameLogger::LogWarning(SENDER, "MoodDraftStore: the draft cannot be kept: " + error);
    return false;
  }
  return true;
}

std::optional<MoodDraft> MoodDraftStore::Find(std::uint64_t _profileID,
                                              const engine::DateTime& _day) const {
  // The result is a copy, because the list read here ends with the call.
  for (const auto& draft : ReadAll())
    if (draft->IsFor(_profileID, _day)) return *draft;
  return std::nullopt;
}

bool MoodDraftStore::Keep(const MoodDraft& _draft) const {
  auto drafts = ReadAll();
  // Dropping the earlier draft of the same profile and date first is what keeps them unique:
  // keeping a day twice leaves the second version, at the end of the list.
  std::erase_if(drafts, [&](const std::shared_ptr<MoodDraft>& _kept) {
    return _kept->profileID == _draft.profileID && _kept->year == _draft.year &&
           _kept->month == _draft.month && _kept->day == _draft.day;
  });
  drafts.push_back(std::make_shared<MoodDraft>(_draft));
  return WriteAll(drafts);
}

void MoodDraftStore::Remove(std::uint64_t _profileID, const engine::DateTime& _day) const {
  auto drafts = ReadAll();
  // The count tells whether anything matched. With two drafts kept and neither for this day it
  // stays 2, and the file is not rewritten.
  const auto before = drafts.size();
  std::erase_if(drafts, [&](const std::shared_ptr<MoodDraft>& _kept) {
    return _kept->IsFor(_profileID, _day);
  });
  // A file that does not read holds nothing to keep either: it goes with the answer.
  if (drafts.size() != before || drafts.empty()) WriteAll(drafts);
}

}  // namespace Game::UI
