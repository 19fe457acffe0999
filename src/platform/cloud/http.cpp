#include "platform/cloud/http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>

namespace engine::cloud {

namespace {

// The first exchanges may start on several threads at once; call_once makes the others wait until
// libcurl's global setup is done.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Where the callbacks put the answer. libcurl's callbacks are C: nothing may be thrown through
// them, so whatever stops the answer is noted here and ends the transfer.
struct Sink {
  enum class Stop { None, TooLarge, NoMemory };

  HttpResponse& response;
  CURL* curl;
  std::size_t limit;
  std::size_t taken = 0;
  Stop stop = Stop::None;

  // Counts _bytes against the limit.
  bool Take(std::size_t _bytes) {
    if (_bytes > limit - taken) {
      stop = Stop::TooLarge;
      return false;
    }
    taken += _bytes;
    return true;
  }
};

// The body's room doubles as it fills, made anew each time so that libstdc++ takes no more than
// asked for. Past half the limit the next room is the limit itself: doubling from just under it
// would hold twice the limit for a moment.
void MakeRoom(Sink& _sink, std::size_t _bytes) {
  std::string& body = _sink.response.body;
  const std::size_t needed = body.size() + _bytes;
  if (needed <= body.capacity()) return;
  std::size_t room = std::max(body.capacity() * 2, needed);
  if (body.empty() && _sink.response.headers.count("content-encoding") == 0) {
    // A declared length (of an answer that is not unpacked) is room made once.
    curl_off_t declared = -1;
    if (curl_easy_getinfo(_sink.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &declared) == CURLE_OK &&
        declared > 0)
      room = std::max(room, static_cast<std::size_t>(declared));
  }
  if (room > _sink.limit / 2) room = std::max(_sink.limit, needed);
  std::string larger;
  larger.reserve(room);
  larger.append(body);
  body.swap(larger);
}

size_t OnBody(char* _data, size_t _size, size_t _count, void* _user) {
  auto& sink = *static_cast<Sink*>(_user);
  const size_t bytes = _size * _count;
  if (!sink.Take(bytes)) return CURL_WRITEFUNC_ERROR;
  try {
    MakeRoom(sink, bytes);
    sink.response.body.append(_data, bytes);
  } catch (...) {
    sink.stop = Sink::Stop::NoMemory;
    return CURL_WRITEFUNC_ERROR;
  }
  return bytes;
}

size_t OnHeader(char* _data, size_t _size, size_t _count, void* _user) {
  auto& sink = *static_cast<Sink*>(_user);
  const size_t bytes = _size * _count;
  if (!sink.Take(bytes)) return CURL_WRITEFUNC_ERROR;
  std::string_view line(_data, bytes);
  const size_t colon = line.find(':');
  if (colon == std::string_view::npos) return bytes;
  try {
    std::string name(line.substr(0, colon));
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char _c) { return static_cast<char>(std::tolower(_c)); });
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
      value.remove_prefix(1);
    while (!value.empty() && (value.back() == '\r' || value.back() == '\n' || value.back() == ' '))
      value.remove_suffix(1);
    sink.response.headers[name] = std::string(value);
  } catch (...) {
    sink.stop = Sink::Stop::NoMemory;
    return CURL_WRITEFUNC_ERROR;
  }
  return bytes;
}

// A non-zero return makes curl_easy_perform end with CURLE_ABORTED_BY_CALLBACK, which Perform
// reports as cancelled.
int OnProgress(void* _user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<const CancelFlag*>(_user)->IsCancelled() ? 1 : 0;
}

std::string Lower(std::string _text) {
  std::transform(_text.begin(), _text.end(), _text.begin(),
                 [](unsigned char _c) { return static_cast<char>(std::tolower(_c)); });
  return _text;
}

// "localhost", "[::1]" or a numeric 127.x.y.z, in lower case; libcurl has already turned other
// spellings of an IPv4 address ("127.1", "0x7f.0.0.1") into this one.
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

using Address = std::unique_ptr<CURLU, decltype(&curl_url_cleanup)>;

// The URL as libcurl reads it; null when it cannot be read.
Address ParseAddress(std::string_view _url) {
  GlobalInit();
  Address address(curl_url(), curl_url_cleanup);
  // A NUL would end the text libcurl sees before the end of the one checked.
  if (!address || _url.find('\0') != std::string_view::npos ||
      curl_url_set(address.get(), CURLUPART_URL, std::string(_url).c_str(), 0) != CURLUE_OK)
    return Address(nullptr, curl_url_cleanup);
  return address;
}

std::string Part(const Address& _address, CURLUPart _part, bool* _present = nullptr) {
  char* text = nullptr;
  const bool present = curl_url_get(_address.get(), _part, &text, 0) == CURLUE_OK && text;
  if (_present) *_present = present;
  std::string out = present ? text : "";
  curl_free(text);
  return out;
}

// A user name, password or login options, even empty ones ("http://@host/"): a way to make an
// address read as another host to anyone who looks at its start, and a secret sent in clear.
bool HasUserInfo(const Address& _address) {
  for (CURLUPart part : {CURLUPART_USER, CURLUPART_PASSWORD, CURLUPART_OPTIONS}) {
    bool present = false;
    Part(_address, part, &present);
    if (present) return true;
  }
  return false;
}

std::string LimitText(std::size_t _bytes) {
  constexpr std::size_t MEGABYTE = std::size_t{1} << 20;
  if (_bytes >= MEGABYTE && _bytes % MEGABYTE == 0)
    return std::to_string(_bytes / MEGABYTE) + " MB";
  return std::to_string(_bytes) + " bytes";
}

HttpResponse Refused(std::string _why) {
  HttpResponse response;
  response.transportError = std::move(_why);
  return response;
}

HttpResponse Exchange(const HttpRequest& _request, const CancelFlag& _cancel) {
  HttpResponse response;
  if (_cancel.IsCancelled()) {
    response.cancelled = true;
    response.transportError = "cancelled";
    return response;
  }
  const Address address = ParseAddress(_request.url);
  if (!address) return Refused("the address cannot be read");
  if (HasUserInfo(address))
    return Refused("the address holds a user name or password; it is not sent");
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle(curl_easy_init(), curl_easy_cleanup);
  if (!handle) return Refused("the HTTP client could not be started");
  CURL* curl = handle.get();
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(nullptr, curl_slist_free_all);
  for (const auto& header : _request.headers) {
    curl_slist* longer = curl_slist_append(headers.get(), header.c_str());
    if (!longer) return Refused("there was not enough memory for the request");
    (void)headers.release();
    headers.reset(longer);
  }
  Sink sink{response, curl, _request.maxResponseBytes};
  char errorText[CURL_ERROR_SIZE] = {};
  // The parsed address itself, so the host checked is the host connected to.
  curl_easy_setopt(curl, CURLOPT_CURLU, address.get());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                   static_cast<long>(std::max(0.001, _request.connectTimeout) * 1000));
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS,
                   static_cast<long>(std::max(0.001, _request.totalTimeout) * 1000));
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &OnHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &sink);
  // A declared length over the limit ends the exchange before the body comes.
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE,
                   static_cast<curl_off_t>(std::min<std::size_t>(
                       _request.maxResponseBytes, std::numeric_limits<curl_off_t>::max())));
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &OnProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &_cancel);
  curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
  if (_request.method == "GET") {
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  } else {
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, _request.method.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, _request.body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(_request.body.size()));
  }
  const CURLcode code = curl_easy_perform(curl);
  if (code == CURLE_OK) {
    response.transferred = true;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
    return response;
  }
  response.cancelled = code == CURLE_ABORTED_BY_CALLBACK;
  response.timedOut = code == CURLE_OPERATION_TIMEDOUT;
  response.tooLarge = sink.stop == Sink::Stop::TooLarge || code == CURLE_FILESIZE_EXCEEDED;
  // What was taken in is of no use, and may be most of the limit.
  response.body = std::string();
  response.headers.clear();
  if (response.tooLarge)
    response.transportError =
        "the answer is larger than the limit of " + LimitText(_request.maxResponseBytes);
  else if (sink.stop == Sink::Stop::NoMemory)
    response.transportError = "there was not enough memory for the answer";
  else
    // libcurl's texts can name the host and port, never the query.
    response.transportError = response.cancelled ? "cancelled"
                              : errorText[0]     ? errorText
                                                 : curl_easy_strerror(code);
  return response;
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
  try {
    return Exchange(_request, _cancel);
  } catch (const std::bad_alloc&) {
    return Refused("there was not enough memory for the exchange");
  } catch (const std::exception& e) {
    return Refused(std::string("the exchange failed: ") + e.what());
  }
}

std::string Http::Describe(std::string_view _url) {
  std::string out(_url.substr(0, _url.find_first_of("?#")));
  // The user-info part may hold a password.
  const size_t authority = out.find("://");
  if (authority != std::string::npos) {
    const size_t from = authority + 3;
    const size_t at = out.substr(0, out.find('/', from)).rfind('@');
    if (at != std::string::npos && at >= from) out.erase(from, at + 1 - from);
  }
  return out;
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
  try {
    const Address address = ParseAddress(_url);
    if (!address || HasUserInfo(address)) return false;
    const std::string scheme = Lower(Part(address, CURLUPART_SCHEME));
    const std::string host = Lower(Part(address, CURLUPART_HOST));
    if (host.empty()) return false;
    if (scheme == "https") return true;
    return scheme == "http" && IsLoopbackHost(host);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace engine::cloud
