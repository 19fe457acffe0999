#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cloud/background.h"

namespace engine::cloud {

// One HTTP exchange, made on a background thread with libcurl. URLs may carry tokens in their
// query, so they are never logged or put into error texts: Describe() names a request safely.
struct HttpRequest {
  std::string method = "GET";
  std::string url;
  std::vector<std::string> headers;  // "Name: value"
  std::string body;
  // Seconds to reach the server, and for the whole exchange.
  double connectTimeout = 10;
  double totalTimeout = 60;
  // The most taken in for the answer, headers and decoded body together: a larger one (a gzip
  // bomb too) ends the exchange as failed instead of filling the memory.
  static constexpr std::size_t DEFAULT_MAX_RESPONSE_BYTES = std::size_t{64} << 20;
  std::size_t maxResponseBytes = DEFAULT_MAX_RESPONSE_BYTES;
};

struct HttpResponse {
  // False when no HTTP answer came (refused, unreachable, timed out, cancelled).
  bool transferred = false;
  bool cancelled = false;
  bool timedOut = false;
  // The answer was larger than the request's maxResponseBytes.
  bool tooLarge = false;
  long status = 0;
  std::string body;
  std::map<std::string, std::string> headers;  // names in lower case
  // What went wrong on the way when nothing was transferred (libcurl's words).
  std::string transportError;

  bool Ok() const { return transferred && status >= 200 && status < 300; }
  std::string Header(const std::string& _lowerCaseName) const;
};

class Http {
 public:
  // Blocks until the exchange ends; call it off the main thread. _cancel aborts it early. What goes
  // wrong, no memory for the answer included, is a failed exchange rather than an exception. An
  // address with a user-info part ("user:password@") is refused without being sent.
  static HttpResponse Perform(const HttpRequest& _request, const CancelFlag& _cancel);

  // Scheme, host and path of a URL without its user-info and query, for log lines and error texts.
  static std::string Describe(std::string_view _url);
  // Percent-encoding of everything but unreserved characters (RFC 3986).
  static std::string Escape(std::string_view _text);
  static std::string FormEncode(const std::vector<std::pair<std::string, std::string>>& _fields);
  // The value of one field of an "a=1&b=2" text, percent-decoded; "" when it is missing.
  static std::string FormField(std::string_view _form, std::string_view _name,
                               bool* _found = nullptr);
  static std::string Unescape(std::string_view _text);
  // Whether a URL may carry secrets: https anywhere, plain http only to this machine, never with a
  // user-info part. The host is the one libcurl's own parser finds, so it is the host connected to.
  static bool IsSafeEndpoint(std::string_view _url);
};

}  // namespace engine::cloud
