#pragma once

#include <atomic>
#include <ctime>
#include <string>

namespace engine {

// A mail submission server: plain connection on the port, then STARTTLS, which is required, then
// a login. The server's certificate is checked against the system's authorities (and `caFile`
// when one is named) together with its host name.
struct SmtpServer {
  std::string host;
  int port = 587;
  std::string userName;
  std::string password;
  std::string caFile;
  long connectTimeoutSeconds = 20;
};

// One plain-text mail with one recipient.
struct MailMessage {
  std::string from;
  std::string to;
  std::string subject;  // UTF-8
  std::string body;     // UTF-8, any line length
};

enum class SmtpFailure {
  None,
  BadSettings,  // host, port or an address that cannot be used
  Connect,      // the server cannot be reached
  NoTls,        // the server offers no STARTTLS: nothing is sent in the clear
  Certificate,  // the server's certificate is not trusted or not for this host
  Login,        // user name or password refused
  Rejected,     // the server refused the sender, the recipient or the message
  Cancelled,
  Other,
};

struct SmtpResult {
  SmtpFailure failure = SmtpFailure::None;
  // What went wrong, for a person: never holds the password.
  std::string message;
  bool ok() const { return failure == SmtpFailure::None; }
};

// The message as it goes over the wire: headers (the subject encoded when it is not ASCII), a
// base64 body, CRLF line ends.
std::string ComposeMail(const MailMessage& _mail, std::time_t _date);

// Sends the mail and waits for the server: call it off the main thread. Setting `_cancel` aborts
// the transfer soon after.
SmtpResult SendMail(const SmtpServer& _server, const MailMessage& _mail,
                    const std::atomic<bool>* _cancel = nullptr);

}  // namespace engine
