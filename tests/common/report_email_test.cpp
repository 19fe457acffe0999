/*
 * Checks a report component that gathers machine details and log lines and refuses to send them
 * when its settings are incomplete. The first group reads the system information and device data
 * without a fixture, the last checks the static text helpers. The tests between them run on a
 * stepped clock: the fixture points the engine's config path at a private temporary folder, and
 * the component is added to a new game object. A configuration file has to be written before that
 * object is made, because the tests read the settings right after creation with no load call in
 * between.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "common/report_email.h"
#include "common/user_configuration.h"
#include "platform/core/application.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/services/device_info.h"
#include "support/engine_fixture.h"

namespace {

using Lumo::Common::Utilities::ReportEmail;
using Lumo::Common::Utilities::ReportFailure;
using Lumo::Common::Utilities::ReportOutcome;
using Lumo::Common::Utilities::UserConfiguration;

TEST(SystemInformation, EveryLabelInOrderWithValuesFromTheMachine) {
  Lumo::Common::Utilities::ReportEmail report;
  const std::string text = report.GetSystemInformation();
  const std::string rule(57, '*');
  // Several entries begin with the unit or line end that closes the value before them, so "
  // MHz\nSystem Memory Size: " checks the unit of one line and the label of the next in one
  // search. Entries without a trailing colon, such as "Device Type: Desktop", also fix the value.
  const std::vector<std::string> labels = {
      rule,
      "\nProduct Name: ",
      "\nIdentifier: ",
      "\nPlatform: ",
      "\nVersion: ",
      "\n\nOperating System: ",
      "\nEngine Version: ",
      "\nTarget Frame Rate: ",
      "\nDevice Model: ",
      "\nDevice Type: Desktop",
      "\nDevice Name: ",
      "\nDevice Unique Identifier: ",
      "\nProcessor Name: ",
      " MHz\nSystem Memory Size: ",
      " MB\nLogical Processors (number of hardware threads): ",
      "\nGraphics Device ID: ",
      "\nGraphics Device Name: ",
      "\nGraphics Device Type: ",
      "\nGraphics Device Vendor: ",
      "\nGraphics Device Vendor ID: ",
      "\nGraphics Device Version: ",
      "\nGraphics Memory Size: ",
      "\nGraphics Multi-Threaded: ",
      "\nGraphics Shader Level: ",
      "\nMax Texture Size: ",
      "\nNPOT (non-power of two size) texture support: ",
      "\nCopy Texture Support: ",
      " MRTs\nSupports 2D Array Textures: ",
      "\nSupports 3D Textures: ",
      "\nSupports Accelerometer: False",
      "\nSupports Audio: ",
      "\nSupports Compute Shaders: ",
      "\nSupports Gyroscope: False",
      "\nSupports Image Effects: ",
      "\nSupports Instancing: ",
      "\nSupports Location Service: False",
      "\nSupports Motion Vectors: ",
      "\nSupports Raw Shadow Depth Sampling: ",
      "\nSupports Render Textures: ",
      "\nSupports Render To Cubemap: ",
      "\nSupports Shadows: ",
      "\nSupports Sparse Textures: ",
      "\nSupports Stencil: ",
      "\nSupports Vibration: False",
      "\nUnsupported Identifier: n/a\n" + rule + "\n\n",
  };
  // Each search starts behind the label found before, so a label that turns up too early does not
  // count and the order is checked along with the presence.
  std::size_t at = 0;
  for (const auto& label : labels) {
    const std::size_t found = text.find(label, at);
    // This has to stop the test: npos plus the label's length would wrap round to a small offset
    // and make the later searches meaningless.
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << label;
    at = found + label.size();
  }
  // The last label contains the closing rule and its blank line, so ending exactly at the text's
  // size means that nothing follows them.
  EXPECT_EQ(at, text.size());

  const engine::DeviceInfo& d = engine::DeviceInfo::Current();
  EXPECT_GT(d.processorCount, 0);
  EXPECT_GT(d.systemMemoryMB, 0);
  EXPECT_FALSE(d.operatingSystem.empty());
  EXPECT_EQ(d.graphicsDeviceName, "software") << "read from the renderer the app draws with";
}

TEST(SystemInformation, TheDeviceIdentifierIsAnAppSpecificHashOfTheMachineId) {
  std::string machineId;
  std::ifstream("/etc/machine-id") >> machineId;
  const std::string id = engine::DeviceInfo::Current().deviceUniqueIdentifier;
  // An empty machine id would be found at position 0 of any string, so the containment check below
  // would fail for a reason that has nothing to do with the hash.
  if (machineId.empty()) GTEST_SKIP() << "this machine has no machine id";
  // regex_match has to cover the whole string, so the id is exactly 32 lowercase hex digits with
  // nothing before or after them.
  EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{32}"))) << id;
  EXPECT_EQ(machineId.find(id), std::string::npos);
  EXPECT_EQ(id.find(machineId), std::string::npos);
  // These three use fixed inputs and so do not depend on the machine: equal inputs give equal
  // hashes, and a change of either the application or the machine id gives another one.
  EXPECT_EQ(engine::AppSpecificMachineHash("m1", "app"),
            engine::AppSpecificMachineHash("m1", "app"));
  EXPECT_NE(engine::AppSpecificMachineHash("m1", "app"),
            engine::AppSpecificMachineHash("m1", "other"));
  EXPECT_NE(engine::AppSpecificMachineHash("m1", "app"),
            engine::AppSpecificMachineHash("m2", "app"));
}

}  // namespace

namespace {

// A report component on the stepped clock, reading its settings from a private config folder.
class ReportCaptureTest : public testsupport::EngineTest {
 protected:
  // mkdtemp writes the chosen name over the X characters, so the pattern must be a writable array
  // and not a pointer to a literal.
  ReportCaptureTest() {
    char pattern[] = "/tmp/mj-report-XXXXXX";
    folder_ = mkdtemp(pattern);
    engine::Application::SetConfigPath(folder_);
  }
  ~ReportCaptureTest() override { std::filesystem::remove_all(folder_); }

  // The unnamed stream is closed at the end of its statement, so the permissions are set on the
  // finished file. They replace the mode outright, which keeps the process's umask from changing
  // what the test asked for.
  void WriteConfig(const std::string& _text, std::filesystem::perms _perms) {
    const auto path = std::filesystem::path(folder_) / UserConfiguration::FILE_NAME;
    std::ofstream(path) << _text;
    std::filesystem::permissions(path, _perms);
  }
  ReportEmail* MakeReport() {
    return engine::GameObject::Create("GameManager")->AddComponent<ReportEmail>();
  }

  std::string folder_;
};

TEST_F(ReportCaptureTest, EveryLogMessageIsCapturedWithItsStackTraceWhileEnabled) {
  // The clock is moved on before the component exists, so a start time of 1.5 cannot be mistaken
  // for a field left at zero.
  StepFor(1.5);
  ReportEmail* report = MakeReport();
  EXPECT_DOUBLE_EQ(report->gameStartTime(), 1.5);
  engine::Debug::Log("first line");
  engine::Debug::LogError("went wrong");
  const std::string log = report->Log();
  // A captured entry is the message, a line end, the stack trace and another line end. A plain
  // message has an empty trace, which leaves the blank line after "first line".
  const std::string lines = "first line\n\nwent wrong\n";
  // rfind with position 0 can match only at the very start, so this is a prefix test.
  EXPECT_EQ(log.rfind(lines, 0), 0u) << log;
  // With an empty trace the log would be exactly one character longer than the expected lines, so
  // anything above that is trace text.
  EXPECT_GT(log.size(), lines.size() + 1) << "an error carries its stack trace";
  EXPECT_EQ(log.back(), '\n');
  report->gameObject()->SetActive(false);
  engine::Debug::Log("while disabled");
  EXPECT_EQ(report->Log(), log);
}

TEST_F(ReportCaptureTest, TheBufferIsEmptiedBeforeItWouldReachItsLimit) {
  ReportEmail* report = MakeReport();
  report->SetMaxLimit(20);
  engine::Debug::Log("0123456789");  // 10 + 2 line ends
  Step(2);
  engine::Debug::Log("abcdefghi");  // 12 + 9 would reach 20: emptied first
  EXPECT_EQ(report->Log(), "abcdefghi\n\n");
  // Emptying the buffer also moves the start time: the component was made before Step(2), yet it
  // now reports 2, the time from which the remaining text dates.
  EXPECT_DOUBLE_EQ(report->gameStartTime(), 2);
}

TEST_F(ReportCaptureTest, MissingAddressesOrPasswordSendNothingAndSaySo) {
  struct Case {
    const char* from;
    const char* to;
    const char* password;
  };
  // Each row leaves out one of the three values and sets the other two, so a refusal can be put
  // down to that value alone.
  const Case cases[] = {{"", "devs@example.org", "pw"},
                        {"app@example.org", "", "pw"},
                        {"app@example.org", "devs@example.org", ""}};
  ReportEmail* report = MakeReport();
  report->smtpHost = "127.0.0.1";
  report->useSecretService = false;
  for (const Case& c : cases) {
    report->fromEmail = c.from;
    report->toEmail = c.to;
    report->password = c.password;
    // Without this the exception logged for the row before would satisfy the check of the next
    // one.
    log_.Clear();
    std::vector<ReportOutcome> outcomes;
    report->Report([&outcomes](bool _sent, const ReportOutcome& _outcome) {
      EXPECT_FALSE(_sent);
      outcomes.push_back(_outcome);
    });
    ASSERT_EQ(outcomes.size(), 1u) << "answered at once";
    EXPECT_EQ(outcomes[0].failure, ReportFailure::MissingSettings);
    EXPECT_FALSE(report->IsSending());
    EXPECT_TRUE(Logged(engine::LogType::Exception,
                       "Exception: EmailToDevs can't possible, emails or password not provided"));
  }
  // Without a server there is nowhere to send to either.
  report->password = "pw";
  report->toEmail = "devs@example.org";
  report->smtpHost.clear();
  bool answered = false;
  report->Report("query", [&answered](bool _sent, const ReportOutcome& _outcome) {
    answered = !_sent && _outcome.failure == ReportFailure::MissingSettings;
  });
  EXPECT_TRUE(answered);
}

TEST_F(ReportCaptureTest, SettingsComeFromTheUserConfigurationFile) {
  WriteConfig(R"({"report": {"smtpHost": "mail.example.org", "smtpPort": 2525,
                 "fromEmail": "app@example.org", "toEmail": "devs@example.org",
                 "password": "s3cret", "caFile": "/etc/own-ca.pem"},
                 "cloud": {"apiKey": "other parts' settings"}})",
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  ReportEmail* report = MakeReport();
  EXPECT_EQ(report->smtpHost, "mail.example.org");
  EXPECT_EQ(report->smtpPort, 2525);
  EXPECT_EQ(report->fromEmail, "app@example.org");
  EXPECT_EQ(report->toEmail, "devs@example.org");
  EXPECT_EQ(report->password, "s3cret");
  EXPECT_EQ(report->caFile, "/etc/own-ca.pem");
  for (const auto& line : log_.lines()) EXPECT_EQ(line.text.find("s3cret"), std::string::npos);

  // A password that other users can read is worth a warning; a wrong value is named, not shown.
  WriteConfig(R"({"report": {"smtpPort": "587", "password": "s3cret"}})",
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::others_read);
  log_.Clear();
  report = MakeReport();
  // A converted text would give 587 as well, so this line alone proves little; the first warning
  // below shows that a quoted number is not taken as a port.
  EXPECT_EQ(report->smtpPort, 587);
  std::vector<std::string> warnings;
  for (const auto& line : log_.lines())
    if (line.type == engine::LogType::Warning) warnings.push_back(line.text);
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_EQ(warnings[0], "ReportEmail settings: report.smtpPort is not a port number");
  EXPECT_NE(warnings[1].find("holds the mail password and other users may read it"),
            std::string::npos);
  for (const auto& line : log_.lines()) EXPECT_EQ(line.text.find("s3cret"), std::string::npos);
}

TEST_F(ReportCaptureTest, AnOddConfigurationFileIsAProblemWithItsReasonAndNeverHangs) {
  struct Case {
    const char* name;
    std::string text;  // empty: a FIFO is put there instead
    const char* reason;
  };
  // The rows stand for different dangers: opening a FIFO for reading blocks until a writer comes,
  // a million nested brackets can exhaust the stack of a recursive parser, and a parse error could
  // quote the password next to the broken spot.
  const std::vector<Case> cases = {
      {"fifo", "", "it is not a regular file"},
      {"millionLevels",
       "{\"report\":" + std::string(1'000'000, '[') + std::string(1'000'000, ']') + "}",
       "nested deeper than 64 levels"},
      {"keyTwice", R"({"report":{"smtpHost":"a"},"report":{"smtpHost":"b"}})",
       "the key \"report\" is written twice"},
      {"brokenInAPassword", R"({"report":{"password":"s3cret)", "parse error"},
  };
  const std::string path = (std::filesystem::path(folder_) / UserConfiguration::FILE_NAME).string();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The path must be free at the start of each row: mkfifo fails on an existing name, and
    // opening a leftover FIFO for writing would block.
    std::filesystem::remove(path);
    if (c.text.empty())
      ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    else
      std::ofstream(path) << c.text;

    // A hang here is the fault (the read runs in the test's thread, under the test's timeout).
    const UserConfiguration config = UserConfiguration::Load(path);
    ASSERT_EQ(config.problems.size(), 1u);
    EXPECT_NE(config.problems[0].find(c.reason), std::string::npos) << config.problems[0];
    EXPECT_EQ(config.problems[0].find("s3cret"), std::string::npos) << config.problems[0];
    // The row with the repeated key does hold a host, twice, and neither is taken: a file with a
    // problem leaves this field at its empty default.
    EXPECT_TRUE(config.report.smtpHost.empty());
  }
}

TEST(ReportEmailForms, TheUserInformationBlock) {
  EXPECT_EQ(ReportEmail::GetUserInformation("Sam", "sam@example.org"),
            std::string(57, '*') + "\nUsername: Sam\nEmail: sam@example.org\n" +
                std::string(57, '*') + "\n");
  EXPECT_TRUE(ReportEmail::IsValidEmail("Sam <sam@example.org>"));
  // A line break inside an address would end its header line and let the rest pass as a header of
  // its own, here an extra Bcc recipient.
  EXPECT_FALSE(ReportEmail::IsValidEmail("sam@example.org\r\nBcc: x@example.org"));
}

}  // namespace
