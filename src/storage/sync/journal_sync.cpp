#include "storage/sync/journal_sync.h"

#include <algorithm>
#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>
#include <unordered_set>

#include "common/game_logger.h"
#include "journal/merge/journal_merge.h"
#include "platform/cloud/background.h"
#include "platform/core/application.h"
#include "platform/core/dispatcher.h"
#include "platform/core/file_system.h"
#include "platform/format/date_time.h"
#include "platform/services/network.h"
#include "storage/files/resource_helper.h"

namespace Game::DAL {

using Game::Model::Metadata::Gamestate;
using Lumo::Common::GameLogger;
using Lumo::Common::Utilities::ResourceHelper;
namespace Json = Lumo::Common::Json;
namespace Merge = Game::Model::Merge;

namespace {

constexpr const char* JOURNAL_FILE = "EmotionsData.txt";

const char* Flag(bool _value) {
  return _value ? "True" : "False";
}

std::uint64_t NowMs() {
  return Game::Model::Metadata::CurrentTimeStamp();
}

std::string Stamp() {
  return engine::DateTime::Now().ToString("yyyyMMddHHmmss");
}

// The keys a journal's node may hold; anything else means the node holds something else.
bool IsJournalKey(const std::string& _key) {
  static const std::unordered_set<std::string> KEYS{
      "ID", "Email", "DisplayName", "DailyExpressions", "ProfileData", "NotifierData"};
  return KEYS.count(_key) > 0;
}

// Looks at the outermost object's keys only, without building a tree of the text.
class TopLevelKeys : public nlohmann::json_sax<nlohmann::json> {
 public:
  bool objectAtTop = false;
  std::string unknownKey;

  bool null() override { return Value(); }
  bool boolean(bool) override { return Value(); }
  bool number_integer(number_integer_t) override { return Value(); }
  bool number_unsigned(number_unsigned_t) override { return Value(); }
  bool number_float(number_float_t, const string_t&) override { return Value(); }
  bool string(string_t&) override { return Value(); }
  bool binary(binary_t&) override { return Value(); }
  bool start_object(std::size_t) override {
    if (depth_ == 0) objectAtTop = true;
    ++depth_;
    return true;
  }
  bool key(string_t& _key) override {
    if (depth_ == 1 && !IsJournalKey(_key)) {
      unknownKey = _key;
      return false;
    }
    return true;
  }
  bool end_object() override {
    --depth_;
    return true;
  }
  bool start_array(std::size_t) override {
    ++depth_;
    return depth_ > 1;  // an array at the top is no journal
  }
  bool end_array() override {
    --depth_;
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  bool Value() const { return depth_ > 0; }
  int depth_ = 0;
};

// The journal a node holds, or why it holds none.
// _garbled: the text is no JSON at all. The database stores only JSON, so such a text was cut or
// spoiled on the way: the read failed, the node itself may be fine.
std::shared_ptr<Gamestate> ReadNodeJournal(const std::string& _json, std::string& _why,
                                           bool* _garbled = nullptr) {
  TopLevelKeys keys;
  const bool parsed = nlohmann::json::sax_parse(_json, &keys);
  if (!keys.unknownKey.empty()) {
    _why = "the node holds \"" + keys.unknownKey + "\", which is no part of a journal";
    return nullptr;
  }
  if (!parsed || !keys.objectAtTop) {
    if (_garbled && !nlohmann::json::accept(_json)) {
      *_garbled = true;
      _why = "the answer is no JSON text (cut or spoiled on the way)";
      return nullptr;
    }
    _why = "the node holds no JSON object";
    return nullptr;
  }
  try {
    Json::ReadReport report;
    auto journal = Json::Read<Gamestate>(_json, &report);
    if (!journal) {
      _why = "the node holds no journal";
      return nullptr;
    }
    if (report.skipped > 0) {
      // Taking the rest in would delete those records from the cloud with the next write.
      _why = std::to_string(report.skipped) + " record(s) of the node do not read (" +
             report.firstProblem + ")";
      return nullptr;
    }
    journal->DropEmptyEntries();
    return journal;
  } catch (const std::exception& e) {
    _why = e.what();
    return nullptr;
  }
}

bool SharesAProfile(const Gamestate& _a, const Gamestate& _b) {
  if (!_a.ProfileData() || !_b.ProfileData()) return false;
  for (const auto& mine : *_a.ProfileData())
    for (const auto& theirs : *_b.ProfileData())
      if (mine && theirs && mine->ProfileID() == theirs->ProfileID()) return true;
  return false;
}

bool HasProfiles(const Gamestate& _journal) {
  return _journal.ProfileData() && !_journal.ProfileData()->empty();
}

// The app deletes day records only together with their profile. A day of the base that a side
// lacks while it still has the profile was not deleted there: the side's journal was put back
// from an older copy (a backup, a file moved in by hand). It is given back to that side before the
// merge, so the merge does not take it for a deletion and remove it from the other side too.
template <class List>
std::size_t SizeOf(const List& _list) {
  return _list ? _list->size() : 0;
}

std::size_t GiveBackMissingDays(const Gamestate& _base, Gamestate& _side) {
  if (!_base.DailyExpressions() || !_side.ProfileData()) return 0;
  std::unordered_set<std::uint64_t> profiles;
  for (const auto& profile : *_side.ProfileData())
    if (profile) profiles.insert(profile->ProfileID());
  auto key = [](const Game::Model::Metadata::DayMood& _day) {
    const auto& date = _day.ExpressionDate();
    return std::to_string(_day.ProfileID()) + "/" + std::to_string(date.Year()) + "-" +
           std::to_string(date.Month()) + "-" + std::to_string(date.Day());
  };
  std::unordered_set<std::string> present;
  if (_side.DailyExpressions())
    for (const auto& day : *_side.DailyExpressions())
      if (day) present.insert(key(*day));
  Game::Model::Metadata::DayMoodList days;
  for (const auto& day : *_base.DailyExpressions()) {
    if (!day || !profiles.contains(day->ProfileID()) || present.contains(key(*day))) continue;
    if (!days) {
      days = std::make_shared<Game::Model::Metadata::DayMoodList::element_type>();
      if (_side.DailyExpressions())
        days->assign(_side.DailyExpressions()->begin(), _side.DailyExpressions()->end());
    }
    days->push_back(day);
    present.insert(key(*day));
  }
  if (!days) return 0;
  const std::size_t givenBack = days->size() - SizeOf(_side.DailyExpressions());
  auto profileList = std::make_shared<Game::Model::Metadata::ProfileDataList::element_type>(
      _side.ProfileData()->begin(), _side.ProfileData()->end());
  Game::Model::Metadata::NotifierDataList slots;
  if (_side.NotifierData())
    slots = std::make_shared<Game::Model::Metadata::NotifierDataList::element_type>(
        _side.NotifierData()->begin(), _side.NotifierData()->end());
  _side.CopyData(std::move(days), std::move(profileList), std::move(slots));
  return givenBack;
}

std::size_t Count(const Merge::MergeCounts& _counts) {
  return _counts.added + _counts.changed + _counts.removed;
}

}  // namespace

// What a merge made, off the main thread.
struct JournalSync::Merged {
  enum class Outcome { EmptyNode, NotAJournal, Garbled, Merged, Failed };
  Outcome outcome = Outcome::Failed;
  std::string why;
  std::string cloudJson;
  std::string etag;
  std::uint64_t generation = 0;
  std::string user;
  // The base file, when this merge read it: its text (null when none fits) and its time.
  bool baseRead = false;
  std::shared_ptr<const std::string> readBase;
  std::uint64_t readBaseAt = 0;
  // Days of the base given back to a side that had lost them: that side takes the merge.
  std::size_t localGivenBack = 0, cloudGivenBack = 0;
  Merge::MergeResult result;
  std::shared_ptr<const std::string> mergedText;
};

// A merge holds whole journals: freeing them takes longer than a frame, so the last hold of one
// the main thread has is let go on a background thread when the step that used it ends.
struct JournalSync::FreeOffTheMainThread {
  std::shared_ptr<Merged>& merged;
  ~FreeOffTheMainThread() {
    if (merged)
      engine::cloud::Background::Run([merged = std::move(merged)]() mutable { merged.reset(); });
  }
};

JournalSync::JournalSync(SyncHost& _host, SyncCloud& _cloud, const engine::Object& _logAs)
    : host_(_host), cloud_(_cloud), logAs_(_logAs) {}

JournalSync::~JournalSync() {
  *alive_ = false;
}

std::string JournalSync::Path(const std::string& _file) const {
  return ResourceHelper::GetPersistentDataPath(_file);
}

// ---- the base and the mark ------------------------------------------------------------------

std::uint64_t JournalSync::LastConfirmed() const {
  return lastConfirmed_;
}

std::uint64_t JournalSync::BehindSince() const {
  if (held_ || PendingUser().empty() || PendingUser() != user_) return 0;
  return pendingSince_ ? pendingSince_ : 1;
}

std::string JournalSync::PendingUser() const {
  if (!pendingRead_) {
    pendingRead_ = true;
    pendingUser_.clear();
    pendingSince_ = 0;
    std::string text;
    if (engine::ReadWholeFile(Path(PENDING_FILE), text)) {
      try {
        const auto mark = nlohmann::json::parse(text);
        if (mark.is_object() && mark.contains("userId") && mark["userId"].is_string())
          pendingUser_ = mark["userId"].get<std::string>();
        if (mark.is_object() && mark.contains("since") && mark["since"].is_number_unsigned())
          pendingSince_ = mark["since"].get<std::uint64_t>();
      } catch (const nlohmann::json::exception&) {
        GameLogger::LogWarning(&logAs_, "The pending-upload mark is unreadable and is ignored");
      }
    }
  }
  return pendingUser_;
}

void JournalSync::MarkPending() {
  if (user_.empty() || PendingUser() == user_) return;
  const std::uint64_t since = NowMs();
  std::string error;
  if (engine::WriteFileAtomically(Path(PENDING_FILE),
                                  nlohmann::json{{"userId", user_}, {"since", since}}.dump() + "\n",
                                  &error)) {
    pendingUser_ = user_;
    pendingSince_ = since;
  } else {
    GameLogger::LogError(&logAs_, "The pending-upload mark could not be written: " + error);
  }
}

void JournalSync::ClearPending() {
  if (PendingUser().empty()) return;
  engine::FileSystem::Current().Unlink(Path(PENDING_FILE));
  pendingUser_.clear();
  pendingSince_ = 0;
  pendingRead_ = true;
}

bool JournalSync::UploadPending() const {
  return busy_ || step_ != Step::Idle || wantUpload_ ||
         (started_ && !held_ && confirmedGeneration_ < generation_);
}

bool JournalSync::InStep() const {
  return started_ && !held_ && step_ == Step::Idle && !busy_ && !needRead_ && etag_ &&
         !wantUpload_ && confirmedGeneration_ >= generation_;
}

// ---- starting and stopping --------------------------------------------------------------------

void JournalSync::Start() {
  if (!cloud_.SignedIn()) return;
  const std::string user = cloud_.UserId();
  if (user != user_) {
    // Another account: its base, if this device has one, is read again.
    user_ = user;
    base_ = nullptr;
    baseLoaded_ = false;
    etag_.reset();
    lastConfirmed_ = 0;
  }
  started_ = true;
  held_ = false;
  needRead_ = true;
  failures_ = 0;
  // The base is read (off the main thread) by the first merge.
  // What this device holds that the server has not confirmed: the merge finds it against the
  // base; the mark says since when.
  if (PendingUser() == user_) wantUpload_ = true;
  Kick();
}

void JournalSync::NoteChange() {
  ++generation_;
  // While the user chose not to back up here, nothing waits for the cloud.
  if (started_ && !held_ && cloud_.SignedIn()) MarkPending();
}

void JournalSync::RequestUpload(std::function<void()> _onConfirmed) {
  if (held_ || !started_) {
    // Nothing will go up this run (the user chose so, or no sync runs): nobody waits for it.
    if (_onConfirmed) _onConfirmed();
    return;
  }
  // The change this follows was counted by its commit; a version already confirmed holds it.
  if (confirmedGeneration_ >= generation_) {
    if (_onConfirmed) _onConfirmed();
    return;
  }
  if (_onConfirmed) waitingForConfirmation_.emplace_back(generation_, std::move(_onConfirmed));
  Kick();
}

void JournalSync::RunConfirmedCallbacks(std::uint64_t _upTo) {
  std::vector<std::function<void()>> due;
  std::erase_if(waitingForConfirmation_, [&](auto& _entry) {
    if (_entry.first > _upTo) return false;
    due.push_back(std::move(_entry.second));
    return true;
  });
  for (auto& callback : due)
    if (callback) callback();
}

void JournalSync::SetIdentity() {
  const auto journal = host_.Journal();
  if (!journal) return;
  journal->SetDisplayName(cloud_.DisplayName(), false);
  journal->SetID(user_, false);
  journal->SetEmail(cloud_.Email(), false);
}

// ---- the steps ------------------------------------------------------------------------------

void JournalSync::Kick() {
  if (!started_ || held_ || step_ != Step::Idle || !host_.Journal()) return;
  if (!cloud_.SignedIn() || cloud_.UserId() != user_) return;
  if (needRead_ || !etag_) {
    ReadNode();
    return;
  }
  if (!wantUpload_ && confirmedGeneration_ >= generation_) return;
  const double now = host_.Now();
  if (now < nextUploadAt_) {
    host_.RunAfter(nextUploadAt_ - now, [alive = std::weak_ptr<bool>(alive_), this] {
      if (alive.lock()) Kick();
    });
    return;
  }
  Upload();
}

void JournalSync::ReadNode() {
  step_ = Step::Reading;
  busy_ = true;
  needRead_ = false;
  cloud_.Read([alive = std::weak_ptr<bool>(alive_), this](SyncCloud::Result _result) {
    if (!alive.lock()) return;
    busy_ = false;
    step_ = Step::Idle;
    // Signed out meanwhile: the next sign-in reads again.
    if (!started_) return;
    if (!_result.ok) {
      needRead_ = true;
      GameLogger::Log(&logAs_,
                      std::string("GeneralCallbackResult-FetchGameState-Not Successful: ") +
                          Flag(false) + "   Exception: " + _result.error +
                          "\nOr JSON Data might be NULL");
      ReadFailed(_result.error);
      return;
    }
    if (!_result.json.empty())
      GameLogger::Log(&logAs_, std::string("FetchGameState-Success: ") + Flag(true) +
                                   "   JSON Data:\n(" + std::to_string(_result.json.size()) +
                                   " bytes)");
    else
      GameLogger::Log(&logAs_,
                      std::string("GeneralCallbackResult-FetchGameState-Not Successful: ") +
                          Flag(true) + "   Exception: \nOr JSON Data might be NULL");
    MergeWith(std::move(_result.json), std::move(_result.etag), 0);
  });
}

void JournalSync::MergeWith(std::string _cloudJson, std::string _etag, int _round) {
  const auto journal = host_.Journal();
  if (!journal || !started_) {
    step_ = Step::Idle;
    return;
  }
  step_ = Step::Merging;
  SetIdentity();
  // The journal as it is now, for the merge off the main thread; a change made meanwhile is seen
  // by the generation, and the merge runs again.
  const auto local = host_.TakeSnapshot(journal);
  const std::uint64_t generation = generation_;
  const std::string user = user_;
  const std::string basePath = baseLoaded_ ? std::string() : Path(BASE_FILE);
  engine::cloud::Background::RunThen<std::shared_ptr<Merged>>(
      [local, base = base_, basePath, cloudJson = std::move(_cloudJson), etag = std::move(_etag),
       generation, user]() mutable {
        auto merged = std::make_shared<Merged>();
        merged->etag = etag;
        merged->generation = generation;
        merged->cloudJson = cloudJson;
        merged->user = user;
        if (!basePath.empty()) {
          merged->baseRead = true;
          try {
            if (ResourceHelper::Exists(basePath)) {
              auto text = std::make_shared<const std::string>(ResourceHelper::Read(basePath, true));
              std::string why;
              const auto read = ReadNodeJournal(*text, why);
              // Only the base of the account signed in now.
              if (read && read->ID() && *read->ID() == user) {
                merged->readBase = text;
                merged->readBaseAt = engine::ModifiedAtMs(basePath);
                base = std::move(text);
              }
            }
          } catch (const std::exception& e) {
            engine::Debug::LogWarning(
                std::string("The cloud base is unreadable and is not used: ") + e.what());
          }
        }
        try {
          if (cloudJson.empty()) {
            merged->outcome = Merged::Outcome::EmptyNode;
            return merged;
          }
          std::string why;
          bool garbled = false;
          const auto cloud = ReadNodeJournal(cloudJson, why, &garbled);
          if (!cloud) {
            merged->outcome = garbled ? Merged::Outcome::Garbled : Merged::Outcome::NotAJournal;
            merged->why = why;
            return merged;
          }
          const auto mine = Json::Read<Gamestate>(Json::Write(*local));
          if (!mine) throw std::runtime_error("this device's journal could not be copied");
          mine->DropEmptyEntries();
          std::shared_ptr<Gamestate> agreed;
          if (base) {
            std::string baseWhy;
            agreed = ReadNodeJournal(*base, baseWhy);
            // A base that shares no profile with one side is not where that side came from (a
            // journal file put back by hand, another device's fresh start): without it nothing
            // counts as deleted, so nothing is lost.
            if (agreed && HasProfiles(*agreed) &&
                (!SharesAProfile(*agreed, *mine) || !SharesAProfile(*agreed, *cloud)))
              agreed = nullptr;
          }
          if (agreed) {
            merged->localGivenBack = GiveBackMissingDays(*agreed, *mine);
            merged->cloudGivenBack = GiveBackMissingDays(*agreed, *cloud);
          }
          merged->result = Merge::MergeJournals(agreed.get(), *mine, *cloud);
          auto& result = *merged->result.journal;
          result.SetID(user, false);
          if (mine->Email()) result.SetEmail(mine->Email(), false);
          if (mine->DisplayName()) result.SetDisplayName(mine->DisplayName(), false);
          result.isDataUpdated = false;
          merged->mergedText =
              std::make_shared<const std::string>(Json::Write(merged->result.journal));
          merged->outcome = Merged::Outcome::Merged;
        } catch (const std::exception& e) {
          merged->outcome = Merged::Outcome::Failed;
          merged->why = e.what();
        }
        return merged;
      },
      [alive = std::weak_ptr<bool>(alive_), this, _round](std::shared_ptr<Merged> _merged) {
        if (alive.lock()) TakeMerge(std::move(_merged), _round);
      });
}

void JournalSync::TakeMerge(std::shared_ptr<Merged> _merged, int _round) {
  const FreeOffTheMainThread freeLater{_merged};
  // The merge's step lasts until its result is handled: the saves' ends that FinishSaves and Adopt
  // take in ask for an upload, which must not send a second call beside this merge's write.
  if (!started_) {
    step_ = Step::Idle;
    return;
  }
  if (_merged->baseRead && !baseLoaded_ && _merged->user == user_) {
    baseLoaded_ = true;
    if (!base_) {
      base_ = _merged->readBase;
      // The base is written whenever the server confirms a version.
      if (base_) lastConfirmed_ = _merged->readBaseAt;
    }
  }
  if (_merged->generation != generation_) {
    // The journal changed while the merge ran: merged again with the same copy of the cloud.
    MergeWith(std::move(_merged->cloudJson), std::move(_merged->etag), _round);
    return;
  }
  switch (_merged->outcome) {
    case Merged::Outcome::Failed:
      GameLogger::LogException(&logAs_,
                               std::runtime_error("GeneralCallbackResult-FetchGameState-Parse "
                                                  "Exception: " +
                                                  _merged->why));
      needRead_ = true;
      step_ = Step::Idle;
      Failed("merge", _merged->why);
      return;
    case Merged::Outcome::EmptyNode:
      AskToBackUp(std::move(_merged->etag));
      return;
    case Merged::Outcome::Garbled:
      GameLogger::Log(&logAs_,
                      std::string("GeneralCallbackResult-FetchGameState-Not Successful: ") +
                          Flag(false) + "   Exception: " + _merged->why +
                          "\nOr JSON Data might be NULL");
      needRead_ = true;
      step_ = Step::Idle;
      ReadFailed(_merged->why);
      return;
    case Merged::Outcome::NotAJournal: {
      GameLogger::LogError(&logAs_,
                           "FetchGameState: the cloud's copy is not taken: " + _merged->why);
      std::string error;
      const std::string kept = engine::WriteNewFile(engine::Application::persistentDataPath(),
                                                    std::string(UNREADABLE_CLOUD_FILE) + Stamp(),
                                                    ".json", _merged->cloudJson, &error);
      if (kept.empty())
        GameLogger::LogError(&logAs_, "The cloud's copy could not be kept: " + error);
      AskToReplaceUnreadable(std::move(_merged->etag), kept);
      return;
    }
    case Merged::Outcome::Merged:
      break;
  }
  const auto& result = _merged->result;
  if (result.HasConflicts()) {
    std::string error;
    const std::string kept =
        engine::WriteNewFile(engine::Application::persistentDataPath(),
                             std::string(JOURNAL_FILE) + CONFLICT_SUFFIX + Stamp(), "",
                             ResourceHelper::EncryptText(Json::Write(result.setAside)), &error);
    std::size_t count = 0;
    for (const auto& event : result.events)
      count += event.kind == Merge::MergeEvent::Kind::Conflict;
    GameLogger::Log(&logAs_, "FetchGameState: " + std::to_string(count) +
                                 " record(s) were changed here and on another device; the other "
                                 "versions were kept as " +
                                 (kept.empty() ? "(could not be written: " + error + ")" : kept));
    JournalNotice notice;
    notice.kind = JournalNotice::Kind::ConflictKept;
    notice.count = count;
    notice.keptFile = kept;
    host_.Notify(notice);
  }
  if (result.LocalChanged() || _merged->localGivenBack > 0) {
    // When the cloud's copy changes or removes something of this device's, the journal as the
    // file holds it is kept once more (the newest few of those copies), off the main thread,
    // before the merged journal replaces it. Entries that only come in replace nothing, and a
    // version that lost a conflict is in the conflict file.
    if (result.fromOther.changed + result.fromOther.removed > 0) {
      host_.FinishSaves();
      step_ = Step::Merging;
      struct Kept {
        std::string path, error;
      };
      engine::cloud::Background::RunThen<Kept>(
          [journal = Path(JOURNAL_FILE), folder = engine::Application::persistentDataPath()] {
            Kept kept;
            std::string bytes;
            if (!engine::ReadWholeFile(journal, bytes, &kept.error) || bytes.empty()) return kept;
            const std::string prefix = std::string(JOURNAL_FILE) + BEFORE_CLOUD_SUFFIX;
            kept.path = engine::WriteNewFile(folder, prefix + Stamp(), "", bytes, &kept.error);
            if (kept.path.empty()) return kept;
            kept.error.clear();
            const auto copies = engine::FilesNamedLike(folder, prefix);
            for (std::size_t i = 0; i + KEPT_BEFORE_CLOUD < copies.size(); ++i)
              engine::FileSystem::Current().Unlink(engine::JoinPath(folder, copies[i]));
            return kept;
          },
          [alive = std::weak_ptr<bool>(alive_), this, merged = _merged, _round](Kept _kept) {
            if (!alive.lock()) return;
            if (!_kept.error.empty()) {
              step_ = Step::Idle;
              // Nothing replaces what could not be kept.
              GameLogger::LogError(&logAs_,
                                   "FetchGameState: the cloud's entries are not taken, the "
                                   "device's journal could not be kept aside: " +
                                       _kept.error);
              needRead_ = true;
              Failed("merge", _kept.error);
              return;
            }
            if (merged->generation != generation_) {
              MergeWith(std::move(merged->cloudJson), std::move(merged->etag), _round);
              return;
            }
            ApplyMerge(merged, _round, _kept.path);
          });
      return;
    }
  }
  ApplyMerge(_merged, _round, "");
}

void JournalSync::ApplyMerge(std::shared_ptr<Merged> _merged, int _round,
                             const std::string& _keptCopy) {
  const FreeOffTheMainThread freeLater{_merged};
  const auto& result = _merged->result;
  if (result.LocalChanged() || _merged->localGivenBack > 0) {
    const std::size_t count = Count(result.fromOther);
    GameLogger::Log(
        &logAs_,
        "FetchGameState: " + std::to_string(count) + " change(s) came in from the cloud's copy" +
            (_keptCopy.empty() ? std::string() : "; the journal before was kept as " + _keptCopy));
    host_.Adopt(result.journal);
    if (result.fromOther.Any()) {
      JournalNotice notice;
      notice.kind = JournalNotice::Kind::MergedFromCloud;
      notice.count = count;
      notice.keptFile = _keptCopy;
      host_.Notify(notice);
    }
  }
  if (result.OtherChanged() || _merged->cloudGivenBack > 0) {
    WriteMerged(_merged->mergedText, std::move(_merged->etag), _round, _merged->generation);
    return;
  }
  // The cloud's copy already holds everything: it is the base now.
  step_ = Step::Idle;
  Confirmed(std::make_shared<const std::string>(std::move(_merged->cloudJson)),
            std::move(_merged->etag), _merged->generation, false);
}

void JournalSync::Upload() {
  nextUploadAt_ = host_.Now() + UPLOAD_INTERVAL_SECONDS;
  wantUpload_ = false;
  WriteMerged(nullptr, *etag_, 0, generation_);
}

void JournalSync::WriteMerged(std::shared_ptr<const std::string> _text, std::string _etag,
                              int _round, std::uint64_t _generation) {
  step_ = Step::Writing;
  busy_ = true;
  ++uploadsStarted_;
  auto sent = std::make_shared<std::string>();
  engine::cloud::JsonBody body;
  if (_text) {
    body = engine::cloud::JsonBody(std::function<std::string()>([_text, sent] {
      *sent = *_text;
      return *_text;
    }));
  } else {
    // The identity was set when the node was read; a name changed since then goes up as it is.
    const auto snapshot = host_.TakeSnapshot(host_.Journal());
    body = engine::cloud::JsonBody(std::function<std::string()>([snapshot, sent] {
      *sent = Json::Write(*snapshot);
      return *sent;
    }));
  }
  cloud_.Write(
      std::move(body), std::move(_etag),
      [alive = std::weak_ptr<bool>(alive_), this, sent, _round,
       _generation](SyncCloud::Result _result) {
        if (!alive.lock()) return;
        busy_ = false;
        step_ = Step::Idle;
        if (_result.ok) {
          GameLogger::Log(&logAs_, std::string("UpdateUserGameState-Success: ") + Flag(true));
          Confirmed(std::make_shared<const std::string>(std::move(*sent)), std::move(_result.etag),
                    _generation, true);
          return;
        }
        // Signed out meanwhile: what did not go up waits for the account's next sign-in.
        if (!started_) return;
        if (_result.conflict) {
          GameLogger::Log(&logAs_,
                          "UpdateUserGameState: the cloud's copy changed meanwhile; it is merged");
          if (_round + 1 < MAX_CONFLICT_ROUNDS) {
            wantUpload_ = false;
            MergeWith(std::move(_result.json), std::move(_result.etag), _round + 1);
            return;
          }
          needRead_ = true;
        }
        wantUpload_ = true;
        GameLogger::Log(&logAs_, std::string("GeneralCallbackResult-UpdateUserGameState-Not "
                                             "Successful: ") +
                                     Flag(false) + "   Exception: " + _result.error);
        Failed("write", _result.error);
      });
}

void JournalSync::Confirmed(std::shared_ptr<const std::string> _text, std::string _etag,
                            std::uint64_t _generation, bool _afterWrite) {
  base_ = std::move(_text);
  etag_ = std::move(_etag);
  // A write whose answer names no version: the next one reads first.
  if (_afterWrite && etag_->empty()) etag_.reset();
  lastConfirmed_ = NowMs();
  confirmedGeneration_ = std::max(confirmedGeneration_, _generation);
  failures_ = 0;
  // The base goes to the disk off the main thread, on a thread of its own, so an older one never
  // lands over a newer one; of several waiting, only the newest is written.
  baseWriter_.Submit(BASE_FILE, [text = base_, path = Path(BASE_FILE)] {
    try {
      ResourceHelper::Save(path, std::string_view(*text), true);
    } catch (const std::exception& e) {
      engine::Debug::LogError(std::string("The cloud base could not be written: ") + e.what());
    }
  });
  RunConfirmedCallbacks(confirmedGeneration_);
  if (confirmedGeneration_ >= generation_ && !wantUpload_) {
    ClearPending();
    if (toldBehind_) {
      toldBehind_ = false;
      JournalNotice notice;
      notice.kind = JournalNotice::Kind::CloudCaughtUp;
      host_.Notify(notice);
    }
  }
  Kick();
}

void JournalSync::ReadFailed(const std::string& _error) {
  // Told once a run: it is tried again on its own, and says so.
  if (!toldReadFailed_) {
    toldReadFailed_ = true;
    JournalNotice notice;
    notice.kind = JournalNotice::Kind::CloudReadFailed;
    notice.reason = _error;
    host_.Notify(notice);
  }
  Failed("read", _error);
}

void JournalSync::Failed(const std::string& _what, const std::string& _error) {
  ++failures_;
  double delay = FIRST_RETRY_SECONDS;
  for (int i = 1; i < failures_ && delay < LAST_RETRY_SECONDS; ++i) delay *= 2;
  delay = std::min(delay, LAST_RETRY_SECONDS);
  const double retryAt = host_.Now() + delay;
  GameLogger::LogWarning(&logAs_, "The cloud " + _what + " failed (" + _error +
                                      "); tried again in " +
                                      std::to_string(static_cast<int>(delay)) + " s");
  if (!toldBehind_ && (wantUpload_ || confirmedGeneration_ < generation_)) {
    toldBehind_ = true;
    JournalNotice notice;
    notice.kind = JournalNotice::Kind::CloudBehind;
    notice.since = BehindSince() > 1 ? BehindSince() : NowMs();
    notice.reason = _error;
    host_.Notify(notice);
  }
  networkWasDown_ = engine::InternetReachability() == engine::NetworkReachability::NotReachable;
  // Waits for the backoff, looking now and then whether the network came back.
  std::function<void()> look;
  look = [alive = std::weak_ptr<bool>(alive_), this, retryAt] {
    if (!alive.lock()) return;
    const bool down = engine::InternetReachability() == engine::NetworkReachability::NotReachable;
    const bool cameBack = networkWasDown_ && !down;
    networkWasDown_ = down;
    if (cameBack || host_.Now() >= retryAt) {
      Kick();
      return;
    }
    WaitForNetwork();
  };
  retryAt_ = retryAt;
  retryLook_ = std::move(look);
  WaitForNetwork();
}

void JournalSync::WaitForNetwork() {
  const double wait = std::min(NETWORK_LOOK_SECONDS, std::max(0.0, retryAt_ - host_.Now()));
  host_.RunAfter(wait, retryLook_);
}

// ---- questions ------------------------------------------------------------------------------

void JournalSync::AskToBackUp(std::string _etag) {
  GameLogger::Log(&logAs_,
                  "FetchGameState: the account's node is empty; the user is asked "
                  "before this journal is backed up there");
  JournalNotice notice;
  notice.kind = JournalNotice::Kind::BackUpAsk;
  Ask(std::move(notice), std::move(_etag),
      "The user chose not to back this journal up to this account");
}

void JournalSync::AskToReplaceUnreadable(std::string _etag, std::string _keptAs) {
  JournalNotice notice;
  notice.kind = JournalNotice::Kind::CloudUnreadable;
  notice.keptFile = std::move(_keptAs);
  Ask(std::move(notice), std::move(_etag),
      "The cloud's copy holds no journal and is left as it is");
}

void JournalSync::Ask(JournalNotice _question, std::string _etag, std::string _declined) {
  step_ = Step::Asking;
  _question.account = cloud_.Email();
  // Yes: this journal replaces the node, if it is still at the version read. No: nothing goes up
  // this run.
  _question.answer = [alive = std::weak_ptr<bool>(alive_), this, etag = std::move(_etag),
                      declined = std::move(_declined), user = user_](bool _yes) {
    if (!alive.lock() || step_ != Step::Asking || user != user_) return;
    step_ = Step::Idle;
    if (!_yes) {
      GameLogger::Log(&logAs_, declined);
      held_ = true;
      RunConfirmedCallbacks(UINT64_MAX);
      return;
    }
    etag_ = etag;
    wantUpload_ = true;
    nextUploadAt_ = 0;
    Kick();
  };
  host_.Notify(_question);
}

bool JournalSync::Stop() {
  if (!started_) return false;
  const bool behind = !held_ && (busy_ || wantUpload_ || confirmedGeneration_ < generation_);
  started_ = false;
  wantUpload_ = false;
  needRead_ = true;
  toldBehind_ = false;
  failures_ = 0;
  // A question left open is no longer answered for this account.
  if (step_ == Step::Asking) step_ = Step::Idle;
  waitingForConfirmation_.clear();
  return behind;
}

// ---- quit -----------------------------------------------------------------------------------

void JournalSync::WaitAtQuit(double _seconds) {
  if (!started_ || held_) return;
  nextUploadAt_ = 0;
  retryAt_ = 0;
  failures_ = 0;
  Kick();
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::milliseconds(static_cast<int>(_seconds * 1000));
  // The answers come through the main thread's queue, which the frame loop no longer drains.
  while ((busy_ || step_ == Step::Merging) && std::chrono::steady_clock::now() < deadline) {
    if (engine::MainThread::Drain() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (busy_ || step_ == Step::Merging)
    GameLogger::LogWarning(&logAs_,
                           "The upload did not end before the quit; it goes up at the "
                           "next start");
}

}  // namespace Game::DAL
