// What the log and the problem report say about the signed-in account: its id, never its name or
// e-mail address. The app against the local peers, the report against the SMTP peer.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "cloud/cloud_fixture.h"
#include "common/report_email.h"
#include "platform/core/game_object.h"
#include "support/smtp_peer.h"

namespace {

using Lumo::Common::Utilities::ReportEmail;
using Lumo::Common::Utilities::ReportOutcome;

class PrivacyTest : public cloudtest::CloudTest {
 protected:
  void SetUp() override {
    std::string why;
    auto peer = testsupport::ReadSmtpPeer(why);
    ASSERT_TRUE(peer) << why;
    peer_ = *peer;
    // Listening from before the app starts, as the report form of the app does.
    report_ = engine::GameObject::Create("Report")->AddComponent<ReportEmail>();
    report_->smtpHost = "127.0.0.1";
    report_->smtpPort = peer_.starttlsPort;
    report_->fromEmail = peer_.user;
    report_->toEmail = "devs@example.org";
    report_->password = peer_.password;
    report_->caFile = peer_.caFile;
    report_->useSecretService = false;
  }

  // The body of the report mail with the mark, "" when none arrived.
  std::string SendReport(const std::string& _mark) {
    std::optional<bool> sent;
    report_->Report(_mark, [&sent](bool _sent, const ReportOutcome&) { sent = _sent; });
    EXPECT_TRUE(Pump([&] { return sent.has_value(); }, 60)) << "no answer from the worker";
    EXPECT_TRUE(sent.value_or(false));
    const auto mails = testsupport::MailsWith(peer_, _mark);
    EXPECT_EQ(mails.size(), 1u);
    return mails.empty() ? std::string() : mails[0]["body"].get<std::string>();
  }

  testsupport::SmtpPeer peer_;
  ReportEmail* report_ = nullptr;
};

TEST_F(PrivacyTest, TheLogAndTheReportKeepTheAccountsIdButNoNameOrAddress) {
  // The Google peer names the account "Test <local part>".
  const std::string local = cloudtest::Unique("private");
  const std::string googleAddress = local + "@example.test";
  const std::string googleName = "Test " + local;
  const std::string mailAddress = cloudtest::Unique("private-mail") + "@example.test";
  StartApp(cloudtest::ConfigurationJson());

  // The Google path, then its sign-out after the last upload.
  ASSERT_TRUE(SignInWithGoogle(googleAddress));
  ASSERT_EQ(cloud_->FirebaseUser()->email, googleAddress);
  ASSERT_EQ(cloud_->FirebaseUser()->displayName, googleName);
  const std::string googleUid = UserId();
  StepFor(1.1);
  database_->LogOutViaFirebase();
  StepFor(5.1, 0.1);
  ASSERT_TRUE(Pump([&] { return !SignedIn(); }));

  // The e-mail path, which creates the account first.
  cloud_->LoginUser(mailAddress, "password-1");
  ASSERT_TRUE(Pump([&] { return SignedIn(); }));
  ASSERT_EQ(cloud_->FirebaseUser()->email, mailAddress);
  const std::string mailUid = UserId();
  // The creation signs in once more; its answer comes after the user is there.
  ASSERT_TRUE(
      Pump([&] { return LoggedContaining("User signed in successfully:  (" + mailUid + ")"); }));

  const std::vector<std::string> personal{googleAddress, googleName, mailAddress};
  std::vector<std::string> leaks;
  for (const auto& line : log_.lines())
    for (const std::string& value : personal)
      if (line.text.find(value) != std::string::npos) {
        leaks.push_back(line.text);
        break;
      }
  std::string leaked;
  for (const std::string& line : leaks) leaked += "\n  " + line;
  EXPECT_TRUE(leaks.empty()) << "lines with a name or an address:" << leaked;
  // The lines are there, with the account's id and without the values.
  for (const std::string& line :
       {"AuthStateChanged-Signed in " + googleUid + "   Email: <hidden>   Provider: ",
        "AuthStateChanged-Firebase user state changed:  <hidden> (" + googleUid + ") (<hidden>)",
        "Firebase-User signed in successfully: <hidden> (<hidden>) (" + googleUid + ")",
        std::string("LogOutGoogleUser called: <hidden>"),
        "AuthStateChanged-Signed out " + googleUid + "   Email: <hidden>",
        std::string("LoginUser-Email: <hidden>"),
        "Firebase user created successfully:  (" + mailUid + ") (<hidden>)",
        "User signed in successfully:  (" + mailUid + ") (<hidden>)"})
    EXPECT_TRUE(LoggedContaining(line)) << line;

  const std::string body = SendReport(cloudtest::Unique("privacy-report"));
  for (const std::string& value : personal) EXPECT_EQ(body.find(value), std::string::npos) << value;
  EXPECT_NE(body.find("AuthStateChanged-Signed in " + googleUid), std::string::npos);
  EXPECT_NE(body.find("AuthStateChanged-Signed in " + mailUid), std::string::npos);
}

}  // namespace
