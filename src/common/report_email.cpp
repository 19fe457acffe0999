#include "common/report_email.h"

#include <mutex>
#include <utility>

#include "common/user_configuration.h"
#include "platform/core/application.h"
#include "platform/core/dispatcher.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/format/number_format.h"
#include "platform/services/device_info.h"
#include "platform/services/mail_address.h"
#include "platform/services/secret_store.h"
#include "platform/services/smtp.h"

namespace Lumo::Common::Utilities {
namespace {
const char* Flag(bool _value) {
  return _value ? "True" : "False";
}
constexpr const char* RULE = "*********************************************************";
constexpr const char* MISSING_SETTINGS =
    "EmailToDevs can't possible, emails or password not provided";
constexpr const char* MISSING_SERVER = "EmailToDevs can't possible, SMTP server not provided";
constexpr const char* SUBJECT = "[PROJECT_NAME] - Report Email";
// Default limit of the captured text in bytes; maxLimit() also returns it while no capture exists.
constexpr int MAX_LIMIT = 2'147'268'899;

// An empty search text is left alone because it would match at every position. The search resumes
// behind the inserted text, so a replacement that contains the search text cannot loop: "*" in
// "a*b" becomes eight stars at index 1 and the search goes on at 9, the "b".
void ReplaceAll(std::string& _text, const std::string& _what, const std::string& _with) {
  if (_what.empty()) return;
  for (std::size_t at = _text.find(_what); at != std::string::npos;
       at = _text.find(_what, at + _with.size()))
    _text.replace(at, _what.size(), _with);
}

// There is no default case, so a compiler that warns about unhandled enumerators can point out a
// new SmtpFailure. The return after the switch covers values outside the enumerators.
ReportFailure FromSmtp(engine::SmtpFailure _failure) {
  switch (_failure) {
    case engine::SmtpFailure::None:
      return ReportFailure::None;
    case engine::SmtpFailure::BadSettings:
      return ReportFailure::BadSettings;
    case engine::SmtpFailure::Connect:
      return ReportFailure::Connect;
    case engine::SmtpFailure::NoTls:
      return ReportFailure::NoTls;
    case engine::SmtpFailure::Certificate:
      return ReportFailure::Certificate;
    case engine::SmtpFailure::Login:
      return ReportFailure::Login;
    case engine::SmtpFailure::Rejected:
      return ReportFailure::Rejected;
    case engine::SmtpFailure::Cancelled:
      return ReportFailure::Cancelled;
    case engine::SmtpFailure::Other:
      return ReportFailure::Other;
  }
  return ReportFailure::Other;
}

// The message of a report that carries only the user's question.
std::string QueryBody(const std::string& _query) {
  return "Query: " + _query + "\n\n[PROJECT_NAME] SMTP mail from GMAIL\n\n";
}

std::string Seconds(double _seconds) {
  return engine::FormatNumber(static_cast<float>(_seconds), "");
}
}  // namespace

// The captured log. The platform calls its listeners on the thread that logs, so it is shared
// with the listener and guarded.
struct ReportEmail::Capture {
  // Guards all fields below. It is not recursive, so nothing may log while holding it: the
  // listener would call Append on the same thread and lock it again.
  mutable std::mutex mutex;
  std::string logs;
  // Start of the period the text covers, in real time since startup. It moves forward on enabling,
  // when the buffer is emptied at its limit and after a successful send.
  double gameStartTime = 0;
  int maxLimit = MAX_LIMIT;
  // Counts the times the buffer was emptied at its limit, so a send that began before knows its
  // text is gone.
  int emptied = 0;

  void Append(const std::string& _message, const std::string& _stackTrace) {
    std::lock_guard lock(mutex);
    // The whole buffer goes, not just its oldest entries, and the new entry then becomes its
    // first. With a limit of 100 and 90 bytes held, a message of 10 bytes reaches 100 and empties
    // it; one of 9 bytes does not.
    if (logs.size() + _message.size() >= static_cast<std::size_t>(maxLimit)) {
      logs.clear();
      gameStartTime = engine::Time::realtimeSinceStartup();
      ++emptied;
    }
    logs += _message;
    logs += '\n';
    logs += _stackTrace;
    logs += '\n';
  }
};

// One send, shared between the main thread and the worker.
struct ReportEmail::Attempt {
  // EmailToDevs fills the input fields before the thread starts, the worker then has the attempt
  // to itself, and Deliver joins the thread before reading the results. That order replaces a
  // lock.
  engine::SmtpServer server;
  engine::MailMessage mail;
  bool lookUpPassword = false;
  // Length in bytes of the log text copied into the mail. Entries are only appended, so this many
  // bytes at the front of the buffer are the sent ones unless it was emptied meanwhile.
  std::size_t sentLogLength = 0;
  int emptiedBefore = 0;
  double startedAt = 0;
  ReportCallback onComplete;
  // Filled by the worker.
  ReportFailure failure = ReportFailure::None;
  std::string message;
  std::string stack;
  std::string note;  // why the Secret Service gave no password
};

std::string ReportEmail::GetSystemInformation() const {
  const engine::DeviceInfo& d = engine::DeviceInfo::Current();
  // Without a current engine the report states 60 instead of failing.
  const int frameRate = engine::Engine::HasCurrent()
                            ? static_cast<int>(engine::Engine::Current().targetFrameRate())
                            : 60;
  std::string s;
  s.reserve(2048);
  s += RULE;
  s += "\nProduct Name: " + engine::Application::productName();
  s += "\nIdentifier: " + engine::Application::identifier();
  s += "\nPlatform: " + engine::Application::platform();
  s += "\nVersion: " + engine::Application::version();
  s += "\n\nOperating System: " + d.operatingSystem;
  s += "\nEngine Version: " + engine::Application::engineVersion();
  s += "\nTarget Frame Rate: " + std::to_string(frameRate);
  s += "\nDevice Model: " + d.deviceModel;
  s += "\nDevice Type: " + d.deviceType;
  s += "\nDevice Name: " + d.deviceName;
  s += "\nDevice Unique Identifier: " + d.deviceUniqueIdentifier;
  s += "\nProcessor Name: " + d.processorType;
  s += "\nProcessor Frequency: " + std::to_string(d.processorFrequencyMHz) + " MHz";
  s += "\nSystem Memory Size: " + std::to_string(d.systemMemoryMB) + " MB";
  s += "\nLogical Processors (number of hardware threads): " + std::to_string(d.processorCount);
  s += "\nGraphics Device ID: " + std::to_string(d.graphicsDeviceID);
  s += "\nGraphics Device Name: " + d.graphicsDeviceName;
  s += "\nGraphics Device Type: " + d.graphicsDeviceType;
  s += "\nGraphics Device Vendor: " + d.graphicsDeviceVendor;
  s += "\nGraphics Device Vendor ID: " + std::to_string(d.graphicsDeviceVendorID);
  s += "\nGraphics Device Version: " + d.graphicsDeviceVersion;
  s += "\nGraphics Memory Size: " + std::to_string(d.graphicsMemorySize);
  // Flag returns a plain C string, and two of those cannot be added, so the label is made a
  // std::string first here and in the similar lines below.
  s += std::string("\nGraphics Multi-Threaded: ") + Flag(d.graphicsMultiThreaded);
  s += "\nGraphics Shader Level: " + std::to_string(d.graphicsShaderLevel);
  s += "\nMax Texture Size: " + std::to_string(d.maxTextureSize);
  s += "\nNPOT (non-power of two size) texture support: " + d.npotSupport;
  s += "\nCopy Texture Support: " + d.copyTextureSupport;
  s += "\nSupported Render Target Count: " + std::to_string(d.supportedRenderTargetCount) + " MRTs";
  s += std::string("\nSupports 2D Array Textures: ") + Flag(d.supports2DArrayTextures);
  s += std::string("\nSupports 3D Textures: ") + Flag(d.supports3DTextures);
  s += std::string("\nSupports Accelerometer: ") + Flag(d.supportsAccelerometer);
  s += std::string("\nSupports Audio: ") + Flag(d.supportsAudio);
  s += std::string("\nSupports Compute Shaders: ") + Flag(d.supportsComputeShaders);
  s += std::string("\nSupports Gyroscope: ") + Flag(d.supportsGyroscope);
  s += std::string("\nSupports Image Effects: ") + Flag(d.supportsImageEffects);
  s += std::string("\nSupports Instancing: ") + Flag(d.supportsInstancing);
  s += std::string("\nSupports Location Service: ") + Flag(d.supportsLocationService);
  s += std::string("\nSupports Motion Vectors: ") + Flag(d.supportsMotionVectors);
  s += std::string("\nSupports Raw Shadow Depth Sampling: ") +
       Flag(d.supportsRawShadowDepthSampling);
  s += std::string("\nSupports Render Textures: ") + Flag(d.supportsRenderTextures);
  s += std::string("\nSupports Render To Cubemap: ") + Flag(d.supportsRenderToCubemap);
  s += std::string("\nSupports Shadows: ") + Flag(d.supportsShadows);
  s += std::string("\nSupports Sparse Textures: ") + Flag(d.supportsSparseTextures);
  s += "\nSupports Stencil: " + std::to_string(d.supportsStencil);
  s += std::string("\nSupports Vibration: ") + Flag(d.supportsVibration);
  s += "\nUnsupported Identifier: n/a";
  s += "\n";
  s += RULE;
  s += "\n\n";
  return s;
}

std::string ReportEmail::GetUserInformation(const std::string& _userName,
                                            const std::string& _email) {
  return std::string(RULE) + "\nUsername: " + _userName + "\nEmail: " + _email + "\n" + RULE + "\n";
}

void ReportEmail::Awake() {
  LoadSettings();
}

void ReportEmail::LoadSettings() {
  // Problems are logged as warnings and whatever the configuration holds is still taken over;
  // missing values are caught later by EmailToDevs. A send works on its own copies, so reloading
  // affects only later reports.
  const UserConfiguration config = UserConfiguration::Load();
  for (const std::string& problem : config.problems)
    engine::Debug::LogWarning("ReportEmail settings: " + problem);
  const ReportSettings& r = config.report;
  smtpHost = r.smtpHost;
  smtpPort = r.smtpPort;
  fromEmail = r.fromEmail;
  toEmail = r.toEmail;
  password = r.password;
  caFile = r.caFile;
}

void ReportEmail::OnEnable() {
  // A capture made earlier by SetMaxLimit or a previous enabling is kept, with its limit and text;
  // only the start time is renewed.
  if (!capture_) capture_ = std::make_shared<Capture>();
  {
    std::lock_guard lock(capture_->mutex);
    capture_->gameStartTime = engine::Time::realtimeSinceStartup();
  }
  // The listener holds a weak pointer, so it does not keep the buffer alive, and it does nothing
  // once the buffer is gone.
  std::weak_ptr<Capture> weak = capture_;
  listener_ = engine::Debug::AddListener(
      [weak](const std::string& _condition, const std::string& _stackTrace, engine::LogType) {
        if (auto capture = weak.lock()) capture->Append(_condition, _stackTrace);
      });
}

void ReportEmail::OnDisable() {
  // Only the listening ends. The captured text stays, so it can still be read or sent.
  listener_.Disconnect();
}

void ReportEmail::OnDestroy() {
  // The flag is raised before joining so that a running send can stop early; joining first would
  // wait for the send to finish by itself. The thread has to be joined in either case, because
  // destroying a joinable std::thread ends the program.
  if (cancel_) cancel_->store(true);
  Join();
}

void ReportEmail::Join() {
  // Does nothing when no thread was started or it was joined already, so callers need no check of
  // their own. The worker must not call this, as a thread cannot join itself.
  if (worker_.joinable()) worker_.join();
}

std::string ReportEmail::Log() const {
  if (!capture_) return {};
  std::lock_guard lock(capture_->mutex);
  // Returns a copy made under the lock, since other threads may append as soon as it is released.
  return capture_->logs;
}

double ReportEmail::gameStartTime() const {
  if (!capture_) return 0;
  std::lock_guard lock(capture_->mutex);
  return capture_->gameStartTime;
}

int ReportEmail::maxLimit() const {
  if (!capture_) return MAX_LIMIT;
  std::lock_guard lock(capture_->mutex);
  return capture_->maxLimit;
}

void ReportEmail::SetMaxLimit(int _limit) {
  // Creates the capture when needed, so a limit set before the first OnEnable is not lost. Text
  // already held is not cut now; the limit is applied by the next Append.
  if (!capture_) capture_ = std::make_shared<Capture>();
  std::lock_guard lock(capture_->mutex);
  capture_->maxLimit = _limit;
}

bool ReportEmail::IsValidEmail(const std::string& _address) {
  return engine::ParseMailAddress(_address).has_value();
}

void ReportEmail::Report(ReportCallback _onComplete) {
  EmailToDevs(SUBJECT, "[PROJECT_NAME]\nSMTP mail from GMAIL", std::move(_onComplete));
}

void ReportEmail::Report(const std::string& _query, ReportCallback _onComplete) {
  EmailToDevs(SUBJECT, QueryBody(_query), std::move(_onComplete));
}

// The password parameter is unnamed and unused, so it does not get into the mail body.
void ReportEmail::Report(const std::string& _userName, const std::string& /*_password*/,
                         const std::string& _email, const std::string& _query,
                         ReportCallback _onComplete) {
  EmailToDevs(SUBJECT,
              GetUserInformation(_userName, _email) + "Query: " + _query +
                  "\n\n\n[PROJECT_NAME] SMTP mail from GMAIL\n\n",
              std::move(_onComplete));
}

std::string ReportEmail::Body(const std::string& _messageBody, std::size_t* _logLength,
                              int* _emptied) const {
  const double now = engine::Time::realtimeSinceStartup();
  // Taken before the lock: reading the device may log, and the log comes back to the capture.
  const std::string device = GetSystemInformation();
  std::string logs;
  double startTime = 0;
  if (capture_) {
    std::lock_guard lock(capture_->mutex);
    logs = capture_->logs;
    startTime = capture_->gameStartTime;
    if (_emptied) *_emptied = capture_->emptied;
  }
  if (_logLength) *_logLength = logs.size();
  return device + "Logs of Game Time, till now: " + Seconds(now - startTime) + " sec" + "\n" +
         _messageBody + "\n" + logs;
}

bool ReportEmail::HasSettings() const {
  return !fromEmail.empty() && !toEmail.empty() && (!password.empty() || useSecretService) &&
         !smtpHost.empty();
}

std::string ReportEmail::ReportAsText(const std::string& _query) const {
  std::string text = std::string("Subject: ") + SUBJECT + "\n\n" + Body(QueryBody(_query));
  ReplaceAll(text, password, "********");
  ReplaceAll(text, fromEmail, "<sender>");
  ReplaceAll(text, toEmail, "<recipient>");
  return text;
}

void ReportEmail::EmailToDevs(const std::string& _subject, const std::string& _messageBody,
                              ReportCallback _onComplete) {
  auto fail = [&](ReportFailure _failure, const std::string& _message) {
    if (_onComplete) _onComplete(false, ReportOutcome{_failure, _message});
  };
  if (sending_) {
    engine::Debug::LogWarning("EmailToDevs: a report is being sent already");
    fail(ReportFailure::Busy, "A report is being sent already");
    return;
  }
  if (fromEmail.empty() || toEmail.empty() || (password.empty() && !useSecretService)) {
    engine::Debug::LogException(engine::Exception(MISSING_SETTINGS));
    fail(ReportFailure::MissingSettings, MISSING_SETTINGS);
    return;
  }
  if (smtpHost.empty()) {
    engine::Debug::LogException(engine::Exception(MISSING_SERVER));
    fail(ReportFailure::MissingSettings, MISSING_SERVER);
    return;
  }
  if (!capture_) capture_ = std::make_shared<Capture>();

  auto attempt = std::make_shared<Attempt>();
  attempt->startedAt = engine::Time::realtimeSinceStartup();
  attempt->mail.body = Body(_messageBody, &attempt->sentLogLength, &attempt->emptiedBefore);
  attempt->mail.from = fromEmail;
  attempt->mail.to = toEmail;
  attempt->mail.subject = _subject;
  attempt->server.host = smtpHost;
  attempt->server.port = smtpPort;
  attempt->server.userName = fromEmail;
  attempt->server.password = password;
  attempt->server.caFile = caFile;
  attempt->lookUpPassword = password.empty();
  attempt->onComplete = std::move(_onComplete);

  Join();
  sending_ = true;
  cancel_ = std::make_shared<std::atomic<bool>>(false);
  engine::Ref<ReportEmail> self(this);
  worker_ = std::thread([attempt, cancel = cancel_, self] {
    engine::SmtpServer& server = attempt->server;
    if (attempt->lookUpPassword) {
      std::string problem;
      const auto secret = engine::SecretStore::Lookup(
          engine::SecretStore::Service(SECRET_SERVICE, attempt->mail.from), &problem);
      if (secret && !secret->empty()) {
        server.password = *secret;
      } else {
        attempt->failure = ReportFailure::MissingSettings;
        attempt->message = MISSING_SETTINGS;
        attempt->note = problem.empty() ? "it holds none for the sender" : problem;
      }
    }
    if (attempt->failure == ReportFailure::None) {
      // Whatever was captured, the password never leaves in the mail.
      ReplaceAll(attempt->mail.body, server.password, "********");
      const engine::SmtpResult result = engine::SendMail(server, attempt->mail, cancel.get());
      attempt->failure = FromSmtp(result.failure);
      attempt->message = result.message;
      if (!result.ok()) attempt->stack = engine::StackTrace();
    }
    // Error texts may quote the server's replies; keep the password and addresses out of them.
    for (std::string* text : {&attempt->message, &attempt->stack, &attempt->note}) {
      ReplaceAll(*text, server.password, "********");
      ReplaceAll(*text, attempt->mail.from, "<sender>");
      ReplaceAll(*text, attempt->mail.to, "<recipient>");
    }
    server.password.clear();
    engine::MainThread::Post([attempt, self] {
      if (ReportEmail* report = self.get()) report->Deliver(attempt);
    });
  });
}

void ReportEmail::Deliver(const std::shared_ptr<Attempt>& _attempt) {
  Join();
  // Cleared before the callback runs, so the callback may start the next report at once.
  sending_ = false;
  const bool sent = _attempt->failure == ReportFailure::None;
  if (sent) {
    const double now = engine::Time::realtimeSinceStartup();
    // Logged before the lock is taken, because the listener needs the same mutex. The line lands
    // behind the sent text and therefore stays for the next report.
    engine::Debug::Log("Success - Mail sent! Time taken in sending email: " +
                       Seconds(now - _attempt->startedAt) + " sec");
    // What was sent goes; what was logged while sending stays for the next report.
    std::lock_guard lock(capture_->mutex);
    // With 500 bytes sent and 40 added since, the first 500 are erased and the 40 remain. If the
    // buffer was emptied meanwhile, all it holds is newer than the mail and nothing is erased.
    // After a failed send the text is kept too, so the next report can include it.
    if (capture_->emptied == _attempt->emptiedBefore)
      capture_->logs.erase(0, std::min(_attempt->sentLogLength, capture_->logs.size()));
    capture_->gameStartTime = now;
  } else if (_attempt->failure == ReportFailure::MissingSettings) {
    // The reason from the lookup goes only to the log; the callback gets the general message about
    // missing settings.
    engine::Debug::LogWarning("EmailToDevs: no password from the Secret Service: " +
                              _attempt->note);
    engine::Debug::LogException(engine::Exception(MISSING_SETTINGS));
  } else {
    engine::Debug::LogError("Mail Sending Error: " + _attempt->message +
                            "\n\nStack: " + _attempt->stack);
  }
  if (_attempt->onComplete)
    _attempt->onComplete(sent, ReportOutcome{_attempt->failure, _attempt->message});
}

}  // namespace Lumo::Common::Utilities
