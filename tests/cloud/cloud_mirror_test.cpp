// The journal mirrored to the cloud, end to end against the local peers: sign-in in the browser
// flow, the node created or adopted, uploads after commits, restarts, faults and the sign-out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>

#include "cloud/cloud_fixture.h"
#include "platform/core/engine.h"
#include "platform/services/network.h"
#include "platform/services/secret_store.h"
#include "storage/files/resource_helper.h"
#include "support/recording_file_system.h"

namespace {

using cloudtest::CloudTest;
using cloudtest::ConfigurationJson;
using cloudtest::NodeOnPeer;
using cloudtest::Request;
using cloudtest::Unique;
using nlohmann::json;
namespace fs = std::filesystem;

// Base address of the peer that can be told to fail. The tests that use it also hand
// ConfigurationJson a scenario name, and the same name goes to QueueFaults, NodeOnFaultPeer and
// FaultPeerLog, so faults, stored node and request log belong to one test. The trailing slash lets
// "_control/" and the scenario be appended directly.
std::string FaultsUrl() {
  return "http://127.0.0.1:" + std::to_string(cloudtest::FAULTS_PORT) + "/";
}

// Asks the peer anew at each call, so it can serve as a Pump condition. A node that does not exist
// parses to a JSON null rather than an object, which is why tests wait on is_object() to know that
// the first backup arrived. Text that is no JSON makes parse throw and fails the test.
json Node(const std::string& _uid) {
  return json::parse(NodeOnPeer("Users/" + _uid));
}

// Counts 0 both for a missing node and for a journal without records, so it can be polled before
// the node exists, but a 0 does not prove that a node is there. The contains() check has to come
// first: operator[] on a const json must not be given a key that is absent.
size_t Records(const json& _node) {
  return _node.is_object() && _node.contains("DailyExpressions") ? _node["DailyExpressions"].size()
                                                                 : 0;
}

// Adds two helpers to the shared fixture. The tests follow one pattern: save a journal or pick a
// device while no app runs, StartApp, act, wait with Pump for what comes back over the network,
// move the app's clock with StepFor for what depends on time, then StopApp before touching the
// files again.
class MirrorTest : public CloudTest {
 protected:
  // Waits for the uploads asked for, moving the clock on while one waits for its turn.
  bool SettleUploads() {
    // The condition has a side effect: it steps the clock only when an upload is asked for but
    // none is on its way, since then only time holds it back. During a transfer the clock stands
    // still, so a slow answer does not use up app time. With nothing pending it returns at once,
    // so call it after the commit that asks for the upload.
    return Pump([&] {
      if (!database_->UploadPending()) return true;
      if (!database_->UploadInFlight()) Step(0.1);
      return false;
    });
  }
  // Looks in the folder of the device in use. The mark is searched for inside the name because a
  // time stamp follows it, as in "EmotionsData.txt.before-cloud-20200101000001". The directory is
  // walked in no particular order, so callers may not rely on the order of the result.
  std::vector<fs::path> AsideFiles() const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(DeviceFolder()))
      if (entry.path().filename().string().find(".before-cloud-") != std::string::npos)
        found.push_back(entry.path());
    return found;
  }
};

TEST_F(MirrorTest, FirstSignInCreatesTheNodeAndASecondDeviceWithAnEmptyJournalAdoptsIt) {
  // The account's node must not exist yet for the first half, so the address is made for this test
  // alone; a node left by another test would be merged instead of created.
  const std::string account = Unique("first") + "@example.test";
  SaveLocalJournal(cloudtest::Journal(3, "Private story"));
  StartApp(ConfigurationJson());
  ASSERT_EQ(database_->gameState->DailyExpressions()->size(), 3u);
  ASSERT_TRUE(SignInWithGoogle(account));
  const std::string uid = UserId();
  // The three records were in the file before the app started and nothing is committed here, so
  // reaching 3 on the peer shows that the sign-in itself led to the backup.
  ASSERT_TRUE(Pump([&] { return Records(Node(uid)) == 3; }));
  // The account's node was empty: the journal went up once the user agreed.
  ASSERT_TRUE(Noticed(Game::DAL::JournalNotice::Kind::BackUpAsk));
  // Takes the first notice, so the question also has to come before any other notice of this run.
  // The ASSERT above guarantees that there is one.
  EXPECT_EQ(notices_.front().account, account);
  EXPECT_TRUE(LoggedContaining(
      "GeneralDatabaseAction-Users-GetJSONData-Result is NULL Or JSON Data might be NULL"));
  const json node = Node(uid);
  EXPECT_EQ(node["ID"], uid);
  EXPECT_EQ(node["Email"], account);
  EXPECT_EQ(node["DisplayName"], cloud_->FirebaseUser()->displayName);
  EXPECT_EQ(node["ProfileData"][0]["ProfileName"], "Me");
  // Journal numbers its texts from 1, so index 1, the second record, holds "Private story 2".
  EXPECT_EQ(node["DailyExpressions"][1]["PositiveMood"]["MoodText"], "Private story 2");
  // The file never holds the identity; the log holds neither tokens nor stories.
  EXPECT_FALSE(ReadLocalJournal()->ID().has_value());
  // Goes through all the lines logged so far, sign-in, read and upload included. "auth=" is the
  // query parameter in which the database's REST interface takes a token, so a request address
  // written out in full would be caught.
  for (const auto& line : log_.lines()) {
    EXPECT_EQ(line.text.find("Private story"), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find("auth="), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find("eyJ"), std::string::npos) << line.text;  // no JSON Web Token
  }
  EXPECT_TRUE(AsideFiles().empty());

  // The second device: a new data folder, nothing in it, the same account.
  StopApp();
  // The folder is emptied only after StopApp, as a running app could write its journal back into
  // it.
  fs::remove_all(data_);
  fs::create_directories(data_);
  // CloudUser.json lies outside the data folder, so it has to go separately. Left in place, it
  // could let the new device carry on as the old one's user, and the check that nobody is signed
  // in would not hold.
  fs::remove(folders_.root() / "config" / "CloudUser.json");
  StartApp(ConfigurationJson());
  ASSERT_FALSE(SignedIn());
  ASSERT_TRUE(SignInWithGoogle(account));
  EXPECT_EQ(UserId(), uid);
  // The list may be a null pointer while the journal is empty, so it is tested before its size is
  // asked for.
  ASSERT_TRUE(Pump([&] {
    return database_->gameState->DailyExpressions() &&
           database_->gameState->DailyExpressions()->size() == 3;
  }));
  EXPECT_EQ(*database_->gameState->Email(), account);
  // The file is waited for separately from the journal in memory, since the save may come later.
  // Each part is checked before it is used: the file may not be there yet, or may hold no list
  // yet.
  ASSERT_TRUE(Pump([&] {
    return ReadLocalJournal() && ReadLocalJournal()->DailyExpressions() &&
           ReadLocalJournal()->DailyExpressions()->size() == 3;
  }));
  EXPECT_TRUE(AsideFiles().empty());  // nothing to keep: the device had no records
}

TEST_F(MirrorTest, CommitsAndAPauseUploadTheWholeJournalAndTenCommitsInASecondMakeTwoUploads) {
  SaveLocalJournal(cloudtest::Journal(0));
  StartApp(ConfigurationJson());
  ASSERT_TRUE(SignInWithGoogle(Unique("commits") + "@example.test"));
  const std::string uid = UserId();
  ASSERT_TRUE(Pump([&] { return Node(uid).is_object(); }));
  ASSERT_TRUE(SettleUploads());
  // Lets the first backup's second run out, so that its spacing does not delay the uploads counted
  // below. The counter is read only after that, and the difference covers the ten commits alone.
  StepFor(1.1);
  const int before = database_->UploadsStarted();
  // Ten commits with 0.1 s between them make one second of app time. One upload each would give
  // 10; the limit of 2 leaves room for one that starts early and one that carries the remaining
  // days.
  for (int day = 1; day <= 10; ++day) {
    AddRecord(day, "day " + std::to_string(day));
    StepFor(0.1, 0.05);
  }
  ASSERT_TRUE(SettleUploads());
  EXPECT_EQ(Records(Node(uid)), 10u);
  EXPECT_LE(database_->UploadsStarted() - before, 2);
  EXPECT_EQ(Node(uid)["ID"], uid);
  // A change made without the commit flag goes up with the pause.
  StepFor(1.1);
  // The false is the commit flag, so this change alone asks for no upload. Only the pause that
  // follows can bring the new name to the peer, and the 10 records seen afterwards show that the
  // pause sends the journal and not just the changed field.
  database_->gameState->SetDisplayName(std::string("Paused Name"), false);
  engine_.SendApplicationPause(true);
  ASSERT_TRUE(Pump([&] { return Node(uid)["DisplayName"] == "Paused Name"; }));
  EXPECT_EQ(Records(Node(uid)), 10u);
}

TEST_F(MirrorTest, ANetworkThatIsDownLeavesTheLocalJournalUntouched) {
  SaveLocalJournal(cloudtest::Journal(2));
  // Authentication answers, the database does not (nothing listens on port 9).
  StartApp(ConfigurationJson("http://127.0.0.1:9/"));
  ASSERT_TRUE(SignInWithGoogle(Unique("offline") + "@example.test"));
  ASSERT_TRUE(Pump([&] {
    return LoggedContaining("GeneralCallbackResult-FetchGameState-Not Successful: False");
  }));
  EXPECT_EQ(database_->gameState->DailyExpressions()->size(), 2u);
  // The user is signed in, yet the journal has not taken on the account's ID: a read that failed
  // must leave it as it was.
  EXPECT_FALSE(database_->gameState->ID().has_value());
  // The read's log line has the error's message; the callback (and its line) the full text.
  const std::string node = "(GET /Users/" + UserId() + ")";
  // This loop would also pass if no such line had been logged at all; the EXPECT_TRUE on the same
  // text after it rules that out.
  for (const auto& line : log_.lines()) {
    if (line.text.find("Users-GetJSONData encountered an error: ") != std::string::npos) {
      EXPECT_EQ(line.text.find(node), std::string::npos) << line.text;
    }
  }
  EXPECT_TRUE(LoggedContaining("Users-GetJSONData encountered an error: "));
  EXPECT_TRUE(LoggedContaining(node + "\nOr JSON Data might be NULL"));
  EXPECT_EQ(ReadLocalJournal()->DailyExpressions()->size(), 2u);
}

TEST_F(MirrorTest, AUserStillSignedInAtRestartIsReadAfterTheLocalLoadAndBothJournalsAreKept) {
  const std::string account = Unique("restart") + "@example.test";
  // The first run leaves one record, April 5, in the cloud and a session that can be restored. The
  // second run then starts on a file with two other records, so the merge has to end at 1 + 2 = 3.
  SaveLocalJournal(cloudtest::Journal(0));
  StartApp(ConfigurationJson());
  ASSERT_TRUE(SignInWithGoogle(account));
  const std::string uid = UserId();
  ASSERT_TRUE(Pump([&] { return Node(uid).is_object(); }));
  ASSERT_TRUE(SettleUploads());
  AddRecord(5, "from the cloud");
  ASSERT_TRUE(SettleUploads());
  ASSERT_EQ(Records(Node(uid)), 1u);
  StopApp();
  // Meanwhile this device's file was replaced by another one with two other records (a copy put
  // back by hand): it shares nothing with what was backed up, so nothing counts as deleted.
  SaveLocalJournal(cloudtest::Journal(2));
  // LoggedContaining searches everything kept since the last Clear. The first run has already
  // logged its own fetch, so without this the check that no fetch has succeeded yet would fail,
  // and the later wait for one would end at once.
  log_.Clear();
  // With false the test takes the app past the local load itself, by the 1.3 s stepped below. That
  // leaves a span in which the user is already signed in and the journal is not loaded, where the
  // cloud must not be read yet.
  StartApp(ConfigurationJson(), false);
  // The refresh token comes back from the Secret Service: signed in without the browser.
  ASSERT_TRUE(Pump([&] { return SignedIn(); }));
  EXPECT_EQ(UserId(), uid);
  // The count goes on across StopApp: the one opening is the first run's sign-in, and a second
  // browser flow would make it 2.
  EXPECT_EQ(browser_->opened, 1);
  EXPECT_TRUE(LoggedContaining("LoggedInViaFirebase: "));
  EXPECT_FALSE(LoggedContaining("FetchGameState-Success"));  // waits for the local load
  StepFor(1.3);
  ASSERT_TRUE(Pump([&] { return LoggedContaining("FetchGameState-Success"); }));
  ASSERT_TRUE(Pump([&] { return database_->gameState->DailyExpressions()->size() == 3; }));
  ASSERT_TRUE(SettleUploads());
  ASSERT_TRUE(Pump([&] { return Records(Node(uid)) == 3; }));
  // The two journals were made independently, so their profiles are two entries and the merge
  // keeps both.
  EXPECT_EQ(database_->gameState->ProfileData()->size(), 2u);
  // Only entries came in: nothing of the device's was replaced, so no copy of it is kept.
  EXPECT_TRUE(AsideFiles().empty());
  EXPECT_TRUE(Noticed(Game::DAL::JournalNotice::Kind::MergedFromCloud));
}

// A start whose journal could be neither read nor kept aside (a failing disk) holds an empty
// journal in its place: the sync neither merges the cloud's copy into it nor sends it up, and the
// file stays as it was.
TEST_F(MirrorTest, AJournalThatCouldNotBeReadIsNeitherMergedNorUploaded) {
  const std::string account = Unique("unread") + "@example.test";
  SaveLocalJournal(cloudtest::Journal(0));
  StartApp(ConfigurationJson());
  ASSERT_TRUE(SignInWithGoogle(account));
  const std::string uid = UserId();
  ASSERT_TRUE(Pump([&] { return Node(uid).is_object(); }));
  ASSERT_TRUE(SettleUploads());
  AddRecord(5, "backed up");
  ASSERT_TRUE(SettleUploads());
  ASSERT_TRUE(Pump([&] { return Records(Node(uid)) == 1; }));
  StopApp();
  const fs::path journal = DeviceFolder() / "EmotionsData.txt";
  // Read after StopApp, when the first run can no longer change the file. The comparison at the
  // end is made on the content itself, so even a rewrite with the same records in another form
  // would show.
  const std::string before = ReadFile(journal);

  testsupport::RecordingFileSystem files;
  // Returns the error the call shall fail with, or 0 to let it through. Reading the journal and
  // moving it away both give EIO, so the app can neither load the file nor set it aside.
  files.failWith = [&](const std::string& _call, const std::string& _path) {
    // Matches the journal's path alone, or followed by a space and more, as for a rename that
    // names two paths. The space keeps out longer names such as "EmotionsData.txt.before-cloud-…".
    // A rename of another file onto the journal does not match and is let through, so the file's
    // staying unchanged is not owed to this rule.
    const bool itself = _path == journal.string() || _path.rfind(journal.string() + " ", 0) == 0;
    return (_call == "read" || _call == "rename") && itself ? EIO : 0;
  };
  log_.Clear();
  StartApp(ConfigurationJson(), false);
  ASSERT_TRUE(Pump([&] { return SignedIn(); }));
  StepFor(1.3);
  EXPECT_TRUE(Noticed(Game::DAL::JournalNotice::Kind::NotRead));
  database_->gameState->UpdateProfileData("Not saved", 1, 0, true);
  EXPECT_FALSE(database_->UploadPending()) << "a refused commit asks for no upload";
  // Two seconds of app time, longer than the spacing between uploads, so that a fetch or an upload
  // that was merely waiting would have begun before the checks below.
  for (int i = 0; i < 20; ++i) Step(0.1);
  EXPECT_FALSE(LoggedContaining("FetchGameState"));
  // The counter starts from 0 with each StartApp, so the uploads of the first run do not show
  // here.
  EXPECT_EQ(database_->UploadsStarted(), 0);
  const auto& days = database_->gameState->DailyExpressions();
  EXPECT_TRUE(!days || days->empty()) << "nothing merged in";
  StopApp();
  EXPECT_EQ(ReadFile(journal), before);
  EXPECT_EQ(Records(Node(uid)), 1u);
}

TEST_F(MirrorTest, AJournalPutBackFromAnOlderCopyGetsItsLaterDaysBackAndTheCloudKeepsThem) {
  const std::string scenario = Unique("older-copy");
  SaveLocalJournal(cloudtest::Journal(1));
  StartApp(ConfigurationJson(FaultsUrl(), scenario));
  ASSERT_TRUE(SignInWithGoogle(Unique("older") + "@example.test"));
  const std::string nodePath = "Users/" + UserId();
  ASSERT_TRUE(Pump([&] { return database_->CloudInStep(); }));
  // Taken while the journal holds one day and put back after the second one was backed up. To the
  // sync, the missing April 8 could look like a deletion made on this device; the counts of 2 in
  // memory, in the cloud and in the file show that the day comes back and is not removed from the
  // cloud.
  const auto older = ReadLocalJournal();
  StepFor(1.1);
  AddRecord(8, "written after the copy");
  ASSERT_TRUE(Pump([&] { return database_->CloudInStep(); }));
  StopApp();
  // The day-old copy goes back in place of the journal: same profile, one day fewer.
  SaveLocalJournal(older);
  StartApp(ConfigurationJson(FaultsUrl(), scenario));
  ASSERT_TRUE(Pump([&] { return database_->CloudInStep(); }));
  EXPECT_EQ(database_->gameState->DailyExpressions()->size(), 2u);
  EXPECT_EQ(Records(json::parse(cloudtest::NodeOnFaultPeer(scenario, nodePath))), 2u);
  EXPECT_EQ(ReadLocalJournal()->DailyExpressions()->size(), 2u);
}

TEST_F(MirrorTest, AFailedUploadIsTriedAgainWhileTheAppRunsAndAtTheNextStartAfterARead) {
  const std::string scenario = Unique("pending");
  SaveLocalJournal(cloudtest::Journal(0));
  StartApp(ConfigurationJson(FaultsUrl(), scenario));
  ASSERT_TRUE(SignInWithGoogle(Unique("pending") + "@example.test"));
  const std::string uid = UserId();
  const std::string nodePath = "Users/" + uid;
  // Reads what the peer holds, whatever the app believes, so the tests can tell an upload that
  // arrived from one that only ended.
  auto nodeRecords = [&] {
    return Records(json::parse(cloudtest::NodeOnFaultPeer(scenario, nodePath)));
  };
  // The faults are queued only once nothing is under way. Each queued fault is spent on one
  // request, so one queued earlier could hit the sign-in's read or the first backup instead of the
  // upload meant.
  ASSERT_TRUE(Pump([&] { return database_->CloudInStep(); }));
  StepFor(1.1);
  cloudtest::QueueFaults(scenario, R"([{"kind":"status","status":503}])");
  AddRecord(9, "written offline");
  ASSERT_TRUE(Pump([&] {
    return LoggedContaining("GeneralCallbackResult-UpdateUserGameState-Not Successful: False");
  }));
  // Being behind shows in three places that have to agree: the mark on disk, which outlives a
  // quit, the notice to the user, and CloudBehindSince, where 0 means not behind. After the retry
  // all three are checked the other way round.
  EXPECT_TRUE(fs::exists(DeviceFolder() / Game::DAL::DatabaseHelper::PENDING_UPLOAD_FILE));
  EXPECT_TRUE(Noticed(Game::DAL::JournalNotice::Kind::CloudBehind));
  EXPECT_NE(database_->CloudBehindSince(), 0u);
  EXPECT_EQ(nodeRecords(), 0u);
  // The backoff's first wait: the change goes up without another commit.
  StepFor(2.1, 0.1);
  ASSERT_TRUE(Pump([&] { return nodeRecords() == 1; }));
  ASSERT_TRUE(Pump([&] { return database_->CloudInStep(); }));
  EXPECT_TRUE(Noticed(Game::DAL::JournalNotice::Kind::CloudCaughtUp));
  EXPECT_FALSE(fs::exists(DeviceFolder() / Game::DAL::DatabaseHelper::PENDING_UPLOAD_FILE));
  EXPECT_EQ(database_->CloudBehindSince(), 0u);
  EXPECT_NE(database_->LastCloudBackup(), 0u);

  // Every try fails until the quit: the mark stays, and the next start reads before it writes.
  StepFor(1.1);
  cloudtest::QueueFaults(scenario, R"([{"kind":"status","status":503},
                                       {"kind":"status","status":503},
                                       {"kind":"status","status":503}])");
  AddRecord(10, "still offline");
  ASSERT_TRUE(Pump([&] {
    return LoggedContaining("GeneralCallbackResult-UpdateUserGameState-Not Successful: False");
  }));
  StopApp();
  EXPECT_TRUE(fs::exists(DeviceFolder() / Game::DAL::DatabaseHelper::PENDING_UPLOAD_FILE));
  // Clears what is left of the queued faults as well as the request log, so that the next start
  // meets a working peer and requests[0] below is that start's first request.
  Request("DELETE", FaultsUrl() + "_control/" + scenario);
  log_.Clear();
  StartApp(ConfigurationJson(FaultsUrl(), scenario));
  ASSERT_TRUE(Pump([&] { return nodeRecords() == 2; }));
  ASSERT_TRUE(Pump([&] { return database_->CloudInStep(); }));
  // The order is the point: the read has to come before the write, because another device may have
  // changed the node while this one was behind, and writing first would replace those changes
  // unseen.
  const json requests = json::parse(cloudtest::FaultPeerLog(scenario))["requests"];
  ASSERT_GE(requests.size(), 2u);
  EXPECT_EQ(requests[0]["method"], "GET");
  EXPECT_EQ(requests[1]["method"], "PUT");
  EXPECT_EQ(database_->gameState->DailyExpressions()->size(), 2u);
  EXPECT_FALSE(fs::exists(DeviceFolder() / Game::DAL::DatabaseHelper::PENDING_UPLOAD_FILE));
}

TEST_F(MirrorTest, ADeviceBehindTriesAgainAsSoonAsTheNetworkComesBack) {
  const std::string scenario = Unique("network-back");
  SaveLocalJournal(cloudtest::Journal(0));
  StartApp(ConfigurationJson(FaultsUrl(), scenario));
  ASSERT_TRUE(SignInWithGoogle(Unique("network") + "@example.test"));
  const std::string nodePath = "Users/" + UserId();
  ASSERT_TRUE(Pump([&] { return database_->CloudInStep(); }));
  // The override applies to the whole process. A failed ASSERT returns from the test at once, so a
  // destructor lifts it, and the tests that follow do not inherit an unreachable network.
  struct Reachability {
    ~Reachability() { engine::SetReachabilityOverride(std::nullopt); }
  } restore;
  engine::SetReachabilityOverride(engine::NetworkReachability::NotReachable);
  // Exactly as many faults as tries are awaited while the network is down, so the fourth try is
  // the first that can succeed.
  cloudtest::QueueFaults(scenario, R"([{"kind":"status","status":503},
                                       {"kind":"status","status":503},
                                       {"kind":"status","status":503}])");
  auto failures = [&] {
    return log_.CountStartingWith("GeneralCallbackResult-UpdateUserGameState-Not Successful");
  };
  StepFor(1.1);
  AddRecord(4, "while offline");
  // Three tries, two and four seconds apart: the next one would come eight seconds later.
  ASSERT_TRUE(Pump([&] { return failures() == 1; }));
  StepFor(2.1, 0.1);
  ASSERT_TRUE(Pump([&] { return failures() == 2; }));
  StepFor(4.1, 0.1);
  ASSERT_TRUE(Pump([&] { return failures() == 3; }));
  // The tries fell at about 0, 2 and 6 s of app time, and the backoff alone would bring the next
  // at 14 s. Only 2.1 s are stepped from here, so reaching the cloud in that time can only come
  // from the network's return.
  engine::SetReachabilityOverride(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  StepFor(2.1, 0.1);
  ASSERT_TRUE(Pump([&] { return database_->CloudInStep(); }));
  EXPECT_EQ(Records(json::parse(cloudtest::NodeOnFaultPeer(scenario, nodePath))), 1u);
}

TEST_F(MirrorTest, ACopyIsKeptOnlyWhenTheCloudReplacesSomethingAndOnlyTheNewestFive) {
  const std::string scenario = Unique("copies");
  const std::string config = ConfigurationJson(FaultsUrl(), scenario);
  // UseDevice chooses the folder that saving, starting and reading work on, so it is called
  // between StopApp and StartApp. The sign-in made on A also serves B, which starts without a
  // browser flow of its own.
  UseDevice("A");
  SaveLocalJournal(cloudtest::Journal(1, "first words"));
  StartApp(config);
  ASSERT_TRUE(SignInWithGoogle(Unique("copies") + "@example.test"));
  ASSERT_TRUE(Pump([&] { return database_->CloudInStep(); }));
  StopApp();
  UseDevice("B");
  StartApp(config);
  ASSERT_TRUE(Pump([&] { return database_->CloudInStep(); }));
  StopApp();
  EXPECT_TRUE(AsideFiles().empty());  // B only took entries in
  // Five older copies are already there; A changes the shared day.
  for (int i = 1; i <= 5; ++i)
    WriteFile(DeviceFolder() / ("EmotionsData.txt.before-cloud-2020010100000" + std::to_string(i)),
              "old " + std::to_string(i));
  UseDevice("A");
  StartApp(config);
  ASSERT_TRUE(Pump([&] { return database_->CloudInStep(); }));
  StepFor(1.1);
  auto ids = std::make_shared<std::vector<std::int32_t>>(std::vector<std::int32_t>{5});
  // Uses March 1, the date of the one record made by Journal(1), so it replaces that day instead
  // of adding one. B still has the old text, and its next start must take the new one over it.
  database_->gameState->UpdateExpression(
      std::make_shared<Game::Model::Metadata::MoodData>(ids, 9.0f, std::string("second words")),
      std::make_shared<Game::Model::Metadata::MoodData>(ids, 1.0f, std::string("-")),
      engine::DateTime(2024, 3, 1), true);
  ASSERT_TRUE(Pump([&] { return database_->CloudInStep(); }));
  StopApp();
  UseDevice("B");
  StartApp(config);
  ASSERT_TRUE(Pump([&] { return database_->CloudInStep(); }));
  EXPECT_EQ(*database_->gameState->DailyExpressions()->at(0)->PositiveMood()->MoodText(),
            "second words");
  const auto copies = AsideFiles();
  // Five old copies and the one made by this start would be 6. The oldest, ending in 1, has to
  // give way, and the new one has to be among the 5 that stay.
  ASSERT_EQ(copies.size(), 5u);
  bool oldestGone = true, newKept = false;
  for (const auto& copy : copies) {
    oldestGone = oldestGone && copy.filename() != "EmotionsData.txt.before-cloud-20200101000001";
    // The planted copies are all stamped 2020, so a name without it is the copy this start made.
    // It must hold what B had before the cloud's text replaced it: "first words 1", with the
    // number Journal adds.
    if (copy.filename().string().find("2020") == std::string::npos) {
      newKept = true;
      const auto kept =
          Lumo::Common::Utilities::ResourceHelper::Read<Game::Model::Metadata::Gamestate>(
              copy.string(), true);
      EXPECT_EQ(*kept->DailyExpressions()->at(0)->PositiveMood()->MoodText(), "first words 1");
    }
  }
  EXPECT_TRUE(oldestGone);
  EXPECT_TRUE(newKept);
}

TEST_F(MirrorTest, ACloudCopyThatCannotBeReadIsToldOnceAndReadAgainLater) {
  struct Case {
    const char* name;
    const char* fault;
  };
  const Case cases[] = {
      {"server error", R"({"kind":"status","status":500})"},
      {"time-out", R"({"kind":"delay","ms":2500})"},
      {"cut body", R"({"kind":"cut"})"},
      {"no JSON", R"({"kind":"garbage"})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own scenario and account, so no queued fault or stored node passes from
    // one case to the next.
    const std::string scenario = Unique("unreadable-read");
    auto settings = json::parse(ConfigurationJson(FaultsUrl(), scenario));
    // One second makes the delay of 2500 ms run into the time-out, while the peer's normal answers
    // arrive well within it.
    settings["requestTimeoutSeconds"] = 1;
    SaveLocalJournal(cloudtest::Journal(2));
    StartApp(settings.dump());
    ASSERT_TRUE(SignInWithGoogle(Unique("unreadable") + "@example.test"));
    const std::string nodePath = "Users/" + UserId();
    ASSERT_TRUE(Pump([&] { return database_->CloudInStep(); }));
    StopApp();
    // The next start's first two reads fail the same way.
    cloudtest::QueueFaults(scenario, std::string("[") + c.fault + "," + c.fault + "]");
    StartApp(settings.dump());
    // The failures are counted, not just looked for: the second wait below needs a second line,
    // which a search for the text alone could not tell from the first. Stepping 2.1 s in between
    // passes the backoff's first wait.
    ASSERT_TRUE(Pump([&] {
      return log_.CountStartingWith("GeneralCallbackResult-FetchGameState-Not Successful: False") >=
             1;
    }));
    StepFor(2.1, 0.1);
    ASSERT_TRUE(Pump([&] {
      return log_.CountStartingWith("GeneralCallbackResult-FetchGameState-Not Successful: False") >=
             2;
    }));
    int told = 0;
    // Adds 1 for each notice of a failed read; two failures must give one. CloudUnreadable is for
    // a node that was read but holds no journal, and an answer that is no JSON must not be taken
    // for that, as the user would then be asked about replacing the node.
    for (const auto& notice : notices_) {
      told += notice.kind == Game::DAL::JournalNotice::Kind::CloudReadFailed;
      EXPECT_NE(notice.kind, Game::DAL::JournalNotice::Kind::CloudUnreadable);
    }
    EXPECT_EQ(told, 1);
    // The third read works: nothing was lost or replaced meanwhile.
    StepFor(4.1, 0.1);
    ASSERT_TRUE(Pump([&] { return database_->CloudInStep(); }));
    EXPECT_EQ(database_->gameState->DailyExpressions()->size(), 2u);
    EXPECT_EQ(Records(json::parse(cloudtest::NodeOnFaultPeer(scenario, nodePath))), 2u);
    StopApp();
    log_.Clear();
  }
}

TEST_F(MirrorTest, ADeviceThatOnlyStartsTakesTheOtherDevicesEntriesAndReplacesNothing) {
  const std::string scenario = Unique("stale");
  const std::string config = ConfigurationJson(FaultsUrl(), scenario);
  UseDevice("A");
  SaveLocalJournal(cloudtest::Journal(0));
  StartApp(config);
  ASSERT_TRUE(SignInWithGoogle(Unique("stale") + "@example.test"));
  const std::string nodePath = "Users/" + UserId();
  auto nodeRecords = [&] {
    return Records(json::parse(cloudtest::NodeOnFaultPeer(scenario, nodePath)));
  };
  ASSERT_TRUE(Pump([&] { return database_->CloudInStep(); }));
  StepFor(1.1);
  AddRecord(1, "A's first");
  // Waits for both conditions, as CloudInStep is the app's own view and the count is the peer's. A
  // must have delivered its day before it stops, or B would find nothing to take.
  ASSERT_TRUE(Pump([&] { return database_->CloudInStep() && nodeRecords() == 1; }));
  StopApp();
  // B: the same account on another computer. It takes A's day and quits normally.
  UseDevice("B");
  StartApp(config);
  ASSERT_TRUE(Pump([&] { return database_->CloudInStep(); }));
  ASSERT_EQ(database_->gameState->DailyExpressions()->size(), 1u);
  StopApp();
  // A records another day.
  UseDevice("A");
  StartApp(config);
  ASSERT_TRUE(Pump([&] { return database_->CloudInStep(); }));
  StepFor(1.1);
  AddRecord(2, "A's second");
  ASSERT_TRUE(Pump([&] { return database_->CloudInStep() && nodeRecords() == 2; }));
  StopApp();
  // B only starts: it takes A's second day in; the cloud keeps both.
  UseDevice("B");
  StartApp(config);
  ASSERT_TRUE(Pump([&] { return database_->CloudInStep(); }));
  // B's file held one day when it started and the cloud held two. Had B sent its older journal up,
  // the node would be back at 1; both counts at 2 show that it read first and took the missing day
  // in.
  EXPECT_EQ(database_->gameState->DailyExpressions()->size(), 2u);
  EXPECT_EQ(nodeRecords(), 2u);
  EXPECT_TRUE(Noticed(Game::DAL::JournalNotice::Kind::MergedFromCloud));
  EXPECT_TRUE(AsideFiles().empty());
  StopApp();
  UseDevice("A");
  StartApp(config);
  ASSERT_TRUE(Pump([&] { return database_->CloudInStep(); }));
  EXPECT_EQ(database_->gameState->DailyExpressions()->size(), 2u);
  // A already has both days, so its start merges nothing and gives no notice. The notices are
  // those of the current run, or B's from before would be found here.
  EXPECT_FALSE(Noticed(Game::DAL::JournalNotice::Kind::MergedFromCloud));
  // Starts that bring nothing new send nothing: the node was written by the first backup and by
  // A's two days only.
  int puts = 0;
  const json log = json::parse(cloudtest::FaultPeerLog(scenario));
  // The comparison gives a bool that adds 1 for each PUT. The log covers the whole scenario, all
  // starts of both devices included.
  for (const auto& request : log["requests"]) puts += request["method"] == "PUT";
  EXPECT_EQ(puts, 3);
}

TEST_F(MirrorTest, TwoDevicesThatEditedOfflineKeepEveryEntryAndBothVersionsOfADayChangedTwice) {
  const std::string scenario = Unique("offline-both");
  const std::string online = ConfigurationJson(FaultsUrl(), scenario);
  // Only the database's address is dead; authentication still answers. The devices can therefore
  // restore their session and edit as a signed-in user, with each upload failing.
  const std::string offline = ConfigurationJson("http://127.0.0.1:9/");
  UseDevice("A");
  SaveLocalJournal(cloudtest::Journal(1, "shared day"));
  StartApp(online);
  ASSERT_TRUE(SignInWithGoogle(Unique("both") + "@example.test"));
  const std::string nodePath = "Users/" + UserId();
  ASSERT_TRUE(Pump([&] { return database_->CloudInStep(); }));
  StopApp();
  UseDevice("B");
  StartApp(online);
  ASSERT_TRUE(Pump([&] { return database_->CloudInStep(); }));
  StopApp();

  // Offline, each device adds a day and a profile and changes the shared day its own way.
  auto editOffline = [&](const std::string& _device, int _day) {
    UseDevice(_device);
    StartApp(offline);
    // The edits wait for the restored session, so they are made as the account's own changes that
    // cannot be sent, not as those of a device nobody is signed in on.
    ASSERT_TRUE(Pump([&] { return SignedIn(); }));
    AddRecord(_day, _device + " alone");
    auto ids = std::make_shared<std::vector<std::int32_t>>(std::vector<std::int32_t>{4});
    database_->gameState->UpdateExpression(
        std::make_shared<Game::Model::Metadata::MoodData>(ids, 3.0f, _device + " changed it"),
        std::make_shared<Game::Model::Metadata::MoodData>(ids, 3.0f, std::string("-")),
        engine::DateTime(2024, 3, 1), true);
    database_->gameState->UpdateProfileData(_device + "'s friend", 2, 0, true);
    StopApp();
  };
  editOffline("A", 10);
  editOffline("B", 20);
  // Back online one after the other, then A once more to take B's.
  for (const char* device : {"A", "B", "A"}) {
    UseDevice(device);
    StartApp(online);
    ASSERT_TRUE(Pump([&] { return database_->CloudInStep(); })) << device;
    StopApp();
  }
  const json node = json::parse(cloudtest::NodeOnFaultPeer(scenario, nodePath));
  EXPECT_EQ(Records(node), 3u);  // March 1, April 10 and April 20
  // The profile the journal began with, A's friend and B's friend. Additions of both devices are
  // kept, while the day that both changed can hold only one version.
  EXPECT_EQ(node["ProfileData"].size(), 3u);
  for (const char* device : {"A", "B"}) {
    UseDevice(device);
    const auto journal = ReadLocalJournal();
    EXPECT_EQ(journal->DailyExpressions()->size(), 3u) << device;
    EXPECT_EQ(journal->ProfileData()->size(), 3u) << device;
  }
  // The shared day was changed on both: B, back second, kept its own version (the same stamp:
  // the device's side wins) and set A's aside in a conflict file that reads as a journal.
  UseDevice("B");
  std::vector<fs::path> conflicts;
  for (const auto& entry : fs::directory_iterator(DeviceFolder()))
    if (entry.path().filename().string().find(".conflict-") != std::string::npos)
      conflicts.push_back(entry.path());
  ASSERT_EQ(conflicts.size(), 1u);
  const auto other =
      Lumo::Common::Utilities::ResourceHelper::Read<Game::Model::Metadata::Gamestate>(
          conflicts[0].string(), true);
  ASSERT_TRUE(other && other->DailyExpressions());
  ASSERT_EQ(other->DailyExpressions()->size(), 1u);
  // Gathers the text from the conflict file and the one the cloud has for March; the days added by
  // AddRecord are in April and stay out. As a set must match exactly, the test fails if one
  // version was lost and also if both places hold the same one.
  std::set<std::string> versions{*other->DailyExpressions()->at(0)->PositiveMood()->MoodText()};
  for (const auto& day : node["DailyExpressions"])
    if (day["ExpressionDateMonth"] == 3) versions.insert(day["PositiveMood"]["MoodText"]);
  EXPECT_EQ(versions, (std::set<std::string>{"A changed it", "B changed it"}));
}

TEST_F(MirrorTest, ANodeThatHoldsNoJournalIsNeitherTakenNorReplacedUnlessTheUserSaysSo) {
  const std::string scenario = Unique("not-a-journal");
  SaveLocalJournal(cloudtest::Journal(2));
  StartApp(ConfigurationJson(FaultsUrl(), scenario));
  ASSERT_TRUE(SignInWithGoogle(Unique("odd") + "@example.test"));
  const std::string nodePath = "Users/" + UserId();
  ASSERT_TRUE(Pump([&] { return database_->CloudInStep(); }));
  StopApp();
  cloudtest::PutOnFaultPeer(scenario, nodePath, R"({"foo":1})");
  // Stands for the user answering no. It has to be set before StartApp, as the question is asked
  // during the start.
  answer_ = false;
  StartApp(ConfigurationJson(FaultsUrl(), scenario));
  ASSERT_TRUE(Pump([&] { return Noticed(Game::DAL::JournalNotice::Kind::CloudUnreadable); }));
  const auto notice = std::find_if(notices_.begin(), notices_.end(), [](const auto& _n) {
    return _n.kind == Game::DAL::JournalNotice::Kind::CloudUnreadable;
  });
  // The foreign content is kept word for word in a file on this device, so it is not lost if the
  // user later lets the journal replace the node.
  EXPECT_EQ(ReadFile(notice->keptFile), R"({"foo":1})");
  EXPECT_EQ(database_->gameState->DailyExpressions()->size(), 2u);
  StepFor(1.1);
  AddRecord(3, "kept here");
  StepFor(1.1);
  // A condition that is never met makes Pump run for the whole 0.3 s, so its result is of no
  // interest. Together with the 1.1 s stepped before, this gives an upload that should not happen
  // the time to start and to reach the peer before the node is looked at.
  Pump([] { return false; }, 0.3);
  EXPECT_EQ(cloudtest::NodeOnFaultPeer(scenario, nodePath), R"({"foo":1})");
  StopApp();
  // Asked again at the next start; this time the device's journal replaces it.
  answer_ = true;
  StartApp(ConfigurationJson(FaultsUrl(), scenario));
  ASSERT_TRUE(Pump([&] { return database_->CloudInStep(); }));
  // The two records from before and the one added after the refusal: a change made while the cloud
  // was left alone goes up once the user agrees.
  EXPECT_EQ(Records(json::parse(cloudtest::NodeOnFaultPeer(scenario, nodePath))), 3u);
}

TEST_F(MirrorTest, AnEmptyNodeGetsTheJournalOnlyOnceTheUserAgreed) {
  const std::string scenario = Unique("empty-node");
  const std::string account = Unique("empty") + "@example.test";
  SaveLocalJournal(cloudtest::Journal(2, "Private"));
  answer_ = false;
  StartApp(ConfigurationJson(FaultsUrl(), scenario));
  ASSERT_TRUE(SignInWithGoogle(account));
  const std::string nodePath = "Users/" + UserId();
  ASSERT_TRUE(Pump([&] { return Noticed(Game::DAL::JournalNotice::Kind::BackUpAsk); }));
  EXPECT_EQ(notices_.back().account, account);
  StepFor(1.1);
  AddRecord(3, "after saying no");
  StepFor(1.1);
  Pump([] { return false; }, 0.3);
  // "null" is the peer's answer for a node that does not exist, so not even an empty journal or
  // the account's identity was written after the no.
  EXPECT_EQ(cloudtest::NodeOnFaultPeer(scenario, nodePath), "null");
  StopApp();
  answer_ = true;
  StartApp(ConfigurationJson(FaultsUrl(), scenario));
  ASSERT_TRUE(Pump([&] { return database_->CloudInStep(); }));
  EXPECT_EQ(Records(json::parse(cloudtest::NodeOnFaultPeer(scenario, nodePath))), 3u);
}

TEST_F(MirrorTest, AWriteRefusedBecauseTheNodeChangedIsMergedAndSentAgain) {
  const std::string scenario = Unique("conflict");
  SaveLocalJournal(cloudtest::Journal(1));
  StartApp(ConfigurationJson(FaultsUrl(), scenario));
  ASSERT_TRUE(SignInWithGoogle(Unique("race") + "@example.test"));
  const std::string nodePath = "Users/" + UserId();
  ASSERT_TRUE(Pump([&] { return database_->CloudInStep(); }));
  // Another device's write lands just before this one's: a day of its own in the same profile.
  json theirs = json::parse(cloudtest::NodeOnFaultPeer(scenario, nodePath));
  // A copy, so the day already in the node stays as it is. All three date fields are moved to May
  // 5 together; if they disagreed, the entry could be taken for the existing day.
  json day = theirs["DailyExpressions"][0];
  day["ExpressionDate"] = "2024-05-05T00:00:00";
  day["ExpressionDateMonth"] = 5;
  day["ExpressionDateDay"] = 5;
  day["PositiveMood"]["MoodText"] = "from the other device";
  theirs["DailyExpressions"].push_back(day);
  // One fault that carries a whole node: the peer is to hold this value as if the other device had
  // just written it, and to refuse the app's next write. It is queued before the commit so that
  // this commit's upload meets it.
  cloudtest::QueueFaults(scenario, json::array({{{"kind", "conflict"}, {"value", theirs}}}).dump());
  StepFor(1.1);
  AddRecord(7, "mine");
  ASSERT_TRUE(Pump([&] { return database_->CloudInStep(); }));
  EXPECT_TRUE(LoggedContaining("the cloud's copy changed meanwhile; it is merged"));
  // The day both had, May 5 from the other device and this one's April 7. Sending the same journal
  // again without merging would give 2 and lose May 5.
  EXPECT_EQ(Records(json::parse(cloudtest::NodeOnFaultPeer(scenario, nodePath))), 3u);
  EXPECT_EQ(database_->gameState->DailyExpressions()->size(), 3u);
}

TEST_F(MirrorTest, SignOutFollowsItsTimelineAndEndsTheSessionWhileTheNetworkIsDown) {
  const std::string scenario = Unique("signout");
  const std::string account = Unique("signout") + "@example.test";
  const std::string clientId = Unique("signout-client");
  auto settings = json::parse(ConfigurationJson(FaultsUrl(), scenario));
  settings["firebaseWebClientID"] = clientId;
  // Google cannot be reached to withdraw the grant: nothing listens on port 9.
  settings["googleRevokeURL"] = "http://127.0.0.1:9/revoke";
  SaveLocalJournal(cloudtest::Journal(0));
  StartApp(settings.dump());
  ASSERT_TRUE(SignInWithGoogle(account));
  const std::string uid = UserId();
  const std::string nodePath = "Users/" + uid;
  ASSERT_TRUE(Pump([&] { return database_->CloudInStep(); }));
  // The test keeps its own copy, since the app deletes the stored grant at sign-out. With it
  // GoogleRefreshStatus can still ask whether Google accepts the grant: 200 while it is valid, 400
  // once it is withdrawn.
  const auto grant = cloudtest::KeptGoogleGrant(clientId);
  ASSERT_TRUE(grant);
  const fs::path userFile = folders_.root() / "config" / "CloudUser.json";
  // The file must have been written before the sign-out starts; otherwise its absence at the end
  // would prove nothing.
  ASSERT_TRUE(Pump([&] { return fs::exists(userFile); }));
  StepFor(1.1);
  // From here every write fails: the change and the sign-out's last upload do not go up.
  cloudtest::QueueFaults(scenario,
                         json(std::vector<json>(10, {{"kind", "status"}, {"status", 503}})).dump());
  AddRecord(6, "written before the sign-out");
  // Only starts the sign-out. The later steps come as app time passes, so nothing below happens
  // without StepFor.
  database_->LogOutViaFirebase();
  EXPECT_TRUE(LoggedContaining("LogOutGoogleUser called: "));
  // The checks lie close around the steps: nothing at 3.9 s, the disconnect by 4.1 s, and the
  // sign-out call by 5.1 s but not yet at 4.1 s. Stepping by 0.1 keeps one large step from passing
  // both marks together.
  StepFor(3.9, 0.1);
  EXPECT_FALSE(LoggedContaining("DisconnectGoogleUser called...!"));
  StepFor(0.2, 0.1);
  EXPECT_TRUE(LoggedContaining("DisconnectGoogleUser called...!"));
  EXPECT_FALSE(LoggedContaining("FirebaseGame-LogOutUser called. AllowSignOut: True"));
  StepFor(1.0, 0.1);
  EXPECT_TRUE(LoggedContaining("FirebaseGame-LogOutUser called. AllowSignOut: True"));
  ASSERT_TRUE(Pump([&] {
    return LoggedContaining("GeneralCallbackResult-UpdateUserGameState-Not Successful: False");
  }));
  // The last upload is waited for a few seconds, then the session ends anyway.
  StepFor(5.1, 0.1);
  ASSERT_TRUE(Pump([&] { return !SignedIn(); }, 5));
  EXPECT_TRUE(LoggedContaining("AuthStateChanged-Signed out "));
  EXPECT_FALSE(LoggedContaining("going to SignOut from Firebase"));
  EXPECT_FALSE(database_->FirebaseUserLoggedIn());
  EXPECT_TRUE(Noticed(Game::DAL::JournalNotice::Kind::SignedOutNotBackedUp));
  ASSERT_TRUE(Pump([&] { return !fs::exists(userFile); }, 5));
  // The session's secrets are checked as well as its state: the refresh token must be gone from
  // the Secret Service, and the stored Google grant too, even though the withdrawal could not
  // reach Google.
  EXPECT_FALSE(engine::SecretStore::Lookup(
      engine::SecretStore::Credential("firebase-refresh-token", cloudtest::PROJECT, uid)));
  EXPECT_TRUE(Pump([&] { return !cloudtest::KeptGoogleGrant(clientId); }, 5));
  EXPECT_EQ(cloudtest::GoogleRefreshStatus(*grant, clientId), 200);  // not withdrawn yet
  // The change waits on this device for the account's next sign-in.
  EXPECT_TRUE(fs::exists(DeviceFolder() / Game::DAL::DatabaseHelper::PENDING_UPLOAD_FILE));
  EXPECT_TRUE(fs::exists(DeviceFolder() / "CloudBase.txt"));
  // Nothing goes up after the sign-out, however long the app runs.
  const int uploads = database_->UploadsStarted();
  // Ten seconds are longer than the backoff's waits of 2, 4 and 8 s, so a retry left running after
  // the sign-out would show in the counter.
  StepFor(10, 0.1);
  Pump([] { return false; }, 0.3);
  EXPECT_EQ(database_->UploadsStarted(), uploads);
  EXPECT_FALSE(database_->UploadPending());

  // The next start, with Google reachable: nobody is signed in, nothing goes up, and the grant
  // left over is withdrawn.
  StopApp();
  Request("DELETE", FaultsUrl() + "_control/" + scenario);
  log_.Clear();
  settings["googleRevokeURL"] =
      "http://127.0.0.1:" + std::to_string(cloudtest::GOOGLE_PORT) + "/revoke";
  StartApp(settings.dump());
  // Whether somebody is signed in means something only once the restore has finished; before that
  // the answer would be no in either case.
  ASSERT_TRUE(Pump([&] { return cloud_->firebaseAuth->RestoreFinished(); }));
  StepFor(2, 0.1);
  Pump([] { return false; }, 0.3);
  EXPECT_FALSE(SignedIn());
  EXPECT_EQ(database_->UploadsStarted(), 0);
  EXPECT_EQ(json::parse(cloudtest::FaultPeerLog(scenario))["requests"].size(), 0u);
  EXPECT_EQ(Records(json::parse(cloudtest::NodeOnFaultPeer(scenario, nodePath))), 0u);
  // Nobody signs in here, so the 400 shows that the start itself made up for the withdrawal that
  // failed during the sign-out.
  EXPECT_TRUE(Pump([&] { return cloudtest::GoogleRefreshStatus(*grant, clientId) == 400; }, 10));

  // The same account signs in again: its node is read and merged, then the change goes up.
  ASSERT_TRUE(SignInWithGoogle(account));
  EXPECT_EQ(UserId(), uid);
  ASSERT_TRUE(Pump([&] { return database_->CloudInStep(); }));
  EXPECT_EQ(Records(json::parse(cloudtest::NodeOnFaultPeer(scenario, nodePath))), 1u);
  // The log was cleared before this start and was still empty before the sign-in, so these are the
  // requests of this sign-in: the change that waited goes up only after the node was read.
  const json requests = json::parse(cloudtest::FaultPeerLog(scenario))["requests"];
  ASSERT_GE(requests.size(), 2u);
  EXPECT_EQ(requests[0]["method"], "GET");
  EXPECT_EQ(requests[1]["method"], "PUT");
  EXPECT_FALSE(fs::exists(DeviceFolder() / Game::DAL::DatabaseHelper::PENDING_UPLOAD_FILE));
}

TEST_F(MirrorTest, ASignOutAfterARestartWithdrawsTheGoogleGrant) {
  const std::string account = Unique("restart-out") + "@example.test";
  const std::string clientId = Unique("restart-client");
  auto settings = json::parse(ConfigurationJson());
  // A client ID of the test's own keeps its stored grant apart from those of the other tests, so a
  // grant found or missing below is this one.
  settings["firebaseWebClientID"] = clientId;
  StartApp(settings.dump());
  ASSERT_TRUE(SignInWithGoogle(account));
  ASSERT_TRUE(SettleUploads());
  const auto grant = cloudtest::KeptGoogleGrant(clientId);
  ASSERT_TRUE(grant);
  StopApp();
  // Signed in from the Secret Service: no browser sign-in in this run.
  StartApp(settings.dump());
  ASSERT_TRUE(Pump([&] { return SignedIn(); }));
  EXPECT_EQ(browser_->opened, 1);
  ASSERT_TRUE(SettleUploads());
  database_->LogOutViaFirebase();
  // Passes both marks of the sign-out, the disconnect at 4 s and the sign-out call at 5 s.
  StepFor(5.1, 0.1);
  ASSERT_TRUE(Pump([&] { return !SignedIn(); }));
  ASSERT_TRUE(Pump([&] { return cloudtest::GoogleRefreshStatus(*grant, clientId) == 400; }, 10));
  EXPECT_FALSE(cloudtest::KeptGoogleGrant(clientId));
  // A later Google client cannot continue silently.
  auto google = Game::Firebase::FirebaseGame::MakeGoogleSignIn(*configuration_);
  auto googleSettings = std::make_shared<engine::cloud::GoogleSignInConfiguration>();
  googleSettings->webClientId = clientId;
  google->SetConfiguration(googleSettings);
  std::optional<engine::cloud::GoogleSignInResult> silent;
  google->SignInSilently([&](engine::cloud::GoogleSignInResult _result) { silent = _result; });
  ASSERT_TRUE(Pump([&] { return silent.has_value(); }));
  EXPECT_EQ(silent->statusCode, engine::cloud::GoogleSignInStatusCode::InvalidAccount)
      << silent->message;
}

TEST_F(MirrorTest, AQuitBeforeTheSignOutEndedLeavesNoSessionForTheNextStart) {
  const std::string clientId = Unique("quit-client");
  auto settings = json::parse(ConfigurationJson());
  settings["firebaseWebClientID"] = clientId;
  SaveLocalJournal(cloudtest::Journal(0));
  StartApp(settings.dump());
  ASSERT_TRUE(SignInWithGoogle(Unique("quit-out") + "@example.test"));
  ASSERT_TRUE(SettleUploads());
  const auto grant = cloudtest::KeptGoogleGrant(clientId);
  ASSERT_TRUE(grant);
  database_->LogOutViaFirebase();
  // One second in, neither the disconnect at 4 s nor the sign-out call at 5 s has come. The wish
  // to sign out must outlast the quit all the same: the next start has to end without a session
  // and withdraw the grant.
  StepFor(1, 0.1);
  StopApp();
  log_.Clear();
  StartApp(settings.dump());
  ASSERT_TRUE(Pump([&] { return cloud_->firebaseAuth->RestoreFinished(); }));
  Pump([] { return false; }, 0.3);
  EXPECT_FALSE(SignedIn());
  EXPECT_FALSE(fs::exists(folders_.root() / "config" / "CloudUser.json"));
  EXPECT_TRUE(Pump([&] { return cloudtest::GoogleRefreshStatus(*grant, clientId) == 400; }, 10));
  EXPECT_FALSE(cloudtest::KeptGoogleGrant(clientId));
}

TEST_F(MirrorTest, TheEmailPathSignsInOrCreatesTheAccountByTheTwoErrorPieces) {
  const std::string email = Unique("mail") + "@example.test";
  StartApp(ConfigurationJson());
  // Nobody has this address yet, so the sign-in fails with EMAIL_NOT_FOUND. That matches the
  // configured piece for a missing user, and the app goes on to create the account with the same
  // address and password.
  cloud_->LoginUser(email, "first-password");
  ASSERT_TRUE(Pump([&] { return SignedIn(); }));
  EXPECT_TRUE(
      LoggedContaining("SignInWithEmailAndPasswordAsync encountered an error: EMAIL_NOT_FOUND"));
  EXPECT_TRUE(LoggedContaining("Firebase user created successfully: "));
  EXPECT_TRUE(cloud_->firstTimeLogin);
  const std::string uid = UserId();
  ASSERT_TRUE(Pump([&] { return Node(uid).is_object(); }));
  EXPECT_EQ(Node(uid)["Email"], email);

  // A wrong password is no missing user: no account is created.
  StopApp();
  log_.Clear();
  // Makes the stored refresh token unreachable without deleting it, so the session of the first
  // part is not restored and the wrong password is really tried.
  engine::SecretStore::SetUnavailable(true);  // start signed out
  StartApp(ConfigurationJson());
  cloud_->LoginUser(email, "wrong-password");
  ASSERT_TRUE(Pump([&] {
    return LoggedContaining(
        "SignInWithEmailAndPasswordAsync encountered an error: INVALID_PASSWORD");
  }));
  // The error is logged before any next step could follow, so the app gets another 0.3 s in which
  // a wrongly started account creation would leave its line.
  Pump([] { return false; }, 0.3);
  EXPECT_FALSE(LoggedContaining("CreateUserWithEmailAndPasswordAsync"));
  EXPECT_FALSE(SignedIn());

  // Pieces that match both failures make the two steps hand the attempt back and forth: bounded.
  StopApp();
  log_.Clear();
  auto settings = json::parse(ConfigurationJson());
  // Now a wrong password counts as a missing user. The sign-in fails with INVALID_PASSWORD, so the
  // account is to be created; that fails with EMAIL_EXISTS, which leads back to the sign-in, and
  // its same failure would start the round again.
  settings["firebaseError_OnLogin_NoUserFound"] = "INVALID_PASSWORD";
  StartApp(settings.dump());
  cloud_->LoginUser(email, "wrong-password");
  ASSERT_TRUE(Pump([&] { return LoggedContaining("keep failing; the attempt ends"); }));
  int creates = 0;
  // Counts the lines, since a search would not tell one failed creation from several. Exactly 1
  // means that the attempt went to the creation once and back, and ended at the next sign-in
  // failure without a second round.
  for (const auto& line : log_.lines())
    creates +=
        line.text.find("CreateUserWithEmailAndPasswordAsync encountered an error: EMAIL_EXISTS") !=
        std::string::npos;
  EXPECT_EQ(creates, 1);
  EXPECT_FALSE(SignedIn());
}

}  // namespace
