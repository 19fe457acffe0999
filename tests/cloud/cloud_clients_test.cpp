// The cloud clients on their own against the local peers: the Google installed-app flow, the
// Firebase session kept in the Secret Service, and the database's rules, token refresh and faults.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "cloud/cloud_fixture.h"
#include "platform/cloud/firebase_app.h"
#include "platform/cloud/google_sign_in.h"
#include "platform/services/secret_store.h"
#include "platform/services/url_opener.h"

namespace {

using namespace engine::cloud;
using cloudtest::Unique;
using engine::SecretStore;
using nlohmann::json;

// Adds the slash itself, so _path comes without a leading one.
std::string Peer(int _port, const std::string& _path) {
  return "http://127.0.0.1:" + std::to_string(_port) + "/" + _path;
}

// The clients are built by hand through Google() and App(), with their addresses on the local
// machine. Await turns their callbacks into return values, so a test reads from top to bottom like
// blocking code.
class ClientsTest : public cloudtest::CloudTest {
 protected:
  // Hands _start a callback that stores its value, then pumps until one is there; the callback may
  // run inside _start or later. If none arrives, the expectation fails and a default T comes back,
  // so the test carries on to its own status checks. T therefore has to be default-constructible.
  template <class T>
  T Await(const std::function<void(std::function<void(T)>)>& _start) {
    std::optional<T> result;
    _start([&result](T _value) { result = std::move(_value); });
    EXPECT_TRUE(Pump([&] { return result.has_value(); }));
    return result ? std::move(*result) : T{};
  }

  // A client of its own per test: the grant in the Secret Service is filed under it.
  const std::string clientId_ = Unique("client");

  // _revokeUrl: where it withdraws grants ("" the peer).
  std::shared_ptr<GoogleSignIn> Google(const std::string& _revokeUrl = "") {
    // Clients made within one test share clientId_, which is how a second call plays a later run
    // of the app: it finds the grant an earlier client left behind.
    GoogleSignInOptions options;
    options.authorizationUrl = Peer(cloudtest::GOOGLE_PORT, "authorize");
    options.tokenUrl = Peer(cloudtest::GOOGLE_PORT, "token");
    options.revokeUrl = _revokeUrl.empty() ? Peer(cloudtest::GOOGLE_PORT, "revoke") : _revokeUrl;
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
    // Sign-up and token calls go to the auth emulator, database calls to the fault peer, where
    // _scenario is the namespace. Two apps with the same scenario therefore work on the same data,
    // and a test that counts requests or compares nodes takes a scenario from Unique.
    FirebaseAppOptions options;
    options.auth.apiKey = "test-api-key";
    options.auth.projectId = cloudtest::PROJECT;
    // The emulator expects the real service's host name as the first part of the path.
    options.auth.identityToolkitUrl =
        Peer(cloudtest::AUTH_PORT, "identitytoolkit.googleapis.com/v1/");
    options.auth.secureTokenUrl = Peer(cloudtest::AUTH_PORT, "securetoken.googleapis.com/v1/");
    options.auth.userFile = _userFile;
    options.database.url = Peer(cloudtest::FAULTS_PORT, "");
    options.database.ns = _scenario;
    options.database.totalTimeout = 5;
    return FirebaseApp::Create(options);
  }

  // The new account stays signed in on _app, so later database requests of that app carry its
  // token.
  AuthResult SignUp(FirebaseApp& _app, const std::string& _email) {
    return Await<AuthResult>([&](auto _done) {
      _app.Auth()->CreateUserWithEmailAndPassword(_email, "password-1", _done);
    });
  }

  DatabaseResult Get(const DatabaseReference& _node) {
    return Await<DatabaseResult>([&](auto _done) { _node.GetValueAsync(_done); });
  }
  // _json is raw JSON: a text needs its own quotes inside the string, and null deletes the node.
  DatabaseResult Put(const DatabaseReference& _node, const std::string& _json) {
    return Await<DatabaseResult>([&](auto _done) { _node.SetRawJsonValueAsync(_json, _done); });
  }
};

// Three clients run in turn under one client id: the first signs in through the browser, the
// second continues from the kept grant and then revokes it, the third finds nothing to continue
// from. Each step needs what the one before it left.
TEST_F(ClientsTest, GoogleSignInThroughTheBrowserIgnoresForeignAnswersAndRenewsSilently) {
  auto google = Google();
  const std::string account = Unique("browser") + "@example.test";
  std::vector<long> foreignStatus;
  // The browser first gets two requests that are no answer to this sign-in, then the real one.
  browser_->rewrite = [&](const std::string& _url) {
    // The query starts after the question mark. Without one, find gives npos, npos + 1 wraps to 0
    // and the whole URL would be searched.
    const auto query = _url.substr(_url.find('?') + 1);
    const std::string redirect = Http::FormField(query, "redirect_uri");
    // An installed app has to use PKCE with a hashed challenge and take its answer on a loopback
    // address.
    EXPECT_EQ(Http::FormField(query, "code_challenge_method"), "S256");
    EXPECT_EQ(redirect.rfind("http://127.0.0.1:", 0), 0u);
    // Both requests run before the URL is handed back, so the listener has to answer them while
    // the sign-in still waits for its real redirect.
    foreignStatus.push_back(cloudtest::Request("GET", redirect + "/favicon.ico").status);
    foreignStatus.push_back(
        cloudtest::Request("GET", redirect + "/?code=stolen&state=guessed").status);
    return _url;
  };
  browser_->account = account;
  const auto result = Await<GoogleSignInResult>([&](auto _done) { google->SignIn(_done); });
  ASSERT_EQ(result.status, TaskStatus::Completed) << result.message;
  // 404 is for a path other than the redirect's, 400 for a code that comes with the wrong state.
  // Neither ended the sign-in, as the result above is Completed.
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
  // Still one: the silent sign-in did not open the browser again.
  EXPECT_EQ(browser_->opened, 1);

  // Disconnect revokes the grant: neither this client nor a later one can continue.
  const auto revoked = Await<bool>(
      [&](auto _done) { later->Disconnect([_done](bool _ok, std::string) { _done(_ok); }); });
  EXPECT_TRUE(revoked);
  auto third = Google();
  const auto after = Await<GoogleSignInResult>([&](auto _done) { third->SignInSilently(_done); });
  EXPECT_EQ(after.statusCode, GoogleSignInStatusCode::InvalidAccount);
}

TEST_F(ClientsTest, AGrantThatCouldNotBeRevokedIsKeptForALaterClientUnlessItsAccountSignsInAgain) {
  // Nothing is expected to listen on this port, so only the revocation fails; signing in uses the
  // other two addresses and still works.
  const std::string unreachable = "http://127.0.0.1:9/revoke";
  // Returns the grant as it lies in the Secret Service right after the sign-in, or an empty text
  // if there is none. It has to be read now, because signing out removes it there and the later
  // checks ask the provider about it directly.
  auto signIn = [&](GoogleSignIn& _client, const std::string& _account) {
    browser_->account = _account;
    const auto result = Await<GoogleSignInResult>([&](auto _done) { _client.SignIn(_done); });
    EXPECT_EQ(result.status, TaskStatus::Completed) << result.message;
    return cloudtest::KeptGoogleGrant(clientId_).value_or("");
  };
  auto disconnect = [&](GoogleSignIn& _client) {
    return Await<std::pair<bool, std::string>>([&](auto _done) {
      _client.Disconnect([_done](bool _ok, std::string _error) { _done({_ok, _error}); });
    });
  };
  // Gives the pair of grants revoked and grants still waiting.
  auto revokeKept = [&](GoogleSignIn& _client) {
    return Await<std::pair<int, int>>([&](auto _done) {
      _client.RevokeKept([_done](int _revoked, int _left, std::string) {
        _done({_revoked, _left});
      });
    });
  };
  const std::string first = Unique("kept-first") + "@example.test";
  const std::string second = Unique("kept-second") + "@example.test";

  // Offline: the sign-out forgets the grant here, but the provider still honours it.
  auto offline = Google(unreachable);
  const std::string firstGrant = signIn(*offline, first);
  ASSERT_FALSE(firstGrant.empty());
  offline->SignOut();
  // Disconnect still has a grant to withdraw after SignOut. The attempt fails here, and the grant
  // is set aside where RevokeKept of a later client finds it.
  const auto [revoked, error] = disconnect(*offline);
  EXPECT_FALSE(revoked);
  EXPECT_NE(error.find("tried again at a later start"), std::string::npos) << error;
  EXPECT_FALSE(cloudtest::KeptGoogleGrant(clientId_));
  // 200 means that the provider still accepts the refresh token; 400, as awaited below, is its
  // answer once the grant is withdrawn.
  EXPECT_EQ(cloudtest::GoogleRefreshStatus(firstGrant, clientId_), 200);
  // A later client that reaches the provider withdraws it, once.
  auto later = Google();
  EXPECT_EQ(revokeKept(*later), std::make_pair(1, 0));
  EXPECT_TRUE(Pump([&] { return cloudtest::GoogleRefreshStatus(firstGrant, clientId_) == 400; }));
  // Nothing revoked and nothing left: the call before took the grant off the list.
  EXPECT_EQ(revokeKept(*later), std::make_pair(0, 0));

  // Two accounts sign out offline; the second signs in again before anything reached the
  // provider. Its old grant is no longer withdrawn, as that would end its new sign-in too; the
  // other account's still is.
  const std::string secondOld = signIn(*offline, second);
  offline->SignOut();
  EXPECT_FALSE(disconnect(*offline).first);
  const std::string firstAgain = signIn(*offline, first);
  offline->SignOut();
  EXPECT_FALSE(disconnect(*offline).first);
  const std::string secondNew = signIn(*offline, second);
  // Two grants were set aside, firstAgain and secondOld, but the second account's new sign-in took
  // secondOld off the list. So one is revoked and none is left.
  EXPECT_EQ(revokeKept(*later), std::make_pair(1, 0));
  EXPECT_TRUE(Pump([&] { return cloudtest::GoogleRefreshStatus(firstAgain, clientId_) == 400; }));
  EXPECT_EQ(cloudtest::GoogleRefreshStatus(secondOld, clientId_), 200);
  EXPECT_EQ(cloudtest::GoogleRefreshStatus(secondNew, clientId_), 200);
}

TEST_F(ClientsTest, GoogleSignInDeclinedInTheBrowserEndsCancelledAndUnconfiguredEndsAtOnce) {
  auto google = Google();
  engine::UrlOpener::SetLauncher([](const std::string& _url) {
    const auto query = _url.substr(_url.find('?') + 1);
    const std::string redirect = Http::FormField(query, "redirect_uri");
    // The state goes back as it came. An answer with another state would count as foreign, as in
    // the first test, and would not end the sign-in.
    const std::string state = Http::FormField(query, "state");
    // The thread has its own copies of both strings, so the launcher can return at once without
    // leaving it a reference to locals that are gone.
    std::thread([redirect, state] {
      cloudtest::Request("GET", redirect + "/?error=access_denied&state=" + Http::Escape(state));
    }).detach();
    return true;
  });
  const auto declined = Await<GoogleSignInResult>([&](auto _done) { google->SignIn(_done); });
  EXPECT_EQ(declined.status, TaskStatus::Canceled);
  EXPECT_EQ(declined.statusCode, GoogleSignInStatusCode::Canceled);
  engine::UrlOpener::SetLauncher(nullptr);

  // Configuration() gives access to the configuration the client works with, so clearing the id
  // here affects the next SignIn. That one is refused before a browser is needed, which is why the
  // launcher can already be unset.
  google->Configuration()->webClientId.clear();
  const auto refused = Await<GoogleSignInResult>([&](auto _done) { google->SignIn(_done); });
  EXPECT_EQ(refused.statusCode, GoogleSignInStatusCode::DeveloperError);
}

// A connection that opens and sends nothing (a browser's spare connection, a port scanner) holds
// up no other: the real redirect is answered while that connection is still open and unanswered.
TEST_F(ClientsTest, AnIdleConnectionToTheListenerDoesNotHoldUpTheRedirect) {
  auto google = Google();
  const std::string account = Unique("idle") + "@example.test";
  std::atomic<bool> idleOpenWhenAnswered = false;
  std::atomic<long> redirectStatus = 0;
  // Kept joinable rather than detached, because its function refers to the test's local variables
  // and must end before they do.
  std::thread browser;
  engine::UrlOpener::SetLauncher([&](const std::string& _url) {
    // The account travels as login_hint, since this launcher takes the place of the fixture's
    // browser and its account setting.
    browser = std::thread([&, url = _url + "&login_hint=" + Http::Escape(account)] {
      const auto query = url.substr(url.find('?') + 1);
      const std::string redirect = Http::FormField(query, "redirect_uri");
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      address.sin_port =
          htons(static_cast<uint16_t>(std::stoi(redirect.substr(redirect.rfind(':') + 1))));
      const int idle = ::socket(AF_INET, SOCK_STREAM, 0);
      // Connected before the authorisation request, so the idle connection is already in place
      // when the redirect arrives.
      ASSERT_EQ(::connect(idle, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
      // The provider sends the browser back to the listener; the browser follows by hand here.
      const auto authorized = cloudtest::Request("GET", url);
      const auto answer = cloudtest::Request("GET", authorized.Header("location"));
      redirectStatus = answer.status;
      char byte = 0;
      // MSG_DONTWAIT keeps this from blocking: on an open, silent connection a plain recv would
      // wait until the listener sent something or closed it. MSG_PEEK leaves any data unread.
      const ssize_t peeked = ::recv(idle, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
      // Neither answered (data) nor closed (0): still waiting for its request.
      idleOpenWhenAnswered = peeked < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
      ::close(idle);
    });
    return true;
  });
  const auto result = Await<GoogleSignInResult>([&](auto _done) { google->SignIn(_done); });
  // Joined before the checks: the thread sets idleOpenWhenAnswered after the redirect was
  // answered, and by then the sign-in may already have completed.
  browser.join();
  engine::UrlOpener::SetLauncher(nullptr);
  EXPECT_EQ(result.status, TaskStatus::Completed) << result.message;
  EXPECT_EQ(redirectStatus, 200);
  EXPECT_TRUE(idleOpenWhenAnswered) << "the redirect waited for the idle connection to be dropped";
}

// The cloud session remembers how a sign-in ended that signed nobody in, so the settings window
// can give its button back and say why.
TEST_F(ClientsTest, TheSessionTellsASignInThatTimedOutFromOneThatWasDeclined) {
  auto json = nlohmann::json::parse(cloudtest::ConfigurationJson());
  // Keeps the wait short for the browser that never comes back. The limit also holds for the
  // second sign-in below, whose refusal has to arrive within it to be told from a timeout.
  json["signInTimeoutSeconds"] = 1;
  StartApp(json.dump());
  using Game::Firebase::SignInFailure;
  EXPECT_EQ(database_->LastSignInFailure(), SignInFailure::None);

  // The browser never comes back.
  engine::UrlOpener::SetLauncher([](const std::string&) { return true; });
  // The launcher reported success, so only the time limit can end this sign-in.
  database_->LogInViaFirebase();
  EXPECT_TRUE(database_->SignInUnderWay());
  EXPECT_EQ(database_->LastSignInFailure(), SignInFailure::None);
  ASSERT_TRUE(Pump([this] { return !database_->SignInUnderWay(); }));
  EXPECT_EQ(database_->LastSignInFailure(), SignInFailure::TimedOut);
  EXPECT_FALSE(SignedIn());

  // The fixture's browser again (the old one's end would unset the new one's launcher).
  browser_.reset();
  browser_ = std::make_unique<cloudtest::Browser>();
  // The account's name is all that marks this sign-in as one the provider is to turn down.
  browser_->account = Unique("declines") + "@example.test";
  database_->LogInViaFirebase();
  EXPECT_EQ(database_->LastSignInFailure(), SignInFailure::None) << "a new sign-in starts afresh";
  ASSERT_TRUE(Pump([this] { return !database_->SignInUnderWay(); }));
  EXPECT_EQ(database_->LastSignInFailure(), SignInFailure::Declined);
}

TEST_F(ClientsTest, TheSessionIsKeptInTheSecretServiceAndOnlyForTheRunWithoutOne) {
  const std::string userFile = (folders_.root() / "config" / "user.json").string();
  const std::string email = Unique("kept") + "@example.test";
  std::string uid;
  {
    // This app plays the first run and ends with the block, so the next one can rely only on what
    // was kept outside it.
    auto app = App("kept", userFile);
    const auto created = SignUp(*app, email);
    ASSERT_EQ(created.status, TaskStatus::Completed) << created.error;
    uid = created.user->userId;
    // Waits for the file while the app still lives, as it may be written after the sign-up has
    // reported.
    ASSERT_TRUE(Pump([&] { return std::filesystem::exists(userFile); }));
  }
  const std::string fields = ReadFile(userFile);
  EXPECT_NE(fields.find(email), std::string::npos);
  // A JSON Web Token begins with these letters, the base64 form of an opening brace and quote, so
  // the search finds one under any field name.
  EXPECT_EQ(fields.find("eyJ"), std::string::npos);  // no token in the file
  EXPECT_EQ(fields.find("refresh"), std::string::npos);
  auto restored = App("kept", userFile);
  int heard = 0;
  restored->Auth()->AddStateChangedListener([&heard] { ++heard; });
  // Restoring is asynchronous: CurrentUser may still be empty before it has finished and the
  // listener has been called.
  ASSERT_TRUE(Pump([&] { return restored->Auth()->RestoreFinished() && heard > 0; }));
  ASSERT_TRUE(restored->Auth()->CurrentUser());
  EXPECT_EQ(restored->Auth()->CurrentUser()->userId, uid);
  // Its refresh token works: the restored user can write its own node.
  const auto node = restored->Database()->RootReference().Child("Users").Child(uid);
  EXPECT_EQ(Put(node, R"({"DisplayName":"Kept"})").status, TaskStatus::Completed);

  restored->Auth()->SignOut();
  // The result of Pump can be left aside, as the next line checks the same condition.
  Pump([&] { return !std::filesystem::exists(userFile); });
  EXPECT_FALSE(std::filesystem::exists(userFile));

  // With no Secret Service the sign-up still has to succeed. There is then no place for the
  // refresh token, and a user file without one could not restore the session, so none may appear.
  SecretStore::SetUnavailable(true);
  auto forgetful = App("kept", userFile);
  ASSERT_EQ(SignUp(*forgetful, Unique("brief") + "@example.test").status, TaskStatus::Completed);
  ASSERT_TRUE(Pump([&] { return LoggedContaining("the user stays signed in for this run only"); }));
  EXPECT_FALSE(std::filesystem::exists(userFile));
}

// The journal's JSON as the app writes it for the signed-in user _uid: one profile, one day record
// (the negative side without a story), one reminder.
json ExampleJournal(const std::string& _uid) {
  json journal = json::parse(R"({"ID":null,"Email":null,"DisplayName":null,
    "DailyExpressions":[{"PositiveMood":{"MoodID":[2,7],"MoodScore":8.0,"MoodText":"Long walk"},
      "NegativeMood":{"MoodID":[12],"MoodScore":3.0,"MoodText":null},"ProfileID":1614590100000,
      "AddedAt":1614976867123,"ExpressionDate":"2021-03-05T00:00:00","ExpressionDateYear":2021,
      "ExpressionDateMonth":3,"ExpressionDateDay":5}],
    "ProfileData":[{"ProfileID":1614590100000,"ProfileName":"Me","ProfileImageID":3,"IsActive":true}],
    "NotifierData":[{"Hours":20,"Minutes":30,"DayCount":"Day1","AddedAt":1614977102500,
      "ProfileID":1614590100000}]})");
  // The rules compare ID with the owner of the node, so the null of the template has to give way
  // to the real uid. Email and DisplayName stay null, which the database keeps as absent.
  journal["ID"] = _uid;
  return journal;
}

// Works on a copy, so the example can be reused for each case. A member that does not exist yet is
// added, an existing one replaced.
json With(json _value, const char* _at, json _member) {
  _value[json::json_pointer(_at)] = std::move(_member);
  return _value;
}

// Erasing goes through the parent: for /ProfileData/0/IsActive that is /ProfileData/0, and the key
// is IsActive. The last part has to be an object's key, because erase with a text does not take a
// list index.
json Without(json _value, const char* _at) {
  const json::json_pointer at(_at);
  _value[at.parent_pointer()].erase(at.back());
  return _value;
}

// A value as the database keeps it: null members and empty lists or objects are not stored.
json Stored(const json& _value) {
  if (!_value.is_structured()) return _value;
  json kept = _value.is_array() ? json::array() : json::object();
  for (const auto& [key, child] : _value.items()) {
    // Children are reduced first, so emptiness moves upwards: {"A":{"B":null},"C":1} becomes
    // {"C":1}, because A has nothing left.
    json member = Stored(child);
    if (member.is_null()) continue;
    if (kept.is_array())
      kept.push_back(std::move(member));
    else
      kept[key] = std::move(member);
  }
  // An empty list or object turns into null, which the level above then leaves out.
  return kept.empty() ? json() : kept;
}

// Takes one Child step per part: ProfileData/0/ProfileID makes three. An empty path gives back
// _node itself.
DatabaseReference At(DatabaseReference _node, const std::string& _path) {
  for (size_t from = 0; from < _path.size();) {
    // At the last part find gives npos, which min brings down to the length. From then becomes
    // length + 1 and the loop ends.
    const size_t to = std::min(_path.find('/', from), _path.size());
    _node = _node.Child(_path.substr(from, to - from));
    from = to + 1;
  }
  return _node;
}

TEST_F(ClientsTest, TheRulesLetAUserReadAndWriteOnlyItsOwnNode) {
  const std::string scenario = Unique("rules");
  // Both apps share the scenario, so they see one database as two different users.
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
  // The full text adds the status, the method and the path to the short message.
  EXPECT_EQ(read.fullText, "Permission denied (HTTP 401, GET /Users/" + b.user->userId + ")");
  EXPECT_EQ(Put(users.Child(b.user->userId), R"({"DisplayName":"A"})").message,
            "Permission denied");
  // Read past the rules, to show that the refused write left nothing behind.
  EXPECT_EQ(cloudtest::NodeOnFaultPeer(scenario, "Users/" + b.user->userId), "null");
  // Access to one's own node does not extend to its parent, which would list all users.
  EXPECT_EQ(Get(users).message, "Permission denied");
  // SetValueAsync takes plain text and does the quoting and escaping itself, unlike
  // SetRawJsonValueAsync. The raw value read back therefore has the backslashes.
  const auto text = Await<DatabaseResult>([&](auto _done) {
    users.Child(a.user->userId).Child("DisplayName").SetValueAsync("a \"quoted\" text", _done);
  });
  EXPECT_EQ(text.status, TaskStatus::Completed);
  EXPECT_EQ(Get(users.Child(a.user->userId).Child("DisplayName")).snapshot.rawJson,
            R"("a \"quoted\" text")");
}

TEST_F(ClientsTest, TheRulesTakeOnlyTheJournalsShapeInTheOwnersNode) {
  const std::string scenario = Unique("shape");
  auto app = App(scenario);
  const auto user = SignUp(*app, Unique("shape") + "@example.test");
  ASSERT_EQ(user.status, TaskStatus::Completed);
  const std::string uid = user.user->userId;
  const std::string path = "Users/" + uid;
  const auto node = app->Database()->RootReference().Child("Users").Child(uid);
  const json example = ExampleJournal(uid);
  // What each case finds in the node, put there past the rules.
  const json before = Stored(With(example, "/DisplayName", "Before"));

  struct Case {
    const char* name;
    std::string child;  // "" writes the node itself
    std::string body;
    bool accepted;
  };
  // The refused journals differ from the accepted example in one place each, so the refusal can be
  // put down to that place. Cases with a child path show that a partial write is held to the same
  // shape, also when it would delete a required member.
  const Case cases[] = {
      {"a journal as the app writes it", "", example.dump(), true},
      {"a journal without lists", "",
       json{{"ID", uid}, {"Email", "a@example.test"}, {"DisplayName", "A"}}.dump(), true},
      {"a side without emotions or story and a profile without IsActive", "",
       With(Without(example, "/ProfileData/0/IsActive"), "/DailyExpressions/0/NegativeMood",
            {{"MoodID", json::array()}, {"MoodScore", 0.0}, {"MoodText", nullptr}})
           .dump(),
       true},
      {"a name written on its own", "DisplayName", R"("B")", true},
      {"the node deleted", "", "null", true},
      {"an unknown key", "", R"({"foo":1})", false},
      {"a bare text", "", R"("text")", false},
      {"a bare number", "", "5", false},
      {"a score written as text", "",
       With(example, "/DailyExpressions/0/PositiveMood/MoodScore", "8").dump(), false},
      {"a profile without ProfileID", "", Without(example, "/ProfileData/0/ProfileID").dump(),
       false},
      {"the ID of another user", "", With(example, "/ID", "someone-else").dump(), false},
      {"a reminder at 24 o'clock", "", With(example, "/NotifierData/0/Hours", 24).dump(), false},
      {"a score above 10 written on its own", "DailyExpressions/0/PositiveMood/MoodScore", "10.5",
       false},
      {"a profile's ProfileID deleted on its own", "ProfileData/0/ProfileID", "null", false},
      {"an unknown key written on its own", "Note", R"("x")", false},
  };
  for (const Case& c : cases) {
    // Every case starts from the same node, so none depends on the one before. Its DisplayName,
    // Before, occurs in none of the bodies, which tells the old content from a new one.
    cloudtest::PutOnFaultPeer(scenario, path, before.dump());
    ASSERT_EQ(json::parse(cloudtest::NodeOnFaultPeer(scenario, path)), before) << c.name;
    const auto result = Put(At(node, c.child), c.body);
    const std::string written = c.child.empty() ? path : path + "/" + c.child;
    if (c.accepted) {
      EXPECT_EQ(result.status, TaskStatus::Completed) << c.name << ": " << result.fullText;
      // An accepted write is compared at the place it went to, in the form the database keeps. A
      // refused one is compared over the whole node below, so that a partly applied write would
      // show.
      EXPECT_EQ(json::parse(cloudtest::NodeOnFaultPeer(scenario, written)),
                Stored(json::parse(c.body)))
          << c.name;
    } else {
      EXPECT_EQ(result.status, TaskStatus::Faulted) << c.name;
      EXPECT_EQ(result.message, "Permission denied") << c.name;
      EXPECT_NE(result.fullText.find("HTTP 401"), std::string::npos) << c.name;
      EXPECT_EQ(json::parse(cloudtest::NodeOnFaultPeer(scenario, path)), before) << c.name;
    }
  }
  // A node that holds no journal (put past the rules) is still read by its owner.
  cloudtest::PutOnFaultPeer(scenario, path, R"({"foo":1})");
  EXPECT_EQ(Get(node).snapshot.rawJson, R"({"foo":1})");
}

TEST_F(ClientsTest, AnExpiredTokenIsRefreshedOnceAndTheFaultsReachTheCallerAsTexts) {
  const std::string scenario = Unique("faults");
  auto app = App(scenario);
  const auto user = SignUp(*app, Unique("faulty") + "@example.test");
  ASSERT_EQ(user.status, TaskStatus::Completed);
  const auto node = app->Database()->RootReference().Child("Users").Child(user.user->userId);
  ASSERT_EQ(Put(node, R"({"DisplayName":"n"})").status, TaskStatus::Completed);

  // The emulator's tokens carry their time in whole seconds: within one it hands out the same
  // token again, and a retry with the old token could not be told from one with a new token.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  // The queued fault makes the peer answer the next request as if its token had expired.
  cloudtest::QueueFaults(scenario, R"([{"kind":"expired"}])");
  const auto renewed = Get(node);
  EXPECT_EQ(renewed.status, TaskStatus::Completed) << renewed.fullText;
  const auto seen = json::parse(cloudtest::FaultPeerLog(scenario))["requests"];
  // The write after the sign-up, the refused read and its retry. The sign-up itself went to the
  // emulator and is not in this log.
  ASSERT_EQ(seen.size(), 3u) << seen.dump();
  const auto& signedUp = seen[0];
  const auto& expired = seen[1];
  const auto& retried = seen[2];
  EXPECT_EQ(expired["status"], 401);
  EXPECT_EQ(retried["status"], 200);
  // The refused request still used the token of the sign-up; the retry carries one refreshed since.
  EXPECT_NE(signedUp["token"], "");
  EXPECT_EQ(expired["token"], signedUp["token"]);
  EXPECT_NE(retried["token"], expired["token"]);

  // The first fault meets the request and the second its retry, so the error now reaches the
  // caller. That no fault is left shows that both requests were made.
  cloudtest::QueueFaults(scenario, R"([{"kind":"expired"},{"kind":"expired"}])");
  const auto twice = Get(node);
  EXPECT_EQ(twice.message, "Auth token is expired");  // refreshed once, not again
  EXPECT_EQ(json::parse(cloudtest::FaultPeerLog(scenario))["faultsLeft"], 0);

  struct Case {
    const char* faults;
    double timeout;
    const char* message;
  };
  // A fault without an error text is reported by the name of its status, one with a text by that
  // text. The delay of 1500 ms outlasts the limit of 0.5 s.
  for (const Case& c :
       {Case{R"([{"kind":"status","status":503}])", 5, "Service Unavailable"},
        Case{R"([{"kind":"status","status":500,"error":"Internal"}])", 5, "Internal"},
        Case{R"([{"kind":"delay","ms":1500}])", 0.5, "Operation timed out"}}) {
    cloudtest::QueueFaults(scenario, c.faults);
    // A copy of the options, so the shorter limit applies to a second database client while the
    // app's own stays as it is. Both use the same signed-in Auth.
    DatabaseOptions options = app->Database()->options();
    options.totalTimeout = c.timeout;
    auto database = RealtimeDatabase::Create(options, app->Auth());
    const auto result = Get(database->RootReference().Child("Users").Child(user.user->userId));
    EXPECT_EQ(result.status, TaskStatus::Faulted) << c.faults;
    EXPECT_NE(result.message.find(c.message), std::string::npos) << result.message;
    // The token is sent as the auth parameter of the URL, and an error text must not carry it
    // along.
    EXPECT_EQ(result.fullText.find("auth="), std::string::npos);
  }
  DatabaseOptions refused = app->Database()->options();
  refused.url = "http://127.0.0.1:9/";
  const auto nobody =
      Get(RealtimeDatabase::Create(refused, app->Auth())->RootReference().Child("Users"));
  EXPECT_EQ(nobody.status, TaskStatus::Faulted);
  // The first letter is left out so that both Connect and connect match.
  EXPECT_NE(nobody.message.find("onnect"), std::string::npos) << nobody.message;
}

TEST_F(ClientsTest, ATransactionWritesAgainAfterAConflictingWrite) {
  const std::string scenario = Unique("etag");
  auto app = App(scenario);
  const auto user = SignUp(*app, Unique("etag") + "@example.test");
  ASSERT_EQ(user.status, TaskStatus::Completed);
  const auto node = app->Database()->RootReference().Child("Users").Child(user.user->userId);
  ASSERT_EQ(Put(node, R"({"ProfileData":[{"ProfileID":1,"ProfileImageID":1}]})").status,
            TaskStatus::Completed);
  const auto image = At(node, "ProfileData/0/ProfileImageID");
  // Faults are used up one per request. The empty one lets the transaction's read through with 1;
  // the second meets its write of 2, puts 10 in the node and reports a conflict. The update then
  // runs again on 10 and writes 11.
  cloudtest::QueueFaults(scenario, R"([{}, {"kind":"conflict","value":10}])");
  std::vector<std::string> seen;
  const auto result = Await<DatabaseResult>([&](auto _done) {
    image.RunTransaction(
        [&seen](MutableData& _data) {
          // The update function can run more than once, so it computes from the data it is given;
          // the list records what each run saw.
          seen.push_back(_data.GetRawJsonValue());
          _data.SetRawJsonValue(
              std::to_string(json::parse(_data.GetRawJsonValue()).get<int>() + 1));
          return TransactionResult::Success();
        },
        true, _done);
  });
  ASSERT_EQ(result.status, TaskStatus::Completed) << result.fullText;
  EXPECT_EQ(seen, (std::vector<std::string>{"1", "10"}));
  EXPECT_EQ(Get(image).snapshot.rawJson, "11");

  // A conditional write is held to the rules as well: refused, not retried, the value kept.
  const auto refused = Await<DatabaseResult>([&](auto _done) {
    image.RunTransaction(
        [](MutableData& _data) {
          // A text where the rules want a number.
          _data.SetRawJsonValue(R"("eleven")");
          return TransactionResult::Success();
        },
        true, _done);
  });
  EXPECT_EQ(refused.message, "Permission denied") << refused.fullText;
  EXPECT_EQ(Get(image).snapshot.rawJson, "11");
}

}  // namespace
