/*
 * Makes blocking HTTP exchanges with libcurl and does the URL and form text work around them.
 * Perform sets up one easy handle per call, lets the callbacks fill the response's body and header
 * map while the transfer runs, and frees the handle before it returns, so calls on several threads
 * share no handle. A failed exchange is reported through the response's flags and transportError.
 * The form helpers build on Escape and Unescape, which work byte by byte and so carry UTF-8 text
 * unchanged.
 */
#include "platform/cloud/http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>

namespace engine::cloud {

namespace {

// The first exchanges may start on several threads at once; call_once makes the others wait until
// libcurl's global setup is done.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// libcurl hands over the body in pieces, so each is appended. Returning any other number than the
// bytes received would make it abort the transfer.
size_t OnBody(char* _data, size_t _size, size_t _count, void* _user) {
  static_cast<std::string*>(_user)->append(_data, _size * _count);
  return _size * _count;
}

// Called once per header line. The status line has no colon and is skipped; "ETag: abc\r\n" is
// stored as "etag" with the value "abc". When a name repeats, the last value replaces the earlier
// one.
size_t OnHeader(char* _data, size_t _size, size_t _count, void* _user) {
  auto& headers = *static_cast<std::map<std::string, std::string>*>(_user);
  std::string_view line(_data, _size * _count);
  const size_t colon = line.find(':');
  if (colon != std::string_view::npos) {
    std::string name(line.substr(0, colon));
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char _c) { return static_cast<char>(std::tolower(_c)); });
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
      value.remove_prefix(1);
    while (!value.empty() && (value.back() == '\r' || value.back() == '\n' || value.back() == ' '))
      value.remove_suffix(1);
    headers[name] = std::string(value);
  }
  return _size * _count;
}

// A non-zero return makes curl_easy_perform end with CURLE_ABORTED_BY_CALLBACK, which Perform
// reports as cancelled.
int OnProgress(void* _user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<const CancelFlag*>(_user)->IsCancelled() ? 1 : 0;
}

// "localhost", "[::1]" or a numeric 127.x.y.z.
bool IsLoopbackHost(std::string_view _host) {
  if (_host == "localhost" || _host == "[::1]") return true;
  if (!_host.starts_with("127.")) return false;
  int dots = 0;
  for (char c : _host) {
    if (c == '.')
      ++dots;
    else if (c < '0' || c > '9')
      return false;
  }
  return dots == 3;
}

}  // namespace

// The lookup is case-sensitive and OnHeader stores names in lower case, so "ETag" would find
// nothing where "etag" does. A missing header and an empty one both give "".
std::string HttpResponse::Header(const std::string& _lowerCaseName) const {
  const auto it = headers.find(_lowerCaseName);
  return it == headers.end() ? std::string() : it->second;
}

HttpResponse Http::Perform(const HttpRequest& _request, const CancelFlag& _cancel) {
  GlobalInit();
  HttpResponse response;
  // A flag set before the start ends the call here, without any network traffic.
  if (_cancel.IsCancelled()) {
    response.cancelled = true;
    response.transportError = "cancelled";
    return response;
  }
  CURL* curl = curl_easy_init();
  if (!curl) {
    response.transportError = "the HTTP client could not be started";
    return response;
  }
  curl_slist* headers = nullptr;
  for (const auto& header : _request.headers) headers = curl_slist_append(headers, header.c_str());
  char errorText[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl, CURLOPT_URL, _request.url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // Keeps libcurl from using signals for its timeouts, which would be unsuitable in a program with
  // several threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
  // libcurl takes 0 as "use the default" here and as "no limit" for the whole transfer, so both
  // values are held to at least 1 ms: 0 seconds becomes 1, and 2.5 seconds becomes 2500.
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                   static_cast<long>(std::max(0.001, _request.connectTimeout) * 1000));
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS,
                   static_cast<long>(std::max(0.001, _request.totalTimeout) * 1000));
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &response.body);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &OnHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &response.headers);
  // libcurl leaves the progress callback uncalled unless this is off; without it a cancel would go
  // unnoticed during the transfer.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &OnProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &_cancel);
  curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
  if (_request.method == "GET") {
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  } else {
    // POSTFIELDS turns the request into a POST, and CUSTOMREQUEST replaces the verb, so PUT and
    // other methods send their body the same way.
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, _request.method.c_str());
    // libcurl keeps this pointer and makes no copy, so the request's body must stay unchanged
    // until the transfer ends. The explicit size lets it contain zero bytes.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, _request.body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(_request.body.size()));
  }
  const CURLcode code = curl_easy_perform(curl);
  // Any HTTP answer counts as transferred, a 404 or 500 too; Ok() is what tells them from success.
  if (code == CURLE_OK) {
    response.transferred = true;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
  } else {
    // Part of the body may have arrived before the failure; it is cleared below so that no caller
    // takes it for a whole answer.
    response.cancelled = code == CURLE_ABORTED_BY_CALLBACK;
    response.timedOut = code == CURLE_OPERATION_TIMEDOUT;
    response.transportError = response.cancelled ? "cancelled"
                              : errorText[0]     ? errorText
                                                 : curl_easy_strerror(code);
    // libcurl's texts can name the host and port, never the query.
    response.body.clear();
  }
  // The handle refers to this list without copying it, so it can be freed only after the transfer.
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return response;
}

std::string Http::Describe(std::string_view _url) {
  const size_t cut = _url.find_first_of("?#");
  return std::string(_url.substr(0, cut));
}

// The byte is taken as unsigned so that the shift gives an index from 0 to 15: a space, 0x20,
// becomes "%20" and 0xC3 becomes "%C3".
std::string Http::Escape(std::string_view _text) {
  static constexpr char HEX[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(_text.size());
  for (unsigned char c : _text) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(HEX[c >> 4]);
      out.push_back(HEX[c & 15]);
    }
  }
  return out;
}

// Reads "+" as a space, as in form data; Escape writes a real plus as "%2B", so it survives the
// round trip. In "%2F" the digits give 2 * 16 + 15 = 47, a slash. A "%" without two hex digits
// after it is kept as it stands.
std::string Http::Unescape(std::string_view _text) {
  std::string out;
  out.reserve(_text.size());
  auto hex = [](char _c) -> int {
    if (_c >= '0' && _c <= '9') return _c - '0';
    if (_c >= 'a' && _c <= 'f') return _c - 'a' + 10;
    if (_c >= 'A' && _c <= 'F') return _c - 'A' + 10;
    return -1;
  };
  for (size_t i = 0; i < _text.size(); ++i) {
    if (_text[i] == '+') {
      out.push_back(' ');
    } else if (_text[i] == '%' && i + 2 < _text.size() && hex(_text[i + 1]) >= 0 &&
               hex(_text[i + 2]) >= 0) {
      out.push_back(static_cast<char>(hex(_text[i + 1]) * 16 + hex(_text[i + 2])));
      i += 2;
    } else {
      out.push_back(_text[i]);
    }
  }
  return out;
}

std::string Http::FormEncode(const std::vector<std::pair<std::string, std::string>>& _fields) {
  std::string out;
  for (const auto& [name, value] : _fields) {
    if (!out.empty()) out.push_back('&');
    out += Escape(name);
    out.push_back('=');
    out += Escape(value);
  }
  return out;
}

// Looking for "b" in "a=1&b=2", the first pair ends at 3, four characters are dropped, and "b=2"
// gives "2". Names are decoded before they are compared, and the first match wins. A name without
// "=" is found with an empty value, which _found tells apart from a missing one.
std::string Http::FormField(std::string_view _form, std::string_view _name, bool* _found) {
  if (_found) *_found = false;
  while (!_form.empty()) {
    const size_t amp = _form.find('&');
    const std::string_view pair = _form.substr(0, amp);
    const size_t eq = pair.find('=');
    if (Unescape(pair.substr(0, eq)) == _name) {
      if (_found) *_found = true;
      return eq == std::string_view::npos ? std::string() : Unescape(pair.substr(eq + 1));
    }
    if (amp == std::string_view::npos) break;
    _form.remove_prefix(amp + 1);
  }
  return {};
}

bool Http::IsSafeEndpoint(std::string_view _url) {
  auto lower = std::string(_url.substr(0, 8));
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char _c) { return static_cast<char>(std::tolower(_c)); });
  if (lower.starts_with("https://")) return _url.size() > 8;
  if (!lower.starts_with("http://")) return false;
  std::string_view rest = _url.substr(7);
  std::string_view host = rest.substr(0, rest.find_first_of("/?#"));
  if (host.starts_with('[')) {
    host = host.substr(0, host.find(']') + 1);
  } else {
    host = host.substr(0, host.find(':'));
  }
  return IsLoopbackHost(host);
}

}  // namespace engine::cloud
