#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "cloud/firebase_game.h"
#include "journal/records/gamestate.h"
#include "platform/cloud/http.h"
#include "storage/manager/database_helper.h"
#include "storage/manager/game_manager.h"
#include "storage/storage_fixture.h"

namespace cloudtest {

// The local peers that scripts/with-peers starts (tests/peers/ports.env).
constexpr int AUTH_PORT = 19099;
constexpr int DATABASE_PORT = 19555;
constexpr int GOOGLE_PORT = 19080;
constexpr int FAULTS_PORT = 19400;
constexpr const char* PROJECT = "demo-test";
constexpr const char* CLIENT_ID = "mj-test-client";

// A name no other test (nor another run against the same peers) uses.
std::string Unique(const std::string& _what);

// One blocking HTTP exchange with a peer (the test's own requests, not the app's).
engine::cloud::HttpResponse Request(const std::string& _method, const std::string& _url,
                                    const std::string& _body = "",
                                    std::vector<std::string> _headers = {});
// The node's JSON as the database peer holds it ("null" when it has none), and as a scenario of
// the fault peer holds it.
std::string NodeOnPeer(const std::string& _path);
std::string NodeOnFaultPeer(const std::string& _scenario, const std::string& _path);
// Stores the JSON as a scenario's node without the rules (a node the app could not write).
void PutOnFaultPeer(const std::string& _scenario, const std::string& _path,
                    const std::string& _json);
// Queues faults ({"kind":"status","status":503}, ...) for a scenario of the fault peer, and reads
// back the requests it saw.
void QueueFaults(const std::string& _scenario, const std::string& _faultsJson);
std::string FaultPeerLog(const std::string& _scenario);
// The Google grant (refresh token) kept in the Secret Service for _clientId, and the Google peer's
// answer to a refresh with a grant: 200 while it holds, 400 once it was revoked.
std::optional<std::string> KeptGoogleGrant(const std::string& _clientId);
long GoogleRefreshStatus(const std::string& _grant, const std::string& _clientId);

// The configuration file a user would write, pointing everything at the peers. _databaseUrl
// defaults to the plain database peer; _namespace picks a fault-peer scenario.
std::string ConfigurationJson(const std::string& _databaseUrl = "",
                              const std::string& _namespace = "");

// The browser: opens the authorization URL as the given account would (login hint), follows the
// redirect to the app's loopback listener. Runs on a thread of its own, as a browser does.
class Browser {
 public:
  Browser();
  ~Browser();
  std::string account;
  // Changes the address before it is fetched (tests of the listener).
  std::function<std::string(const std::string&)> rewrite;
  std::atomic<int> opened{0};

 private:
  std::vector<std::thread> threads_;
};

// A journal with _records day records of one profile, saved as the device's file.
std::shared_ptr<Game::Model::Metadata::Gamestate> Journal(int _records,
                                                          const std::string& _story = "A walk");

// The app's composition-root object: data manager, composition root, cloud session and the login
// event bound to the data manager, in a fresh data and config folder.
class CloudTest : public storagetest::StorageTest {
 protected:
  CloudTest();
  ~CloudTest() override;

  // Writes the user configuration file, builds the scene and lets the local load happen.
  void StartApp(const std::string& _configurationJson, bool _waitForLocalLoad = true);
  void StopApp();
  // Runs frames (without moving the clock) until the condition holds; false after _seconds of
  // real time spent waiting for the peers.
  bool Pump(const std::function<bool()>& _until, double _seconds = 30);
  // Signs in through the settings window's path with the browser as _account.
  bool SignInWithGoogle(const std::string& _account);
  void SaveLocalJournal(const std::shared_ptr<Game::Model::Metadata::Gamestate>& _journal);
  std::shared_ptr<Game::Model::Metadata::Gamestate> ReadLocalJournal() const;
  // Adds one day record through the journal's own change, with the commit flag.
  void AddRecord(int _day, const std::string& _story);
  bool SignedIn() const;
  std::string UserId() const;
  bool LoggedContaining(const std::string& _piece) const;

  // Runs as another device of the same user: its own data folder (the same account, keyring and
  // configuration). "" is the first device, whose folder is data_.
  void UseDevice(const std::string& _name);
  std::filesystem::path DeviceFolder() const;
  // The notices the data manager raised since the app started; questions are answered with
  // answer_ (none: left open).
  std::vector<Game::DAL::JournalNotice> notices_;
  std::optional<bool> answer_ = true;
  bool Noticed(Game::DAL::JournalNotice::Kind _kind) const;

  Game::DAL::DatabaseHelper* database_ = nullptr;
  Game::Common::Managers::GameManager* manager_ = nullptr;
  Game::Firebase::FirebaseGame* cloud_ = nullptr;
  std::shared_ptr<Game::Common::ProjectConfiguration> configuration_;
  std::shared_ptr<Game::Common::GameEvent> loginEvent_;
  std::unique_ptr<Browser> browser_;
  engine::GameObject* appObject_ = nullptr;
};

}  // namespace cloudtest
