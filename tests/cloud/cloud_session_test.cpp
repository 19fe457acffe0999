// The cloud session without the network: configuration, endpoint and key checks, the login event,
// the e-mail chain, the journal copy and a refused configuration.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

#include "cloud/cloud_fixture.h"
#include "common/json/json_record.h"
#include "platform/cloud/realtime_database.h"
#include "platform/cloud/web_token.h"
#include "storage/cloud/journal_copy.h"

namespace {

using engine::cloud::Http;
using Game::Common::ProjectConfiguration;

// Takes from StorageTest the separate asset and config folders, so the shipped file and the user's
// file can be written independently.
class ConfigurationTest : public storagetest::StorageTest {};

// The files are merged setting by setting: a usable value in the user's file wins, and one that is
// absent or of the wrong kind leaves the asset's value in place.
TEST_F(ConfigurationTest, TheUserFileOverridesTheAssetAndReportsWhatItCannotUse) {
  WriteFile(assets_ / "config" / ProjectConfiguration::FILE_NAME,
            R"({"firebaseProjectID":"shipped","firebaseError_OnLogin_NoUserFound":"EMAIL_NOT_FOUND",
                "enableLogging":true,"connectTimeoutSeconds":10})");
  WriteFile(folders_.root() / "config" / ProjectConfiguration::FILE_NAME,
            R"({"firebaseProjectID":" mine ","enableLogging":false,"connectTimeoutSeconds":"soon",
                "colour":"blue"})");
  std::string notes;
  const auto c = ProjectConfiguration::LoadShipped(&notes);
  EXPECT_EQ(c->firebaseProjectID, " mine ");
  EXPECT_FALSE(c->enableLogging);
  EXPECT_EQ(c->firebaseError_OnLogin_NoUserFound, "EMAIL_NOT_FOUND");
  // "soon" is not a number, so the asset's 10 survives and the notes name the setting.
  EXPECT_EQ(c->connectTimeoutSeconds, 10);
  EXPECT_NE(notes.find("connectTimeoutSeconds should be a positive number"), std::string::npos);
  EXPECT_NE(notes.find("unknown setting colour"), std::string::npos);
  EXPECT_EQ(c->FirebaseEditorDatabaseURL(), "https://mine.firebaseio.com/");
  EXPECT_EQ(c->FirebaseStorageBucket(), "gs://mine.appspot.com/");
  // Neither file sets firebaseDatabaseURL, so the address derived from the project ID is used.
  EXPECT_EQ(c->DatabaseURL(), "https://mine.firebaseio.com/");
}

TEST_F(ConfigurationTest, AnOddUserFileIsNotedWithItsReasonAndNeverHangs) {
  const auto user = folders_.root() / "config" / ProjectConfiguration::FILE_NAME;
  struct Case {
    const char* name;
    std::string text;  // empty: a FIFO is put there instead
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"fifo", "", "it is not a regular file"},
      {"millionLevels",
       "{\"colour\":" + std::string(1'000'000, '[') + std::string(1'000'000, ']') + "}",
       "nested deeper than 64 levels"},
      {"keyTwice", R"({"firebaseProjectID":"a","firebaseProjectID":"b"})",
       "the key \"firebaseProjectID\" is written twice"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::create_directories(user.parent_path());
    std::filesystem::remove(user);
    if (c.text.empty())
      ASSERT_EQ(::mkfifo(user.c_str(), 0600), 0);
    else
      WriteFile(user, c.text);
    std::string notes;
    // A hang here is the fault (the read runs in the test's thread, under the test's timeout).
    const auto config = ProjectConfiguration::LoadShipped(&notes);
    EXPECT_NE(notes.find(c.reason), std::string::npos) << notes;
    EXPECT_NE(config->firebaseProjectID, "b");
  }
}

TEST_F(ConfigurationTest, TheAnswersLimitReachesEveryClientAndRefusesNonsense) {
  const auto user = folders_.root() / "config" / ProjectConfiguration::FILE_NAME;
  WriteFile(user, R"({"maxResponseMegabytes":"lots"})");
  std::string notes;
  const auto kept = ProjectConfiguration::LoadShipped(&notes);
  EXPECT_NE(notes.find("maxResponseMegabytes should be a positive number of megabytes"),
            std::string::npos)
      << notes;
  EXPECT_EQ(kept->FirebaseOptions("").database.maxResponseBytes, 67108864u);

  WriteFile(user, R"({"maxResponseMegabytes":0.5})");
  const auto c = ProjectConfiguration::LoadShipped();
  EXPECT_EQ(c->FirebaseOptions("").database.maxResponseBytes, 524288u);
  EXPECT_EQ(c->FirebaseOptions("").auth.maxResponseBytes, 524288u);
  EXPECT_EQ(c->GoogleOptions().maxResponseBytes, 524288u);
}

TEST(CloudConfiguration, IsUsableOnlyWithIdsNonEmptyErrorPiecesAndSafeAddresses) {
  auto usable = [] {
    ProjectConfiguration c;
    c.firebaseProjectID = "p";
    c.firebaseApiKey = "k";
    c.firebaseWebClientID = "w";
    c.firebaseError_OnLogin_NoUserFound = "EMAIL_NOT_FOUND";
    c.firebaseError_OnCreateUser_AlreadyUserExist = "EMAIL_EXISTS";
    return c;
  };
  EXPECT_EQ(usable().CloudProblem(), "");
  struct Case {
    const char* what;
    std::function<void(ProjectConfiguration&)> change;
    const char* problem;
  };
  const Case cases[] = {
      {"no key", [](auto& _c) { _c.firebaseApiKey = " "; }, "no firebaseApiKey"},
      {"no client", [](auto& _c) { _c.firebaseWebClientID.clear(); }, "no firebaseWebClientID"},
      {"empty piece", [](auto& _c) { _c.firebaseError_OnLogin_NoUserFound.clear(); },
       "firebaseError_OnLogin_NoUserFound is empty"},
      {"other empty piece",
       [](auto& _c) { _c.firebaseError_OnCreateUser_AlreadyUserExist.clear(); },
       "firebaseError_OnCreateUser_AlreadyUserExist is empty"},
      {"plain http elsewhere", [](auto& _c) { _c.firebaseDatabaseURL = "http://db.example.org/"; },
       "the database address is neither"},
      {"plain http token", [](auto& _c) { _c.firebaseTokenURL = "http://10.1.2.3/v1/"; },
       "firebaseTokenURL is neither"},
      {"token address with a user naming this machine",
       [](auto& _c) { _c.firebaseTokenURL = "http://localhost:1@192.0.2.1:18080/"; },
       "firebaseTokenURL is neither"},
      {"https database with a password",
       [](auto& _c) { _c.firebaseDatabaseURL = "https://u:p@x.firebaseio.com/"; },
       "the database address is neither"},
  };
  for (const auto& c : cases) {
    auto configuration = usable();
    c.change(configuration);
    EXPECT_NE(configuration.CloudProblem().find(c.problem), std::string::npos)
        << c.what << ": " << configuration.CloudProblem();
  }
  ProjectConfiguration local = usable();
  local.firebaseDatabaseURL = "http://127.0.0.1:9000/";
  local.firebaseAuthURL = " HTTP://LOCALHOST:9099/identitytoolkit.googleapis.com/v1/ ";
  EXPECT_EQ(local.CloudProblem(), "");
}

TEST(CloudHttp, EndpointsQueriesAndForms) {
  struct Case {
    const char* name;
    const char* url;
    bool safe;
  };
  const Case cases[] = {
      {"https", "https://x.firebaseio.com/", true},
      {"https in capitals", "HTTPS://x/", true},
      {"http to 127.0.0.1", "http://127.0.0.1:9099/a", true},
      {"http to localhost", "http://localhost/", true},
      {"http to ::1", "http://[::1]:80/", true},
      {"scheme and host in capitals", "HTTP://LOCALHOST:9000/", true},
      {"a short form of 127.0.0.1", "http://127.1/", true},
      {"a loopback name as a prefix of another host", "http://127.0.0.1.evil.org/", false},
      {"another machine", "http://192.168.1.2/", false},
      {"another scheme", "ftp://127.0.0.1/", false},
      {"no host", "https://", false},
      {"user and password naming localhost", "http://localhost:1@192.0.2.1:18080/", false},
      {"a user before this machine", "http://user@127.0.0.1/", false},
      {"an empty user", "http://@localhost/", false},
      {"a user on https", "https://user:secret@x.firebaseio.com/", false},
      {"a backslash before the at sign", "http://localhost\\@192.0.2.1/", false},
      {"an at sign in the query only", "http://127.0.0.1/?@192.0.2.1", true},
      {"a space before the scheme", " http://localhost/", false},
  };
  for (const Case& c : cases) EXPECT_EQ(Http::IsSafeEndpoint(c.url), c.safe) << c.name;
  EXPECT_EQ(Http::Describe("http://h/Users/a.json?auth=SECRET&ns=x"), "http://h/Users/a.json");
  EXPECT_EQ(Http::Describe("https://user:SECRET@h/token?q=@x"), "https://h/token");
  bool found = false;
  EXPECT_EQ(Http::FormField("state=a%2Bb&code=c+d&e", "code", &found), "c d");
  EXPECT_TRUE(found);
  EXPECT_EQ(Http::FormField("state=a%2Bb", "state"), "a+b");
  Http::FormField("state=a", "code", &found);
  EXPECT_FALSE(found);
  EXPECT_EQ(Http::FormEncode({{"a b", "x&y=z"}}), "a%20b=x%26y%3Dz");
}

TEST(CloudWebToken, PkceChallengeAndClaims) {
  // RFC 7636, appendix B.
  EXPECT_EQ(engine::cloud::WebToken::CodeChallenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
            "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
  // The argument counts random bytes, not characters: 32 bytes are 256 bits, and at 6 bits per
  // character without padding that makes 43 characters.
  const std::string verifier = engine::cloud::WebToken::RandomUrlSafe(32);
  EXPECT_EQ(verifier.size(), 43u);
  EXPECT_EQ(verifier.find_first_not_of(
                "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
            std::string::npos);
  EXPECT_NE(verifier, engine::cloud::WebToken::RandomUrlSafe(32));
  // The token ends in a dot with no signature after it and is still read: Claims returns the
  // middle part's JSON and says nothing about who issued the token.
  EXPECT_EQ(engine::cloud::WebToken::Claims("eyJhbGciOiJub25lIn0.eyJzdWIiOiJhYmMifQ."),
            std::optional<std::string>(R"({"sub":"abc"})"));
  EXPECT_FALSE(engine::cloud::WebToken::Claims("not a token"));
}

TEST(CloudDatabaseKeys, KeysThatWouldReachAnotherNodeAreRefused) {
  // Besides the slash, which would lead to a deeper path, the reserved characters, the empty key
  // and control characters are refused. The length 2 is given explicitly to build the last string
  // from exactly two bytes.
  for (const std::string& bad :
       std::vector<std::string>{"", "a/b", "..", "a.b", "$x", "#", "[0]", std::string("a\x01", 2)})
    EXPECT_FALSE(engine::cloud::RealtimeDatabase::IsValidKey(bad)) << bad;
  EXPECT_TRUE(engine::cloud::RealtimeDatabase::IsValidKey("Q7yN9bLQ2fOa-x_1"));
  // A bad key throws and gives no reference, so a caller cannot go on with a path to another node.
  EXPECT_THROW(engine::cloud::DatabaseReference().Child("Users/other"), std::invalid_argument);
}

TEST(CloudJournalCopy, IsDeepAndWritesTheSameJson) {
  auto journal = cloudtest::Journal(3);
  journal->SetEmail(std::string("me@example.test"), false);
  auto copy = Game::DAL::DeepCopy(journal);
  // The JSON text serves as the snapshot: it is taken before the original is changed and compared
  // with the copy again at the end.
  const std::string before = Lumo::Common::Json::Write(journal);
  EXPECT_EQ(Lumo::Common::Json::Write(copy), before);
  ASSERT_NE(copy->DailyExpressions(), journal->DailyExpressions());
  // Different list pointers are not enough, since two lists could still share their records; the
  // elements must be separate objects too.
  EXPECT_NE((*copy->DailyExpressions())[0], (*journal->DailyExpressions())[0]);
  (*journal->DailyExpressions())[0]->PositiveMood()->UpdateMoodData(nullptr, 1.0f,
                                                                    std::string("x"));
  namespace Metadata = Game::Model::Metadata;
  // Replaces all three lists of the original with empty ones, after a change inside a single
  // record. A copy sharing either level would no longer write the same JSON.
  journal->CopyData(std::make_shared<Metadata::DayMoodList::element_type>(),
                    std::make_shared<Metadata::ProfileDataList::element_type>(),
                    std::make_shared<Metadata::NotifierDataList::element_type>());
  EXPECT_EQ(Lumo::Common::Json::Write(copy), before);
}

TEST(CloudGameEvent, RaisesTheEnabledListenersLastRegisteredFirst) {
  engine::Engine player(std::make_unique<engine::ManualClock>());
  auto event = std::make_shared<Game::Common::GameEvent>();
  std::vector<std::string> heard;
  std::vector<Game::Common::GameEventListener*> listeners;
  for (const char* name : {"first", "second", "third"}) {
    auto* object = engine::GameObject::Create(name);
    // The object is inactive while the component is added, so the event and the response are set
    // before the listener becomes enabled and registers.
    object->SetActive(false);
    auto* listener = object->AddComponent<Game::Common::GameEventListener>();
    listener->gameEvent = event;
    // heard is captured by reference to collect the calls, name by value because the loop variable
    // changes with each pass.
    listener->response = [&heard, name] { heard.push_back(name); };
    object->SetActive(true);
    listeners.push_back(listener);
  }
  // Deactivating the object disables its listener, so "second" drops out and the rest answer in
  // reverse order: third, then first.
  listeners[1]->gameObject()->SetActive(false);
  event->Raise();
  EXPECT_EQ(heard, (std::vector<std::string>{"third", "first"}));
}

// A session whose fields are set by hand: what the settings window and the data manager read.
class SessionTest : public cloudtest::CloudTest {};

TEST_F(SessionTest, UserEmailIsTheFirstNonEmptyOfJournalGoogleAndCloudUser) {
  StartApp(cloudtest::ConfigurationJson());
  EXPECT_EQ(database_->UserEmail(), "");  // nobody signed in
  EXPECT_TRUE(LoggedContaining("Firebase is not initalized OR Firebase User is not signed in yet"));
  auto user = std::make_shared<engine::cloud::FirebaseUser>();
  user->userId = "u1";
  user->email = "cloud@example.test";
  user->displayName = "Cloud";
  auto google = std::make_shared<engine::cloud::GoogleSignInUser>();
  google->email = "google@example.test";
  google->displayName = "Google";
  // Set directly, with no sign-in, so the getters can be tested without any answer from a peer.
  cloud_->firebaseUser = user;
  struct Case {
    const char* journalEmail;
    bool withGoogle;
    const char* email;
  };
  // The journal's address comes before Google's, and Google's before the cloud user's. An empty
  // string in the journal counts as no address, so the first case falls through to Google and the
  // third to the cloud user.
  for (const Case& c :
       {Case{"", true, "google@example.test"}, Case{"mine@example.test", true, "mine@example.test"},
        Case{"", false, "cloud@example.test"}}) {
    database_->gameState->SetEmail(std::string(c.journalEmail), false);
    cloud_->googleUser = c.withGoogle ? google : nullptr;
    EXPECT_EQ(database_->UserEmail(), c.email) << c.journalEmail << " " << c.withGoogle;
  }
  EXPECT_EQ(database_->FirebaseEmail(), "cloud@example.test");
  // The last case left googleUser null, so with no name in the journal only the cloud user's name
  // remains.
  database_->gameState->SetDisplayName(std::nullopt, false);
  EXPECT_EQ(database_->UserDisplayName(), "Cloud");
  cloud_->firebaseUser = nullptr;
}

TEST_F(SessionTest, AnEmptyErrorPieceRefusesTheCloudAndASignInDoesNotWait) {
  auto json = nlohmann::json::parse(cloudtest::ConfigurationJson());
  // An empty piece is found in every text, so every error would look like an existing account.
  // That is why the configuration is refused as a whole.
  json["firebaseError_OnCreateUser_AlreadyUserExist"] = "";
  StartApp(json.dump());
  EXPECT_FALSE(database_->CloudConfigured());
  EXPECT_TRUE(
      LoggedContaining("InitializeFirebase: the cloud configuration is refused "
                       "(firebaseError_OnCreateUser_AlreadyUserExist is empty)"));
  database_->LogInViaFirebase();
  // A refused cloud gives no answer that could end the attempt, so the sign-in must not be marked
  // as under way, or a window waiting for it would never go on.
  EXPECT_FALSE(database_->SignInUnderWay());
  EXPECT_EQ(browser_->opened, 0);
  cloud_->LoginUser("a@example.test", "secret-password");
  EXPECT_TRUE(LoggedContaining("SignInWithEmailAndPasswordAsync: no cloud is set up"));
  for (const auto& line : log_.lines())
    EXPECT_EQ(line.text.find("secret-password"), std::string::npos);
}

TEST_F(SessionTest, WithoutAnyCloudSettingsTheAppSaysSoCalmly) {
  SaveLocalJournal(cloudtest::Journal(0));
  StartApp("{}");
  EXPECT_FALSE(database_->CloudConfigured());
  // The log type is part of the check: having no settings is a normal way to run and is reported
  // as plain information, unlike the refused configuration above.
  EXPECT_TRUE(Logged(engine::LogType::Log,
                     "InitializeFirebase: no cloud project is configured; "
                     "the journal stays on this device"));
  // The commit still has to reach the file when there is no cloud to upload to.
  AddRecord(1, "offline");
  EXPECT_EQ(ReadLocalJournal()->DailyExpressions()->size(), 1u);
}

}  // namespace
