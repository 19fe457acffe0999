#include "cloud/cloud_fixture.h"

#include <curl/curl.h>
#include <unistd.h>

#include <chrono>
#include <nlohmann/json.hpp>

#include "platform/cloud/background.h"
#include "platform/core/application.h"
#include "platform/core/dispatcher.h"
#include "platform/services/secret_store.h"
#include "platform/services/url_opener.h"
#include "storage/files/resource_helper.h"

namespace cloudtest {

using Game::Model::Metadata::Gamestate;
using Game::Model::Metadata::MoodData;

// The process id separates parallel processes, the clock remainder separates runs, and the counter
// separates calls within one process, even two in the same clock tick. Unique("a") gives something
// like "a-4711-123456789-0", then "a-4711-123456790-1".
std::string Unique(const std::string& _what) {
  static std::atomic<int> counter{0};
  const auto now = std::chrono::system_clock::now().time_since_epoch().count();
  return _what + "-" + std::to_string(getpid()) + "-" + std::to_string(now % 1000000000) + "-" +
         std::to_string(counter++);
}

engine::cloud::HttpResponse Request(const std::string& _method, const std::string& _url,
                                    const std::string& _body, std::vector<std::string> _headers) {
  engine::cloud::HttpRequest request;
  request.method = _method;
  request.url = _url;
  request.body = _body;
  // The headers were taken by value, so adding one leaves the caller's list alone. A request
  // without a body gets no content type.
  if (!_body.empty()) _headers.push_back("Content-Type: application/json");
  request.headers = std::move(_headers);
  request.totalTimeout = 20;
  return engine::cloud::Http::Perform(request, engine::cloud::CancelFlag());
}

// The path goes in without a leading slash or suffix: "users/1" is fetched as "/users/1.json".
// Only the body comes back, so an error answer shows up as its text.
std::string NodeOnPeer(const std::string& _path) {
  return Request("GET", "http://127.0.0.1:" + std::to_string(DATABASE_PORT) + "/" + _path + ".json")
      .body;
}

std::string NodeOnFaultPeer(const std::string& _scenario, const std::string& _path) {
  return Request("GET", "http://127.0.0.1:" + std::to_string(FAULTS_PORT) + "/_data/" + _scenario +
                            "/" + _path)
      .body;
}

void PutOnFaultPeer(const std::string& _scenario, const std::string& _path,
                    const std::string& _json) {
  const auto answer = Request(
      "PUT",
      "http://127.0.0.1:" + std::to_string(FAULTS_PORT) + "/_data/" + _scenario + "/" + _path,
      _json);
  EXPECT_EQ(answer.status, 200) << answer.body;
}

// The faults are spliced in as raw JSON, so pass a whole array: [{"kind":"status","status":503}]
// is sent as {"faults":[{"kind":"status","status":503}]}.
void QueueFaults(const std::string& _scenario, const std::string& _faultsJson) {
  Request("POST", "http://127.0.0.1:" + std::to_string(FAULTS_PORT) + "/_control/" + _scenario,
          "{\"faults\":" + _faultsJson + "}");
}

std::string FaultPeerLog(const std::string& _scenario) {
  return Request("GET",
                 "http://127.0.0.1:" + std::to_string(FAULTS_PORT) + "/_control/" + _scenario)
      .body;
}

std::optional<std::string> KeptGoogleGrant(const std::string& _clientId) {
  return engine::SecretStore::Lookup(
      engine::SecretStore::Credential("google-grant", _clientId, "default"));
}

// Builds its own request because Request() would add a JSON content type to any non-empty body,
// while a token endpoint expects form encoding.
long GoogleRefreshStatus(const std::string& _grant, const std::string& _clientId) {
  engine::cloud::HttpRequest request;
  request.method = "POST";
  request.url = "http://127.0.0.1:" + std::to_string(GOOGLE_PORT) + "/token";
  request.headers = {"Content-Type: application/x-www-form-urlencoded"};
  request.body = engine::cloud::Http::FormEncode(
      {{"grant_type", "refresh_token"}, {"refresh_token", _grant}, {"client_id", _clientId}});
  request.totalTimeout = 20;
  return engine::cloud::Http::Perform(request, engine::cloud::CancelFlag()).status;
}

std::string ConfigurationJson(const std::string& _databaseUrl, const std::string& _namespace) {
  const std::string auth = "http://127.0.0.1:" + std::to_string(AUTH_PORT) + "/";
  const std::string google = "http://127.0.0.1:" + std::to_string(GOOGLE_PORT) + "/";
  nlohmann::json values{
      {"firebaseProjectID", PROJECT},
      {"firebaseApiKey", "test-api-key"},
      {"firebaseWebClientID", CLIENT_ID},
      {"firebaseDatabaseURL", _databaseUrl.empty()
                                  ? "http://127.0.0.1:" + std::to_string(DATABASE_PORT) + "/"
                                  : _databaseUrl},
      {"firebaseDatabaseNamespace", _namespace},
      {"firebaseAuthURL", auth + "identitytoolkit.googleapis.com/v1/"},
      {"firebaseTokenURL", auth + "securetoken.googleapis.com/v1/"},
      {"googleAuthorizationURL", google + "authorize"},
      {"googleTokenURL", google + "token"},
      {"googleRevokeURL", google + "revoke"},
      {"connectTimeoutSeconds", 2},
      {"requestTimeoutSeconds", 20},
      {"signInTimeoutSeconds", 20}};
  return values.dump(2);
}

namespace {
// libcurl treats any return value other than the full byte count as a write error and aborts the
// transfer. Without a callback it would print the page to stdout.
size_t Discard(char*, size_t _size, size_t _count, void*) {
  return _size * _count;
}
}  // namespace

Browser::Browser() {
  // The launcher captures this, so it must be removed before the object goes; the destructor does
  // that first.
  engine::UrlOpener::SetLauncher([this](const std::string& _url) {
    ++opened;
    std::string url = _url;
    // Appended with "&", which relies on the authorization URL already having a query. The account
    // is read at launch, so set it before starting the sign-in.
    if (!account.empty()) url += "&login_hint=" + engine::cloud::Http::Escape(account);
    // The browser is a process of its own: the app does not wait for it.
    threads_.emplace_back([this, url]() mutable {
      // Runs on the browser's thread and reads the member there, so set rewrite before the sign-in
      // and leave it alone until that thread is done.
      if (rewrite) url = rewrite(url);
      CURL* curl = curl_easy_init();
      curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
      // The redirect carries the answer to the app's loopback listener; without following it the
      // sign-in would never hear back.
      curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
      curl_easy_setopt(curl, CURLOPT_TIMEOUT, 20L);
      curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Discard);
      curl_easy_perform(curl);
      curl_easy_cleanup(curl);
    });
    return true;
  });
}

Browser::~Browser() {
  engine::UrlOpener::SetLauncher(nullptr);
  // Destroying a joinable std::thread terminates the process, so each one is joined. The launcher
  // is already gone, so the list can't grow meanwhile.
  for (auto& thread : threads_) thread.join();
}

// Records fall on consecutive days from 1 March 2024, so _records must not exceed 31. Journal(2,
// "A walk") holds "A walk 1" on the 1st and "A walk 2" on the 2nd; 0 gives a profile without
// records.
std::shared_ptr<Gamestate> Journal(int _records, const std::string& _story) {
  auto journal = std::make_shared<Gamestate>();
  journal->InitializeData();
  journal->UpdateProfileData(std::string("Me"), 1, 0, false);
  for (int day = 1; day <= _records; ++day) {
    auto ids = std::make_shared<std::vector<std::int32_t>>(std::vector<std::int32_t>{1, 2});
    journal->UpdateExpression(
        std::make_shared<MoodData>(ids, 6.5f, _story + " " + std::to_string(day)),
        std::make_shared<MoodData>(ids, 2.0f, std::string("rain")), engine::DateTime(2024, 3, day),
        false);
  }
  journal->isDataUpdated = false;
  return journal;
}

CloudTest::CloudTest() : browser_(std::make_unique<Browser>()) {
  engine::SecretStore::SetUnavailable(false);
}

// The app stops first, then the browser's threads are joined, and only then is leftover background
// and main-thread work flushed, while the fixture's members still exist for callbacks that use
// them.
CloudTest::~CloudTest() {
  StopApp();
  browser_.reset();
  engine::cloud::Background::WaitIdle();
  engine::MainThread::Drain();
  engine::SecretStore::SetUnavailable(false);
}

void CloudTest::StartApp(const std::string& _configurationJson, bool _waitForLocalLoad) {
  WriteFile(folders_.root() / "config" / Game::Common::ProjectConfiguration::FILE_NAME,
            _configurationJson);
  std::string notes;
  configuration_ = Game::Common::ProjectConfiguration::LoadShipped(&notes);
  loginEvent_ = std::make_shared<Game::Common::GameEvent>();
  appObject_ = engine::GameObject::Create("GameManager");
  // Kept inactive while components are added and wired, so activation below finds every field, the
  // login listener and the notice handler in place.
  appObject_->SetActive(false);
  database_ = appObject_->AddComponent<Game::DAL::DatabaseHelper>();
  manager_ = appObject_->AddComponent<Game::Common::Managers::GameManager>();
  cloud_ = appObject_->AddComponent<Game::Firebase::FirebaseGame>();
  auto* login = appObject_->AddComponent<Game::Common::GameEventListener>();
  manager_->databaseHelper = database_;
  cloud_->projectConfiguration = configuration_;
  cloud_->firebaseLoginEvents = loginEvent_;
  cloud_->gameStateOwner = database_;
  login->gameEvent = loginEvent_;
  // Holds a Ref and checks it, so a login event raised after the data manager is gone does
  // nothing.
  login->response = [self = engine::Ref<Game::DAL::DatabaseHelper>(database_)] {
    if (auto* helper = self.get()) helper->LoginEventResponse();
  };
  notices_.clear();
  database_->SetNoticeHandler([this](const Game::DAL::JournalNotice& _notice) {
    notices_.push_back(_notice);
    // answer_ is read when the notice arrives, so a test can change it while the app runs.
    if (_notice.answer && answer_) _notice.answer(*answer_);
  });
  appObject_->SetActive(true);
  Settle();
  if (_waitForLocalLoad) StepFor(1.3);
}

void CloudTest::StopApp() {
  if (!appObject_) return;
  // As a quit: the components' teardown commits and detaches, then the object goes.
  engine::GameObject::Destroy(appObject_);
  Step(0);
  appObject_ = nullptr;
  database_ = nullptr;
  manager_ = nullptr;
  cloud_ = nullptr;
  // Background work is finished before draining, since it may still queue calls for the main
  // thread.
  engine::cloud::Background::WaitIdle();
  engine::MainThread::Drain();
}

// The condition is tested before the deadline, so one that already holds succeeds even with zero
// seconds. The limit is cut to whole milliseconds: 0.5 becomes 500.
bool CloudTest::Pump(const std::function<bool()>& _until, double _seconds) {
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::milliseconds(static_cast<int>(_seconds * 1000));
  while (!_until()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    // Waiting for the peers' answers, not for the app's timers: the clock stays where it is.
    if (!engine::MainThread::HasPending())
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    engine_.Step(0);
  }
  return true;
}

// Waits for both a user and the end of the sign-in, so later steps don't overlap it. A sign-in
// that fails returns false only after Pump's default 30 seconds.
bool CloudTest::SignInWithGoogle(const std::string& _account) {
  browser_->account = _account;
  database_->LogInViaFirebase();
  return Pump([this] { return SignedIn() && !database_->SignInUnderWay(); });
}

// Writes to the current device's folder, so call UseDevice first, and StartApp afterwards if the
// app is to load this journal.
void CloudTest::SaveLocalJournal(const std::shared_ptr<Gamestate>& _journal) {
  Lumo::Common::Utilities::ResourceHelper::Save(
      (DeviceFolder() / Game::DAL::DatabaseHelper::FILE_NAME).string(), _journal, true);
}

std::shared_ptr<Gamestate> CloudTest::ReadLocalJournal() const {
  // Saves are written on the data manager's writer thread: the file is read once they are.
  if (database_) {
    EXPECT_TRUE(database_->WaitForSaves());
  }
  return Lumo::Common::Utilities::ResourceHelper::Read<Gamestate>(
      (DeviceFolder() / Game::DAL::DatabaseHelper::FILE_NAME).string(), true);
}

// Needs a running app, as it changes the live journal. Its dates are in April 2024, so they never
// collide with the March records from Journal().
void CloudTest::AddRecord(int _day, const std::string& _story) {
  auto ids = std::make_shared<std::vector<std::int32_t>>(std::vector<std::int32_t>{3});
  database_->gameState->UpdateExpression(std::make_shared<MoodData>(ids, 7.0f, _story),
                                         std::make_shared<MoodData>(ids, 1.0f, std::string("-")),
                                         engine::DateTime(2024, 4, _day), true);
}

void CloudTest::UseDevice(const std::string& _name) {
  // DeviceFolder() reads this path back, so saving and reading journals follow the switch at once.
  const std::filesystem::path folder = _name.empty() ? data_ : folders_.root() / "devices" / _name;
  std::filesystem::create_directories(folder);
  engine::Application::SetPersistentDataPath(folder.string());
}

std::filesystem::path CloudTest::DeviceFolder() const {
  return engine::Application::persistentDataPath();
}

bool CloudTest::Noticed(Game::DAL::JournalNotice::Kind _kind) const {
  for (const auto& notice : notices_)
    if (notice.kind == _kind) return true;
  return false;
}

bool CloudTest::SignedIn() const {
  // cloud_ is null before StartApp and after StopApp, which counts as signed out.
  return cloud_ && cloud_->FirebaseUser() != nullptr;
}

std::string CloudTest::UserId() const {
  return SignedIn() ? cloud_->FirebaseUserID() : std::string();
}

bool CloudTest::LoggedContaining(const std::string& _piece) const {
  for (const auto& line : log_.lines())
    if (line.text.find(_piece) != std::string::npos) return true;
  return false;
}

}  // namespace cloudtest
