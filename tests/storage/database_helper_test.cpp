/*
 * Drives the journal's storage through a small scene and checks what ends up on disk, in the log,
 * in the notices and in the exit code. Most tests put a journal file into data_, start the scene,
 * let the start sequence load it, change the journal and read the file back. A change either
 * commits at once or stays pending until a pause or the quit. Commits are written on a writer
 * thread, so a test calls WaitForSaves() before it looks at the file, while a pause and a shutdown
 * have finished their save when they return. Disk faults come from a recording file system whose
 * hook returns an errno value, with 0 meaning that the call goes through. The last tests check
 * that the manager loads the language on its first step.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/json/utility_json.h"
#include "common/report_email.h"
#include "journal/localization/localization_data_asset.h"
#include "journal/records/gamestate.h"
#include "platform/core/application.h"
#include "platform/core/engine.h"
#include "platform/core/file_system.h"
#include "platform/core/prefs.h"
#include "platform/core/user_alert.h"
#include "storage/files/resource_helper.h"
#include "storage/manager/database_helper.h"
#include "storage/manager/game_manager.h"
#include "storage_fixture.h"
#include "support/recording_file_system.h"

namespace {

using Game::Common::Managers::GameManager;
using Game::DAL::DatabaseHelper;
using Game::DAL::JournalNotice;
using Game::Model::Metadata::Gamestate;
using Game::Model::Metadata::MoodData;
using Lumo::Common::Utilities::ResourceHelper;
namespace fs = std::filesystem;

// One active profile, empty lists and no identity. An untouched file must decrypt to exactly this
// text, so tests compare StoredJson() with it to show that the previous file survived a failed
// save. The ProfileID also matters: an update that passes 1614590100000 changes this profile,
// while one that passes 0 adds a second.
const std::string JOURNAL =
    R"({"ID":null,"Email":null,"DisplayName":null,"DailyExpressions":[],)"
    R"("ProfileData":[{"ProfileID":1614590100000,"ProfileName":"Me","ProfileImageID":3,"IsActive":true}],)"
    R"("NotifierData":[]})";

// Holds one scene at a time. StartScene() overwrites both pointers, so a test that starts more
// than once destroys the previous object first, while its database_ still points to it.
class DatabaseHelperTest : public storagetest::StorageTest {
 protected:
  // The composition root and the data manager on one scene object, as the scene has them.
  void StartScene() {
    engine::GameObject* object = engine::GameObject::Create("GameManager");
    manager_ = object->AddComponent<GameManager>();
    database_ = object->AddComponent<DatabaseHelper>();
    manager_->databaseHelper = database_;
    // Set before the first frame runs, so the notices raised while the journal is loaded are
    // caught as well as those of later saves.
    database_->SetNoticeHandler([this](const JournalNotice& _n) { notices_.push_back(_n); });
  }
  // Steps until the start sequence has had its 1.2 s.
  void StartAndLoad() {
    StartScene();
    Settle();
    // 1.3 s takes the start sequence just past its wait of 1.2 s.
    StepFor(1.3);
    // A failing ASSERT in a helper leaves only the helper; the calling test runs on.
    ASSERT_TRUE(database_->HasGameState());
  }
  fs::path JournalPath() const { return data_ / "EmotionsData.txt"; }
  // Commits are written on the writer thread: waits for them and takes in how they ended.
  void WaitForSaves() { ASSERT_TRUE(database_->WaitForSaves()); }
  // With true as the second argument the scrambled file comes back as plain JSON text.
  std::string StoredJson() const { return ResourceHelper::Read(JournalPath().string(), true); }

  // The files of a folder, sorted.
  static std::vector<std::string> Names(const fs::path& _folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(_folder))
      names.push_back(e.path().filename().string());
    // The order of a directory iteration is unspecified, so the names are sorted to be comparable
    // with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
  }
  // The one file of the folder whose name starts with _prefix, or an empty path.
  static fs::path OnlyFileStartingWith(const fs::path& _folder, const std::string& _prefix) {
    // Two matches give an empty path just as none does, so a path that is not empty proves there
    // is exactly one such file. The iterator throws when the folder is missing, so a caller whose
    // folder may never have been created checks for it first.
    fs::path found;
    int count = 0;
    for (const auto& e : fs::directory_iterator(_folder))
      if (e.path().filename().string().rfind(_prefix, 0) == 0) {
        found = e.path();
        ++count;
      }
    return count == 1 ? found : fs::path();
  }
  int NoticesOf(JournalNotice::Kind _kind) const {
    int n = 0;
    for (const auto& notice : notices_) n += notice.kind == _kind;
    return n;
  }

  // Both components belong to the scene object; these pointers dangle once that object is
  // destroyed.
  GameManager* manager_ = nullptr;
  DatabaseHelper* database_ = nullptr;
  // In order of arrival, so back() is the latest. Nothing empties it between two starts in one
  // test; a test that counts per start clears it itself.
  std::vector<JournalNotice> notices_;
};

TEST_F(DatabaseHelperTest, FirstStartCopiesTheSeedScrambledAndLoadsItAfterTheWait) {
  WriteFile(assets_ / "EmotionsData.txt", JOURNAL);
  WriteFile(assets_ / "bin.bin", "bin");
  StartScene();
  Settle();
  // Both seeds are in place once the first frames have settled, well before the journal is read.
  // Decrypting the raw bytes shows that the copy was scrambled on its way from the assets.
  EXPECT_EQ(ResourceHelper::DecryptText(ReadFile(JournalPath())), JOURNAL);
  EXPECT_EQ(ResourceHelper::DecryptText(ReadFile(data_ / "bin.bin")), "bin");

  // 1.1 s stops short of the 1.2 s wait, and the further 0.2 s brings the total to 1.3 s, so the
  // two checks enclose the moment of loading.
  StepFor(1.1, 0.05);
  EXPECT_FALSE(database_->HasGameState()) << "the journal is read only after 1.2 seconds";
  StepFor(0.2, 0.05);
  ASSERT_TRUE(database_->HasGameState());
  EXPECT_EQ(database_->gameState->ActiveProfile()->ProfileName(), "Me");
  EXPECT_TRUE(
      Logged(engine::LogType::Log,
             R"(LoadDataLocally: {"DailyExpressions":0,"ProfileData":1,"NotifierData":0})"));
}

TEST_F(DatabaseHelperTest, AnEmptySeedGivesANewEmptyJournal) {
  WriteFile(assets_ / "EmotionsData.txt", "");
  StartAndLoad();
  // The list is absent here, not empty: the accessor itself tests false. A journal whose file
  // holds [] would give a list of size 0.
  EXPECT_FALSE(database_->gameState->ProfileData());
  EXPECT_TRUE(Logged(engine::LogType::Log, "LoadDataLocally: null"));
}

TEST_F(DatabaseHelperTest, ASecondStartKeepsThePrivateFile) {
  // The seed differs from the private file on purpose. Had the start copied it again, StoredJson()
  // would give {} and the profile would be gone.
  WriteFile(assets_ / "EmotionsData.txt", "{}");
  WriteFile(JournalPath(), ResourceHelper::EncryptText(JOURNAL));
  StartAndLoad();
  EXPECT_EQ(StoredJson(), JOURNAL);
  EXPECT_EQ(database_->gameState->ProfileData()->size(), 1u);
}

TEST_F(DatabaseHelperTest, ACommitWritesTheJournalWithoutIdentity) {
  WriteFile(JournalPath(), ResourceHelper::EncryptText(JOURNAL));
  StartAndLoad();
  Gamestate& journal = *database_->gameState;
  // The last argument decides whether a change commits. The two identity changes pass false and
  // only wait; the expression passes true and takes them along in one commit.
  journal.SetEmail("me@example.org", false);
  journal.SetID("uid-1", false);
  journal.UpdateExpression(std::make_shared<MoodData>(nullptr, 6.0f, "ok"),
                           std::make_shared<MoodData>(nullptr, 2.0f, std::nullopt), 2021, 3, 5,
                           true);
  // The journal's own mark is already cleared when the commit returns, before the file is known to
  // be written. HasUnsavedChanges() is the one that stays true while a save is under way, and a
  // failed save sets this mark again.
  EXPECT_FALSE(journal.isDataUpdated);
  WaitForSaves();
  // The identity was set in memory and the expression went into the same commit, so finding one
  // without the other shows that the identity is left out on writing.
  const auto stored = ResourceHelper::DecodeObject<Gamestate>(StoredJson());
  EXPECT_FALSE(stored->ID());
  EXPECT_FALSE(stored->Email());
  EXPECT_EQ(stored->DailyExpressions()->size(), 1u);
  EXPECT_TRUE(
      Logged(engine::LogType::Log,
             R"(UpdateGameStateOfUser...!{"DailyExpressions":1,"ProfileData":1,"NotifierData":0})"
             "   FirebaseUserLoggedIn: False"));
  EXPECT_TRUE(
      Logged(engine::LogType::Log,
             R"(SaveDataLocally: {"DailyExpressions":1,"ProfileData":1,"NotifierData":0})"));
  // The log reaches files and the report e-mail: it tells how much the journal holds, never what.
  for (const auto& l : log_.lines()) {
    // The short values are searched with their quotation marks, as they would stand in JSON; bare,
    // they could match inside ordinary words of the log.
    EXPECT_EQ(l.text.find("me@example.org"), std::string::npos) << l.text;
    EXPECT_EQ(l.text.find("uid-1"), std::string::npos) << l.text;
    EXPECT_EQ(l.text.find("\"ok\""), std::string::npos) << l.text;
    EXPECT_EQ(l.text.find("\"Me\""), std::string::npos) << l.text;
  }
  EXPECT_TRUE(log_.Contains("   FirebaseUserLoggedIn: False"));
}

TEST_F(DatabaseHelperTest, CommitRules) {
  WriteFile(JournalPath(), ResourceHelper::EncryptText(JOURNAL));
  StartAndLoad();
  Gamestate& journal = *database_->gameState;
  // The counts below are relative to this one, so lines from the start do not matter. They are
  // read without WaitForSaves(), so the line must be logged before the commit call returns.
  const int saves = CountLogged("SaveDataLocally: ");

  journal.SetEmail("a@b.c", true);
  EXPECT_EQ(CountLogged("SaveDataLocally: "), saves + 1);
  journal.SetEmail("a@b.c", true);
  EXPECT_EQ(CountLogged("SaveDataLocally: "), saves + 1) << "the same e-mail does not commit";
  // The journal has no slot for Day3, so the removal changes nothing. Asking for a commit is not
  // enough; a change must have been marked.
  journal.RemoveNotifierData("Day3", true);
  EXPECT_EQ(CountLogged("SaveDataLocally: "), saves + 1) << "nothing marked, nothing written";

  WaitForSaves();
  // The save of the first e-mail must be finished before the file is removed, or the writer thread
  // could put it back and spoil the check after the pause.
  fs::remove(JournalPath());
  engine_.SendApplicationPause(true);
  EXPECT_FALSE(fs::exists(JournalPath())) << "a pause without a pending change writes nothing";
  EXPECT_TRUE(Logged(engine::LogType::Log,
                     "DatabaseHelper-OnApplicationPause Pause: True   Keyboard: False"));

  // Passing false leaves the change pending. The resume must not write it and the pause must.
  journal.UpdateProfileData("Second", 1, 0, false);
  engine_.SendApplicationPause(false);
  EXPECT_FALSE(fs::exists(JournalPath())) << "a resume does not commit";
  engine_.SendApplicationPause(true);
  // Checked without WaitForSaves(): the pause has to return with the file already written.
  ASSERT_TRUE(fs::exists(JournalPath()));
  EXPECT_EQ(ResourceHelper::DecodeObject<Gamestate>(StoredJson())->ProfileData()->size(), 2u);
}

TEST_F(DatabaseHelperTest, ACommitOnAJournalWithAbsentListsCreatesAndWritesThem) {
  StartAndLoad();  // no seed, no file: a new empty journal
  // Clears whatever the start may have left, and is no error when there is nothing. A file found
  // afterwards comes from the commit.
  fs::remove(JournalPath());
  // No change was made by the test, yet this commit writes: creating the three absent lists counts
  // as one. They appear as [] in the file, where the journal in memory had none.
  database_->gameState->GameStateUpdated();
  WaitForSaves();
  EXPECT_EQ(
      StoredJson(),
      R"({"ID":null,"Email":null,"DisplayName":null,"DailyExpressions":[],"ProfileData":[],"NotifierData":[]})");
}

TEST_F(DatabaseHelperTest, APendingChangeIsWrittenAtQuit) {
  WriteFile(JournalPath(), ResourceHelper::EncryptText(JOURNAL));
  StartAndLoad();
  // Passing false means that no commit has been asked for when the shutdown begins, so the quit
  // itself has to notice the pending change.
  database_->gameState->UpdateProfileData("Late", 2, 0, false);
  engine_.Shutdown();
  const auto stored = ResourceHelper::DecodeObject<Gamestate>(StoredJson());
  ASSERT_EQ(stored->ProfileData()->size(), 2u);
  EXPECT_EQ(stored->ProfileData()->at(1)->ProfileName(), "Late");
}

TEST_F(DatabaseHelperTest, AnUnreadableJournalIsSetAsideBeforeAnythingOverwritesIt) {
  const std::string broken = "not a scrambled journal at all, but somebody's notes";
  WriteFile(JournalPath(), broken);
  StartAndLoad();
  EXPECT_FALSE(database_->gameState->ProfileData()) << "the app starts with an empty journal";
  EXPECT_FALSE(fs::exists(JournalPath()));
  fs::path aside;
  for (const auto& e : fs::directory_iterator(data_))
    if (e.path().filename().string().rfind("EmotionsData.txt.unreadable-", 0) == 0)
      aside = e.path();
  ASSERT_FALSE(aside.empty());
  // The name goes on for exactly 14 characters after the prefix.
  EXPECT_EQ(aside.filename().string().size(),
            std::string("EmotionsData.txt.unreadable-").size() + 14);
  EXPECT_EQ(ReadFile(aside), broken);
  EXPECT_TRUE(LoggedStartingWith(engine::LogType::Error,
                                 "LoadDataLocally: the journal file could not be read"));

  // The first save after the start creates a new journal beside the one set aside. It holds one
  // profile, not two, because nothing of the unreadable file was taken over.
  database_->gameState->UpdateProfileData("New", 0, 0, true);
  WaitForSaves();
  EXPECT_EQ(ReadFile(aside), broken);
  EXPECT_EQ(ResourceHelper::DecodeObject<Gamestate>(StoredJson())->ProfileData()->size(), 1u);
}

// Each bad file: the app starts, the file is kept (aside, or where it is), and the user is told.
TEST_F(DatabaseHelperTest, BadJournalFilesAreStartedFromKeptAndTold) {
  const std::string good = ResourceHelper::EncryptText(JOURNAL);
  // One bad file and what the start must make of it. The value of told also selects which checks
  // on the kept file apply below.
  struct Case {
    const char* name;
    std::string bytes;  // empty with folder: a folder stands in the file's place
    bool folder;
    JournalNotice::Kind told;
    int profiles;  // what the started journal holds (-1: no list)
  };
  // Damage to the whole file, such as a cut, broken JSON, a repeated key or a list given as a
  // number, sets the file aside and yields no list. Damage inside one record costs only that
  // record: A has 7 where a boolean belongs and is left out, B is read, so profiles is 1.
  const Case cases[] = {
      {"somebody's notes", "not a scrambled journal at all", false, JournalNotice::Kind::SetAside,
       -1},
      {"an empty file", "", false, JournalNotice::Kind::SetAside, -1},
      {"cut short", good.substr(0, good.size() / 2), false, JournalNotice::Kind::SetAside, -1},
      {"scrambled, no JSON", ResourceHelper::EncryptText("{\"ProfileData\":[{"), false,
       JournalNotice::Kind::SetAside, -1},
      {"a key written twice",
       ResourceHelper::EncryptText(R"({"ProfileData":[{"ProfileName":"A"}],"ProfileData":[]})"),
       false, JournalNotice::Kind::SetAside, -1},
      {"a list that is none", ResourceHelper::EncryptText(R"({"ProfileData":7})"), false,
       JournalNotice::Kind::SetAside, -1},
      {"one bad record",
       ResourceHelper::EncryptText(
           R"({"ProfileData":[{"ProfileName":"A","IsActive":7},{"ProfileName":"B"}]})"),
       false, JournalNotice::Kind::PartlyRead, 1},
      {"a folder", "", true, JournalNotice::Kind::NotAFile, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case begins with an empty folder, no notices and an empty log, so that the single
    // notice expected below can come only from this start.
    fs::remove_all(data_);
    fs::create_directories(data_);
    if (c.folder)
      fs::create_directories(JournalPath());
    else
      WriteFile(JournalPath(), c.bytes);
    notices_.clear();
    log_.Clear();
    StartAndLoad();
    // Started:
    ASSERT_TRUE(database_->gameState);
    if (c.profiles < 0)
      EXPECT_FALSE(database_->gameState->ProfileData());
    else
      EXPECT_EQ(database_->gameState->ProfileData()->size(), static_cast<size_t>(c.profiles));
    // Told, naming the kept file:
    ASSERT_EQ(notices_.size(), 1u);
    EXPECT_EQ(notices_[0].kind, c.told);
    // Kept:
    switch (c.told) {
      case JournalNotice::Kind::SetAside:
        EXPECT_FALSE(fs::exists(JournalPath()));
        // The file is moved within its own folder, with its bytes unchanged.
        EXPECT_EQ(fs::path(notices_[0].keptFile).parent_path(), data_);
        EXPECT_EQ(fs::path(notices_[0].keptFile)
                      .filename()
                      .string()
                      .rfind("EmotionsData.txt.unreadable-", 0),
                  0u);
        EXPECT_EQ(ReadFile(notices_[0].keptFile), c.bytes);
        break;
      // Here the journal stays where it is and a copy is kept as well. Until the next commit both
      // hold the original bytes, so the record that was left out is not lost when that commit
      // writes the journal without it.
      case JournalNotice::Kind::PartlyRead:
        EXPECT_EQ(notices_[0].leftOut, 1u);
        // The reason gives the list, the index counted from 0 and the field: record A is
        // ProfileData[0].
        EXPECT_EQ(notices_[0].reason, "ProfileData[0].IsActive: true or false was expected");
        EXPECT_EQ(ReadFile(notices_[0].keptFile), c.bytes);
        EXPECT_EQ(ReadFile(JournalPath()), c.bytes) << "the original is not written over";
        break;
      default:
        EXPECT_TRUE(fs::is_directory(JournalPath()));
        EXPECT_EQ(notices_[0].keptFile, JournalPath().string());
    }
    // Ends this scene before the next round empties the folder; otherwise its teardown could still
    // save into the folder of the next case.
    engine::GameObject::DestroyImmediate(database_->gameObject());
  }
}

// A journal that stands there but can be neither read nor kept aside is never written over,
// copied or offered: the app starts empty, tells where the file is, and refuses every commit.
TEST_F(DatabaseHelperTest, AJournalThatCanNeitherBeReadNorKeptAsideIsLeftAlone) {
  const std::string good = ResourceHelper::EncryptText(JOURNAL);
  const std::string partly = ResourceHelper::EncryptText(
      R"({"ProfileData":[{"ProfileName":"A","IsActive":7},{"ProfileName":"B"}]})");
  const std::string journal = JournalPath().string();
  // Fails _call on the journal itself (a rename: when it is moved away) with _code.
  auto onJournal = [journal](std::string _call, int _code) {
    return [journal, _call, _code](const std::string& _c, const std::string& _path) {
      // A rename reaches the hook as the source, a space and the target in one string. Moving the
      // journal away therefore begins with its path and a space, while a rename of a temporary
      // file onto the journal has that path at the end and is not matched.
      const bool itself = _path == journal || _path.rfind(journal + " ", 0) == 0;
      return _c == _call && itself ? _code : 0;
    };
  };
  struct Case {
    const char* name;
    std::string bytes;
    const char* placed;  // "file", "link" (to a folder that is not there) or "folder"
    // Each fault returns an errno value for the calls it concerns and 0 for others. They are asked
    // in order and the first value other than 0 wins.
    std::vector<std::function<int(const std::string&, const std::string&)>> faults;
    JournalNotice::Kind told;
  };
  const Case cases[] = {
      {"a disk failing after the start",
       good,
       "file",
       {onJournal("read", EIO), onJournal("rename", EIO)},
       JournalNotice::Kind::NotRead},
      {"the user's to neither read nor move",
       good,
       "file",
       {onJournal("read", EACCES), onJournal("rename", EACCES)},
       JournalNotice::Kind::NotRead},
      {"partly read, with no room for a copy",
       partly,
       "file",
       {[](const std::string& _c, const std::string& _path) {
          // The journal itself can be read here and record B would load; only opening the copy
          // fails. Without a copy the partial result must not be used, because the next commit
          // would then destroy record A. Hence NotRead and an empty journal, not PartlyRead.
          return _c == "open" && _path.find(".partly-read-") != std::string::npos ? ENOSPC : 0;
        },
        onJournal("rename", EACCES)},
       JournalNotice::Kind::NotRead},
      // Not even a look at it: whatever stands there may well be the journal.
      {"in a folder that may not be entered",
       good,
       "file",
       {[this](const std::string&, const std::string& _path) {
         // Whatever the call, a path below the data folder is refused. The added slash keeps the
         // folder itself out of the match, so it can still be looked at.
         return _path.rfind(data_.string() + "/", 0) == 0 ? EACCES : 0;
       }},
       JournalNotice::Kind::NotRead},
      // The journal cannot be looked at, though its folder takes writes: no seed over it.
      {"a disk that fails every look at it",
       good,
       "file",
       {onJournal("stat", EIO), onJournal("lstat", EIO), onJournal("read", EIO),
        onJournal("rename", EIO)},
       JournalNotice::Kind::NotRead},
      {"a folder in its place", "", "folder", {}, JournalNotice::Kind::NotAFile},
      {"a link to a disk not mounted", "", "link", {}, JournalNotice::Kind::NotRead},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(data_);
    // Emergency copies would go to the config folder, so it is emptied too; one left by an earlier
    // case would fail the last check.
    fs::remove_all(folders_.config());
    fs::create_directories(data_);
    const std::string placed = c.placed;
    if (placed == "file") WriteFile(JournalPath(), c.bytes);
    if (placed == "link") fs::create_symlink(data_ / "usb" / "EmotionsData.txt", JournalPath());
    if (placed == "folder") fs::create_directories(JournalPath());
    // Nothing hands this object to the code under test: constructing it is what puts it in place.
    // Being declared inside the loop, it gives every case its own call list and its own faults.
    testsupport::RecordingFileSystem files;
    files.failWith = [&c](const std::string& _call, const std::string& _path) {
      for (const auto& fault : c.faults)
        if (const int code = fault(_call, _path)) return code;
      return 0;
    };
    notices_.clear();
    StartAndLoad();
    EXPECT_FALSE(database_->gameState->ProfileData()) << "the app starts with an empty journal";
    ASSERT_FALSE(notices_.empty());
    EXPECT_EQ(notices_.back().kind, c.told);
    EXPECT_EQ(notices_.back().keptFile, journal) << "told where the file is";
    // The state right after the start. The checks below compare the folder with these names and
    // look only at the calls that came after this point.
    const std::vector<std::string> started = Names(data_);
    const std::size_t callsAtStart = files.Calls().size();

    // Asks for a commit on the empty journal that stands in for the one that could not be read.
    // The change has to stay in memory and count as unsaved, with a further NotRead notice instead
    // of a write.
    database_->gameState->UpdateProfileData("New", 0, 0, true);
    WaitForSaves();
    EXPECT_EQ(notices_.back().kind, JournalNotice::Kind::NotRead) << "the commit is refused";
    EXPECT_TRUE(database_->HasUnsavedChanges());
    engine::GameObject::DestroyImmediate(database_->gameObject());  // the teardown's save

    EXPECT_EQ(Names(data_), started) << "nothing written beside it either";
    if (placed == "file") {
      EXPECT_EQ(ReadFile(JournalPath()), c.bytes);
    }
    if (placed == "link") {
      // The link points into usb, which does not exist. Writing through it would have needed that
      // folder, so its absence shows that none was made for a seed.
      EXPECT_FALSE(fs::exists(data_ / "usb")) << "no seed through the link";
    }
    if (placed == "folder") {
      EXPECT_TRUE(fs::is_empty(JournalPath()));
    }
    // A temporary file that was opened and removed again would not show in the folder's names, so
    // the recorded calls are searched as well. Temporary names of the journal begin with a dot,
    // which is what the pattern looks for.
    const auto calls = files.Calls();
    EXPECT_FALSE(std::any_of(calls.begin() + callsAtStart, calls.end(),
                             [](const std::string& _call) {
                               return _call.rfind("open ", 0) == 0 &&
                                      _call.find("/.EmotionsData.txt") != std::string::npos;
                             }))
        << "no save of the journal, nor a copy of it";
    EXPECT_FALSE(fs::exists(folders_.config()) &&
                 !OnlyFileStartingWith(folders_.config(), "EmotionsData.txt.emergency-").empty());
  }
}

// At the quit, changes made to the empty journal of such a start are not offered to replace it:
// no emergency copy, and the user hears that the file was left as it is.
TEST_F(DatabaseHelperTest, AQuitAfterAJournalThatCouldNotBeReadOffersNoCopyOfTheEmptyOne) {
  const std::string good = ResourceHelper::EncryptText(JOURNAL);
  WriteFile(JournalPath(), good);
  std::vector<std::string> told;
  // The presenter refers to the local list, so it stays set through the shutdown, when the alert
  // is raised, and is taken out before the list goes out of scope.
  engine::UserAlert::SetPresenter(
      [&](const std::string&, const std::string& _message) { told.push_back(_message); });
  testsupport::RecordingFileSystem files;
  const std::string journal = JournalPath().string();
  // Reading the journal and moving it away both fail, so the start can neither load it nor set it
  // aside. All other calls go through, which means an emergency copy could be written if one were
  // wrongly tried.
  files.failWith = [&](const std::string& _call, const std::string& _path) {
    const bool itself = _path == journal || _path.rfind(journal + " ", 0) == 0;
    return (_call == "read" || _call == "rename") && itself ? EIO : 0;
  };
  StartAndLoad();
  // One change whose commit is refused and one that is still pending: the quit must treat both in
  // the same way.
  database_->gameState->UpdateProfileData("Unsaved", 1, 0, true);
  database_->gameState->UpdateProfileData("Pending", 2, 0, false);
  engine_.Shutdown();
  engine::UserAlert::SetPresenter(nullptr);

  EXPECT_EQ(engine::Application::exitCode(), DatabaseHelper::EXIT_UNSAVED_LOST);
  EXPECT_EQ(ReadFile(JournalPath()), good);
  EXPECT_TRUE(!fs::exists(folders_.config()) ||
              OnlyFileStartingWith(folders_.config(), "EmotionsData.txt.emergency-").empty());
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find(journal + " could not be read"), std::string::npos) << told[0];
  EXPECT_EQ(told[0].find("move"), std::string::npos) << "nothing to move over it: " << told[0];
}

TEST_F(DatabaseHelperTest, APartlyReadJournalIsWrittenBackWithTheRecordsThatRead) {
  // Three expressions, of which the second has text where a number belongs. It is left out, so two
  // remain and the third, with day 3, moves to index 1. The notice still calls the bad one
  // DailyExpressions[1], its place in the file.
  const std::string original = ResourceHelper::EncryptText(
      R"({"DailyExpressions":[{"ProfileID":1,"ExpressionDateDay":1},)"
      R"({"PositiveMood":{"MoodScore":"high"},"ProfileID":1},{"ProfileID":1,"ExpressionDateDay":3}],)"
      R"("ProfileData":[{"ProfileID":1,"ProfileName":"Me","IsActive":true}],"NotifierData":[]})");
  WriteFile(JournalPath(), original + "\n");  // an editor's line break is no harm
  StartAndLoad();
  ASSERT_EQ(NoticesOf(JournalNotice::Kind::PartlyRead), 1);
  const JournalNotice& told = notices_.back();
  EXPECT_EQ(told.reason, "DailyExpressions[1].PositiveMood.MoodScore: a number was expected");
  EXPECT_EQ(told.leftOut, 1u);
  EXPECT_TRUE(LoggedStartingWith(engine::LogType::Error,
                                 "LoadDataLocally: 1 record(s) could not be read (DailyExpressions"
                                 "[1].PositiveMood.MoodScore: a number was expected)"));
  ASSERT_EQ(database_->gameState->DailyExpressions()->size(), 2u);
  // No edit was made since the start. The partial load alone marks the journal as changed, and so
  // the pause below writes it.
  EXPECT_TRUE(database_->HasUnsavedChanges()) << "what was read is written by the next commit";
  engine_.SendApplicationPause(true);
  const auto stored = ResourceHelper::DecodeObject<Gamestate>(StoredJson());
  ASSERT_EQ(stored->DailyExpressions()->size(), 2u);
  EXPECT_EQ(stored->DailyExpressions()->at(1)->ExpressionDateDay(), 3);
  // The kept copy is the file byte for byte, including the line break that reading passed over.
  EXPECT_EQ(ReadFile(told.keptFile), original + "\n");
}

TEST_F(DatabaseHelperTest, AJournalKeptThroughASymbolicLinkIsWrittenThroughIt) {
  const fs::path synced = folders_.root() / "synced";
  fs::create_directories(synced);
  WriteFile(synced / "journal.txt", ResourceHelper::EncryptText(JOURNAL));
  fs::create_symlink(synced / "journal.txt", JournalPath());
  StartAndLoad();
  database_->gameState->UpdateProfileData("Second", 1, 0, true);
  WaitForSaves();
  // Renaming a finished file onto a link replaces the link itself. That it is still a link shows
  // that the save resolved it and renamed onto the target.
  EXPECT_TRUE(fs::is_symlink(JournalPath()));
  EXPECT_EQ(ResourceHelper::DecodeObject<Gamestate>(StoredJson())->ProfileData()->size(), 2u);
  // The temporary file belongs beside the target; none may be left there after the save.
  EXPECT_EQ(Names(synced), (std::vector<std::string>{"journal.txt"}));

  // An unreadable target is set aside where it is; the next save writes it anew through the link.
  engine::GameObject::DestroyImmediate(database_->gameObject());
  WriteFile(synced / "journal.txt", "garbage");
  notices_.clear();
  StartAndLoad();
  ASSERT_EQ(notices_.size(), 1u);
  EXPECT_EQ(fs::path(notices_[0].keptFile).parent_path(), synced);
  EXPECT_EQ(ReadFile(notices_[0].keptFile), "garbage");
  database_->gameState->UpdateProfileData("New", 1, 0, true);
  WaitForSaves();
  EXPECT_TRUE(fs::is_symlink(JournalPath()));
  EXPECT_EQ(ResourceHelper::DecodeObject<Gamestate>(StoredJson())->ProfileData()->size(), 1u);
}

TEST_F(DatabaseHelperTest, TheStartRemovesTheTemporaryFilesOfInterruptedSaves) {
  WriteFile(JournalPath(), ResourceHelper::EncryptText(JOURNAL));
  // Two leftovers of the journal, one of bin.bin, and a file that must stay. All have the same
  // content, so only the name can decide what is removed.
  for (const char* name : {".EmotionsData.txt.tmp-4242-0-17", ".EmotionsData.txt.tmp-4242-1-99",
                           ".bin.bin.tmp-1-0-1", "notes.txt"})
    WriteFile(data_ / name, std::string(1000, 'x'));
  StartAndLoad();
  // The sort goes by character codes, which puts the capital E before the small b.
  EXPECT_EQ(Names(data_), (std::vector<std::string>{"EmotionsData.txt", "bin.bin", "notes.txt"}));
  EXPECT_TRUE(
      Logged(engine::LogType::Log,
             "PutDataFileLocally: removed 2 temporary file(s) of EmotionsData.txt left by an "
             "interrupted save"));
  EXPECT_EQ(database_->gameState->ProfileData()->size(), 1u);
}

// The journal's save through its real path: the bytes reach the disk before the new name points
// at them, and the folder is flushed after the rename.
TEST_F(DatabaseHelperTest, TheJournalIsFlushedBeforeItsRenameAndTheFolderAfterIt) {
  WriteFile(JournalPath(), ResourceHelper::EncryptText(JOURNAL));
  StartAndLoad();
  // Created after the start, so the list holds the calls of this one save and none from loading.
  testsupport::RecordingFileSystem files;
  database_->gameState->UpdateProfileData("Second", 1, 0, true);
  WaitForSaves();
  std::vector<std::string> calls;
  const std::string tmp = engine::TemporaryFilePrefix(JournalPath().string());
  for (std::string call : files.Calls()) {
    // The rest of a temporary name differs from run to run, so the path is replaced from its
    // beginning to the next space, or to the end of the line. "rename
    // /d/.EmotionsData.txt.tmp-1-0-1 /d/EmotionsData.txt" becomes "rename TMP
    // /d/EmotionsData.txt".
    if (const auto at = call.find(tmp); at != std::string::npos)
      call.replace(
          at, call.find(' ', at) == std::string::npos ? std::string::npos : call.find(' ', at) - at,
          "TMP");
    // How many writes a save takes depends on its size and is no part of the rule under test.
    // Equal neighbours are merged, while their order against the other calls is kept.
    if (calls.empty() || calls.back() != call) calls.push_back(call);  // one line per write run
  }
  const std::vector<std::string> expected = {
      "open TMP",
      "write TMP",
      "sync TMP",
      "close TMP",
      "rename TMP " + JournalPath().string(),
      "open " + data_.string(),
      "sync " + data_.string(),
      "close " + data_.string(),
  };
  EXPECT_EQ(calls, expected);
}

// The rename is on the disk only once the folder is flushed: a folder that cannot be is a failed
// save, told and kept pending like any other, until a retry gets through.
TEST_F(DatabaseHelperTest, AFolderThatCannotBeFlushedAfterTheRenameIsAFailedSave) {
  WriteFile(JournalPath(), ResourceHelper::EncryptText(JOURNAL));
  StartAndLoad();
  testsupport::RecordingFileSystem files;
  // The writer thread reads this through the hook. It is changed only after WaitForSaves() has
  // returned, when no save is running.
  bool failing = true;
  files.failWith = [&](const std::string& _call, const std::string& _path) {
    // Only the flush of the folder fails. The temporary file has been flushed and renamed by then,
    // so the new journal already has its name and the save must still count as failed.
    return failing && _call == "sync" && _path == data_.string() ? EIO : 0;
  };
  bool confirmed = false;
  database_->gameState->UpdateProfileData("Second", 1, 0, true);
  // Asks to be told about the save just committed. When that save fails the request is dropped,
  // not carried over to the retry, so the third change below needs a request of its own.
  database_->WhenSaved([&] { confirmed = true; });
  WaitForSaves();
  ASSERT_EQ(NoticesOf(JournalNotice::Kind::SaveFailed), 1);
  EXPECT_NE(notices_.back().reason.find("cannot flush the folder"), std::string::npos)
      << notices_.back().reason;
  EXPECT_TRUE(database_->HasUnsavedChanges());
  EXPECT_FALSE(confirmed);

  failing = false;
  database_->RetrySave();
  WaitForSaves();
  EXPECT_EQ(notices_.back().kind, JournalNotice::Kind::SavedAgain);
  EXPECT_FALSE(database_->HasUnsavedChanges());
  EXPECT_FALSE(confirmed) << "a confirmation belongs to its own save";
  database_->gameState->UpdateProfileData("Third", 2, 0, true);
  database_->WhenSaved([&] { confirmed = true; });
  WaitForSaves();
  EXPECT_TRUE(confirmed);
}

// The frame never waits for the disk: while the writer thread is held inside a save, commits
// still return, and of those that wait meanwhile only the newest is written.
TEST_F(DatabaseHelperTest, CommitsGoToTheWriterThreadAndTheNewestWaitingSaveWins) {
  WriteFile(JournalPath(), ResourceHelper::EncryptText(JOURNAL));
  StartAndLoad();
  // Nothing from the start may still be in the queue, or the hook would hold that save instead of
  // the first one made here.
  WaitForSaves();
  testsupport::RecordingFileSystem files;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  // Set on the writer thread and read by the test while that thread runs, hence atomic.
  std::atomic<bool> held{false};
  files.failWith = [&](const std::string& _call, const std::string&) {
    // The first save stops before its temporary file until the test lets it go on.
    if (_call == "open" && !held.exchange(true)) released.wait_for(std::chrono::seconds(30));
    return 0;
  };
  Gamestate& journal = *database_->gameState;
  // The ID is that of the profile in the file, so each generation renames this one profile and its
  // final name tells which save came last.
  journal.UpdateProfileData("gen-1", 3, 1614590100000, true);
  // The writer has taken the first save and is held in it before the others come; otherwise the
  // second would replace the first while it still waits.
  for (int i = 0; i < 30000 && !held; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(held) << "the first save never reached the disk";
  for (int generation = 2; generation <= 4; ++generation)
    journal.UpdateProfileData("gen-" + std::to_string(generation), 3, 1614590100000, true);
  EXPECT_TRUE(database_->HasUnsavedChanges()) << "nothing is on the disk yet";
  release.set_value();
  WaitForSaves();
  EXPECT_FALSE(database_->HasUnsavedChanges());
  EXPECT_EQ(
      ResourceHelper::DecodeObject<Gamestate>(StoredJson())->ProfileData()->at(0)->ProfileName(),
      "gen-4");
  const auto calls = files.Calls();
  // Each completed save ends in one rename onto the journal, so counting renames counts the saves
  // written. Four commits give two: gen-1, which was held, and gen-4.
  const auto renames = std::count_if(calls.begin(), calls.end(), [](const std::string& _call) {
    return _call.rfind("rename ", 0) == 0;
  });
  // The first, held; the second and third were still waiting when the fourth came.
  EXPECT_EQ(renames, 2) << "saves written";
}

// Quit and teardown wait for the save under way: the last change is on the disk when they end.
TEST_F(DatabaseHelperTest, TheQuitWaitsForTheLastSave) {
  WriteFile(JournalPath(), ResourceHelper::EncryptText(JOURNAL));
  StartAndLoad();
  // Committed, and with no wait before the shutdown, so the save may be queued, running or done
  // when the quit begins. The exit code 0 says that nothing was lost in any of these cases.
  database_->gameState->UpdateProfileData("Last", 2, 0, true);
  engine_.Shutdown();
  const auto stored = ResourceHelper::DecodeObject<Gamestate>(StoredJson());
  ASSERT_EQ(stored->ProfileData()->size(), 2u);
  EXPECT_EQ(stored->ProfileData()->at(1)->ProfileName(), "Last");
  EXPECT_EQ(engine::Application::exitCode(), 0);
}

TEST_F(DatabaseHelperTest, AFailedSaveIsToldKeptInMemoryAndRetriedOnceTheCauseIsGone) {
  WriteFile(JournalPath(), ResourceHelper::EncryptText(JOURNAL));
  StartAndLoad();
  testsupport::RecordingFileSystem files;
  // Changed only while no save is running, since the hook reads it on the writer thread.
  int failure = EACCES;
  files.failWith = [&](const std::string& _call, const std::string&) {
    // Reading still works under this fault, as StoredJson() shows further down; it is the save
    // that cannot open its files.
    return _call == "open" ? failure : 0;
  };
  database_->gameState->UpdateProfileData("Unsaved", 1, 0, true);
  EXPECT_TRUE(database_->HasUnsavedChanges()) << "being written";
  WaitForSaves();
  ASSERT_EQ(NoticesOf(JournalNotice::Kind::SaveFailed), 1);
  EXPECT_EQ(notices_.back().problem, JournalNotice::Problem::NoPermission);
  EXPECT_NE(notices_.back().reason.find("Permission denied"), std::string::npos);
  EXPECT_TRUE(database_->HasUnsavedChanges());
  EXPECT_EQ(StoredJson(), JOURNAL) << "the previous file is whole";
  // The change is kept in memory through all the failures below, which is what lets a retry write
  // it later without a new edit.
  EXPECT_EQ(database_->gameState->ProfileData()->size(), 2u) << "the change stays in memory";

  // Each cause is told in the user's terms.
  const std::pair<int, JournalNotice::Problem> causes[] = {
      {ENOSPC, JournalNotice::Problem::DiskFull},
      {EFBIG, JournalNotice::Problem::DiskFull},
      {EISDIR, JournalNotice::Problem::FolderInTheWay},
      {EIO, JournalNotice::Problem::Other},
  };
  for (const auto& [code, problem] : causes) {
    // Each round swaps the errno and retries the same change. A file that is too large counts as a
    // full disk for the user, so ENOSPC and EFBIG give the same problem.
    failure = code;
    database_->RetrySave();
    WaitForSaves();
    EXPECT_TRUE(database_->HasUnsavedChanges());
    EXPECT_EQ(notices_.back().kind, JournalNotice::Kind::SaveFailed);
    EXPECT_EQ(notices_.back().problem, problem) << code;
  }
  failure = 0;  // the cause is gone
  database_->RetrySave();
  WaitForSaves();
  EXPECT_EQ(notices_.back().kind, JournalNotice::Kind::SavedAgain);
  EXPECT_FALSE(database_->HasUnsavedChanges());
  EXPECT_EQ(ResourceHelper::DecodeObject<Gamestate>(StoredJson())->ProfileData()->size(), 2u);
  // With nothing pending a retry is silent: the count of SavedAgain notices stays at the one from
  // the retry before.
  database_->RetrySave();  // nothing left to save
  WaitForSaves();
  EXPECT_FALSE(database_->HasUnsavedChanges());
  EXPECT_EQ(NoticesOf(JournalNotice::Kind::SavedAgain), 1);
}

TEST_F(DatabaseHelperTest, AQuitWithAnUnsavedChangeWritesAnEmergencyCopyAndSaysWhere) {
  WriteFile(JournalPath(), ResourceHelper::EncryptText(JOURNAL));
  StartAndLoad();
  std::vector<std::string> told;
  engine::UserAlert::SetPresenter(
      [&](const std::string&, const std::string& _message) { told.push_back(_message); });
  testsupport::RecordingFileSystem files;
  files.failWith = [&](const std::string& _call, const std::string& _path) {
    // Opening fails below the data folder only. The config folder still takes files, so the quit
    // has somewhere to put its copy.
    return _call == "open" && _path.rfind(data_.string(), 0) == 0 ? ENOSPC : 0;
  };
  // Set in memory so that the check on the copy can fail if the identity were written into it.
  database_->gameState->SetEmail("me@example.org", false);
  database_->gameState->UpdateProfileData("Unsaved", 1, 0, true);
  engine_.Shutdown();
  engine::UserAlert::SetPresenter(nullptr);

  EXPECT_EQ(engine::Application::exitCode(), DatabaseHelper::EXIT_UNSAVED_EMERGENCY_COPY);
  const fs::path copy =
      OnlyFileStartingWith(folders_.root() / "config", "EmotionsData.txt.emergency-");
  ASSERT_FALSE(copy.empty());
  // The emergency copy is scrambled like the journal and is read in the same way.
  const auto saved = ResourceHelper::Read<Gamestate>(copy.string(), true);
  ASSERT_EQ(saved->ProfileData()->size(), 2u);
  EXPECT_EQ(saved->ProfileData()->at(1)->ProfileName(), "Unsaved");
  EXPECT_FALSE(saved->Email()) << "the copy holds what the journal file would";
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find(copy.string()), std::string::npos) << told[0];
  EXPECT_EQ(StoredJson(), JOURNAL);
}

TEST_F(DatabaseHelperTest, AQuitThatCannotWriteAnythingSaysTheChangesAreLost) {
  WriteFile(JournalPath(), ResourceHelper::EncryptText(JOURNAL));
  StartAndLoad();
  std::vector<std::string> told;
  engine::UserAlert::SetPresenter(
      [&](const std::string&, const std::string& _message) { told.push_back(_message); });
  testsupport::RecordingFileSystem files;
  files.failWith = [](const std::string& _call, const std::string&) {
    // Every open fails, in the config folder too, so the emergency copy cannot be written either.
    return _call == "open" ? EROFS : 0;
  };
  // Never committed before the quit. The pending change must still lead to the alert and the exit
  // code for lost changes.
  database_->gameState->UpdateProfileData("Unsaved", 1, 0, false);
  engine_.Shutdown();
  engine::UserAlert::SetPresenter(nullptr);
  EXPECT_EQ(engine::Application::exitCode(), DatabaseHelper::EXIT_UNSAVED_LOST);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find("are lost"), std::string::npos) << told[0];
  EXPECT_TRUE(
      OnlyFileStartingWith(folders_.root() / "config", "EmotionsData.txt.emergency-").empty());
}

// Removing a profile takes its own reminder slots and records, and leaves the other's exactly.
TEST_F(DatabaseHelperTest, DeletingAProfileRemovesOnlyItsOwnReminderSlots) {
  // The slots of the two profiles alternate, and both profiles have one for Day1. A removal that
  // went by day or by position would take a slot of profile 1 and be noticed.
  WriteFile(
      JournalPath(),
      ResourceHelper::EncryptText(
          R"({"DailyExpressions":[{"ProfileID":1,"ExpressionDateDay":1},{"ProfileID":2,"ExpressionDateDay":2}],)"
          R"("ProfileData":[{"ProfileID":1,"ProfileName":"A","IsActive":true},{"ProfileID":2,"ProfileName":"B"}],)"
          R"("NotifierData":[{"Hours":8,"Minutes":5,"DayCount":"Day1","AddedAt":11,"ProfileID":1},)"
          R"({"Hours":9,"Minutes":0,"DayCount":"Day1","AddedAt":12,"ProfileID":2},)"
          R"({"Hours":20,"Minutes":30,"DayCount":"Day3","AddedAt":13,"ProfileID":1},)"
          R"({"Hours":7,"Minutes":45,"DayCount":"Day2","AddedAt":14,"ProfileID":2}]})"));
  StartAndLoad();
  Gamestate& journal = *database_->gameState;
  ASSERT_TRUE(journal.RemoveProfile(journal.GetProfileData(2), true));
  WaitForSaves();
  const std::string stored = StoredJson();
  // Compared as text, so that the slots left must keep their order and every field as it was, not
  // just their number.
  EXPECT_NE(stored.find(R"("NotifierData":[{"Hours":8,"Minutes":5,"DayCount":"Day1","AddedAt":11,)"
                        R"("ProfileID":1},{"Hours":20,"Minutes":30,"DayCount":"Day3","AddedAt":13,)"
                        R"("ProfileID":1}])"),
            std::string::npos)
      << stored;
  const auto read = ResourceHelper::DecodeObject<Gamestate>(stored);
  ASSERT_EQ(read->DailyExpressions()->size(), 1u);
  EXPECT_EQ(read->DailyExpressions()->at(0)->ProfileID(), 1u);
  ASSERT_EQ(read->ProfileData()->size(), 1u);
  EXPECT_EQ(read->ProfileData()->at(0)->ProfileName(), "A");
}

TEST_F(DatabaseHelperTest, NullEntriesOfAHandEditedFileAreDropped) {
  WriteFile(
      JournalPath(),
      ResourceHelper::EncryptText(
          R"({"DailyExpressions":[null],"ProfileData":[null,{"ProfileName":"A"}],"NotifierData":[null]})"));
  StartAndLoad();
  // The list exists and is empty. Dropping its null entry does not turn it into an absent list,
  // for which the accessor would test false.
  EXPECT_TRUE(database_->gameState->DailyExpressions()->empty());
  ASSERT_EQ(database_->gameState->ProfileData()->size(), 1u);
  EXPECT_EQ(database_->gameState->ProfileData()->at(0)->ProfileName(), "A");
  EXPECT_TRUE(database_->gameState->NotifierData()->empty());
}

TEST_F(DatabaseHelperTest, AChangeThatCouldNotBeWrittenStaysPendingForTheNextCommit) {
  WriteFile(JournalPath(), ResourceHelper::EncryptText(JOURNAL));
  StartAndLoad();
  // By default a write past the size limit ends the process with this signal. Ignored, it makes
  // the write fail with EFBIG, which the save can report.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  // 16 bytes is far less than the scrambled journal. Only the soft limit is lowered; the hard one
  // stays as it was, so the process may raise the soft one again.
  small.rlim_cur = 16;  // the disk is full
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  database_->gameState->UpdateProfileData("Unsaved", 1, 0, true);
  WaitForSaves();  // the limit holds for the writer thread as well, until it is lifted here
  // Lifted before the pause below, whose save has to succeed.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, SIG_DFL);

  EXPECT_TRUE(LoggedStartingWith(engine::LogType::Error,
                                 "SaveDataLocally: the journal could not be written"));
  EXPECT_EQ(StoredJson(), JOURNAL) << "the previous file is whole";
  // The commit had cleared this mark; the failed save set it again. Without it the pause would
  // find nothing to write and the change would be lost.
  EXPECT_TRUE(database_->gameState->isDataUpdated);
  engine_.SendApplicationPause(true);
  EXPECT_EQ(ResourceHelper::DecodeObject<Gamestate>(StoredJson())->ProfileData()->size(), 2u);
}

TEST_F(DatabaseHelperTest, DatabaseFallsBackToTheComponentOnTheSameObject) {
  engine::GameObject* object = engine::GameObject::Create("Root");
  auto* root = object->AddComponent<GameManager>();
  auto* data = object->AddComponent<DatabaseHelper>();
  // databaseHelper was deliberately left unset, so the first call has to look on the object
  // itself. It stores what it finds, as the check on the field shows.
  EXPECT_EQ(root->Database(), data);
  EXPECT_EQ(root->Database(), data);
  EXPECT_EQ(root->databaseHelper, data) << "remembered";
  EXPECT_EQ(GameManager::Instance(), root);
}

TEST_F(DatabaseHelperTest, TheStartLogsTheDeviceInformation) {
  engine::GameObject* object = engine::GameObject::Create("Root");
  auto* report = object->AddComponent<Lumo::Common::Utilities::ReportEmail>();
  // Connected before the first step, because that step runs the start that logs the information.
  object->AddComponent<GameManager>()->reportEmail = report;
  Step();
  EXPECT_TRUE(Logged(engine::LogType::Log, report->GetSystemInformation()));
}

}  // namespace

namespace {

using Game::Model::Metadata::LocalizationDataAsset;
using Game::Model::Metadata::Translations;

// Adds nothing to the storage fixture; it gives the language tests a suite name of their own.
class GameManagerLanguageTest : public storagetest::StorageTest {};

TEST_F(GameManagerLanguageTest, TheStartLoadsTheLanguageBeforeTheFirstScreenAsks) {
  struct Case {
    const char* stored;  // nullptr: no preference yet
    Translations expected;
  };
  for (const Case& c :
       {Case{nullptr, Translations::Chinese}, Case{"English", Translations::English}}) {
    // Preferences outlast a scene, so a language stored by one case must be cleared before the
    // next.
    engine::PlayerPrefs::DeleteAll();
    if (c.stored) engine::PlayerPrefs::SetString("Language", c.stored);
    auto table = std::make_shared<LocalizationDataAsset>();
    // Chinese is the table's default in both cases. Without a preference it must be chosen; with
    // English stored, a result of English can only come from the preference.
    table->defaultLanguage = Translations::Chinese;
    engine::GameObject* object = engine::GameObject::Create("Root");
    auto* root = object->AddComponent<GameManager>();
    root->localizationAsset = table;
    // Adding the component and giving it the table loads nothing yet. The language changes from
    // None within the single step that follows.
    EXPECT_EQ(table->CurrentLanguage(), Translations::None);
    Step();
    EXPECT_EQ(table->CurrentLanguage(), c.expected) << (c.stored ? c.stored : "no preference");
    EXPECT_EQ(root->Localization(), table.get());
    // Removes this manager before the next round creates its own.
    engine::GameObject::DestroyImmediate(object);
  }
}

}  // namespace
