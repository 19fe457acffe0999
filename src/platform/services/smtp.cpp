/*
 * Builds a base64 text mail and submits it over SMTP with libcurl, blocking until the transfer
 * ends. SendMail checks the host, the port and both addresses before it touches the network, then
 * composes the whole message in memory. Curl pulls that text through ReadBody and polls Progress
 * for cancellation. Interpret finally turns curl's code and the server's last reply into an
 * SmtpResult. The message, the upload cursor and the error buffer are locals of SendMail, so they
 * stay alive through the transfer.
 */
#include "platform/services/smtp.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <random>

#include "platform/services/base64.h"
#include "platform/services/mail_address.h"

namespace engine {

namespace {

constexpr const char* CRLF = "\r\n";

// Curl's global setup has to come before the first handle, and the once_flag keeps two threads
// that send at the same time from both running it.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Control characters below 0x20 count as not ASCII too, so a text holding a tab is sent encoded
// instead of raw. Empty text passes.
bool IsAscii(std::string_view _text) {
  for (unsigned char c : _text)
    if (c >= 0x80 || c < 0x20) return false;
  return true;
}

// Host names, IPv4 and bracketed IPv6 literals; nothing that could change what the URL says.
bool IsHostName(const std::string& _host) {
  if (_host.empty() || _host.size() > 253) return false;
  if (_host.front() == '[') {
    // Four characters is the length of "[::]", the shortest IPv6 literal. The loop then checks
    // what stands between the brackets, so a zone suffix such as "%eth0" is refused.
    if (_host.back() != ']' || _host.size() < 4) return false;
    for (std::size_t i = 1; i + 1 < _host.size(); ++i) {
      const char c = _host[i];
      if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return false;
    }
    return true;
  }
  for (char c : _host)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.') return false;
  return true;
}

// The bare address of an addr-spec or "Name <addr>" text; none for anything else, and none for a
// text with line breaks or other control characters, which could start a header or a command.
std::string BareAddress(const std::string& _text) {
  for (unsigned char c : _text)
    if (c < 0x20 || c == 0x7F) return {};
  const auto parsed = ParseMailAddress(_text);
  return parsed ? parsed->Address() : std::string();
}

// Local time with its numeric zone. The day and month names come from fixed tables because the
// header needs the English ones whatever the locale is.
std::string DateHeader(std::time_t _date) {
  static constexpr std::array<const char*, 7> DAYS{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr std::array<const char*, 12> MONTHS{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::tm local{};
  localtime_r(&_date, &local);
  // tm_gmtoff is in seconds east of UTC. The sign is split off so that it is printed once: -12600
  // gives -210 minutes, magnitude 210, and so "-0330".
  const long offset = local.tm_gmtoff / 60;
  const long magnitude = offset < 0 ? -offset : offset;
  char text[64];
  std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d %c%02ld%02ld",
                DAYS[static_cast<std::size_t>(local.tm_wday)], local.tm_mday,
                MONTHS[static_cast<std::size_t>(local.tm_mon)], local.tm_year + 1900, local.tm_hour,
                local.tm_min, local.tm_sec, offset < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
  return text;
}

// RFC 2047 encoded words of at most 75 characters, each holding whole UTF-8 characters.
std::string EncodedHeaderText(std::string_view _text) {
  if (IsAscii(_text)) return std::string(_text);
  // With the 10 characters before and the 2 after the base64 text, a full word takes 72
  // characters.
  constexpr std::size_t MAX_BYTES = 45;  // 60 base64 characters per word
  std::string out;
  std::size_t at = 0;
  while (at < _text.size()) {
    // A cut inside a character moves back to its first byte: after 44 ASCII letters a two-byte
    // character would straddle byte 45, so the word ends at 44 and the character opens the next
    // one. The bound at + 1 keeps each word at one byte or more, so the loop ends even on
    // malformed UTF-8.
    std::size_t end = std::min(_text.size(), at + MAX_BYTES);
    // Back off to the start of a character.
    while (end < _text.size() && end > at + 1 &&
           (static_cast<unsigned char>(_text[end]) & 0xC0) == 0x80)
      --end;
    // A line break followed by a space continues the header. Readers drop the white space between
    // neighbouring encoded words, so the subject joins up again without a gap.
    if (!out.empty()) out += "\r\n ";
    out += "=?UTF-8?B?" + Base64::Encode(_text.substr(at, end - at)) + "?=";
    at = end;
  }
  return out;
}

// Two random numbers and the time make the left part unique. The domain is what follows the last
// '@' of the sender, since a quoted local part may hold one as well.
std::string MessageId(const std::string& _from, std::time_t _date) {
  std::random_device random;
  char unique[64];
  std::snprintf(unique, sizeof unique, "%08x%08x.%lld", random(), random(),
                static_cast<long long>(_date));
  const std::size_t at = _from.rfind('@');
  const std::string domain = at == std::string::npos ? "localhost" : _from.substr(at + 1);
  return "<" + std::string(unique) + "@" + domain + ">";
}

// The read position in a message that is borrowed, not owned: the text must outlive the transfer.
struct Upload {
  const std::string* text;
  std::size_t sent = 0;
};

// Curl calls this until it returns 0, which marks the end of the message. With 20 bytes to send
// and room for 16, the calls return 16, 4 and 0.
std::size_t ReadBody(char* _buffer, std::size_t _size, std::size_t _count, void* _upload) {
  auto* upload = static_cast<Upload*>(_upload);
  const std::size_t room = _size * _count;
  const std::size_t left = upload->text->size() - upload->sent;
  const std::size_t n = std::min(room, left);
  std::memcpy(_buffer, upload->text->data() + upload->sent, n);
  upload->sent += n;
  return n;
}

// A non-zero result makes curl stop with CURLE_ABORTED_BY_CALLBACK, which Interpret reports as
// Cancelled. Without a flag the transfer is never cancelled.
int Progress(void* _cancel, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto* cancel = static_cast<const std::atomic<bool>*>(_cancel);
  return cancel && cancel->load() ? 1 : 0;
}

SmtpResult Failure(SmtpFailure _failure, std::string _message) {
  return SmtpResult{_failure, std::move(_message)};
}

// Curl's own code is judged before the SMTP reply, so a login refused with a 5xx reply is reported
// as Login and not as Rejected.
SmtpResult Interpret(CURLcode _code, long _reply, const char* _detail, const SmtpServer& _server) {
  const std::string where = _server.host + ":" + std::to_string(_server.port);
  // The error buffer is more specific than curl's general text but can be empty, in which case the
  // general text is used.
  std::string detail = _detail && *_detail ? std::string(_detail) : curl_easy_strerror(_code);
  while (!detail.empty() && (detail.back() == '\n' || detail.back() == '\r')) detail.pop_back();
  const std::string suffix = " (" + detail + ")";
  switch (_code) {
    case CURLE_OK:
      return {};
    case CURLE_LOGIN_DENIED:
    case CURLE_AUTH_ERROR:
      return Failure(SmtpFailure::Login,
                     "The mail server refused the login: check the sender address and the "
                     "password" +
                         suffix);
    case CURLE_USE_SSL_FAILED:
      return Failure(SmtpFailure::NoTls, "The mail server " + where +
                                             " offers no encrypted connection (STARTTLS), so "
                                             "nothing was sent" +
                                             suffix);
    case CURLE_PEER_FAILED_VERIFICATION:
      return Failure(SmtpFailure::Certificate, "The certificate of the mail server " + where +
                                                   " could not be verified, so nothing was sent" +
                                                   suffix);
    case CURLE_SSL_CACERT_BADFILE:
      return Failure(SmtpFailure::Certificate,
                     "The certificate file " + _server.caFile + " cannot be used" + suffix);
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
      return Failure(SmtpFailure::Connect, "Cannot reach the mail server " + where + suffix);
    case CURLE_ABORTED_BY_CALLBACK:
      return Failure(SmtpFailure::Cancelled, "Sending was cancelled");
    default:
      break;
  }
  // Only permanent refusals count as Rejected: 550 does, while a temporary 451 falls through to
  // Other.
  if (_reply >= 500 && _reply < 600)
    return Failure(SmtpFailure::Rejected, "The mail server refused the mail (reply " +
                                              std::to_string(_reply) + ")" + suffix);
  return Failure(SmtpFailure::Other, "Sending the mail failed" + suffix);
}

}  // namespace

std::string ComposeMail(const MailMessage& _mail, std::time_t _date) {
  const std::string from = BareAddress(_mail.from);
  const std::string to = BareAddress(_mail.to);
  std::string subject = _mail.subject;
  // Done before the encoding, so "a\nb" goes out as the plain text "a b" and not as an encoded
  // word with a line break in it.
  for (char& c : subject)
    if (c == '\r' || c == '\n') c = ' ';
  std::string out;
  // Base64 turns 3 bytes into 4 characters; the rest is room for headers and line ends. This is
  // only a capacity, so a longer message still fits.
  out.reserve(_mail.body.size() * 4 / 3 + 1024);
  out += "Date: " + DateHeader(_date) + CRLF;
  out += "From: <" + from + ">" + CRLF;
  out += "To: <" + to + ">" + CRLF;
  out += "Subject: " + EncodedHeaderText(subject) + CRLF;
  out += "Message-ID: " + MessageId(from, _date) + CRLF;
  out += "MIME-Version: 1.0\r\n";
  out += "Content-Type: text/plain; charset=UTF-8\r\n";
  out += "Content-Transfer-Encoding: base64\r\n";
  // The empty line separates the headers from the body.
  out += CRLF;
  const std::string encoded = Base64::Encode(_mail.body);
  // MIME allows 76 characters in a base64 line. append stops at the end of the text, so 100
  // characters give lines of 76 and 24.
  for (std::size_t at = 0; at < encoded.size(); at += 76) {
    out.append(encoded, at, 76);
    out += CRLF;
  }
  return out;
}

SmtpResult SendMail(const SmtpServer& _server, const MailMessage& _mail,
                    const std::atomic<bool>* _cancel) {
  // The host is pasted into the URL below, so characters such as '/', '@' and '?' have to be ruled
  // out first.
  if (!IsHostName(_server.host))
    return Failure(SmtpFailure::BadSettings, "The mail server's name is missing or not valid");
  if (_server.port <= 0 || _server.port > 65535)
    return Failure(SmtpFailure::BadSettings, "The mail server's port is not valid");
  const std::string from = BareAddress(_mail.from);
  const std::string to = BareAddress(_mail.to);
  if (from.empty()) return Failure(SmtpFailure::BadSettings, "The sender address is not valid");
  if (to.empty()) return Failure(SmtpFailure::BadSettings, "The recipient address is not valid");

  GlobalInit();
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) return Failure(SmtpFailure::Other, "Sending the mail failed (no transfer handle)");
  CURL* h = curl.get();

  const std::string url = "smtp://" + _server.host + ":" + std::to_string(_server.port);
  const std::string envelopeFrom = "<" + from + ">";
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> recipients(
      curl_slist_append(nullptr, ("<" + to + ">").c_str()), curl_slist_free_all);
  const std::string message = ComposeMail(_mail, std::time(nullptr));
  Upload upload{&message};
  // Zeroed so that Interpret can tell when curl wrote no detail.
  char error[CURL_ERROR_SIZE] = {};

  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "smtp");
  // The connection starts in plain text, and this makes the upgrade to TLS mandatory: without it
  // curl gives up before the login, so the password is not sent in the clear.
  curl_easy_setopt(h, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  // The value 2 requires the certificate to name this host; the option above checks who issued it.
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!_server.caFile.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, _server.caFile.c_str());
  curl_easy_setopt(h, CURLOPT_USERNAME, _server.userName.c_str());
  curl_easy_setopt(h, CURLOPT_PASSWORD, _server.password.c_str());
  curl_easy_setopt(h, CURLOPT_MAIL_FROM, envelopeFrom.c_str());
  curl_easy_setopt(h, CURLOPT_MAIL_RCPT, recipients.get());
  curl_easy_setopt(h, CURLOPT_READFUNCTION, ReadBody);
  curl_easy_setopt(h, CURLOPT_READDATA, &upload);
  curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
  // Keeps curl from using signals for its timeouts, which would affect the other threads of the
  // process.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, _server.connectTimeoutSeconds);
  // A stalled server ends the attempt; a slow but moving upload of a long log does not.
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
  // Less than 1 byte per second for 60 seconds ends in CURLE_OPERATION_TIMEDOUT, which Interpret
  // reports as Connect.
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, 60L);
  // Progress reporting is off by default, and Progress would not be called without this.
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, Progress);
  // The option takes a non-const pointer; Progress only reads the flag.
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(_cancel));
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error);

  const CURLcode code = curl_easy_perform(h);
  // Stays 0 when no reply arrived, which Interpret does not take for a refusal.
  long reply = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &reply);
  return Interpret(code, reply, error, _server);
}

}  // namespace engine
