// The report's password from the Secret Service: a keyring daemon of the test's own on a private
// D-Bus session (ctest runs this under dbus-run-session), its files in a temporary folder, and
// the local SMTP peer to send to.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <libsecret/secret.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>

#include "common/report_email.h"
#include "platform/core/application.h"
#include "platform/core/game_object.h"
#include "platform/services/secret_store.h"
#include "support/engine_fixture.h"

namespace {

using Lumo::Common::Utilities::ReportEmail;
using Lumo::Common::Utilities::ReportFailure;
using Lumo::Common::Utilities::ReportOutcome;

// One daemon and one keyring serve the whole suite, so an item filed by one test is still there
// for the next. The report component is new for each test.
class KeyringTest : public testsupport::EngineTest {
 public:
  static void SetUpTestSuite() {
    char pattern[] = "/tmp/mj-keyring-XXXXXX";
    // mkdtemp writes the final name over the six X's, so the pattern has to be a writable array
    // and not a string literal.
    folder_ = mkdtemp(pattern);
    // Nothing of this run touches the user's own keyring.
    setenv("XDG_DATA_HOME", (folder_ + "/data").c_str(), 1);
    std::filesystem::create_directories(folder_ + "/run");
    // create_directories leaves the mode to the umask, while a runtime directory has to be open to
    // its owner alone.
    chmod((folder_ + "/run").c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", (folder_ + "/run").c_str(), 1);
    int input[2];
    if (pipe(input) != 0) return;
    // The environment is set before the fork, so the daemon inherits both private folders. A
    // failed fork gives -1, the same value a failed pipe leaves, and SetUp reports it.
    daemon_ = fork();
    if (daemon_ == 0) {
      dup2(input[0], STDIN_FILENO);
      // If the child kept this write end, its own stdin would never reach end of file.
      close(input[1]);
      // Its output goes to its folder, so nothing it leaves holds the test runner's pipes.
      const int log = open((folder_ + "/daemon.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(log, STDOUT_FILENO);
      dup2(log, STDERR_FILENO);
      execlp("gnome-keyring-daemon", "gnome-keyring-daemon", "--foreground", "--unlock",
             "--components=secrets", static_cast<char*>(nullptr));
      // Reached only when exec fails. _exit skips the test runner's exit handlers and does not
      // flush the stdio buffers copied by the fork.
      _exit(127);
    }
    close(input[0]);
    // The keyring's own password, on stdin as --unlock wants it.
    [[maybe_unused]] const ssize_t written = write(input[1], "test-keyring", 12);
    // End of file after the 12 bytes marks the end of the password; no newline is sent that could
    // become part of it.
    close(input[1]);
    // Until it owns its name, a call would have D-Bus start another, locked one.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!ServiceIsUp() && std::chrono::steady_clock::now() < limit)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  // The question goes to the bus itself, and NameHasOwner starts no service, so polling cannot
  // bring up the second daemon.
  static bool ServiceIsUp() {
    FILE* answer = popen(
        "dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus "
        "org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null",
        "r");
    if (!answer) return false;
    std::string text;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, answer)) text += buffer;
    pclose(answer);
    // A failed call writes its error to the discarded stderr, so the text stays empty and counts
    // as "not up".
    return text.find("boolean true") != std::string::npos;
  }
  static void TearDownTestSuite() {
    // kill with -1 would signal every process this user may signal, so a daemon that was never
    // started must be skipped.
    if (daemon_ > 0) {
      kill(daemon_, SIGTERM);
      // Reaps the child and makes sure it has ended before its folder is removed.
      waitpid(daemon_, nullptr, 0);
    }
    std::filesystem::remove_all(folder_);
  }

 protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("MJ_PEER_DIR"), nullptr) << "run the tests through scripts/with-peers";
    std::ifstream in(std::filesystem::path(std::getenv("MJ_PEER_DIR")) / "smtp" / "peer.json");
    // With exceptions off, a missing or broken peer.json gives a discarded value, so the assertion
    // below can name the cause.
    const auto peer = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(peer.is_discarded()) << "the SMTP peer is not up";
    ASSERT_GT(daemon_, 0) << "could not start gnome-keyring-daemon";
    user_ = peer["user"];
    password_ = peer["password"];
    mailDir_ = peer["mailDir"];
    engine::Application::SetConfigPath(folder_ + "/config");
    report_ = engine::GameObject::Create("GameManager")->AddComponent<ReportEmail>();
    report_->smtpHost = "127.0.0.1";
    report_->smtpPort = peer["starttlsPort"];
    report_->caFile = peer["caFile"];
    report_->toEmail = "devs@example.org";
  }

  // The daemon takes a moment to own its bus name: store until the service answers. The item is
  // filed as `secret-tool store … service moodjournal-report account <sender>` files it, under
  // secret-tool's own schema name, which the report must look past.
  void Store(const std::string& _account, const std::string& _secret) {
    // SECRET_SCHEMA_NONE makes the schema name part of what libsecret matches, so a lookup under
    // another name finds this item only if it ignores names. The entry with a null name ends the
    // attribute list.
    static const SecretSchema SECRET_TOOL = {"org.freedesktop.Secret.Generic",
                                             SECRET_SCHEMA_NONE,
                                             {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                              {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                              {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                             0,
                                             nullptr,
                                             nullptr,
                                             nullptr,
                                             nullptr,
                                             nullptr,
                                             nullptr,
                                             nullptr};
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
      GError* error = nullptr;
      // The attributes are name and value pairs ended by a null. Storing the same pairs again
      // updates the item, so a repeated Store adds no duplicate.
      const bool stored = secret_password_store_sync(
          &SECRET_TOOL, SECRET_COLLECTION_DEFAULT, "Mood Journal report", _secret.c_str(), nullptr,
          &error, "service", ReportEmail::SECRET_SERVICE, "account", _account.c_str(), nullptr);
      // The text is copied because the error is freed before the assertion prints it.
      const std::string problem = error ? error->message : "";
      if (error) g_error_free(error);
      if (stored) return;
      ASSERT_LT(std::chrono::steady_clock::now(), limit) << problem;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }

  // Runs frames until the callback has filled the optional; empty means "no answer yet", which a
  // plain false could not tell from a refused send. The limit is real time, while each Step moves
  // the engine clock by 0.1 s.
  std::pair<bool, ReportOutcome> Send(const std::string& _query) {
    std::optional<std::pair<bool, ReportOutcome>> result;
    report_->Report(_query, [&result](bool _sent, const ReportOutcome& _outcome) {
      result.emplace(_sent, _outcome);
    });
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!result && std::chrono::steady_clock::now() < limit) {
      Step(0.1);
      std::this_thread::yield();
    }
    EXPECT_TRUE(result);
    return result.value_or(std::pair{false, ReportOutcome{}});
  }

  bool Arrived(const std::string& _mark) const {
    for (const auto& entry : std::filesystem::directory_iterator(mailDir_)) {
      if (entry.path().extension() != ".json") continue;
      std::ifstream in(entry.path());
      const auto mail = nlohmann::json::parse(in, nullptr, false);
      // The mark alone identifies a mail, so each test needs one that no other mail contains.
      if (!mail.is_discarded() && mail["body"].get<std::string>().find(_mark) != std::string::npos)
        return true;
    }
    return false;
  }

  static inline std::string folder_;
  static inline pid_t daemon_ = -1;
  std::string user_, password_, mailDir_;
  ReportEmail* report_ = nullptr;
};

// The peer asks for a login, so a sent mail shows that the stored password was found and used, not
// merely that the lookup ran.
TEST_F(KeyringTest, ThePasswordComesFromTheSecretServiceWhenTheSettingsHoldNone) {
  Store(user_, password_);
  report_->fromEmail = user_;
  ASSERT_TRUE(report_->password.empty());
  const auto [sent, outcome] = Send("mark-k1");
  EXPECT_TRUE(sent) << outcome.message;
  EXPECT_TRUE(Arrived("mark-k1"));
  for (const auto& line : log_.lines()) EXPECT_EQ(line.text.find(password_), std::string::npos);
}

// The keyring holds a password, but for another account. The report has to treat that as no
// password instead of taking whatever item the service has.
TEST_F(KeyringTest, NoPasswordThereIsTheMissingSettingsCase) {
  Store("someone.else@example.org", "their password");
  report_->fromEmail = user_;
  // The other test may have filed an item for this sender in the shared keyring. Store has
  // returned by now, so the service is known to answer.
  ASSERT_TRUE(
      engine::SecretStore::Clear(engine::SecretStore::Service(ReportEmail::SECRET_SERVICE, user_)));
  ASSERT_FALSE(engine::SecretStore::Lookup(
      engine::SecretStore::Service(ReportEmail::SECRET_SERVICE, user_)));
  const auto [sent, outcome] = Send("mark-k2");
  EXPECT_FALSE(sent);
  EXPECT_EQ(outcome.failure, ReportFailure::MissingSettings);
  EXPECT_TRUE(Logged(engine::LogType::Exception,
                     "Exception: EmailToDevs can't possible, emails or password not provided"));
  EXPECT_FALSE(Arrived("mark-k2"));
}

}  // namespace
