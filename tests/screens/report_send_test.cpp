// The report form sending a real mail to the local SMTP peer (tests/peers/smtp).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/ui/input_field.h"
#include "report_fixture.h"

namespace {

using Lumo::UI::ScreenId;
using reportscreen::ReportScreen;

// Gives a JSON null in each case where there is no usable peer: the variable is unset, the file
// cannot be opened, or its content does not parse. Parsing runs with exceptions off, so a bad file
// comes back as a discarded value, which is turned into null to leave SetUp one thing to check.
nlohmann::json Peer() {
  const char* dir = std::getenv("MJ_PEER_DIR");
  if (!dir) return nullptr;
  std::ifstream in(std::filesystem::path(dir) / "smtp" / "peer.json");
  const auto peer = nlohmann::json::parse(in, nullptr, false);
  return peer.is_discarded() ? nullptr : peer;
}

// Returns the body of the first mail holding the mark, or "" when none does. The directory comes
// in no fixed order and may hold other tests' mails, so each test needs a mark of its own.
std::string MailWith(const nlohmann::json& _peer, const std::string& _mark) {
  for (const auto& entry :
       std::filesystem::directory_iterator(_peer["mailDir"].get<std::string>())) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    const auto mail = nlohmann::json::parse(in, nullptr, false);
    // A file that does not parse as JSON is passed over, so it cannot end the search.
    if (mail.is_discarded()) continue;
    const std::string body = mail["body"];
    if (body.find(_mark) != std::string::npos) return body;
  }
  return "";
}

class ReportFormSend : public ::testing::Test {
 protected:
  void SetUp() override {
    peer_ = Peer();
    // A fatal failure here makes gtest skip the test body, so Configure never reads keys from a
    // null peer.
    ASSERT_FALSE(peer_.is_null()) << "run the tests through scripts/with-peers (SMTP peer)";
  }
  void Configure(ReportScreen& _s, const std::string& _password) {
    _s.report->smtpHost = "127.0.0.1";
    _s.report->smtpPort = peer_["starttlsPort"];
    _s.report->caFile = peer_["caFile"];
    _s.report->fromEmail = peer_["user"];
    _s.report->toEmail = "devs@example.org";
    _s.report->password = _password;
  }
  nlohmann::json peer_;
};

TEST_F(ReportFormSend, TheQuestionArrivesAndTheFormClosesWithAThankYou) {
  ReportScreen s;
  Configure(s, peer_["password"]);
  s.Open();
  s.TypeQuestion("Reminders come a day late mark-u1");
  s.Tap("Body/Send");
  EXPECT_TRUE(s.Shown("Body/Sending")) << "progress while it is on its way";
  EXPECT_FALSE(s.SendEnabled());
  EXPECT_FALSE(
      s.Find("Body/Card/Question")->GetComponent<engine::ui::InputField>()->IsInteractable());
  s.AwaitSent();
  EXPECT_EQ(s.ToastText(), "Thank you! Your report was sent.");
  // Gives the closing form time to hand over to the main menu before the current window is read.
  s.StepFor(0.5);
  EXPECT_EQ(s.Current(), ScreenId::MainMenuUI);
  const std::string body = MailWith(peer_, "mark-u1");
  EXPECT_NE(body.find("Query: Reminders come a day late mark-u1\n"), std::string::npos) << body;
  EXPECT_EQ(s.Find("Body/Card/Question")->GetComponent<engine::ui::InputField>()->text(), "");
}

TEST_F(ReportFormSend, ARefusedLoginStaysInTheFormWithTheQuestion) {
  ReportScreen s("Chinese");
  Configure(s, "wrong-password");
  s.Open();
  s.TypeQuestion("统计图是空的 mark-u2");
  s.Tap("Body/Send");
  s.AwaitSent();
  EXPECT_EQ(s.Current(), ScreenId::ReportUI);
  ASSERT_TRUE(s.Shown("Body/Error"));
  EXPECT_EQ(s.TextOf("Body/Error/Message"), "邮件服务器拒绝登录。请检查发件地址和密码。");
  // The detail shown to the user must not repeat the password that was tried.
  EXPECT_EQ(s.TextOf("Body/Error/Detail").find("wrong-password"), std::string::npos);
  EXPECT_FALSE(s.Shown("Body/Sending"));
  EXPECT_TRUE(s.SendEnabled());
  EXPECT_EQ(s.Find("Body/Card/Question")->GetComponent<engine::ui::InputField>()->text(),
            "统计图是空的 mark-u2");
  // An empty result means no stored mail carries this mark.
  EXPECT_EQ(MailWith(peer_, "mark-u2"), "");
}

}  // namespace
