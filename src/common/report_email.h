#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/core/component.h"
#include "platform/core/connection.h"

namespace Lumo::Common::Utilities {

// Why a report did not go out.
enum class ReportFailure {
  None,
  MissingSettings,  // no server, addresses or password
  Busy,             // another report is on its way
  BadSettings,      // settings that cannot be used (a malformed address, host or port)
  Connect,
  NoTls,
  Certificate,
  Login,
  Rejected,
  Cancelled,
  Other,
};

struct ReportOutcome {
  ReportFailure failure = ReportFailure::None;
  // For the person who sent it; never holds the password.
  std::string message;
};

// (sent, outcome), called on the main thread.
using ReportCallback = std::function<void(bool, const ReportOutcome&)>;

// Collects a description of the device and a running copy of the app's log and sends both, with
// the user's question, to the developers over SMTP (STARTTLS on the submission port, the server's
// certificate checked, login with the sender address and the password). Sending runs on a worker
// thread; the result comes back on the main thread.
class ReportEmail : public engine::Component {
 public:
  static constexpr const char* PROJECT_NAME = "PROJECT_NAME";
  // The keyring attributes of the password: service "moodjournal-report", account = fromEmail.
  static constexpr const char* SECRET_SERVICE = "moodjournal-report";

  std::string fromEmail;
  std::string toEmail;
  std::string password;  // never logged or reported
  std::string smtpHost;
  int smtpPort = 587;
  std::string caFile;  // a certificate authority to trust besides the system's
  // Without a password in the settings, ask the Secret Service for it when sending.
  bool useSecretService = true;

  // The captured log.
  std::string Log() const;
  // Real time (seconds since start) at which capturing began or the log was last emptied.
  double gameStartTime() const;
  // The size in characters the captured log is kept below.
  int maxLimit() const;
  void SetMaxLimit(int _limit);

  // The device and application information block, one labelled line per fact.
  std::string GetSystemInformation() const;
  static std::string GetUserInformation(const std::string& _userName, const std::string& _email);

  void Report(ReportCallback _onComplete = {});
  void Report(const std::string& _query, ReportCallback _onComplete = {});
  // The password argument is not put in the mail.
  void Report(const std::string& _userName, const std::string& _password, const std::string& _email,
              const std::string& _query, ReportCallback _onComplete = {});
  void EmailToDevs(const std::string& _subject, const std::string& _messageBody,
                   ReportCallback _onComplete = {});
  bool IsSending() const { return sending_; }
  // Whether a report can be mailed at all: the addresses and the server are set, and a password
  // or the keyring to ask for one. The keyring itself is only asked when sending.
  bool HasSettings() const;
  // The report of Report(query) as text: its subject and the body the mail would carry (device,
  // question, captured log), with the password and the two addresses masked, for a file or the
  // clipboard when it cannot be mailed.
  std::string ReportAsText(const std::string& _query) const;

  static bool IsValidEmail(const std::string& _address);

  // Reads the server, the addresses and (if there) the password from the user's configuration
  // file; done when the component wakes.
  void LoadSettings();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  struct Capture;
  struct Attempt;

  // The mail's body for a message body: the device, the log's time span, the message and the log.
  std::string Body(const std::string& _messageBody, std::size_t* _logLength = nullptr,
                   int* _emptied = nullptr) const;
  void Deliver(const std::shared_ptr<Attempt>& _attempt);
  void Join();

  std::shared_ptr<Capture> capture_;
  engine::Connection listener_;
  bool sending_ = false;
  std::thread worker_;
  std::shared_ptr<std::atomic<bool>> cancel_;
};

}  // namespace Lumo::Common::Utilities
