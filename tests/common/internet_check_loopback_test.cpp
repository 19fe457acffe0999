// A real echo from 127.0.0.1 through the connectivity check.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/internet_check.h"
#include "platform/core/game_object.h"
#include "platform/services/network.h"
#include "support/engine_fixture.h"

namespace {

using Lumo::Common::Utilities::InternetCheck;
using Call = std::pair<bool, std::string>;

// Adds nothing to Component; the check just needs a component to run on.
class Runner : public engine::Component {};

// Opens a socket and closes it again without sending. The two types are asked about separately
// because Linux permits them by different rules: a group range for datagram sockets, CAP_NET_RAW
// for raw ones.
bool CanOpenIcmpSocket(int _type) {
  const int fd = socket(AF_INET, _type, IPPROTO_ICMP);
  if (fd >= 0) close(fd);
  return fd >= 0;
}

// The echo is real I/O on the ping's worker: wait for it (bounded by the ping's own time-out),
// then let the stepped clock deliver it.
void AwaitWorker(const engine::Ping& _ping) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!_ping.isDone() && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
}

class LoopbackTest : public testsupport::EngineTest {
 protected:
  LoopbackTest() {
    // Claims a local network whatever the machine has, because the check pings nothing when the
    // device counts as not reachable.
    engine::SetReachabilityOverride(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  }
  ~LoopbackTest() override { engine::SetReachabilityOverride(std::nullopt); }

  engine::GameObject* object_ = engine::GameObject::Create("SignIn");
  Runner* runner_ = object_->AddComponent<Runner>();
  std::vector<Call> calls_;
};

TEST_F(LoopbackTest, TheLoopbackAddressAnswersWithItsRoundTrip) {
  // Either type is enough for an echo. The answer decides below which result this machine must
  // give.
  const bool allowed = CanOpenIcmpSocket(SOCK_DGRAM) || CanOpenIcmpSocket(SOCK_RAW);
  auto check = InternetCheck::IsConnectedToInternet(
      runner_, [this](bool _ok, std::string _detail) { calls_.emplace_back(_ok, _detail); },
      "127.0.0.1");
  ASSERT_NE(check->ping, nullptr);
  AwaitWorker(*check->ping);
  // The finished ping is noticed in the frame loop, so one step brings the single callback.
  Step();
  ASSERT_EQ(calls_.size(), 1u);
  if (!allowed) {
    // This machine lets no process open an ICMP socket: a clean "no echo" that says why.
    EXPECT_EQ(calls_[0], (Call{false, "0ms"}));
    bool said = false;
    for (const auto& line : log_.lines())
      said |= line.text.find("allows no ICMP socket") != std::string::npos;
    EXPECT_TRUE(said);
    // The skip comes after the checks, so a failure among them still fails the test.
    GTEST_SKIP() << "no ICMP socket is allowed here; checked the clean no-echo answer instead";
  }
  EXPECT_TRUE(calls_[0].first);
  // The round trip varies from run to run, so any whole number of milliseconds fits, but the rest
  // must match in full.
  EXPECT_TRUE(std::regex_match(calls_[0].second, std::regex(R"(Ping: 127\.0\.0\.1  t: \d+ms)")))
      << calls_[0].second;
  EXPECT_TRUE(check->IsInternetAvailable);
}

TEST_F(LoopbackTest, AnAddressThatIsNoAddressNorNameGivesNoEchoAtOnce) {
  auto ping = engine::SendIcmpPing("localhost; rm -rf /");
  EXPECT_TRUE(ping->isDone());
  EXPECT_EQ(ping->time(), -1);
  EXPECT_TRUE(Logged(engine::LogType::Warning,
                     "Ping localhost; rm -rf /: the address is neither an IP address nor a host "
                     "name; no echo"));
}

// The address as a user writes it: the loopback in both families and by name (resolved on the
// ping's worker) answers, blanks around it are trimmed; an address that names no single host, an
// empty one and an over-long one are refused at once, without a ping, in one short log line.
TEST_F(LoopbackTest, LiteralsOfBothFamiliesAndNamesArePingedAndNoHostsAreRefused) {
  const bool allowed = CanOpenIcmpSocket(SOCK_DGRAM) || CanOpenIcmpSocket(SOCK_RAW);
  struct Case {
    const char* name;
    std::string address;
    const char* shown;   // the host in the detail; nullptr: refused
    const char* reason;  // how the log line says why it was refused
  };
  const Case cases[] = {
      {"IPv4", "127.0.0.1", "127.0.0.1", ""},
      {"blanks around", " 127.0.0.1\t", "127.0.0.1", ""},
      {"IPv6", "::1", "::1", ""},
      {"name", "localhost", "localhost", ""},
      {"unspecified", "0.0.0.0", nullptr, "is the unspecified address, which names no host"},
      {"unspecified IPv6", "::", nullptr, "is the unspecified address, which names no host"},
      {"broadcast", "255.255.255.255", nullptr, "is a broadcast address"},
      {"1 MB", std::string(1 << 20, '1'), nullptr, "is longer than 253 characters"},
      {"empty", "", nullptr, "is empty"},
  };
  for (const Case& c : cases) {
    calls_.clear();
    log_.Clear();
    auto check = InternetCheck::IsConnectedToInternet(
        runner_, [this](bool _ok, std::string _detail) { calls_.emplace_back(_ok, _detail); },
        c.address);
    if (!c.shown) {
      EXPECT_EQ(check->ping, nullptr) << c.name;
      EXPECT_EQ(calls_, (std::vector<Call>{{false, "0ms"}})) << c.name << ": answered at once";
      ASSERT_EQ(log_.lines().size(), 1u) << c.name;
      const std::string line = log_.lines()[0].text;
      EXPECT_TRUE(line.starts_with("InternetCheck: no ping, the address \"")) << line;
      EXPECT_NE(line.find(c.reason), std::string::npos) << line;
      EXPECT_LT(line.size(), 300u) << c.name;
      continue;
    }
    ASSERT_NE(check->ping, nullptr) << c.name;
    AwaitWorker(*check->ping);
    Step();
    if (!allowed) continue;
    ASSERT_EQ(calls_.size(), 1u) << c.name;
    EXPECT_TRUE(calls_[0].first) << c.name;
    const std::string& detail = calls_[0].second;
    EXPECT_TRUE(detail.starts_with("Ping: " + std::string(c.shown) + "  t: ") &&
                detail.ends_with("ms"))
        << c.name << ": " << calls_[0].second;
  }
  if (!allowed) GTEST_SKIP() << "no ICMP socket is allowed here; checked the refusals only";
}

}  // namespace
