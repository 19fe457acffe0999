// A randomised model test of the journal's cloud sync. Each schedule runs two or three computers of
// one account against a scenario of its own on the fault peer: random steps on random devices
// (new days, edits, profiles added, renamed, switched and deleted, reminder slots set and removed,
// quits, kills, outages, failed calls, time passing, another device's write landing on the node),
// then every device comes online in turn until a whole round changes nothing. Then every journal
// must equal the cloud's, keep the journal's rules, and every version a device had saved must be in
// the final journal or in a conflict file, unless a later saved change of the same record replaced
// it.
//
// MJ_SYNC_MODEL_SCHEDULES=N runs the schedules of seeds 1 to N (default DEFAULT_SCHEDULES below),
// for a longer run. MJ_SYNC_MODEL_SEED=S runs only the schedule of seed S, as a failure names it,
// printing its steps as they are taken (and the app's log, should it fail). A seed fixes the
// steps; the peers' timing is not fixed, so a schedule that failed on a race may need a few runs
// to fail again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <numeric>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "cloud/cloud_fixture.h"
#include "common/json/json_record.h"
#include "journal/merge/journal_merge.h"
#include "journal/records/gamestate.h"
#include "platform/cloud/background.h"
#include "platform/core/application.h"
#include "platform/core/dispatcher.h"
#include "platform/core/file_system.h"
#include "platform/format/date_time.h"
#include "storage/files/resource_helper.h"
#include "storage/sync/journal_sync.h"

namespace {

using cloudtest::CloudTest;
using Game::DAL::DatabaseHelper;
using Game::DAL::JournalNotice;
using Game::DAL::JournalSync;
using Game::Model::Metadata::DayMood;
using Game::Model::Metadata::Gamestate;
using Game::Model::Metadata::MoodData;
using Game::Model::Metadata::NotifierData;
using Game::Model::Metadata::ProfileData;
using Lumo::Common::Utilities::ResourceHelper;
namespace fs = std::filesystem;
namespace Json = Lumo::Common::Json;

// About 50 s under the sanitizer build, alone or beside the other cloud tests: most of it is the
// devices' starts and the peers' answers.
constexpr int DEFAULT_SCHEDULES = 200;
constexpr int MIN_STEPS = 8;
constexpr int MAX_STEPS = 15;
constexpr int MAX_FINAL_ROUNDS = 5;
const char* const DEVICE_NAMES[] = {"A", "B", "C"};
// Days are recorded in May 2024 on a few dates, so that devices meet on the same day.
constexpr int YEAR = 2024;
constexpr int MONTH = 5;
constexpr int DATES = 8;
constexpr int SLOT_NAMES = 3;  // "Day1" to "Day3"
// A slot's time of day is the number of its version: one a minute.
constexpr int MAX_VERSIONS = 24 * 60;

std::string FaultsUrl() {
  return "http://127.0.0.1:" + std::to_string(cloudtest::FAULTS_PORT) + "/";
}

int EnvInt(const char* _name, int _default) {
  const char* text = std::getenv(_name);
  return text && *text ? std::atoi(text) : _default;
}

// ---- records as the model sees them ----------------------------------------------------------
// Every version a step makes carries its number: a day's texts "v17+" and "v17-", a profile's name
// "p17", a slot's time 00:17. Records are matched by identity as the merge matches them.

std::string DayKey(std::uint64_t _profile, int _year, int _month, int _day) {
  return "day " + std::to_string(_profile) + " " + std::to_string(_year) + "-" +
         std::to_string(_month) + "-" + std::to_string(_day);
}
std::string ProfileKey(std::uint64_t _profile) {
  return "profile " + std::to_string(_profile);
}
std::string SlotKey(std::uint64_t _profile, const std::string& _slot) {
  return "slot " + std::to_string(_profile) + " " + _slot;
}

std::string Side(const std::shared_ptr<MoodData>& _side) {
  if (!_side) return "none";
  std::string ids;
  if (_side->MoodID())
    for (const auto id : *_side->MoodID()) ids += std::to_string(id) + ",";
  char score[32];
  std::snprintf(score, sizeof score, "%.2f", static_cast<double>(_side->MoodScore()));
  return "[" + ids + "] " + score + " " + _side->MoodText().value_or("(null)");
}

std::string DayKeyOf(const DayMood& _day) {
  const auto& date = _day.ExpressionDate();
  return DayKey(_day.ProfileID(), date.Year(), date.Month(), date.Day());
}
std::string DayContent(const DayMood& _day) {
  return DayKeyOf(_day) + " " + Side(_day.PositiveMood()) + " / " + Side(_day.NegativeMood());
}
std::string ProfileContent(std::uint64_t _id, const std::string& _name, int _image) {
  return ProfileKey(_id) + " " + _name + " " + std::to_string(_image);
}
std::string ProfileContent(const ProfileData& _profile) {
  return ProfileContent(_profile.ProfileID(), _profile.ProfileName().value_or("(null)"),
                        _profile.ProfileImageID());
}
std::string SlotKeyOf(const NotifierData& _slot) {
  return SlotKey(_slot.ProfileID(), _slot.DayCount().value_or("(null)"));
}
std::string SlotContent(const std::string& _key, int _hours, int _minutes) {
  return _key + " " + std::to_string(_hours) + ":" + std::to_string(_minutes);
}
std::string SlotContent(const NotifierData& _slot) {
  return SlotContent(SlotKeyOf(_slot), _slot.Hours(), _slot.Minutes());
}

// The version number a record carries; -1 when it carries none.
int Number(const std::string& _text, char _prefix, const char* _suffix) {
  const std::string suffix = _suffix;
  if (_text.size() < 2 + suffix.size() || _text[0] != _prefix || !_text.ends_with(suffix))
    return -1;
  const std::string digits = _text.substr(1, _text.size() - 1 - suffix.size());
  if (digits.empty() ||
      !std::all_of(digits.begin(), digits.end(), [](unsigned char _c) { return std::isdigit(_c); }))
    return -1;
  return std::atoi(digits.c_str());
}
int TagOf(const DayMood& _day) {
  return _day.PositiveMood() ? Number(_day.PositiveMood()->MoodText().value_or(""), 'v', "+") : -1;
}
int TagOf(const ProfileData& _profile) {
  return Number(_profile.ProfileName().value_or(""), 'p', "");
}
int TagOf(const NotifierData& _slot) {
  return _slot.Hours() * 60 + _slot.Minutes();
}

// Each record once, by identity and content: what two journals must agree on. The active mark is
// each device's own choice, and the identity only the cloud's copy holds.
std::string Records(const Gamestate* _journal) {
  std::vector<std::string> lines;
  if (_journal) {
    if (_journal->ProfileData())
      for (const auto& p : *_journal->ProfileData())
        if (p) lines.push_back(ProfileContent(*p));
    if (_journal->DailyExpressions())
      for (const auto& d : *_journal->DailyExpressions())
        if (d) lines.push_back(DayContent(*d));
    if (_journal->NotifierData())
      for (const auto& s : *_journal->NotifierData())
        if (s) lines.push_back(SlotContent(*s));
  }
  std::sort(lines.begin(), lines.end());
  std::string text;
  for (const auto& line : lines) text += "  " + line + "\n";
  return text;
}

// A copy without identity whose active profile is the one of the smallest id: compares with
// SameJournal by records alone.
std::shared_ptr<Gamestate> WithoutOwnChoices(const Gamestate& _journal) {
  auto copy = Json::Read<Gamestate>(Json::Write(std::make_shared<Gamestate>(_journal)));
  copy->SetID(std::nullopt, false);
  copy->SetEmail(std::nullopt, false);
  copy->SetDisplayName(std::nullopt, false);
  if (copy->ProfileData() && !copy->ProfileData()->empty()) {
    std::uint64_t first = UINT64_MAX;
    for (const auto& p : *copy->ProfileData())
      if (p) first = std::min(first, p->ProfileID());
    copy->SetCurrentProfile(first, false);
  }
  return copy;
}

// The journal's rules: profiles of distinct ids and exactly one active while there are any, one
// day record per profile and day and one slot per profile and name, none of a missing profile.
void CheckRules(const Gamestate& _journal, const std::string& _where,
                std::vector<std::string>& _problems) {
  std::set<std::uint64_t> profiles;
  int active = 0;
  auto problem = [&](const std::string& _what) { _problems.push_back(_where + ": " + _what); };
  if (_journal.ProfileData())
    for (const auto& p : *_journal.ProfileData()) {
      if (!p) {
        problem("an empty profile entry");
        continue;
      }
      if (!profiles.insert(p->ProfileID()).second) problem("two profiles " + ProfileContent(*p));
      active += p->IsActive();
    }
  if (!profiles.empty() && active != 1)
    problem(std::to_string(active) + " active profiles of " + std::to_string(profiles.size()));
  std::set<std::string> keys;
  if (_journal.DailyExpressions())
    for (const auto& d : *_journal.DailyExpressions()) {
      if (!d) {
        problem("an empty day entry");
        continue;
      }
      if (!keys.insert(DayKeyOf(*d)).second) problem("two records of " + DayKeyOf(*d));
      if (!profiles.contains(d->ProfileID())) problem("a day of no profile: " + DayContent(*d));
      const auto& date = d->ExpressionDate();
      if (d->ExpressionDateYear() != date.Year() || d->ExpressionDateMonth() != date.Month() ||
          d->ExpressionDateDay() != date.Day())
        problem("a day whose date fields disagree: " + DayContent(*d));
    }
  if (_journal.NotifierData())
    for (const auto& s : *_journal.NotifierData()) {
      if (!s) {
        problem("an empty slot entry");
        continue;
      }
      if (!keys.insert(SlotKeyOf(*s)).second) problem("two slots " + SlotKeyOf(*s));
      if (!profiles.contains(s->ProfileID())) problem("a slot of no profile: " + SlotContent(*s));
    }
}

std::shared_ptr<Gamestate> ReadJournalFile(const fs::path& _path) {
  std::error_code ec;
  if (!fs::exists(_path, ec)) return nullptr;
  return ResourceHelper::Read<Gamestate>(_path.string(), true);
}

std::vector<fs::path> ConflictFiles(const fs::path& _folder) {
  std::vector<fs::path> found;
  const std::string prefix = std::string(DatabaseHelper::FILE_NAME) + JournalSync::CONFLICT_SUFFIX;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(_folder, ec))
    if (entry.path().filename().string().starts_with(prefix)) found.push_back(entry.path());
  std::sort(found.begin(), found.end());
  return found;
}

// What a kill leaves: the folder as it is at this instant, while the writer threads may still be
// busy. The base is copied before the journal: the app writes the base only for versions its
// journal file already holds, so copying them in this order cannot make them disagree.
void CopyAsAKillLeavesIt(const fs::path& _from, const fs::path& _to) {
  fs::create_directories(_to);
  std::error_code ec;
  const std::string base = JournalSync::BASE_FILE;
  const std::string journal = DatabaseHelper::FILE_NAME;
  for (const auto& entry : fs::directory_iterator(_from, ec)) {
    const std::string name = entry.path().filename().string();
    if (name == base || name == journal) continue;
    std::error_code copyError;  // a temporary file of a save may be gone already
    fs::copy(entry.path(), _to / name, fs::copy_options::recursive, copyError);
  }
  for (const std::string& name : {base, journal}) {
    std::error_code copyError;
    if (fs::exists(_from / name, copyError)) fs::copy_file(_from / name, _to / name, copyError);
  }
}

// ---- the steps --------------------------------------------------------------------------------

enum class StepKind {
  Start,
  RecordDay,
  EditDay,
  AddProfile,
  RenameProfile,
  SwitchProfile,
  DeleteProfile,
  SetSlot,
  RemoveSlot,
  Quit,
  Kill,
  Toggle,
  TimePasses,
  Failures,
  OutsideWrite
};
struct Action {
  StepKind kind;
  int weight;  // the journal's changes most, then what happens to the app and the network
  const char* name;
  bool change;  // a change of the journal, after which the app runs on for a while
};
const Action ACTIONS[] = {{StepKind::Start, 2, "starts", false},
                          {StepKind::RecordDay, 6, "records a day", true},
                          {StepKind::EditDay, 6, "edits a day", true},
                          {StepKind::AddProfile, 2, "adds a profile", true},
                          {StepKind::RenameProfile, 2, "renames a profile", true},
                          {StepKind::SwitchProfile, 2, "switches the profile", true},
                          {StepKind::DeleteProfile, 2, "deletes a profile", true},
                          {StepKind::SetSlot, 3, "sets a slot", true},
                          {StepKind::RemoveSlot, 2, "removes a slot", true},
                          {StepKind::Quit, 2, "quits", false},
                          {StepKind::Kill, 3, "is killed", false},
                          {StepKind::Toggle, 2, "goes offline or online", false},
                          {StepKind::TimePasses, 3, "runs on", false},
                          {StepKind::Failures, 2, "calls fail", false},
                          {StepKind::OutsideWrite, 3, "another device writes", false}};

// ---- the model --------------------------------------------------------------------------------

// One change a step made: a version of a record (a value), or a deletion (a tombstone) of the
// versions it names as parents. Its number is its index.
struct Change {
  bool tombstone = false;
  std::string key;      // the version's record; a deletion's profile or slot
  std::string content;  // the version as every copy of it must read
  std::vector<int> parents;
  std::string madeOn;  // the device (or "outside": another one writing the node) and the step
  // A deletion that a kill took away before it reached the disk or the cloud.
  bool lost = false;
};

class SyncModelTest : public CloudTest {
 protected:
  // ---- a schedule
  void RunSchedule(unsigned _seed, bool _verbose);
  void TakeStep(const Action& _action, int _device);

  // ---- devices
  void Begin(int _device, bool _online);
  void Quit();
  void Kill();
  void EnsureRunning(int _device);
  Gamestate& Live() { return *database_->gameState; }
  fs::path FolderOf(int _device) const {
    return folders_.root() / "devices" / ("s" + std::to_string(seed_) + DEVICE_NAMES[_device]);
  }
  bool SettleSync(double _appSeconds);
  void Frames(int _count);
  void LetTimePass(double _seconds);
  void AfterChange();
  void CheckNotices();

  // ---- steps
  void RecordDay(Gamestate& _journal, bool _commit, int _device);
  void EditDay(Gamestate& _journal, bool _commit, int _device);
  void AddProfile(Gamestate& _journal, bool _commit, int _device);
  void RenameProfile(Gamestate& _journal, int _device);
  void SwitchProfile(Gamestate& _journal);
  void DeleteProfile(Gamestate& _journal, int _device);
  void SetSlot(Gamestate& _journal, bool _commit, int _device);
  void RemoveSlot(Gamestate& _journal, int _device);
  void QueueFailures();
  void OutsideWrite();

  // ---- bookkeeping
  int NewChange(bool _tombstone, int _device);
  std::shared_ptr<MoodData> NewSide(int _version, const char* _sign);
  // Takes in every version a journal holds, as seen at _where; returns their numbers.
  std::set<int> Observe(const Gamestate& _journal, const std::string& _where);
  std::set<int> ObserveFolder(const fs::path& _folder, const std::string& _where);
  bool Reflected(int _change, const std::set<int>& _seen) const;
  bool DeletedBelow(int _change) const;
  void MarkLostDeletions(const std::set<int>& _seen);
  std::shared_ptr<Gamestate> Node() const;
  bool Known(int _number) const {
    return _number > 0 && _number < static_cast<int>(changes_.size());
  }
  std::string DeviceName(int _device) const {
    return _device < 0 ? "outside" : DEVICE_NAMES[_device];
  }
  void Trace(const std::string& _line);
  void Problem(const std::string& _what) { problems_.push_back(_what); }
  void FinalChecks();
  std::string FileRecords(int _device) {
    try {
      return Records(ReadJournalFile(FolderOf(_device) / DatabaseHelper::FILE_NAME).get());
    } catch (const std::exception& e) {
      return std::string("unreadable: ") + e.what();
    }
  }

  int Pick(int _count) { return static_cast<int>(rng_() % static_cast<unsigned>(_count)); }
  bool Chance(double _p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < _p; }

  unsigned seed_ = 0;
  std::mt19937 rng_;
  bool verbose_ = false;
  int devices_ = 2;
  std::string scenario_, online_, offline_, nodePath_;
  bool signedInOnce_ = false;
  int running_ = -1;
  bool runningOnline_ = false;
  bool setup_ = false;
  int step_ = 0;
  std::vector<int> runChanges_;  // the running device's changes since its start, in order
  std::vector<Change> changes_;
  std::set<int> observed_;
  std::map<int, std::string> firstSeen_;
  std::uint64_t lastProfileId_ = 0;
  std::vector<std::string> trace_, problems_;
  // For the summary line.
  int steps_ = 0, kills_ = 0, conflictsKept_ = 0, noProfileLeft_ = 0, rounds_ = 0;
};

// ---- bookkeeping ------------------------------------------------------------------------------

void SyncModelTest::Trace(const std::string& _line) {
  trace_.push_back(std::to_string(step_) + " " + _line);
  if (verbose_) std::cerr << "  " << trace_.back() << "\n";
}

int SyncModelTest::NewChange(bool _tombstone, int _device) {
  if (changes_.empty()) changes_.emplace_back();  // number 0 stays unused
  Change change;
  change.tombstone = _tombstone;
  change.madeOn = DeviceName(_device) + " at step " + std::to_string(step_);
  changes_.push_back(change);
  const int number = static_cast<int>(changes_.size()) - 1;
  if (number >= MAX_VERSIONS) throw std::runtime_error("too many versions for the slots' times");
  if (_device >= 0 && _device == running_) runChanges_.push_back(number);
  return number;
}

std::shared_ptr<MoodData> SyncModelTest::NewSide(int _version, const char* _sign) {
  std::vector<std::int32_t> ids;
  for (int i = 0, n = 1 + Pick(3); i < n; ++i) ids.push_back(1 + Pick(12));
  const float score = 0.5f * static_cast<float>(Pick(21));
  return std::make_shared<MoodData>(std::make_shared<std::vector<std::int32_t>>(ids), score,
                                    "v" + std::to_string(_version) + _sign);
}

std::set<int> SyncModelTest::Observe(const Gamestate& _journal, const std::string& _where) {
  std::set<int> seen;
  auto take = [&](int _tag, const std::string& _key, const std::string& _content) {
    if (_tag <= 0 || _tag >= static_cast<int>(changes_.size()) || changes_[_tag].tombstone) {
      Problem(_where + " holds a record no step made: " + _content);
      return;
    }
    const Change& change = changes_[_tag];
    if (change.key != _key || change.content != _content) {
      Problem(_where + " holds version " + std::to_string(_tag) + " as\n    " + _content +
              "\n  but it was made as\n    " + change.content);
      return;
    }
    seen.insert(_tag);
    if (observed_.insert(_tag).second) firstSeen_[_tag] = _where;
  };
  if (_journal.ProfileData())
    for (const auto& p : *_journal.ProfileData())
      if (p) take(TagOf(*p), ProfileKey(p->ProfileID()), ProfileContent(*p));
  if (_journal.DailyExpressions())
    for (const auto& d : *_journal.DailyExpressions())
      if (d) take(TagOf(*d), DayKeyOf(*d), DayContent(*d));
  if (_journal.NotifierData())
    for (const auto& s : *_journal.NotifierData())
      if (s) take(TagOf(*s), SlotKeyOf(*s), SlotContent(*s));
  return seen;
}

std::set<int> SyncModelTest::ObserveFolder(const fs::path& _folder, const std::string& _where) {
  std::set<int> seen;
  auto read = [&](const fs::path& _path, const std::string& _what) {
    try {
      if (const auto journal = ReadJournalFile(_path)) {
        const auto tags = Observe(*journal, _what);
        seen.insert(tags.begin(), tags.end());
      }
    } catch (const std::exception& e) {
      Problem(_what + " does not read: " + e.what());
    }
  };
  read(_folder / DatabaseHelper::FILE_NAME, _where);
  for (const auto& file : ConflictFiles(_folder))
    read(file, _where + " (" + file.filename().string() + ")");
  return seen;
}

// The kill's copy holds the change, or a later version made from it.
bool SyncModelTest::Reflected(int _change, const std::set<int>& _seen) const {
  if (_seen.contains(_change)) return true;
  for (std::size_t i = 1; i < changes_.size(); ++i) {
    const auto& parents = changes_[i].parents;
    if (std::find(parents.begin(), parents.end(), _change) != parents.end() &&
        !changes_[i].tombstone && Reflected(static_cast<int>(i), _seen))
      return true;
  }
  return false;
}

// A deletion was made from the change or from a later version of it.
bool SyncModelTest::DeletedBelow(int _change) const {
  for (std::size_t i = 1; i < changes_.size(); ++i) {
    const auto& parents = changes_[i].parents;
    if (std::find(parents.begin(), parents.end(), _change) == parents.end()) continue;
    if (changes_[i].tombstone || DeletedBelow(static_cast<int>(i))) return true;
  }
  return false;
}

// Saves reach the disk in the order of the commits, each with the whole journal. A version of this
// run that the kill's copy lacks (with no later version of it there, none deleted, none set aside)
// was not saved, and then nor was any deletion after it; such a deletion is lost unless it reached
// the cloud (through a merge of the journal in memory), which the node shows once the app is gone.
void SyncModelTest::MarkLostDeletions(const std::set<int>& _seen) {
  bool gap = false;
  std::vector<int> unsaved;
  for (const int number : runChanges_) {
    if (changes_[number].tombstone) {
      if (gap) unsaved.push_back(number);
    } else if (!Reflected(number, _seen) && !DeletedBelow(number)) {
      gap = true;
    }
  }
  runChanges_ = unsaved;  // looked at again once the app is gone
}

std::shared_ptr<Gamestate> SyncModelTest::Node() const {
  const std::string text = cloudtest::NodeOnFaultPeer(scenario_, nodePath_);
  try {
    return Json::Read<Gamestate>(text);
  } catch (const std::exception&) {
    return nullptr;
  }
}

// ---- devices ----------------------------------------------------------------------------------

void SyncModelTest::Begin(int _device, bool _online) {
  UseDevice(FolderOf(_device).filename().string());
  StartApp(_online ? online_ : offline_);
  running_ = _device;
  runningOnline_ = _online;
  runChanges_.clear();
  Trace(std::string(DEVICE_NAMES[_device]) + " starts " + (_online ? "online" : "offline"));
  // Signed in from the keyring; now and then a change comes before that.
  const bool waitForSignIn = Chance(0.85);  // drawn always, so a replayed seed draws alike
  if (signedInOnce_ && waitForSignIn && !Pump([&] { return SignedIn(); }, 10))
    Problem(std::string(DEVICE_NAMES[_device]) + " did not sign in from the keyring");
}

void SyncModelTest::CheckNotices() {
  for (const auto& notice : notices_) {
    using Kind = JournalNotice::Kind;
    switch (notice.kind) {
      case Kind::SaveFailed:
      case Kind::SetAside:
      case Kind::PartlyRead:
      case Kind::NotAFile:
      case Kind::CloudUnreadable: {
        static const std::map<Kind, const char*> NAMES{{Kind::SaveFailed, "a failed save"},
                                                       {Kind::SetAside, "a file set aside"},
                                                       {Kind::PartlyRead, "a file partly read"},
                                                       {Kind::NotAFile, "no file"},
                                                       {Kind::CloudUnreadable, "no journal"}};
        Problem(DeviceName(running_) + " was told of " + NAMES.at(notice.kind) + ": " +
                notice.reason + " " + notice.keptFile);
        break;
      }
      case Kind::BackUpAsk:
        if (!setup_) Problem(DeviceName(running_) + " was asked to back up into an empty node");
        break;
      case Kind::ConflictKept:
        ++conflictsKept_;
        break;
      default:
        break;
    }
  }
  notices_.clear();
}

void SyncModelTest::Quit() {
  CheckNotices();
  StopApp();
  ObserveFolder(DeviceFolder(),
                DeviceName(running_) + "'s folder after its quit at step " + std::to_string(step_));
  running_ = -1;
  runChanges_.clear();
}

void SyncModelTest::Kill() {
  const fs::path folder = DeviceFolder();
  const fs::path left = folder.string() + ".killed";
  fs::remove_all(left);
  CopyAsAKillLeavesIt(folder, left);
  const auto seen = ObserveFolder(left, DeviceName(running_) + "'s folder as its kill at step " +
                                            std::to_string(step_) + " left it");
  MarkLostDeletions(seen);
  CheckNotices();
  StopApp();
  // What the app sent before it was gone may have landed; a deletion that reached the node is not
  // lost, whatever the disk holds.
  const auto node = Node();
  for (const int number : runChanges_) {
    Change& deletion = changes_[number];
    bool onNode = false;
    if (node && deletion.key.starts_with("profile ") && node->ProfileData())
      for (const auto& p : *node->ProfileData())
        onNode |= p && ProfileKey(p->ProfileID()) == deletion.key;
    if (node && deletion.key.starts_with("slot ") && node->NotifierData())
      for (const auto& s : *node->NotifierData()) onNode |= s && SlotKeyOf(*s) == deletion.key;
    deletion.lost = onNode;
    if (deletion.lost)
      Trace("  (deletion " + std::to_string(number) + " did not survive the kill)");
  }
  fs::remove_all(folder);
  fs::rename(left, folder);
  std::error_code ec;
  fs::remove(folder / engine::DirectoryLock::FILE_NAME, ec);
  running_ = -1;
  runChanges_.clear();
  ++kills_;
}

void SyncModelTest::EnsureRunning(int _device) {
  if (running_ == _device) return;
  if (running_ >= 0) {
    Trace(DeviceName(running_) + " quits");
    Quit();
  }
  Begin(_device, Chance(0.65));
}

bool SyncModelTest::SettleSync(double _appSeconds) {
  double moved = 0;
  Pump(
      [&] {
        if (database_->CloudInStep()) return true;
        if (!database_->UploadInFlight()) {
          if (moved >= _appSeconds) return true;
          Step(0.1);
          moved += 0.1;
        }
        return false;
      },
      30);
  return database_->CloudInStep();
}

void SyncModelTest::Frames(int _count) {
  int left = _count;
  Pump([&] { return left-- <= 0; }, 5);
}

void SyncModelTest::LetTimePass(double _seconds) {
  for (double passed = 0; passed < _seconds; passed += 0.25) {
    Step(0.25);
    Pump([&] { return !database_->UploadInFlight(); }, 5);
  }
}

// After a change the app runs on for a while: not at all, a few frames, or until the cloud holds
// it.
void SyncModelTest::AfterChange() {
  const int how = Pick(3);
  if (how == 1) Frames(1 + Pick(6));
  if (how == 2 && runningOnline_) SettleSync(5);
}

// ---- steps ------------------------------------------------------------------------------------

void SyncModelTest::RecordDay(Gamestate& _journal, bool _commit, int _device) {
  const auto active = _journal.ActiveProfile();
  if (!active) {
    Trace("  no profile: nothing recorded");
    return;
  }
  std::vector<int> free;
  for (int day = 1; day <= DATES; ++day)
    if (!_journal.ExpressionOfDayExists(YEAR, MONTH, day, active->ProfileID())) free.push_back(day);
  if (free.empty()) return EditDay(_journal, _commit, _device);
  const int day = free[Pick(static_cast<int>(free.size()))];
  const int number = NewChange(false, _device);
  const auto positive = NewSide(number, "+");
  const auto negative = NewSide(number, "-");
  Change& change = changes_[number];
  change.key = DayKey(active->ProfileID(), YEAR, MONTH, day);
  change.content = change.key + " " + Side(positive) + " / " + Side(negative);
  _journal.UpdateExpression(positive, negative, YEAR, MONTH, day, _commit);
  Trace("  records " + change.key + " as v" + std::to_string(number));
}

void SyncModelTest::EditDay(Gamestate& _journal, bool _commit, int _device) {
  const auto days = _journal.DailyExpressionsActiveProfile();
  if (!days || days->empty()) return RecordDay(_journal, _commit, _device);
  const auto day = (*days)[Pick(static_cast<int>(days->size()))];
  const auto& date = day->ExpressionDate();
  const int number = NewChange(false, _device);
  const auto positive = NewSide(number, "+");
  const auto negative = NewSide(number, "-");
  Change& change = changes_[number];
  change.key = DayKeyOf(*day);
  change.content = change.key + " " + Side(positive) + " / " + Side(negative);
  change.parents = {TagOf(*day)};
  Trace("  edits " + change.key + " v" + std::to_string(change.parents[0]) + " -> v" +
        std::to_string(number));
  _journal.UpdateExpression(positive, negative, date.Year(), date.Month(), date.Day(), _commit);
}

void SyncModelTest::AddProfile(Gamestate& _journal, bool _commit, int _device) {
  // A profile's id is the time of its creation: two are never made in one millisecond.
  while (Game::Model::Metadata::CurrentTimeStamp() <= lastProfileId_)
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  const int number = NewChange(false, _device);
  const int image = 1 + Pick(6);
  const std::string name = "p" + std::to_string(number);
  _journal.UpdateProfileData(name, image, 0, _commit);
  const std::uint64_t id = _journal.ProfileData()->back()->ProfileID();
  lastProfileId_ = std::max(lastProfileId_, id);
  changes_[number].key = ProfileKey(id);
  changes_[number].content = ProfileContent(id, name, image);
  Trace("  adds " + changes_[number].content);
}

void SyncModelTest::RenameProfile(Gamestate& _journal, int _device) {
  const auto profiles = _journal.ProfileData();
  if (!profiles || profiles->empty()) return AddProfile(_journal, true, _device);
  const auto profile = (*profiles)[Pick(static_cast<int>(profiles->size()))];
  const int number = NewChange(false, _device);
  const int image = 1 + Pick(6);
  const std::string name = "p" + std::to_string(number);
  Change& change = changes_[number];
  change.key = ProfileKey(profile->ProfileID());
  change.content = ProfileContent(profile->ProfileID(), name, image);
  change.parents = {TagOf(*profile)};
  _journal.UpdateProfileData(name, image, profile->ProfileID(), true);
  Trace("  renames " + change.key + " p" + std::to_string(change.parents[0]) + " -> " + name);
}

void SyncModelTest::SwitchProfile(Gamestate& _journal) {
  const auto profiles = _journal.ProfileData();
  if (!profiles || profiles->size() < 2) {
    Trace("  one profile or none: nothing to switch to");
    return;
  }
  const auto profile = (*profiles)[Pick(static_cast<int>(profiles->size()))];
  _journal.SetCurrentProfile(profile->ProfileID(), true);
  Trace("  switches to " + ProfileKey(profile->ProfileID()));
}

void SyncModelTest::DeleteProfile(Gamestate& _journal, int _device) {
  const auto profiles = _journal.ProfileData();
  if (!profiles || profiles->size() < 2) {
    Trace("  one profile or none: nothing deleted");
    return;
  }
  const auto profile = (*profiles)[Pick(static_cast<int>(profiles->size()))];
  const std::uint64_t id = profile->ProfileID();
  const int number = NewChange(true, _device);
  Change& deletion = changes_[number];
  deletion.key = ProfileKey(id);
  deletion.parents.push_back(TagOf(*profile));
  if (_journal.DailyExpressions())
    for (const auto& d : *_journal.DailyExpressions())
      if (d && d->ProfileID() == id) deletion.parents.push_back(TagOf(*d));
  if (_journal.NotifierData())
    for (const auto& s : *_journal.NotifierData())
      if (s && s->ProfileID() == id) deletion.parents.push_back(TagOf(*s));
  const bool removed = _journal.RemoveProfile(profile, true);
  Trace("  deletes " + deletion.key + " with " + std::to_string(deletion.parents.size() - 1) +
        " record(s) (deletion " + std::to_string(number) + ")" + (removed ? "" : ": refused"));
  if (!removed) Problem("RemoveProfile refused a profile that was not the last one");
}

void SyncModelTest::SetSlot(Gamestate& _journal, bool _commit, int _device) {
  const auto active = _journal.ActiveProfile();
  if (!active) {
    Trace("  no profile: no slot set");
    return;
  }
  const std::string name = "Day" + std::to_string(1 + Pick(SLOT_NAMES));
  const auto existing = _journal.GetNotifierData(name);
  const int number = NewChange(false, _device);
  Change& change = changes_[number];
  change.key = SlotKey(active->ProfileID(), name);
  change.content = SlotContent(change.key, number / 60, number % 60);
  if (existing) change.parents = {TagOf(*existing)};
  Trace("  sets " + change.key + " to v" + std::to_string(number) +
        (existing ? " (was v" + std::to_string(change.parents[0]) + ")" : ""));
  _journal.SetNotifierData(name, number / 60, number % 60, _commit);
}

void SyncModelTest::RemoveSlot(Gamestate& _journal, int _device) {
  const auto slots = _journal.NotifierDataActiveProfile();
  if (!slots || slots->empty()) {
    Trace("  no slot to remove");
    return;
  }
  const auto slot = (*slots)[Pick(static_cast<int>(slots->size()))];
  const int number = NewChange(true, _device);
  Change& deletion = changes_[number];
  deletion.key = SlotKeyOf(*slot);
  deletion.parents = {TagOf(*slot)};
  _journal.RemoveNotifierData(slot->DayCount().value_or(""), true);
  Trace("  removes " + deletion.key + " v" + std::to_string(deletion.parents[0]) + " (deletion " +
        std::to_string(number) + ")");
}

void SyncModelTest::QueueFailures() {
  std::string faults = "[";
  const int count = 1 + Pick(3);
  const bool slow = Chance(0.3);
  for (int i = 0; i < count; ++i) {
    if (i) faults += ",";
    faults += slow ? R"({"kind":"delay","ms":)" + std::to_string(50 + Pick(250)) + "}"
                   : R"({"kind":"status","status":503})";
  }
  faults += "]";
  cloudtest::QueueFaults(scenario_, faults);
  Trace(std::string("the next ") + std::to_string(count) + " call(s) to the database " +
        (slow ? "are slow" : "fail"));
}

// Another device of the account (not one of the test's) read the node, changed one day record
// through the journal's own operations and wrote the node back: a write that lands between this
// device's read and its conditional write.
void SyncModelTest::OutsideWrite() {
  if (running_ >= 0) Pump([&] { return !database_->UploadInFlight(); }, 20);
  const auto node = Node();
  if (!node || !node->ProfileData() || node->ProfileData()->empty()) {
    Trace("another device finds no journal to change");
    return;
  }
  node->InitializeData();
  const auto active = node->ActiveProfile();
  const auto& profiles = *node->ProfileData();
  const auto profile = profiles[Pick(static_cast<int>(profiles.size()))];
  node->SetCurrentProfile(profile->ProfileID(), false);
  Trace("another device writes the node:");
  if (Chance(0.5))
    EditDay(*node, false, -1);
  else
    RecordDay(*node, false, -1);
  if (active) node->SetCurrentProfile(active->ProfileID(), false);
  cloudtest::PutOnFaultPeer(scenario_, nodePath_, Json::Write(node));
  Observe(*node, "the node as another device wrote it at step " + std::to_string(step_));
}

// ---- a schedule -------------------------------------------------------------------------------

void SyncModelTest::TakeStep(const Action& _action, int _device) {
  const std::string name = DEVICE_NAMES[_device];
  const StepKind what = _action.kind;
  if (what == StepKind::Failures) {
    QueueFailures();
  } else if (what == StepKind::OutsideWrite) {
    OutsideWrite();
  } else if (what == StepKind::Start) {
    if (running_ >= 0) {
      Trace(DeviceName(running_) + " quits");
      Quit();
    }
    Begin(_device, Chance(0.65));
  } else {
    EnsureRunning(_device);
    if (_action.change) Trace(name + " " + _action.name + ":");
    Gamestate& journal = Live();
    switch (what) {
      case StepKind::RecordDay:
        RecordDay(journal, true, _device);
        break;
      case StepKind::EditDay:
        EditDay(journal, true, _device);
        break;
      case StepKind::AddProfile:
        AddProfile(journal, true, _device);
        break;
      case StepKind::RenameProfile:
        RenameProfile(journal, _device);
        break;
      case StepKind::SwitchProfile:
        SwitchProfile(journal);
        break;
      case StepKind::DeleteProfile:
        DeleteProfile(journal, _device);
        break;
      case StepKind::SetSlot:
        SetSlot(journal, true, _device);
        break;
      case StepKind::RemoveSlot:
        RemoveSlot(journal, _device);
        break;
      case StepKind::Quit:
        Trace(name + " quits");
        Quit();
        break;
      case StepKind::Kill:
        // Now and then right after the cloud confirmed, while the saves it caused are written.
        if (runningOnline_ && Chance(0.3)) SettleSync(5);
        Trace(name + " is killed");
        Kill();
        break;
      case StepKind::Toggle: {
        const bool online = !runningOnline_;
        Trace(name + " goes " + (online ? "online" : "offline") + " (a restart)");
        Quit();
        Begin(_device, online);
        break;
      }
      case StepKind::TimePasses: {
        const int tenths = 5 + 5 * Pick(40);
        Trace(name + " runs on for " + std::to_string(tenths / 10) + "." +
              std::to_string(tenths % 10) + " s");
        LetTimePass(tenths / 10.0);
        break;
      }
      default:
        break;
    }
    if (_action.change) AfterChange();
  }
}

void SyncModelTest::RunSchedule(unsigned _seed, bool _verbose) {
  seed_ = _seed;
  rng_.seed(_seed);
  verbose_ = _verbose;
  devices_ = 2 + Pick(2);
  scenario_ = cloudtest::Unique("model-" + std::to_string(_seed));
  online_ = cloudtest::ConfigurationJson(FaultsUrl(), scenario_);
  offline_ = cloudtest::ConfigurationJson("http://127.0.0.1:9/");
  running_ = -1;
  step_ = 0;
  changes_.clear();
  observed_.clear();
  firstSeen_.clear();
  trace_.clear();
  problems_.clear();
  log_.Clear();
  notices_.clear();
  answer_ = true;
  if (verbose_) std::cerr << "seed " << _seed << ": " << devices_ << " devices\n";

  // A's journal, backed up into the account's empty node.
  setup_ = true;
  UseDevice(FolderOf(0).filename().string());
  {
    auto journal = std::make_shared<Gamestate>();
    journal->InitializeData();
    Trace("A's journal before the first backup:");
    for (int i = 0, n = 1 + Pick(2); i < n; ++i) AddProfile(*journal, false, 0);
    for (int i = 0, n = Pick(4); i < n; ++i) RecordDay(*journal, false, 0);
    if (Chance(0.5)) SetSlot(*journal, false, 0);
    journal->isDataUpdated = false;
    SaveLocalJournal(journal);
  }
  ObserveFolder(DeviceFolder(), "A's first journal");
  Begin(0, true);
  if (!signedInOnce_) {
    ASSERT_TRUE(SignInWithGoogle(cloudtest::Unique("model") + "@example.test"));
    signedInOnce_ = true;
  }
  ASSERT_TRUE(SettleSync(30)) << "seed " << _seed << ": the first backup did not go up";
  nodePath_ = "Users/" + UserId();
  Trace("A quits");
  Quit();
  setup_ = false;

  const int steps = MIN_STEPS + Pick(MAX_STEPS - MIN_STEPS + 1);
  for (step_ = 1; step_ <= steps; ++step_) {
    const int device = Pick(devices_);
    int roll = Pick(std::accumulate(std::begin(ACTIONS), std::end(ACTIONS), 0,
                                    [](int _sum, const Action& _a) { return _sum + _a.weight; }));
    int chosen = 0;
    while (roll >= ACTIONS[chosen].weight) roll -= ACTIONS[chosen++].weight;
    TakeStep(ACTIONS[chosen], device);
    if (running_ >= 0)
      ObserveFolder(DeviceFolder(),
                    DeviceName(running_) + "'s folder after step " + std::to_string(step_));
    ++steps_;
  }

  // Everyone online in turn, with no faults left, until a whole round changes nothing.
  step_ = steps + 1;
  if (running_ >= 0) {
    Trace(DeviceName(running_) + " quits");
    Quit();
  }
  cloudtest::Request("DELETE", FaultsUrl() + "_control/" + scenario_);
  bool changed = true, stuck = false;
  for (int round = 0; round < MAX_FINAL_ROUNDS && changed && !stuck; ++round) {
    changed = false;
    ++rounds_;
    for (int device = 0; device < devices_ && !stuck; ++device) {
      const std::string before = Records(Node().get()) + FileRecords(device);
      Begin(device, true);
      if (!SettleSync(600)) {
        Problem(DeviceName(device) + " never came in step with the cloud in the final rounds");
        stuck = true;
      }
      Quit();
      changed |= before != Records(Node().get()) + FileRecords(device);
    }
  }
  if (changed && !stuck)
    Problem("the devices still changed the journal after " + std::to_string(MAX_FINAL_ROUNDS) +
            " rounds of syncs");
  FinalChecks();

  if (!problems_.empty()) {
    std::string text = "seed " + std::to_string(_seed) +
                       " (replay: MJ_SYNC_MODEL_SEED=" + std::to_string(_seed) + "), " +
                       std::to_string(devices_) + " devices, steps:\n";
    for (const auto& line : trace_) text += "  " + line + "\n";
    text += "problems:\n";
    for (const auto& problem : problems_) text += "  - " + problem + "\n";
    ADD_FAILURE() << text;
    if (verbose_)
      for (const auto& line : log_.texts()) std::cerr << "    log: " << line << "\n";
  }
  if (!verbose_)
    for (int device = 0; device < devices_; ++device) {
      std::error_code ec;
      fs::remove_all(FolderOf(device), ec);
    }
}

void SyncModelTest::FinalChecks() {
  const auto node = Node();
  if (!node) {
    Problem("the node holds no journal at the end");
    return;
  }
  CheckRules(*node, "the node", problems_);
  const std::set<int> inNode = Observe(*node, "the final node");
  std::set<int> present = inNode;
  if (!node->ProfileData() || node->ProfileData()->empty()) ++noProfileLeft_;
  const auto cloud = WithoutOwnChoices(*node);
  for (int device = 0; device < devices_; ++device) {
    const fs::path folder = FolderOf(device);
    const std::string name = DeviceName(device);
    std::shared_ptr<Gamestate> journal;
    try {
      journal = ReadJournalFile(folder / DatabaseHelper::FILE_NAME);
    } catch (const std::exception& e) {
      Problem(name + "'s final journal does not read: " + e.what());
    }
    if (!journal) {
      Problem(name + " has no journal file at the end");
      continue;
    }
    CheckRules(*journal, name + "'s final journal", problems_);
    if (!Game::Model::Merge::SameJournal(*WithoutOwnChoices(*journal), *cloud))
      Problem(name + "'s journal differs from the cloud's:\n" + name + ":\n" +
              Records(journal.get()) + "cloud:\n" + Records(node.get()));
    for (const auto& file : ConflictFiles(folder)) {
      const std::string where = name + "'s " + file.filename().string();
      try {
        const auto aside = ReadJournalFile(file);
        if (!aside) continue;
        CheckRules(*aside, where, problems_);
        const auto tags = Observe(*aside, where);
        present.insert(tags.begin(), tags.end());
      } catch (const std::exception& e) {
        Problem(where + " does not read: " + e.what());
      }
    }
  }

  // A version is replaced when a later change was made from it, or from a later version of it,
  // and that change was saved: a version seen on a disk or written by the other device, or a
  // deletion that no kill took away.
  std::vector<bool> replaced(changes_.size(), false);
  std::function<void(int)> markAbove = [&](int _number) {
    for (const int parent : changes_[_number].parents)
      if (Known(parent) && !replaced[parent]) {
        replaced[parent] = true;
        markAbove(parent);
      }
  };
  for (std::size_t i = 1; i < changes_.size(); ++i) {
    const Change& change = changes_[i];
    if (change.tombstone ? !change.lost : observed_.contains(static_cast<int>(i)))
      markAbove(static_cast<int>(i));
  }
  for (std::size_t i = 1; i < changes_.size(); ++i) {
    const Change& change = changes_[i];
    if (change.tombstone || replaced[i] || !observed_.contains(static_cast<int>(i)) ||
        present.contains(static_cast<int>(i)))
      continue;
    Problem("version " + std::to_string(i) + " (" + change.content + "), made on " + change.madeOn +
            " and saved (seen in " + firstSeen_[static_cast<int>(i)] +
            "), is neither in the final journal nor in a conflict file, and no saved change "
            "replaced it");
  }
  // The same by record: one that a step made and no deletion took away is in the journal.
  std::set<std::string> deletedKeys, finalKeys;
  for (std::size_t i = 1; i < changes_.size(); ++i)
    if (changes_[i].tombstone && !changes_[i].lost)
      for (const int parent : changes_[i].parents)
        if (Known(parent)) deletedKeys.insert(changes_[parent].key);
  for (const int tag : inNode) finalKeys.insert(changes_[tag].key);
  for (const int tag : observed_) {
    const std::string& key = changes_[tag].key;
    if (!deletedKeys.contains(key) && !finalKeys.contains(key)) {
      Problem("the record " + key + " (saved as version " + std::to_string(tag) +
              ") is missing from the final journal and was never deleted");
      finalKeys.insert(key);  // once per record
    }
  }
}

TEST_F(SyncModelTest, RandomSchedulesOnTwoOrThreeDevicesLoseNoSavedVersionAndEndInStep) {
  const int onlySeed = EnvInt("MJ_SYNC_MODEL_SEED", 0);
  const int schedules = onlySeed ? 1 : EnvInt("MJ_SYNC_MODEL_SCHEDULES", DEFAULT_SCHEDULES);
  const auto started = std::chrono::steady_clock::now();
  int failed = 0;
  for (int i = 1; i <= schedules && failed < 3; ++i) {
    const unsigned seed = onlySeed ? static_cast<unsigned>(onlySeed) : static_cast<unsigned>(i);
    RunSchedule(seed, onlySeed != 0);
    if (HasFatalFailure()) return;
    failed += !problems_.empty();
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::cout << "sync model: " << schedules << " schedule(s), " << steps_ << " steps, " << kills_
            << " kills, " << conflictsKept_ << " conflict(s) kept, " << rounds_ << " final rounds, "
            << noProfileLeft_ << " ended with no profile, " << seconds << " s\n";
}

// ---- the sync on its own, with the server's answers held back ---------------------------------

// The cloud session as the sync sees it, with a server of one node behind it: a read is served at
// once (it gets the node as it is when made), and its answer, like a write's, waits until the test
// delivers it.
class HeldCloud : public Game::DAL::SyncCloud {
 public:
  struct Call {
    bool write = false;
    std::string body, etag;
    Done done;
  };
  std::vector<Call> open;
  std::string node;  // "" for none
  int version = 0;

  bool SignedIn() const override { return true; }
  std::string UserId() const override { return "uid"; }
  std::string Email() const override { return "me@example.test"; }
  std::string DisplayName() const override { return "Me"; }
  void Read(Done _onDone) override { open.push_back({false, node, Etag(), std::move(_onDone)}); }
  void Write(engine::cloud::JsonBody _json, std::string _etag, Done _onDone) override {
    open.push_back(
        {true, _json.produce ? _json.produce() : _json.text, std::move(_etag), std::move(_onDone)});
  }
  std::string Etag() const { return "e" + std::to_string(version); }
  // Delivers the answer to the open call _index: a write is applied now, if the node is still at
  // the version it names.
  void Answer(std::size_t _index) {
    Call call = std::move(open[_index]);
    open.erase(open.begin() + static_cast<std::ptrdiff_t>(_index));
    Result result;
    if (!call.write) {
      result.ok = true;
      result.json = call.body;
      result.etag = call.etag;
    } else if (call.etag == Etag()) {
      node = call.body;
      ++version;
      result.ok = true;
      result.etag = Etag();
    } else {
      result.conflict = true;
      result.json = node;
      result.etag = Etag();
    }
    call.done(std::move(result));
  }
};

// The data manager as the sync sees it: a commit's save ends when the sync waits for the saves
// (FinishSaves, and Adopt first of all), and what waited for it then runs, the upload request.
class HeldHost : public Game::DAL::SyncHost {
 public:
  std::shared_ptr<Gamestate> journal = std::make_shared<Gamestate>();
  std::vector<std::function<void()>> afterSaved;

  std::shared_ptr<Gamestate> Journal() const override { return journal; }
  std::shared_ptr<const Snapshot> TakeSnapshot(
      const std::shared_ptr<Gamestate>& _journal) override {
    return std::make_shared<const Snapshot>(_journal);
  }
  // The saves handed over reach the disk, and what waited for them runs.
  void FinishSaves() override {
    ResourceHelper::Save(
        (fs::path(engine::Application::persistentDataPath()) / DatabaseHelper::FILE_NAME).string(),
        journal, true);
    auto waiting = std::move(afterSaved);
    afterSaved.clear();
    for (auto& run : waiting) run();
  }
  void Adopt(std::shared_ptr<Gamestate> _merged) override {
    FinishSaves();
    journal = std::move(_merged);
    FinishSaves();
  }
  void Notify(const JournalNotice&) override {}
  void RunAfter(double, std::function<void()>) override {}
  double Now() const override { return 0; }
};

class SyncAloneTest : public storagetest::StorageTest {
 protected:
  struct LogName : engine::Object {
    std::string GetName() const override { return "JournalSync"; }
  };
  // A change committed as the data manager commits it: counted, then saved; once the save ended,
  // the upload is asked for.
  void Commit() {
    sync_.NoteChange();
    host_.afterSaved.push_back([this] { sync_.RequestUpload(nullptr); });
  }
  std::uint64_t AddProfile(const std::string& _name) {
    const auto before = Game::Model::Metadata::CurrentTimeStamp();
    while (Game::Model::Metadata::CurrentTimeStamp() == before)
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    host_.journal->UpdateProfileData(_name, 1, 0, false);
    Commit();
    return host_.journal->ProfileData()->back()->ProfileID();
  }
  void RunMerges() {
    for (int i = 0; i < 3; ++i) {
      engine::cloud::Background::WaitIdle();
      engine::MainThread::Drain();
    }
  }
  static std::set<std::uint64_t> Profiles(const std::shared_ptr<Gamestate>& _journal) {
    std::set<std::uint64_t> ids;
    if (_journal && _journal->ProfileData())
      for (const auto& p : *_journal->ProfileData()) ids.insert(p->ProfileID());
    return ids;
  }

  HeldCloud cloud_;
  HeldHost host_;
  LogName logName_;
  JournalSync sync_{host_, cloud_, logName_};
};

// The model's seed 772, step by step. A new computer's first read is under way when its user adds
// a profile; the merge takes the cloud's journal in, and the commit's save ends while it does (the
// data manager's Adopt waits for the saves). The upload that save asks for must wait for the
// merge's own write: a read sent beside that write gets the node as it was before it, and merged
// against the base the write confirmed, that answer says the new profile was deleted in the cloud.
// The server answers the writes first, and the user renames the other computer's profile (once
// it is here) while a read's answer is merged.
TEST_F(SyncAloneTest, AnUploadAskedForWhileAMergeIsTakenInWaitsForItsWriteAndLosesNothing) {
  auto node = std::make_shared<Gamestate>();
  node->InitializeData();
  node->UpdateProfileData(std::string("the other computer's"), 1, 0, false);
  node->SetID(std::string("uid"), false);
  const std::uint64_t theirs = node->ProfileData()->front()->ProfileID();
  cloud_.node = Json::Write(node);

  sync_.Start();
  const std::uint64_t mine = AddProfile("made here");
  std::size_t mostOpen = 0;
  for (int renames = 0; !cloud_.open.empty();) {
    mostOpen = std::max(mostOpen, cloud_.open.size());
    const auto write = std::find_if(cloud_.open.begin(), cloud_.open.end(),
                                    [](const HeldCloud::Call& _call) { return _call.write; });
    const bool read = write == cloud_.open.end();
    cloud_.Answer(read ? 0 : static_cast<std::size_t>(write - cloud_.open.begin()));
    if (read && renames < 3 && host_.journal->GetProfileData(theirs)) {
      host_.journal->UpdateProfileData("renamed " + std::to_string(++renames), 2, theirs, false);
      Commit();
    }
    RunMerges();
  }
  EXPECT_EQ(mostOpen, 1u) << "a second call went out beside the merge's write";
  const std::set<std::uint64_t> both{theirs, mine};
  EXPECT_EQ(Profiles(Json::Read<Gamestate>(cloud_.node)), both);
  EXPECT_EQ(Profiles(host_.journal), both);
  EXPECT_TRUE(sync_.InStep());
}

}  // namespace
