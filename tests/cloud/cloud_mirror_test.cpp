// The journal mirrored to the cloud, end to end against the local peers: sign-in in the browser
// flow, the node created or adopted, uploads after commits, restarts, faults and the sign-out.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "cloud/cloud_fixture.h"
#include "platform/cloud/secret_store.h"
#include "platform/core/engine.h"
#include "storage/files/resource_helper.h"

namespace {

using cloudtest::CloudTest;
using cloudtest::ConfigurationJson;
using cloudtest::NodeOnPeer;
using cloudtest::Unique;
using nlohmann::json;
namespace fs = std::filesystem;

// Base address of the fault peer, passed as the database URL. The scenario goes separately as the
// namespace argument of ConfigurationJson, so each test that uses this peer has its own queue of
// faults.
std::string FaultsUrl() {
  return "http://127.0.0.1:" + std::to_string(cloudtest::FAULTS_PORT) + "/";
}

// Asks the peer itself, not the app, so it proves what really arrived. A missing node comes back
// as the text "null" and parses to a JSON null, which lets a Pump condition poll with is_object()
// until the node appears.
json Node(const std::string& _uid) {
  return json::parse(NodeOnPeer("Users/" + _uid));
}

// Gives 0 for a missing node as well as for a node without the list, so a result of 0 alone does
// not prove that the node exists. The contains() check has to come first because operator[] on a
// const json must not be given an absent key.
size_t Records(const json& _node) {
  return _node.is_object() && _node.contains("DailyExpressions") ? _node["DailyExpressions"].size()
                                                                 : 0;
}

class MirrorTest : public CloudTest {
 protected:
  // Waits for the uploads asked for, moving the clock on while one waits for its turn.
  bool SettleUploads() {
    // Pump runs frames without moving the clock, so an upload that waits for its turn would wait
    // until the timeout; the 0.1 s step brings that turn nearer. While a request is in flight the
    // clock stands still, so slow network time does not count as app time. True means only that
    // nothing is pending: the test with the 503 gets true after a failed upload.
    return Pump([&] {
      if (!database_->UploadPending()) return true;
      if (!database_->UploadInFlight()) Step(0.1);
      return false;
    });
  }
  // Finds the copies of a local journal that were put aside when a cloud node replaced it,
  // recognised by the marker in their names. Only the top level of the data folder is searched,
  // and the order of the result is unspecified, so index 0 is meaningful only after checking that
  // the size is 1.
  std::vector<fs::path> AsideFiles() const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(data_))
      if (entry.path().filename().string().find(".before-cloud-") != std::string::npos)
        found.push_back(entry.path());
    return found;
  }
};

// Both branches of the first read after a sign-in: no node yet, so the local journal is uploaded,
// then an existing node, which is taken over by a device without records.
TEST_F(MirrorTest, FirstSignInCreatesTheNodeAndASecondDeviceWithAnEmptyJournalAdoptsIt) {
  const std::string account = Unique("first") + "@example.test";
  SaveLocalJournal(cloudtest::Journal(3, "Private story"));
  StartApp(ConfigurationJson());
  // The three records must be in memory before the sign-in, otherwise the node could be created
  // from an empty journal.
  ASSERT_EQ(database_->gameState->DailyExpressions()->size(), 3u);
  ASSERT_TRUE(SignInWithGoogle(account));
  const std::string uid = UserId();
  ASSERT_TRUE(Pump([&] { return Records(Node(uid)) == 3; }));
  // Shows that the node came from the branch for a missing node: the read ran first and found
  // nothing.
  EXPECT_TRUE(LoggedContaining(
      "GeneralDatabaseAction-Users-GetJSONData-Result is NULL Or JSON Data might be NULL"));
  const json node = Node(uid);
  EXPECT_EQ(node["ID"], uid);
  EXPECT_EQ(node["Email"], account);
  EXPECT_EQ(node["DisplayName"], cloud_->FirebaseUser()->displayName);
  EXPECT_EQ(node["ProfileData"][0]["ProfileName"], "Me");
  // The fixture numbers its stories from 1, so the record at index 1 carries "Private story 2".
  EXPECT_EQ(node["DailyExpressions"][1]["PositiveMood"]["MoodText"], "Private story 2");
  // The file never holds the identity; the log holds neither tokens nor stories.
  EXPECT_FALSE(ReadLocalJournal()->ID().has_value());
  for (const auto& line : log_.lines()) {
    EXPECT_EQ(line.text.find("Private story"), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find("auth="), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find("eyJ"), std::string::npos) << line.text;  // no JSON Web Token
  }
  // No node replaced the local journal here, so there was nothing to put aside.
  EXPECT_TRUE(AsideFiles().empty());

  // The second device: a new data folder, nothing in it, the same account.
  StopApp();
  // The app is stopped before its folder goes. The saved CloudUser.json lies in the config folder,
  // outside data_, and has to be removed separately for the next start to begin signed out.
  fs::remove_all(data_);
  fs::create_directories(data_);
  fs::remove(folders_.root() / "config" / "CloudUser.json");
  StartApp(ConfigurationJson());
  ASSERT_FALSE(SignedIn());
  ASSERT_TRUE(SignInWithGoogle(account));
  EXPECT_EQ(UserId(), uid);
  // The list pointer is checked first because a journal in a fresh folder may have no list yet.
  // Memory and file are awaited separately, since the adopted journal reaching memory does not
  // prove that it was saved.
  ASSERT_TRUE(Pump([&] {
    return database_->gameState->DailyExpressions() &&
           database_->gameState->DailyExpressions()->size() == 3;
  }));
  EXPECT_EQ(*database_->gameState->Email(), account);
  ASSERT_TRUE(Pump([&] {
    return ReadLocalJournal() && ReadLocalJournal()->DailyExpressions() &&
           ReadLocalJournal()->DailyExpressions()->size() == 3;
  }));
  EXPECT_TRUE(AsideFiles().empty());  // nothing to keep: the device had no records
}

// Uploads are spaced in app time, so the test drives the clock in small steps and counts how many
// uploads were started, not how many records were sent.
TEST_F(MirrorTest, CommitsAndAPauseUploadTheWholeJournalAndTenCommitsInASecondMakeTwoUploads) {
  SaveLocalJournal(cloudtest::Journal(0));
  StartApp(ConfigurationJson());
  ASSERT_TRUE(SignInWithGoogle(Unique("commits") + "@example.test"));
  const std::string uid = UserId();
  ASSERT_TRUE(Pump([&] { return Node(uid).is_object(); }));
  ASSERT_TRUE(SettleUploads());
  // Moves past the one-second spacing after the initial upload, so that the count below is not
  // affected by an earlier upload still holding the turn.
  StepFor(1.1);
  const int before = database_->UploadsStarted();
  // Ten commits at 0.1 s each fill one second of app time. At most two uploads may come of them,
  // yet all ten records must arrive, which works because an upload carries the whole journal and
  // not a single change.
  for (int day = 1; day <= 10; ++day) {
    AddRecord(day, "day " + std::to_string(day));
    StepFor(0.1, 0.05);
  }
  ASSERT_TRUE(SettleUploads());
  EXPECT_EQ(Records(Node(uid)), 10u);
  EXPECT_LE(database_->UploadsStarted() - before, 2);
  // The whole node is rewritten by an upload, so the identity has to be part of what is sent,
  // although the local file leaves it out.
  EXPECT_EQ(Node(uid)["ID"], uid);
  // A change made without the commit flag goes up with the pause.
  StepFor(1.1);
  // With the flag false the change stays in memory and asks for no upload; the pause sent next is
  // what carries it to the node.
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
  // A failed read must not be taken for a missing node or an empty one: the records stay, and the
  // journal is not given the user's ID either.
  EXPECT_EQ(database_->gameState->DailyExpressions()->size(), 2u);
  EXPECT_FALSE(database_->gameState->ID().has_value());
  // The read's log line has the error's message; the callback (and its line) the full text.
  const std::string node = "(GET /Users/" + UserId() + ")";
  // The two log lines are told apart by their prefix: the read's own line must lack the request
  // path, while the callback's line, checked below, must contain it.
  for (const auto& line : log_.lines()) {
    if (line.text.find("Users-GetJSONData encountered an error: ") != std::string::npos) {
      EXPECT_EQ(line.text.find(node), std::string::npos) << line.text;
    }
  }
  EXPECT_TRUE(LoggedContaining("Users-GetJSONData encountered an error: "));
  EXPECT_TRUE(LoggedContaining(node + "\nOr JSON Data might be NULL"));
  EXPECT_EQ(ReadLocalJournal()->DailyExpressions()->size(), 2u);
}

// A start with a remembered user has two things racing, the local load and the read of the cloud.
// The cloud may be read only after the load, or the file's records could overwrite the node's.
TEST_F(MirrorTest, AUserStillSignedInAtRestartIsReadAfterTheLocalLoadAndItsNodeWins) {
  const std::string account = Unique("restart") + "@example.test";
  SaveLocalJournal(cloudtest::Journal(0));
  StartApp(ConfigurationJson());
  ASSERT_TRUE(SignInWithGoogle(account));
  const std::string uid = UserId();
  ASSERT_TRUE(Pump([&] { return Node(uid).is_object(); }));
  ASSERT_TRUE(SettleUploads());
  AddRecord(5, "from the cloud");
  ASSERT_TRUE(SettleUploads());
  // The node now holds one record and the file gets two below, so the counts alone tell which side
  // won.
  ASSERT_EQ(Records(Node(uid)), 1u);
  StopApp();
  // Meanwhile this device's file was replaced by an older one with two other records.
  SaveLocalJournal(cloudtest::Journal(2));
  // The first run logged its own sign-in and fetch; left in place, those lines would satisfy or
  // spoil the checks on the second run.
  log_.Clear();
  // Passing false leaves the local load outstanding, which makes the moment between sign-in and
  // load observable.
  StartApp(ConfigurationJson(), false);
  // The refresh token comes back from the Secret Service: signed in without the browser.
  ASSERT_TRUE(Pump([&] { return SignedIn(); }));
  EXPECT_EQ(UserId(), uid);
  // The counter still stands at 1 from the first sign-in, so the second start did not open the
  // browser.
  EXPECT_EQ(browser_->opened, 1);
  EXPECT_TRUE(LoggedContaining("LoggedInViaFirebase: "));
  EXPECT_FALSE(LoggedContaining("FetchGameState-Success"));  // waits for the local load
  // Pump leaves the clock alone, so the delayed local load needs these 1.3 s of app time before
  // the fetch can follow.
  StepFor(1.3);
  ASSERT_TRUE(Pump([&] { return LoggedContaining("FetchGameState-Success"); }));
  ASSERT_TRUE(Pump([&] { return database_->gameState->DailyExpressions()->size() == 1; }));
  EXPECT_EQ(*database_->gameState->DailyExpressions()->at(0)->PositiveMood()->MoodText(),
            "from the cloud");
  ASSERT_EQ(AsideFiles().size(), 1u);  // the older file's two records were kept
  const auto aside =
      Lumo::Common::Utilities::ResourceHelper::Read<Game::Model::Metadata::Gamestate>(
          AsideFiles()[0].string(), true);
  EXPECT_EQ(aside->DailyExpressions()->size(), 2u);
}

// The counterpart of the restart test: a marker file left by a failed upload reverses the rule
// that the node wins.
TEST_F(MirrorTest, ChangesThatCouldNotBeUploadedWinAtTheNextStart) {
  const std::string scenario = Unique("pending");
  SaveLocalJournal(cloudtest::Journal(0));
  StartApp(ConfigurationJson(FaultsUrl(), scenario));
  ASSERT_TRUE(SignInWithGoogle(Unique("pending") + "@example.test"));
  const std::string uid = UserId();
  const std::string nodePath = "Users/" + uid;
  ASSERT_TRUE(Pump(
      [&] { return json::parse(cloudtest::NodeOnFaultPeer(scenario, nodePath)).is_object(); }));
  // The queued fault is meant for the record's upload. Any upload still running from the sign-in
  // has to finish first, or it could use up the 503 instead.
  ASSERT_TRUE(SettleUploads());
  cloudtest::QueueFaults(scenario, R"([{"kind":"status","status":503}])");
  AddRecord(9, "written offline");
  ASSERT_TRUE(SettleUploads());
  ASSERT_TRUE(Pump([&] {
    return LoggedContaining("GeneralCallbackResult-UpdateUserGameState-Not Successful: False");
  }));
  // The marker lies on disk beside the journal and so survives StopApp, which is how the next
  // start learns that the node is behind.
  EXPECT_TRUE(fs::exists(data_ / Game::DAL::DatabaseHelper::PENDING_UPLOAD_FILE));
  // The node has 0 records and the device 1. Adopting the node at the next start would lose the
  // entry.
  EXPECT_EQ(Records(json::parse(cloudtest::NodeOnFaultPeer(scenario, nodePath))), 0u);
  StopApp();
  log_.Clear();
  StartApp(ConfigurationJson(FaultsUrl(), scenario));
  ASSERT_TRUE(Pump(
      [&] { return Records(json::parse(cloudtest::NodeOnFaultPeer(scenario, nodePath))) == 1; }));
  // Together with the absent fetch line, this proves that the decision was made from the marker
  // and not by comparing the two journals.
  EXPECT_TRUE(LoggedContaining("this device holds changes not uploaded yet"));
  EXPECT_FALSE(LoggedContaining("FetchGameState-Success"));
  EXPECT_EQ(database_->gameState->DailyExpressions()->size(), 1u);
  // The marker goes only after the app has handled the answer, which can be later than the moment
  // the peer shows the record, hence a second wait.
  ASSERT_TRUE(
      Pump([&] { return !fs::exists(data_ / Game::DAL::DatabaseHelper::PENDING_UPLOAD_FILE); }));
}

// The clock is moved by hand to just before and just after each step: Google is signed out at
// once, disconnected between 3.9 s and 4.1 s, and the cloud sign-out is asked for by 5.1 s.
TEST_F(MirrorTest, SignOutFollowsItsTimelineAndAFailedUploadLeavesTheCloudSignedIn) {
  const std::string scenario = Unique("signout");
  StartApp(ConfigurationJson(FaultsUrl(), scenario));
  ASSERT_TRUE(SignInWithGoogle(Unique("signout") + "@example.test"));
  ASSERT_TRUE(Pump([&] { return LoggedContaining("UpdateUserGameState-Success"); }));
  ASSERT_TRUE(SettleUploads());
  StepFor(1.1);
  // First the last upload fails: Google is signed out and disconnected, the cloud stays.
  cloudtest::QueueFaults(scenario, R"([{"kind":"status","status":500}])");
  database_->LogOutViaFirebase();
  EXPECT_TRUE(LoggedContaining("LogOutGoogleUser called: "));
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
  // The condition never holds, so this runs frames for 0.3 s of real time and ignores the result.
  // It gives a wrongly triggered sign-out time to show before the checks that none happened.
  Pump([] { return false; }, 0.3);
  EXPECT_TRUE(SignedIn());
  EXPECT_FALSE(LoggedContaining("going to SignOut from Firebase"));

  // Then it succeeds: the cloud signs out after the upload.
  log_.Clear();
  StepFor(1.1);
  database_->LogOutViaFirebase();
  // Covers the whole timeline in one go; the sign-out itself still depends on the peer's answer to
  // the last upload, so it is awaited with Pump.
  StepFor(5.1, 0.1);
  ASSERT_TRUE(Pump([&] { return !SignedIn(); }));
  EXPECT_TRUE(LoggedContaining("FirebaseGame-LogOutUser called, going to SignOut from Firebase."));
  EXPECT_TRUE(LoggedContaining("AuthStateChanged-Signed out "));
  EXPECT_FALSE(database_->FirebaseUserLoggedIn());
}

// LoginUser tries a sign-in first and creates an account only if the error text contains the
// configured piece for a missing user.
TEST_F(MirrorTest, TheEmailPathSignsInOrCreatesTheAccountByTheTwoErrorPieces) {
  const std::string email = Unique("mail") + "@example.test";
  StartApp(ConfigurationJson());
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
  // The user from the first part is remembered, and the refresh token would sign them in again.
  // Without the store the start has no token to use.
  engine::cloud::SecretStore::SetUnavailable(true);  // start signed out
  StartApp(ConfigurationJson());
  cloud_->LoginUser(email, "wrong-password");
  ASSERT_TRUE(Pump([&] {
    return LoggedContaining(
        "SignInWithEmailAndPasswordAsync encountered an error: INVALID_PASSWORD");
  }));
  // Keeps frames running for a moment, as a mistaken account creation would start only after the
  // sign-in error was handled.
  Pump([] { return false; }, 0.3);
  EXPECT_FALSE(LoggedContaining("CreateUserWithEmailAndPasswordAsync"));
  EXPECT_FALSE(SignedIn());

  // Pieces that match both failures make the two steps hand the attempt back and forth: bounded.
  StopApp();
  log_.Clear();
  auto settings = json::parse(ConfigurationJson());
  // A wrong password now counts as a missing user, so the sign-in leads to a create, which fails
  // with EMAIL_EXISTS because the account is there, and that points back to the sign-in.
  settings["firebaseError_OnLogin_NoUserFound"] = "INVALID_PASSWORD";
  StartApp(settings.dump());
  cloud_->LoginUser(email, "wrong-password");
  ASSERT_TRUE(Pump([&] { return LoggedContaining("keep failing; the attempt ends"); }));
  // Each matching line adds 1. Exactly one failed create shows that the exchange stopped after a
  // single round.
  int creates = 0;
  for (const auto& line : log_.lines())
    creates +=
        line.text.find("CreateUserWithEmailAndPasswordAsync encountered an error: EMAIL_EXISTS") !=
        std::string::npos;
  EXPECT_EQ(creates, 1);
  EXPECT_FALSE(SignedIn());
}

}  // namespace
