// The HTTP layer against a server of the test's own on 127.0.0.1: addresses it refuses to send
// to, answers larger than the limit (gzip bombs too) and transfers that run out of memory, which
// still end every client's call.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "cloud/allocation_limit.h"
#include "platform/cloud/firebase_auth.h"
#include "platform/cloud/google_sign_in.h"
#include "platform/cloud/http.h"
#include "platform/cloud/realtime_database.h"
#include "platform/core/dispatcher.h"
#include "platform/services/url_opener.h"

// The sanitizer's quarantine keeps freed memory resident for a while, so the peak would count
// every buffer an answer's body grew out of, not what the program holds at once.
extern "C" const char* __asan_default_options() {  // NOLINT(readability-identifier-naming)
  return "quarantine_size_mb=0";
}

namespace {

using namespace engine::cloud;

constexpr std::size_t MEGABYTE = std::size_t{1} << 20;

// What the server sends back: a head, then `chunk` `repeat` times.
struct Reply {
  std::vector<std::string> headers;
  std::string chunk = "{}";
  std::size_t repeat = 1;
  bool declareLength = true;
};

// A free port of 127.0.0.1, each connection served on a thread of its own: the request gets the
// reply the handler makes from its request line, and the connection is closed after it.
class LocalServer {
 public:
  explicit LocalServer(std::function<Reply(const std::string& _requestLine)> _handler)
      : handler_(std::move(_handler)) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd_, 8) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      ADD_FAILURE() << "no port on 127.0.0.1";
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~LocalServer() {
    stop_ = true;
    thread_.join();
    for (auto& connection : connections_) connection.join();
    ::close(fd_);
  }

  std::string Url(const std::string& _path = "") const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/" + _path;
  }
  int Connections() const { return accepted_; }

 private:
  void Serve() {
    while (!stop_) {
      pollfd entry{fd_, POLLIN, 0};
      if (::poll(&entry, 1, 50) <= 0) continue;
      const int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      ++accepted_;
      connections_.emplace_back([this, client] {
        Answer(client);
        ::close(client);
      });
    }
  }

  void Answer(int _client) {
    std::string request;
    char buffer[4096];
    size_t headEnd = std::string::npos;
    while ((headEnd = request.find("\r\n\r\n")) == std::string::npos) {
      const ssize_t n = ::recv(_client, buffer, sizeof buffer, 0);
      if (n <= 0) return;
      request.append(buffer, static_cast<size_t>(n));
    }
    // The request's body is read whole before the answer, as a server does.
    size_t bodyLength = 0;
    const size_t declared = request.find("Content-Length: ");
    if (declared != std::string::npos && declared < headEnd)
      bodyLength = std::stoul(request.substr(declared + 16));
    while (request.size() < headEnd + 4 + bodyLength) {
      const ssize_t n = ::recv(_client, buffer, sizeof buffer, 0);
      if (n <= 0) return;
      request.append(buffer, static_cast<size_t>(n));
    }
    const Reply reply = handler_(request.substr(0, request.find("\r\n")));
    std::string head = "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Type: application/json\r\n";
    for (const auto& header : reply.headers) head += header + "\r\n";
    if (reply.declareLength)
      head += "Content-Length: " + std::to_string(reply.chunk.size() * reply.repeat) + "\r\n";
    head += "\r\n";
    if (!Send(_client, head)) return;
    for (size_t i = 0; i < reply.repeat && !stop_; ++i)
      if (!Send(_client, reply.chunk)) return;
  }

  // False once the client gave up on the answer, or left it unread as the server stops.
  bool Send(int _client, const std::string& _data) {
    size_t sent = 0;
    while (sent < _data.size()) {
      pollfd entry{_client, POLLOUT, 0};
      if (::poll(&entry, 1, 50) == 0) {
        if (stop_) return false;
        continue;
      }
      const ssize_t n = ::send(_client, _data.data() + sent, _data.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<size_t>(n);
    }
    return true;
  }

  std::function<Reply(const std::string&)> handler_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> accepted_{0};
  std::vector<std::thread> connections_;  // the accepting thread's until it ends
  std::thread thread_;
};

// _zeros zero bytes, gzip-compressed: about a thousandth of their size.
std::string GzipOfZeros(std::size_t _zeros) {
  z_stream stream{};
  EXPECT_EQ(deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY),
            Z_OK);
  const std::string zeros(MEGABYTE, '\0');
  std::string out;
  char buffer[64 * 1024];
  for (std::size_t left = _zeros; left > 0 || stream.avail_in > 0;) {
    if (stream.avail_in == 0) {
      const std::size_t take = std::min(left, zeros.size());
      stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
      stream.avail_in = static_cast<uInt>(take);
      left -= take;
    }
    do {
      stream.next_out = reinterpret_cast<Bytef*>(buffer);
      stream.avail_out = sizeof buffer;
      deflate(&stream, Z_NO_FLUSH);
      out.append(buffer, sizeof buffer - stream.avail_out);
    } while (stream.avail_out == 0);
  }
  int state = Z_OK;
  while (state != Z_STREAM_END) {
    stream.next_out = reinterpret_cast<Bytef*>(buffer);
    stream.avail_out = sizeof buffer;
    state = deflate(&stream, Z_FINISH);
    out.append(buffer, sizeof buffer - stream.avail_out);
  }
  deflateEnd(&stream);
  return out;
}

// The most memory this process has held, in bytes.
std::size_t PeakMemory() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<std::size_t>(usage.ru_maxrss) * 1024;
}

HttpResponse Get(const std::string& _url, std::size_t _limit = HttpRequest().maxResponseBytes) {
  HttpRequest request;
  request.url = _url;
  request.totalTimeout = 60;
  request.maxResponseBytes = _limit;
  return Http::Perform(request, CancelFlag());
}

// Runs what the clients hand to the main thread until _done holds; false after 30 s.
bool Pump(const std::function<bool()>& _done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!_done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    engine::MainThread::Drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

TEST(CloudHttp, AnAddressWithAUserNameIsNeverSentTo) {
  LocalServer server([](const std::string&) { return Reply{}; });
  const std::string hostAndPort = server.Url().substr(7);  // "127.0.0.1:port/"
  for (const std::string& url : {"http://user@" + hostAndPort, "http://user:secret@" + hostAndPort,
                                 "http://@" + hostAndPort}) {
    const HttpResponse response = Get(url);
    EXPECT_FALSE(response.transferred) << url;
    EXPECT_EQ(response.transportError, "the address holds a user name or password; it is not sent")
        << url;
  }
  EXPECT_EQ(server.Connections(), 0);
  // The same host without one is reached.
  EXPECT_TRUE(Get(server.Url()).Ok());
  EXPECT_EQ(server.Connections(), 1);
}

TEST(CloudHttp, AnAnswerOverTheLimitFailsWithoutFillingTheMemory) {
  constexpr std::size_t LIMIT = 16 * MEGABYTE;
  const std::string bomb = GzipOfZeros(256 * MEGABYTE);
  ASSERT_LT(bomb.size(), 2 * MEGABYTE);
  const std::string garbage(64 * 1024, 'x');
  struct Case {
    const char* name;
    Reply reply;
  };
  const Case cases[] = {
      {"100 MB with their length declared", {{}, garbage, 1600, true}},
      {"100 MB without a declared length", {{}, garbage, 1600, false}},
      {"a gzip bomb of 256 MB", {{"Content-Encoding: gzip"}, bomb, 1, true}},
      {"a gzip bomb without a declared length", {{"Content-Encoding: gzip"}, bomb, 1, false}},
  };
  {
    // The first exchange starts libcurl and its TLS library: not the answer's memory.
    LocalServer warmUp([](const std::string&) { return Reply{}; });
    ASSERT_TRUE(Get(warmUp.Url()).Ok());
  }
  const std::size_t before = PeakMemory();
  for (const Case& c : cases) {
    LocalServer server([&c](const std::string&) { return c.reply; });
    const HttpResponse response = Get(server.Url("big.json"), LIMIT);
    EXPECT_FALSE(response.transferred) << c.name;
    EXPECT_TRUE(response.tooLarge) << c.name;
    EXPECT_EQ(response.transportError, "the answer is larger than the limit of 16 MB") << c.name;
    EXPECT_TRUE(response.body.empty()) << c.name;
    EXPECT_LT(PeakMemory() - before, 2 * LIMIT)
        << c.name << ": " << (PeakMemory() - before) / MEGABYTE << " MB more at the peak";
  }
  // An answer under the limit still arrives whole, unpacked.
  LocalServer server([&](const std::string&) {
    return Reply{{"Content-Encoding: gzip"}, GzipOfZeros(LIMIT / 2), 1, true};
  });
  const HttpResponse half = Get(server.Url(), LIMIT);
  ASSERT_TRUE(half.Ok()) << half.transportError;
  EXPECT_EQ(half.body, std::string(LIMIT / 2, '\0'));
}

TEST(CloudHttp, TheDatabasesLimitReachesItsRequests) {
  LocalServer server([](const std::string&) { return Reply{{}, std::string(1024, '7'), 2048}; });
  DatabaseOptions options;
  options.url = server.Url();
  options.maxResponseBytes = MEGABYTE;
  auto database = RealtimeDatabase::Create(options, nullptr);
  std::optional<DatabaseResult> read;
  database->RootReference().Child("big").GetValueAsync(
      [&read](DatabaseResult _result) { read = std::move(_result); });
  ASSERT_TRUE(Pump([&] { return read.has_value(); }));
  EXPECT_EQ(read->status, TaskStatus::Faulted);
  EXPECT_EQ(read->fullText, "the answer is larger than the limit of 1 MB (GET /big)");
}

// Under a memory cap the answer's room cannot be had. Each client's call still ends, as failed,
// and the client takes the next call.
TEST(CloudHttp, ATransferOutOfMemoryStillEndsEveryClientsCall) {
  // 32 MB without a declared length for the paths holding "big", a small JSON for the others.
  LocalServer server([](const std::string& _requestLine) {
    if (_requestLine.find("big") == std::string::npos) return Reply{};
    return Reply{{}, std::string(64 * 1024, 'x'), 512, false};
  });
  const cloudtest::AllocationLimit cap(4 * MEGABYTE);
  const std::string outOfMemory = "there was not enough memory for the answer";

  // The database: a read fails, and the upload after it goes through.
  DatabaseOptions databaseOptions;
  databaseOptions.url = server.Url();
  auto database = RealtimeDatabase::Create(databaseOptions, nullptr);
  std::optional<DatabaseResult> read;
  database->RootReference().Child("big").GetValueAsync(
      [&read](DatabaseResult _result) { read = std::move(_result); });
  ASSERT_TRUE(Pump([&] { return read.has_value(); })) << "the read never ended";
  EXPECT_EQ(read->status, TaskStatus::Faulted);
  EXPECT_EQ(read->message, outOfMemory);
  std::optional<DatabaseResult> upload;
  database->RootReference().Child("journal").SetRawJsonValueAsync(
      R"({"a":1})", [&upload](DatabaseResult _result) { upload = std::move(_result); });
  ASSERT_TRUE(Pump([&] { return upload.has_value(); }));
  EXPECT_EQ(upload->status, TaskStatus::Completed) << upload->fullText;

  // Firebase Authentication: the sign-in ends as failed.
  FirebaseAuthOptions authOptions;
  authOptions.apiKey = "key";
  authOptions.identityToolkitUrl = server.Url("big/");
  auto auth = FirebaseAuth::Create(authOptions);
  std::optional<AuthResult> signIn;
  auth->SignInWithEmailAndPassword("a@example.test", "password-1",
                                   [&signIn](AuthResult _result) { signIn = std::move(_result); });
  ASSERT_TRUE(Pump([&] { return signIn.has_value(); })) << "the sign-in never ended";
  EXPECT_EQ(signIn->status, TaskStatus::Faulted);
  EXPECT_EQ(signIn->error, outOfMemory);

  // Google: the browser comes back, the code exchange runs out of memory.
  GoogleSignInOptions googleOptions;
  googleOptions.authorizationUrl = server.Url("authorize");
  googleOptions.tokenUrl = server.Url("big-token");
  googleOptions.signInTimeout = 10;
  auto google = GoogleSignIn::Create(googleOptions);
  google->Configuration()->webClientId = "client";
  std::vector<std::thread> browser;
  engine::UrlOpener::SetLauncher([&browser](const std::string& _url) {
    const std::string query = _url.substr(_url.find('?') + 1);
    const std::string back = Http::FormField(query, "redirect_uri") +
                             "/?code=c&state=" + Http::Escape(Http::FormField(query, "state"));
    browser.emplace_back([back] { Get(back); });
    return true;
  });
  std::optional<GoogleSignInResult> google1;
  google->SignIn([&google1](GoogleSignInResult _result) { google1 = std::move(_result); });
  const bool ended = Pump([&] { return google1.has_value(); });
  engine::UrlOpener::SetLauncher(nullptr);
  for (auto& thread : browser) thread.join();
  ASSERT_TRUE(ended) << "the Google sign-in never ended";
  EXPECT_EQ(google1->statusCode, GoogleSignInStatusCode::NetworkError);
  EXPECT_EQ(google1->message, "the code exchange failed: " + outOfMemory);
}

}  // namespace
