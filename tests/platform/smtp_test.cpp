// The mail as it goes over the wire, and settings refused before anything is sent. (Sending
// itself is tested against the local SMTP peer with the report e-mail.)
#include "platform/services/smtp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/services/base64.h"

namespace {

// Splits the mail at CRLF and returns the lines without it. It uses EXPECT and a break because
// ASSERT can't be used in a function that returns a value; text after the last CRLF is reported
// and left out.
std::vector<std::string> Lines(const std::string& _text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < _text.size()) {
    const std::size_t end = _text.find("\r\n", at);
    EXPECT_NE(end, std::string::npos) << "every line ends with CRLF";
    if (end == std::string::npos) break;
    lines.push_back(_text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

TEST(SmtpMail, HeadersAreEncodedAndTheBodyIsBase64InShortLines) {
  engine::MailMessage mail;
  mail.from = "journal@example.org";
  mail.to = "Devs <devs@example.org>";
  mail.subject = "报告：日历少了一天，统计图也是空的，请帮忙看一看谢谢 [PROJECT_NAME]";
  // 500 characters on one line force the base64 to wrap. A line starting with a dot has a special
  // meaning in SMTP, and the encoding has to hide it; the last line adds characters beyond ASCII.
  mail.body = std::string(500, 'x') + "\n.leading dot\n你好\n";
  const std::string text = engine::ComposeMail(mail, 1'700'000'000);
  const auto lines = Lines(text);
  // Guards the fixed indexes used below.
  ASSERT_GE(lines.size(), 9u);
  EXPECT_EQ(lines[0].rfind("Date: ", 0), 0u);
  EXPECT_EQ(lines[1], "From: <journal@example.org>");
  // Only the address between the angle brackets is kept; the display name "Devs" is dropped.
  EXPECT_EQ(lines[2], "To: <devs@example.org>");

  // The subject: encoded words of whole characters, each at most 75 long, folded.
  std::string subject;
  std::size_t i = 3;
  // Takes the Subject line and then each folded line, known by its leading space. The loop leaves
  // i at the first header after the subject, where the checks below go on.
  for (; i < lines.size() && (i == 3 || lines[i].rfind(" ", 0) == 0); ++i) {
    std::string word =
        i == 3 ? lines[i].substr(std::string("Subject: ").size()) : lines[i].substr(1);
    EXPECT_LE(word.size(), 75u) << word;
    ASSERT_EQ(word.rfind("=?UTF-8?B?", 0), 0u) << word;
    ASSERT_EQ(word.substr(word.size() - 2), "?=");
    std::string decoded;
    // The prefix =?UTF-8?B? is 10 characters and the closing ?= is 2, so the base64 starts at 10
    // and is 12 shorter than the word.
    ASSERT_TRUE(engine::Base64::DecodeAppend(word.substr(10, word.size() - 12), decoded));
    // UTF-8 continuation bytes have the top bits 10, so masking with 0xC0 gives 0x80 for them. A
    // word that began with one would have split a character.
    EXPECT_NE(static_cast<unsigned char>(decoded.front()) & 0xC0, 0x80u)
        << "a word starts with a whole character";
    subject += decoded;
  }
  // i started at 3, so anything above 4 means at least two words.
  EXPECT_GT(i, 4u) << "a long subject takes several words";
  EXPECT_EQ(subject, mail.subject);

  EXPECT_EQ(lines[i++].rfind("Message-ID: <", 0), 0u);
  EXPECT_EQ(lines[i++], "MIME-Version: 1.0");
  EXPECT_EQ(lines[i++], "Content-Type: text/plain; charset=UTF-8");
  EXPECT_EQ(lines[i++], "Content-Transfer-Encoding: base64");
  // The empty line ends the headers; all that follows is body.
  EXPECT_EQ(lines[i++], "");
  std::string body;
  for (; i < lines.size(); ++i) {
    EXPECT_LE(lines[i].size(), 76u);
    // Each line decodes by itself and is appended, so a line must hold whole groups of four
    // characters. A full line of 76 carries 57 bytes.
    ASSERT_TRUE(engine::Base64::DecodeAppend(lines[i], body));
  }
  EXPECT_EQ(body, mail.body);
}

TEST(SmtpMail, SettingsThatCouldChangeTheRequestAreRefusedBeforeSending) {
  struct Case {
    const char* host;
    int port;
    const char* from;
    const char* to;
  };
  // The host must be a bare name or address, so a path, a user part or a space is refused, and
  // ports must lie in 1 to 65535. A line break inside an address would end the line early and turn
  // the rest into a command or header of its own.
  const Case cases[] = {
      {"", 587, "a@example.org", "b@example.org"},
      {"127.0.0.1/evil", 9, "a@example.org", "b@example.org"},
      {"user@127.0.0.1", 9, "a@example.org", "b@example.org"},
      {"127.0.0.1 evil", 9, "a@example.org", "b@example.org"},
      {"127.0.0.1", 0, "a@example.org", "b@example.org"},
      {"127.0.0.1", 70000, "a@example.org", "b@example.org"},
      // Should a check let one through, it would only knock on a closed local port.
      {"127.0.0.1", 9, "a@example.org\r\nRCPT TO:<x@example.org>", "b@example.org"},
      {"127.0.0.1", 9, "Name <a@example.org>\r\n", "b@example.org"},
      {"127.0.0.1", 9, "a@example.org", "b@example.org\r\nBcc: x@example.org"},
      {"127.0.0.1", 9, "not an address", "b@example.org"},
  };
  for (const Case& c : cases) {
    engine::SmtpServer server;
    server.host = c.host;
    server.port = c.port;
    server.password = "pw-secret";
    engine::MailMessage mail{c.from, c.to, "s", "b"};
    const engine::SmtpResult result = engine::SendMail(server, mail);
    EXPECT_EQ(result.failure, engine::SmtpFailure::BadSettings) << c.host << " " << c.from;
    // The message may be shown or logged, so the password must not turn up in it.
    EXPECT_EQ(result.message.find("pw-secret"), std::string::npos);
  }
}

}  // namespace
