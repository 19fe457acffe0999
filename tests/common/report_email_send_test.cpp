// The report e-mail against the local SMTP peer (tests/peers/smtp): STARTTLS and a login on one
// port, no TLS on the other, certificates made for the run. The peer keeps the mails of every test
// and run of the session, so each test looks only for mails with marks of its own.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/report_email.h"
#include "platform/core/application.h"
#include "platform/core/dispatcher.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "support/engine_fixture.h"
#include "support/smtp_peer.h"

namespace {

using Lumo::Common::Utilities::ReportEmail;
using Lumo::Common::Utilities::ReportFailure;
using Lumo::Common::Utilities::ReportOutcome;
using Json = nlohmann::json;
using testsupport::UniqueMark;

// Each test has its own component and config folder, but the peer's mail folder is shared, so
// counts of mails hold only for a mark from UniqueMark.
class ReportSendTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    std::string why;
    auto peer = testsupport::ReadSmtpPeer(why);
    ASSERT_TRUE(peer) << why;
    peer_ = *peer;
    char pattern[] = "/tmp/mj-report-send-XXXXXX";
    config_ = mkdtemp(pattern);
    engine::Application::SetConfigPath(config_);
    report_ = engine::GameObject::Create("GameManager")->AddComponent<ReportEmail>();
    report_->smtpHost = "127.0.0.1";
    report_->smtpPort = peer_.starttlsPort;
    report_->fromEmail = peer_.user;
    report_->toEmail = "devs@example.org";
    report_->password = peer_.password;
    report_->caFile = peer_.caFile;
    // The password is set directly above, so these tests need no keyring daemon.
    report_->useSecretService = false;
  }
  void TearDown() override { std::filesystem::remove_all(config_); }

  // Sends and steps frames until the result is back on the main thread. The wait is for the
  // worker's real I/O with the peer, bounded well above what it needs.
  template <class Start>
  std::pair<bool, ReportOutcome> Send(Start _start) {
    // Stays empty until the callback runs, which keeps a refused send apart from one that has not
    // answered.
    std::optional<std::pair<bool, ReportOutcome>> result;
    // The caller receives the callback and passes it to the Report overload it wants, so one wait
    // loop serves them all.
    _start([&result](bool _sent, const ReportOutcome& _outcome) {
      EXPECT_TRUE(engine::MainThread::IsMainThread());
      result.emplace(_sent, _outcome);
    });
    // Checked before the first frame: the component must count as sending as soon as Report
    // returns. A report refused on the spot would fail here, so the Busy case does not go through
    // this helper.
    EXPECT_TRUE(report_->IsSending());
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!result && std::chrono::steady_clock::now() < limit) {
      Step(0.1);
      std::this_thread::yield();
    }
    EXPECT_TRUE(result) << "no answer from the worker";
    return result.value_or(std::pair{false, ReportOutcome{}});
  }

  std::vector<Json> MailsWith(const std::string& _mark) const {
    return testsupport::MailsWith(peer_, _mark);
  }

  testsupport::SmtpPeer peer_;
  std::string config_;
  ReportEmail* report_ = nullptr;
};

TEST_F(ReportSendTest, TheMailArrivesWithDeviceQueryAndLogAndEmptiesTheLog) {
  // The two waits add up to the time the mail must state: 1.0 + 2.5 = 3.5 s. The message is logged
  // between them, so it is 2.5 s old when the report goes out.
  StepFor(1.0, 0.25);
  engine::Debug::Log("SaveDataLocally: {\"DailyExpressions\":3}");
  StepFor(2.5, 0.25);
  const std::string mark = UniqueMark("mark-q1");
  const auto [sent, outcome] = Send([&](auto _done) {
    report_->Report("Why does the calendar skip a day? " + mark + " 你好", _done);
  });
  ASSERT_TRUE(sent) << outcome.message;
  EXPECT_EQ(outcome.failure, ReportFailure::None);

  const auto mails = MailsWith(mark);
  ASSERT_EQ(mails.size(), 1u);
  const Json& mail = mails[0];
  EXPECT_EQ(mail["subject"], "[PROJECT_NAME] - Report Email");
  EXPECT_EQ(mail["mailFrom"], peer_.user);
  EXPECT_EQ(mail["rcptTos"], Json::array({"devs@example.org"}));
  // The sender address serves as the login name too, so both fields show the same user.
  EXPECT_EQ(mail["login"], peer_.user);
  EXPECT_TRUE(mail["tls"]);
  const std::string body = mail["body"];
  const std::string rule(57, '*');
  // rfind with position 0 can match only at the start, so this checks that the body begins with
  // the rule and the product name.
  EXPECT_EQ(body.rfind(rule + "\nProduct Name: Mood Journal\n", 0), 0u) << body.substr(0, 200);
  EXPECT_NE(body.find("\nDevice Type: Desktop\n"), std::string::npos);
  // Capturing began at 0 s; the report went at 3.5 s.
  EXPECT_NE(body.find(rule +
                      "\n\nLogs of Game Time, till now: 3.5 sec\nQuery: Why does the calendar skip "
                      "a day? " +
                      mark + " 你好\n\n[PROJECT_NAME] SMTP mail from GMAIL\n\n\n"),
            std::string::npos)
      << body;
  EXPECT_NE(body.find("SaveDataLocally: {\"DailyExpressions\":3}\n"), std::string::npos);

  bool logged = false;
  // The time taken differs from run to run, so the line is matched by pattern, and regex_match
  // requires the whole line to fit.
  for (const auto& line : log_.lines())
    logged |= std::regex_match(
        line.text, std::regex(R"(Success - Mail sent! Time taken in sending email: [0-9.]+ sec)"));
  EXPECT_TRUE(logged);
}

// A successful send empties the captured log. Three marks keep the parts apart: one logged before
// the first report, one logged after it, and one in the second query that finds the second mail.
TEST_F(ReportSendTest, TheNextReportCarriesOnlyLaterMessages) {
  const std::string before = UniqueMark("mark-l1");
  const std::string after = UniqueMark("mark-l2");
  const std::string query = UniqueMark("mark-l3");
  engine::Debug::Log("before the first report " + before);
  ASSERT_TRUE(Send([&](auto _done) { report_->Report(_done); }).first);
  EXPECT_EQ(report_->Log().find(before), std::string::npos);
  engine::Debug::Log("after the first report " + after);
  const auto [sent, outcome] = Send([&](auto _done) {
    // Of the four texts, the second must stay out of the mail; the name, the address and the query
    // go in.
    report_->Report("Sam", "not in the mail", "sam@example.org", query, _done);
  });
  ASSERT_TRUE(sent) << outcome.message;
  const auto mails = MailsWith(query);
  ASSERT_EQ(mails.size(), 1u);
  const std::string body = mails[0]["body"];
  EXPECT_NE(body.find("\nUsername: Sam\nEmail: sam@example.org\n"), std::string::npos) << body;
  EXPECT_EQ(body.find("not in the mail"), std::string::npos);
  EXPECT_NE(body.find(after), std::string::npos);
  EXPECT_EQ(body.find(before), std::string::npos);
  // Exactly one mail with the early mark means that the message was delivered once and was not
  // lost when the log was emptied.
  EXPECT_EQ(MailsWith(before).size(), 1u) << "the first report carried it";
}

// A password that reached the log (a library's error text, a setting printed by mistake) leaves
// only as stars, every time it occurs; the rest of its line stays for the reader.
TEST_F(ReportSendTest, APasswordThatReachedTheLogIsMaskedInTheMail) {
  const std::string mark = UniqueMark("mark-p1");
  // The password stands twice in one line, so masking only the first occurrence would fail the
  // test.
  engine::Debug::Log("SMTP login with " + peer_.password + " refused; tried " + peer_.password +
                     " again");
  // The log itself still holds the password as it was written; the masking is applied to what goes
  // into the mail.
  ASSERT_NE(report_->Log().find(peer_.password), std::string::npos);
  const auto [sent, outcome] = Send([&](auto _done) { report_->Report(mark, _done); });
  ASSERT_TRUE(sent) << outcome.message;
  const auto mails = MailsWith(mark);
  ASSERT_EQ(mails.size(), 1u);
  const std::string body = mails[0]["body"];
  EXPECT_NE(body.find("\nSMTP login with ******** refused; tried ******** again\n"),
            std::string::npos)
      << body;
  EXPECT_EQ(body.find(peer_.password), std::string::npos);
}

TEST_F(ReportSendTest, RefusedSendsSayWhyAndKeepTheLog) {
  struct Case {
    const char* name;
    int port;
    std::string password;
    std::string caFile;
    ReportFailure failure;
    const char* says;
  };
  // Each case changes one setting from the working setup: the password, the port or the CA file.
  // The failure can therefore come only from that setting.
  const Case cases[] = {
      {"wrong password", peer_.starttlsPort, "not-the-password", peer_.caFile, ReportFailure::Login,
       "The mail server refused the login"},
      {"server without TLS", peer_.plainPort, peer_.password, peer_.caFile, ReportFailure::NoTls,
       "offers no encrypted connection (STARTTLS), so nothing was sent"},
      {"unknown certificate", peer_.starttlsPort, peer_.password, peer_.otherCaFile,
       ReportFailure::Certificate, "could not be verified, so nothing was sent"},
  };
  // Other tests send beside this one: what reached the server is looked for by this test's mark.
  const std::string kept = UniqueMark("mark-f1");
  const std::string query = UniqueMark("mark-f2");
  // Logged once, before the loop, so the second and third cases also show that the failed sends
  // before them left the log alone.
  engine::Debug::Log("kept for the next try " + kept);
  for (const Case& c : cases) {
    report_->smtpPort = c.port;
    report_->password = c.password;
    report_->caFile = c.caFile;
    // Clears the fixture's record of log lines, so the error looked for below belongs to this
    // case. The report's own log is separate and keeps its mark.
    log_.Clear();
    const auto [sent, outcome] = Send([&](auto _done) { report_->Report(query, _done); });
    EXPECT_FALSE(sent) << c.name;
    EXPECT_EQ(outcome.failure, c.failure) << c.name << ": " << outcome.message;
    EXPECT_NE(outcome.message.find(c.says), std::string::npos) << c.name << ": " << outcome.message;
    EXPECT_NE(report_->Log().find(kept), std::string::npos) << c.name;
    bool logged = false;
    for (const auto& line : log_.lines()) {
      logged |= line.type == engine::LogType::Error &&
                line.text.rfind("Mail Sending Error: " + outcome.message + "\n\nStack: ", 0) == 0;
      // In the first case this is the wrong password, which must not be logged either: a mistyped
      // one may be close to the real one.
      EXPECT_EQ(line.text.find(c.password), std::string::npos) << c.name;
      EXPECT_EQ(line.text.find(peer_.user), std::string::npos) << c.name << ": " << line.text;
    }
    EXPECT_TRUE(logged) << c.name;
    EXPECT_EQ(outcome.message.find(c.password), std::string::npos) << c.name;
  }
  // All three cases send the same query mark, so one search after the loop covers them.
  EXPECT_TRUE(MailsWith(query).empty()) << "nothing reached the server";
}

// No frame runs between the two calls, and results come back through frames, so the first report
// is still pending when the second is made.
TEST_F(ReportSendTest, OneReportAtATime) {
  const std::string first = UniqueMark("mark-b1");
  const std::string refused = UniqueMark("mark-b2");
  bool firstDone = false;
  report_->Report(first, [&firstDone](bool, const ReportOutcome&) { firstDone = true; });
  std::optional<ReportOutcome> second;
  report_->Report(refused, [&second](bool _sent, const ReportOutcome& _outcome) {
    EXPECT_FALSE(_sent);
    second = _outcome;
  });
  // No Step has run yet, so the refusal must have called back from within Report itself.
  ASSERT_TRUE(second);
  EXPECT_EQ(second->failure, ReportFailure::Busy);
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!firstDone && std::chrono::steady_clock::now() < limit) {
    Step(0.1);
    std::this_thread::yield();
  }
  EXPECT_TRUE(firstDone);
  // The refused call must not disturb the one in progress: the first mail arrives once and the
  // second not at all.
  EXPECT_EQ(MailsWith(first).size(), 1u);
  EXPECT_TRUE(MailsWith(refused).empty());
}

// Quitting while a report waits on a server that never answers: the worker gives up at once,
// no callback runs on the destroyed form and nothing is left running.
TEST_F(ReportSendTest, QuittingWhileAReportWaitsEndsTheSend) {
  // This socket listens but never accepts. The kernel still completes the connection from the
  // backlog, so the client connects and then waits for a greeting that does not come.
  const int silent = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port is left at 0, so the system picks a free one; getsockname reads it back for the
  // report to use.
  ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(silent, 4), 0);
  socklen_t length = sizeof address;
  getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length);
  report_->smtpPort = ntohs(address.sin_port);
  bool called = false;
  report_->Report("mark-q9", [&called](bool, const ReportOutcome&) { called = true; });
  Step();
  EXPECT_TRUE(report_->IsSending());
  // The report component goes with its object, so report_ must not be used from here on. The steps
  // that follow give a late callback the chance to run and be noticed.
  engine::GameObject::Destroy(report_->gameObject());
  Step();
  Step();
  EXPECT_FALSE(called);
  // Closed only after the checks, since closing it earlier would end the connection and give the
  // worker another reason to stop.
  close(silent);
}

}  // namespace
