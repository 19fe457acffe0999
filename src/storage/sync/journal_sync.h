#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cloud/firebase_game.h"
#include "common/json/json_snapshot.h"
#include "journal/records/gamestate.h"
#include "platform/core/serial_worker.h"
#include "storage/manager/journal_notice.h"

namespace engine {
class Object;
}

namespace Game::DAL {

// What the sync needs of the cloud session: who is signed in, and the node's versioned calls.
class SyncCloud {
 public:
  using Result = Game::Firebase::FirebaseGame::VersionedResult;
  using Done = std::function<void(Result)>;
  virtual ~SyncCloud() = default;
  virtual bool SignedIn() const = 0;
  // The signed-in user's id, e-mail and display name ("" when nobody is signed in).
  virtual std::string UserId() const = 0;
  virtual std::string Email() const = 0;
  virtual std::string DisplayName() const = 0;
  // The journal's node Users/<user id>, with its version; and its conditional replacement.
  virtual void Read(Done _onDone) = 0;
  virtual void Write(engine::cloud::JsonBody _json, std::string _etag, Done _onDone) = 0;
};

// What the sync needs of the journal's owner (the data manager).
class SyncHost {
 public:
  using Snapshot = Lumo::Common::Json::Snapshot<Game::Model::Metadata::Gamestate>;
  virtual ~SyncHost() = default;
  // The journal held now (null before the local load).
  virtual std::shared_ptr<Game::Model::Metadata::Gamestate> Journal() const = 0;
  // A flat copy of the journal's values for another thread (as a save takes it).
  virtual std::shared_ptr<const Snapshot> TakeSnapshot(
      const std::shared_ptr<Game::Model::Metadata::Gamestate>& _journal) = 0;
  // Every save handed over has reached the disk (or failed): the journal file is what it holds.
  virtual void FinishSaves() = 0;
  // The merged journal replaces the one held, and is saved locally (no upload follows from it).
  virtual void Adopt(std::shared_ptr<Game::Model::Metadata::Gamestate> _merged) = 0;
  virtual void Notify(const JournalNotice& _notice) = 0;
  // Runs _work on the main thread after _seconds of real time (replacing the one waiting).
  virtual void RunAfter(double _seconds, std::function<void()> _work) = 0;
  virtual double Now() const = 0;  // real seconds since start
};

// Keeps the journal and the cloud's copy of it in step without losing an entry on either side.
//
// The device keeps a base: the journal as the server last confirmed it, in BASE_FILE beside the
// journal. A sync reads the node with its version, merges three ways (base, this device, the
// cloud), takes the merged journal in when it brings something new and writes it back only if
// the node is still at the version read; a refusal reads, merges and tries again. The base moves
// only when the server confirmed a version. The node is never replaced unread: every run starts
// with a read, and later writes go out conditionally on the version the last one left.
//
// A node that holds no journal is never taken in nor overwritten without asking; an empty node
// gets this device's journal only once the user agreed. Failed calls are tried again with backoff
// (seconds to minutes, at once when the network comes back), and the user hears when the cloud's
// copy is behind, when entries came in from another device and when a conflict kept both versions.
class JournalSync {
 public:
  // Beside the journal: the confirmed base (scrambled like the journal), the mark of changes the
  // server has not confirmed yet ({"userId", "since"}), and the kept copies' suffixes.
  static constexpr const char* BASE_FILE = "CloudBase.txt";
  static constexpr const char* PENDING_FILE = "CloudUploadPending.json";
  static constexpr const char* BEFORE_CLOUD_SUFFIX = ".before-cloud-";
  static constexpr const char* CONFLICT_SUFFIX = ".conflict-";
  static constexpr const char* UNREADABLE_CLOUD_FILE = "CloudCopy.unreadable-";
  static constexpr int KEPT_BEFORE_CLOUD = 5;
  // At most one upload starts per this many seconds; commits in between go up together.
  static constexpr double UPLOAD_INTERVAL_SECONDS = 1.0;
  // A refused write is merged and tried again this many times before it waits like a failure.
  static constexpr int MAX_CONFLICT_ROUNDS = 5;
  // Backoff after failed calls: doubling from the first to the last.
  static constexpr double FIRST_RETRY_SECONDS = 2;
  static constexpr double LAST_RETRY_SECONDS = 300;
  // How often a device that is behind looks whether the network came back.
  static constexpr double NETWORK_LOOK_SECONDS = 2;

  JournalSync(SyncHost& _host, SyncCloud& _cloud, const engine::Object& _logAs);
  ~JournalSync();
  JournalSync(const JournalSync&) = delete;
  JournalSync& operator=(const JournalSync&) = delete;

  // A user is signed in (or still signed in at start) and the local journal is loaded: read,
  // merge, write back what the cloud lacks.
  void Start();
  // The journal was committed (before its save ends): the server has not seen this change yet.
  void NoteChange();
  // The committed journal reached the disk: send it. _onConfirmed runs once the server confirmed
  // a version that holds it (not at all when the user declined the backup: then at once).
  void RequestUpload(std::function<void()> _onConfirmed);
  // At quit: blocks until the upload under way is confirmed or _seconds passed.
  void WaitAtQuit(double _seconds);
  // The user signed out: nothing is read or sent until the next Start, and nobody waits for a
  // confirmation any more. The base and the mark stay on the disk for the account's next
  // sign-in. True when changes the server has not confirmed stay behind.
  bool Stop();

  // ---- what the screens and tests read
  bool UploadInFlight() const { return busy_; }
  // Running, and the server has confirmed the journal as it is: nothing to read or send.
  bool InStep() const;
  bool UploadPending() const;
  int UploadsStarted() const { return uploadsStarted_; }
  // Milliseconds since the epoch of the last version the server confirmed for this account; 0 for
  // none.
  std::uint64_t LastConfirmed() const;
  // The server has not confirmed every change since that time (0: it has).
  std::uint64_t BehindSince() const;

 private:
  enum class Step { Idle, Reading, Merging, Writing, Asking };
  struct Merged;
  struct FreeOffTheMainThread;
  void Kick();
  void ReadNode();
  void MergeWith(std::string _cloudJson, std::string _etag, int _round);
  void TakeMerge(std::shared_ptr<Merged> _merged, int _round);
  // Takes the merged journal in where it brings something, and writes it where the cloud lacks
  // something; _keptCopy is the copy of the device's file kept before.
  void ApplyMerge(std::shared_ptr<Merged> _merged, int _round, const std::string& _keptCopy);
  void Upload();
  void WriteMerged(std::shared_ptr<const std::string> _text, std::string _etag, int _round,
                   std::uint64_t _generation);
  void Confirmed(std::shared_ptr<const std::string> _text, std::string _etag,
                 std::uint64_t _generation, bool _afterWrite);
  void Failed(const std::string& _what, const std::string& _error);
  void ReadFailed(const std::string& _error);
  void AskToBackUp(std::string _etag);
  void AskToReplaceUnreadable(std::string _etag, std::string _keptAs);
  // Puts a question to the user; _declined is logged when the answer is no.
  void Ask(JournalNotice _question, std::string _etag, std::string _declined);
  void WaitForNetwork();
  // Runs what waited for a version holding the changes up to _upTo.
  void RunConfirmedCallbacks(std::uint64_t _upTo);
  // The signed-in user's identity on the journal (marks only what changes).
  void SetIdentity();
  std::string PendingUser() const;
  void MarkPending();
  void ClearPending();
  std::string Path(const std::string& _file) const;

  SyncHost& host_;
  SyncCloud& cloud_;
  const engine::Object& logAs_;

  bool started_ = false;
  Step step_ = Step::Idle;
  bool busy_ = false;  // a call to the server is under way
  // The user said no to backing up into an empty node, or to replacing a node that holds no
  // journal: nothing is sent until the next start.
  bool held_ = false;
  bool needRead_ = true;
  bool wantUpload_ = false;
  std::string user_;
  // The node's version that the base is; none when unknown (the next write reads first). "" when
  // the server keeps no versions: every write then follows a read.
  std::optional<std::string> etag_;
  // The base's JSON text (identity included); null when there is none for this user.
  std::shared_ptr<const std::string> base_;
  bool baseLoaded_ = false;
  // Changes counted by commits; the newest the server confirmed.
  std::uint64_t generation_ = 0;
  std::uint64_t confirmedGeneration_ = 0;
  double nextUploadAt_ = 0;
  int uploadsStarted_ = 0;
  int failures_ = 0;
  bool toldBehind_ = false;
  bool toldReadFailed_ = false;
  bool networkWasDown_ = false;
  double retryAt_ = 0;
  std::function<void()> retryLook_;
  std::uint64_t lastConfirmed_ = 0;
  mutable std::string pendingUser_;
  mutable std::uint64_t pendingSince_ = 0;
  mutable bool pendingRead_ = false;
  std::vector<std::pair<std::uint64_t, std::function<void()>>> waitingForConfirmation_;
  engine::SerialWorker baseWriter_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace Game::DAL
