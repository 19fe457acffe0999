// The cloud clients on their own against the local peers: the Google installed-app flow, the
// Firebase session kept in the Secret Service, and the database's rules, token refresh and faults.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cloud/cloud_fixture.h"
#include "platform/cloud/firebase_app.h"
#include "platform/cloud/google_sign_in.h"
#include "platform/cloud/secret_store.h"
#include "platform/services/url_opener.h"

namespace {

using namespace engine::cloud;
using cloudtest::Unique;
using nlohmann::json;

// Adds the slash after the port itself, so paths are passed without a leading one. An empty path
// gives the peer's base address, which App uses for the database.
std::string Peer(int _port, const std::string& _path) {
  return "http://127.0.0.1:" + std::to_string(_port) + "/" + _path;
}

class ClientsTest : public cloudtest::CloudTest {
 protected:
  // Turns a callback call into a blocking one: it hands _start a callback that stores the value,
  // then pumps the engine until the value is there. On a timeout the test is marked failed and a
  // default T comes back, so T needs a default constructor. T has to be named by the caller,
  // because it can't be deduced from a lambda.
  template <class T>
  T Await(const std::function<void(std::function<void(T)>)>& _start) {
    std::optional<T> result;
    _start([&result](T _value) { result = std::move(_value); });
    // EXPECT and not ASSERT, since a fatal assertion returns without a value and can't be used in
    // a function that returns T.
    EXPECT_TRUE(Pump([&] { return result.has_value(); }));
    return result ? std::move(*result) : T{};
  }

  // A client of its own per test: the grant in the Secret Service is filed under it.
  const std::string clientId_ = Unique("client");

  // Each call makes a separate client under the test's one client id. That is how a second client
  // can stand for a later run and find the grant the first one left.
  std::shared_ptr<GoogleSignIn> Google() {
    GoogleSignInOptions options;
    options.authorizationUrl = Peer(cloudtest::GOOGLE_PORT, "authorize");
    options.tokenUrl = Peer(cloudtest::GOOGLE_PORT, "token");
    options.revokeUrl = Peer(cloudtest::GOOGLE_PORT, "revoke");
    options.signInTimeout = 10;
    auto client = GoogleSignIn::Create(options);
    auto configuration = std::make_shared<GoogleSignInConfiguration>();
    configuration->webClientId = clientId_;
    configuration->requestEmail = true;
    configuration->requestIdToken = true;
    client->SetConfiguration(configuration);
    return client;
  }

  // A Firebase project on the peers: the emulator, and the fault peer's scenario as its database.
  std::shared_ptr<FirebaseApp> App(const std::string& _scenario,
                                   const std::string& _userFile = "") {
    // The scenario serves as the database namespace, so faults queued under that name meet this
    // app's requests. Two apps given the same scenario share their data but have separate
    // sign-ins, which the rules test needs for its two users.
    FirebaseAppOptions options;
    options.auth.apiKey = "test-api-key";
    options.auth.projectId = cloudtest::PROJECT;
    options.auth.identityToolkitUrl =
        Peer(cloudtest::AUTH_PORT, "identitytoolkit.googleapis.com/v1/");
    options.auth.secureTokenUrl = Peer(cloudtest::AUTH_PORT, "securetoken.googleapis.com/v1/");
    options.auth.userFile = _userFile;
    options.database.url = Peer(cloudtest::FAULTS_PORT, "");
    options.database.ns = _scenario;
    options.database.totalTimeout = 5;
    return FirebaseApp::Create(options);
  }

  // Creates a new account rather than signing in to an old one, so callers pass an address made
  // with Unique.
  AuthResult SignUp(FirebaseApp& _app, const std::string& _email) {
    return Await<AuthResult>([&](auto _done) {
      _app.Auth()->CreateUserWithEmailAndPassword(_email, "password-1", _done);
    });
  }

  DatabaseResult Get(const DatabaseReference& _node) {
    return Await<DatabaseResult>([&](auto _done) { _node.GetValueAsync(_done); });
  }
  DatabaseResult Put(const DatabaseReference& _node, const std::string& _json) {
    return Await<DatabaseResult>([&](auto _done) { _node.SetRawJsonValueAsync(_json, _done); });
  }
};

// Runs through the life of one grant: sign-in by browser, silent renewal by a second client,
// revocation, and a refused renewal by a third. The order matters, because each stage depends on
// the grant as the previous one left it.
TEST_F(ClientsTest, GoogleSignInThroughTheBrowserIgnoresForeignAnswersAndRenewsSilently) {
  auto google = Google();
  const std::string account = Unique("browser") + "@example.test";
  std::vector<long> foreignStatus;
  // The browser first gets two requests that are no answer to this sign-in, then the real one.
  browser_->rewrite = [&](const std::string& _url) {
    // If there is no '?', find gives npos and adding 1 wraps to 0, so the whole address would be
    // parsed as the query.
    const auto query = _url.substr(_url.find('?') + 1);
    const std::string redirect = Http::FormField(query, "redirect_uri");
    EXPECT_EQ(Http::FormField(query, "code_challenge_method"), "S256");
    // A match at position 0 means the text starts with the loopback address, the one place the
    // answer may be sent to.
    EXPECT_EQ(redirect.rfind("http://127.0.0.1:", 0), 0u);
    // The hook runs on the browser's thread, so these blocking requests don't stop the test thread
    // from pumping. An unknown path must get 404 and a wrong state 400, and the sign-in has to go
    // on waiting after both.
    foreignStatus.push_back(cloudtest::Request("GET", redirect + "/favicon.ico").status);
    foreignStatus.push_back(
        cloudtest::Request("GET", redirect + "/?code=stolen&state=guessed").status);
    return _url;
  };
  browser_->account = account;
  const auto result = Await<GoogleSignInResult>([&](auto _done) { google->SignIn(_done); });
  ASSERT_EQ(result.status, TaskStatus::Completed) << result.message;
  EXPECT_EQ(foreignStatus, (std::vector<long>{404, 400}));
  EXPECT_EQ(result.user->email, account);
  EXPECT_EQ(result.user->userId, "google-" + account.substr(0, account.find('@')));
  EXPECT_FALSE(result.user->idToken.empty());
  EXPECT_EQ(result.user->authCode, "");

  // A new client (a later run) continues from the grant in the Secret Service.
  auto later = Google();
  const auto silent = Await<GoogleSignInResult>([&](auto _done) { later->SignInSilently(_done); });
  ASSERT_EQ(silent.status, TaskStatus::Completed) << silent.message;
  EXPECT_EQ(silent.user->userId, result.user->userId);
  // Still one opening, the one from the first sign-in: the silent one went without the browser.
  EXPECT_EQ(browser_->opened, 1);

  // Disconnect revokes the grant: neither this client nor a later one can continue.
  const auto revoked = Await<bool>(
      [&](auto _done) { later->Disconnect([_done](bool _ok, std::string) { _done(_ok); }); });
  EXPECT_TRUE(revoked);
  auto third = Google();
  const auto after = Await<GoogleSignInResult>([&](auto _done) { third->SignInSilently(_done); });
  EXPECT_EQ(after.statusCode, GoogleSignInStatusCode::InvalidAccount);
}

TEST_F(ClientsTest, GoogleSignInDeclinedInTheBrowserEndsCancelledAndUnconfiguredEndsAtOnce) {
  auto google = Google();
  // Replaces the fixture's browser with one that declines. The state is sent back with the error,
  // since an answer with a foreign state is turned away, as the test above shows.
  engine::UrlOpener::SetLauncher([](const std::string& _url) {
    const auto query = _url.substr(_url.find('?') + 1);
    const std::string redirect = Http::FormField(query, "redirect_uri");
    const std::string state = Http::FormField(query, "state");
    // The answer comes from another thread so that the launcher can return first and the test
    // thread can pump. The strings are captured by copy, because the thread may run on after the
    // launcher's locals are gone.
    std::thread([redirect, state] {
      cloudtest::Request("GET", redirect + "/?error=access_denied&state=" + Http::Escape(state));
    }).detach();
    return true;
  });
  const auto declined = Await<GoogleSignInResult>([&](auto _done) { google->SignIn(_done); });
  EXPECT_EQ(declined.status, TaskStatus::Canceled);
  EXPECT_EQ(declined.statusCode, GoogleSignInStatusCode::Canceled);
  engine::UrlOpener::SetLauncher(nullptr);

  // No launcher of the test's own is needed from here on: without a client id the sign-in must end
  // before it gets as far as a browser.
  google->Configuration()->webClientId.clear();
  const auto refused = Await<GoogleSignInResult>([&](auto _done) { google->SignIn(_done); });
  EXPECT_EQ(refused.statusCode, GoogleSignInStatusCode::DeveloperError);
}

TEST_F(ClientsTest, TheSessionIsKeptInTheSecretServiceAndOnlyForTheRunWithoutOne) {
  const std::string userFile = (folders_.root() / "config" / "user.json").string();
  const std::string email = Unique("kept") + "@example.test";
  std::string uid;
  {
    // The inner scope destroys the first app, so the one created below must get its user from what
    // was stored and not from memory.
    auto app = App("kept", userFile);
    const auto created = SignUp(*app, email);
    ASSERT_EQ(created.status, TaskStatus::Completed) << created.error;
    uid = created.user->userId;
    // The file appears some time after the sign-up has completed, so the test pumps until it
    // exists; leaving the scope earlier could lose it.
    ASSERT_TRUE(Pump([&] { return std::filesystem::exists(userFile); }));
  }
  const std::string fields = ReadFile(userFile);
  EXPECT_NE(fields.find(email), std::string::npos);
  EXPECT_EQ(fields.find("eyJ"), std::string::npos);  // no token in the file
  EXPECT_EQ(fields.find("refresh"), std::string::npos);
  auto restored = App("kept", userFile);
  int heard = 0;
  restored->Auth()->AddStateChangedListener([&heard] { ++heard; });
  // Waits for both the end of the restore and the listener's call, as either alone would leave the
  // other unchecked.
  ASSERT_TRUE(Pump([&] { return restored->Auth()->RestoreFinished() && heard > 0; }));
  ASSERT_TRUE(restored->Auth()->CurrentUser());
  EXPECT_EQ(restored->Auth()->CurrentUser()->userId, uid);
  // Its refresh token works: the restored user can write its own node.
  const auto node = restored->Database()->RootReference().Child("Users").Child(uid);
  EXPECT_EQ(Put(node, R"({"a":1})").status, TaskStatus::Completed);

  restored->Auth()->SignOut();
  // The result is not looked at, because the next line makes the same check and reports it.
  Pump([&] { return !std::filesystem::exists(userFile); });
  EXPECT_FALSE(std::filesystem::exists(userFile));

  // The setting is shared by the whole process, so it would reach later tests too; the fixture
  // puts it back when it is built and when it is destroyed.
  SecretStore::SetUnavailable(true);
  auto forgetful = App("kept", userFile);
  ASSERT_EQ(SignUp(*forgetful, Unique("brief") + "@example.test").status, TaskStatus::Completed);
  ASSERT_TRUE(Pump([&] { return LoggedContaining("the user stays signed in for this run only"); }));
  EXPECT_FALSE(std::filesystem::exists(userFile));
}

TEST_F(ClientsTest, TheRulesLetAUserReadAndWriteOnlyItsOwnNode) {
  const std::string scenario = Unique("rules");
  auto alice = App(scenario);
  auto bob = App(scenario);
  const auto a = SignUp(*alice, Unique("alice") + "@example.test");
  const auto b = SignUp(*bob, Unique("bob") + "@example.test");
  ASSERT_EQ(a.status, TaskStatus::Completed);
  ASSERT_EQ(b.status, TaskStatus::Completed);
  const auto users = alice->Database()->RootReference().Child("Users");
  EXPECT_EQ(Put(users.Child(a.user->userId), R"({"DisplayName":"A"})").status,
            TaskStatus::Completed);
  const auto own = Get(users.Child(a.user->userId));
  EXPECT_EQ(json::parse(own.snapshot.rawJson)["DisplayName"], "A");
  const auto read = Get(users.Child(b.user->userId));
  EXPECT_EQ(read.status, TaskStatus::Faulted);
  EXPECT_EQ(read.message, "Permission denied");
  // The full text names the status, the method and the path, which helps to find the refused
  // request, while message keeps the bare reason.
  EXPECT_EQ(read.fullText, "Permission denied (HTTP 401, GET /Users/" + b.user->userId + ")");
  EXPECT_EQ(Put(users.Child(b.user->userId), R"({"x":1})").message, "Permission denied");
  // Being allowed to read one child gives no right to the list of users above it.
  EXPECT_EQ(Get(users).message, "Permission denied");
  const auto text = Await<DatabaseResult>([&](auto _done) {
    // SetValueAsync takes plain text and stores it as a JSON string, so the quotes inside come
    // back escaped and the whole stands in quotes. Put, in contrast, expects finished JSON.
    users.Child(a.user->userId).Child("Note").SetValueAsync("a \"quoted\" text", _done);
  });
  EXPECT_EQ(text.status, TaskStatus::Completed);
  EXPECT_EQ(Get(users.Child(a.user->userId).Child("Note")).snapshot.rawJson,
            R"("a \"quoted\" text")");
}

TEST_F(ClientsTest, AnExpiredTokenIsRefreshedOnceAndTheFaultsReachTheCallerAsTexts) {
  const std::string scenario = Unique("faults");
  auto app = App(scenario);
  const auto user = SignUp(*app, Unique("faulty") + "@example.test");
  ASSERT_EQ(user.status, TaskStatus::Completed);
  const auto node = app->Database()->RootReference().Child("Users").Child(user.user->userId);
  ASSERT_EQ(Put(node, R"({"n":1})").status, TaskStatus::Completed);

  // The queued fault meets the next request, the Get below. The log then holds at least three
  // entries: the Put above, the refused Get with 401 and its repeat with 200. Only the last two
  // are compared.
  cloudtest::QueueFaults(scenario, R"([{"kind":"expired"}])");
  const auto renewed = Get(node);
  EXPECT_EQ(renewed.status, TaskStatus::Completed) << renewed.fullText;
  const auto seen = json::parse(cloudtest::FaultPeerLog(scenario))["requests"];
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen[seen.size() - 2]["status"], 401);
  EXPECT_EQ(seen[seen.size() - 1]["status"], 200);  // sent again after the refresh

  // The first refusal uses up the one refresh and the second goes to the caller. No faults left
  // over proves that the request really was sent twice.
  cloudtest::QueueFaults(scenario, R"([{"kind":"expired"},{"kind":"expired"}])");
  const auto twice = Get(node);
  EXPECT_EQ(twice.message, "Auth token is expired");  // refreshed once, not again
  EXPECT_EQ(json::parse(cloudtest::FaultPeerLog(scenario))["faultsLeft"], 0);

  struct Case {
    const char* faults;
    double timeout;
    const char* message;
  };
  // A bare 503 gives the standard phrase for its status, an error sent by the server gives its own
  // text, and an answer delayed by 1.5 seconds runs into the limit of 0.5.
  for (const Case& c :
       {Case{R"([{"kind":"status","status":503}])", 5, "Service Unavailable"},
        Case{R"([{"kind":"status","status":500,"error":"Internal"}])", 5, "Internal"},
        Case{R"([{"kind":"delay","ms":1500}])", 0.5, "Operation timed out"}}) {
    cloudtest::QueueFaults(scenario, c.faults);
    DatabaseOptions options = app->Database()->options();
    options.totalTimeout = c.timeout;
    // A second database with its own time limit over the same Auth, so the signed-in user carries
    // over without another sign-up.
    auto database = RealtimeDatabase::Create(options, app->Auth());
    const auto result = Get(database->RootReference().Child("Users").Child(user.user->userId));
    EXPECT_EQ(result.status, TaskStatus::Faulted) << c.faults;
    EXPECT_NE(result.message.find(c.message), std::string::npos) << result.message;
    // The token travels in the address as "auth=", and error texts may end up in logs, so it must
    // not appear in them.
    EXPECT_EQ(result.fullText.find("auth="), std::string::npos);
  }
  DatabaseOptions refused = app->Database()->options();
  refused.url = "http://127.0.0.1:9/";
  // The temporary database lives until the end of this statement, and Get has returned by then.
  const auto nobody =
      Get(RealtimeDatabase::Create(refused, app->Auth())->RootReference().Child("Users"));
  EXPECT_EQ(nobody.status, TaskStatus::Faulted);
  // The first letter is left out so that both "Connection" and "connect" match.
  EXPECT_NE(nobody.message.find("onnect"), std::string::npos) << nobody.message;
}

TEST_F(ClientsTest, ATransactionWritesAgainAfterAConflictingWrite) {
  const std::string scenario = Unique("etag");
  auto app = App(scenario);
  const auto user = SignUp(*app, Unique("etag") + "@example.test");
  ASSERT_EQ(user.status, TaskStatus::Completed);
  const auto node = app->Database()->RootReference().Child("Users").Child(user.user->userId);
  ASSERT_EQ(Put(node, R"({"count":1})").status, TaskStatus::Completed);
  // The empty entry lets the transaction's read pass. The second meets its write: the peer sets
  // the count to 10 and reports a conflict.
  cloudtest::QueueFaults(scenario, R"([{}, {"kind":"conflict","value":{"count":10}}])");
  std::vector<std::string> seen;
  const auto result = Await<DatabaseResult>([&](auto _done) {
    node.RunTransaction(
        [&seen](MutableData& _data) {
          // The function runs once for each attempt, so it has to work from the data it is given.
          // It sees 1 first and would write 2; after the conflict it sees 10 and writes 11.
          seen.push_back(_data.GetRawJsonValue());
          const int count = json::parse(_data.GetRawJsonValue())["count"];
          _data.SetRawJsonValue(json{{"count", count + 1}}.dump());
          return TransactionResult::Success();
        },
        true, _done);
  });
  ASSERT_EQ(result.status, TaskStatus::Completed) << result.fullText;
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(json::parse(seen[1])["count"], 10);
  EXPECT_EQ(json::parse(Get(node).snapshot.rawJson)["count"], 11);
}

}  // namespace
