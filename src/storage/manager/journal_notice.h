#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace Game::DAL {

// What the data manager has to tell the user about the journal's file and its cloud copy. The
// screens show it; the data manager only says it (and logs it).
struct JournalNotice {
  enum class Kind {
    SaveFailed,  // a save did not reach the disk; the change stays in memory (problem, reason)
    SavedAgain,  // a save worked after failed ones
    SetAside,    // the file could not be read and was moved to keptFile (reason)
    PartlyRead,  // leftOut records did not read and were left out; the file was copied to keptFile
    NotAFile,    // something that is no file (a folder) stands at keptFile, where the journal goes
    // The journal at keptFile could not be read nor kept aside (reason): it is left as it is and
    // nothing is saved until a start reads it. Also told for each commit refused meanwhile.
    NotRead,
    // ---- the cloud copy
    MergedFromCloud,  // count entries came in from another device (keptFile: the journal before)
    ConflictKept,     // count records were changed on both sides: the other versions are keptFile
    CloudBehind,      // the cloud's copy lacks changes since `since`; it is tried again (reason)
    CloudCaughtUp,    // the cloud's copy holds every change again
    CloudReadFailed,  // the cloud's copy could not be read (reason); it is tried again
    CloudUnreadable,  // the node holds no journal: kept as keptFile; answer(true) replaces it
    BackUpAsk,        // the account's node is empty: answer(true) backs this journal up there
    // The user signed out before the cloud's copy had every change (since `since`, 0: unknown):
    // they stay on this device and go up at the account's next sign-in.
    SignedOutNotBackedUp,
  };
  // Why a save failed, in the terms a user can act on.
  enum class Problem { Other, NoPermission, DiskFull, FolderInTheWay };

  Kind kind = Kind::SaveFailed;
  Problem problem = Problem::Other;
  std::string reason;  // the technical cause, as logged
  std::string keptFile;
  std::size_t leftOut = 0;
  std::size_t count = 0;
  std::uint64_t since = 0;  // milliseconds since the epoch
  std::string account;      // the cloud account's e-mail (BackUpAsk)
  // The user's answer to a question (CloudUnreadable, BackUpAsk); empty for the others.
  std::function<void(bool)> answer;

  // A notice about the journal's file.
  static JournalNotice AboutFile(Kind _kind, Problem _problem, std::string _reason,
                                 std::string _keptFile, std::size_t _leftOut = 0) {
    JournalNotice notice;
    notice.kind = _kind;
    notice.problem = _problem;
    notice.reason = std::move(_reason);
    notice.keptFile = std::move(_keptFile);
    notice.leftOut = _leftOut;
    return notice;
  }
};

}  // namespace Game::DAL
