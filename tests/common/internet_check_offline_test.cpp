// The connectivity check inside a network namespace this test makes for itself: no links, the
// loopback down, so nothing can leave and nothing answers.
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "common/internet_check.h"
#include "platform/core/game_object.h"
#include "platform/services/network.h"
#include "support/engine_fixture.h"

namespace {

using Lumo::Common::Utilities::InternetCheck;
using Call = std::pair<bool, std::string>;

class Runner : public engine::Component {};

// The suite enters its namespace once, and each test then installs a ping factory that notes the
// address and still sends the real ping. If the namespace is refused, the tests skip and give the
// reason.
class OfflineTest : public testsupport::EngineTest {
 public:
  static void SetUpTestSuite() {
    // unshare moves the calling thread, and threads it starts later inherit the new namespace.
    // Nothing here moves it back, so it stays for the rest of the process.
    if (unshare(CLONE_NEWNET) == 0) {
      isolated_ = true;
    } else {
      // errno is read at once, before another call can overwrite it.
      why_ = std::strerror(errno);
    }
  }

 protected:
  void SetUp() override {
    if (!isolated_)
      GTEST_SKIP() << "this machine cannot make a network namespace (" << why_
                   << "); run as root or with CAP_SYS_ADMIN to check the offline cases";
    engine::SetPingFactory([this](const std::string& _address) {
      pinged_.push_back(_address);
      return engine::SendIcmpPing(_address);
    });
  }
  void TearDown() override {
    // The factory holds a pointer to this fixture, so it must be gone before the fixture is. This
    // also runs after a skipped SetUp, when none was installed.
    engine::SetPingFactory(nullptr);
    engine::SetReachabilityOverride(std::nullopt);
  }

  std::shared_ptr<InternetCheck> Check() {
    return InternetCheck::IsConnectedToInternet(
        runner_, [this](bool _ok, std::string _detail) { calls_.emplace_back(_ok, _detail); },
        "127.0.0.1");
  }
  bool Said(const std::string& _part) const {
    for (const auto& line : log_.lines())
      if (line.text.find(_part) != std::string::npos) return true;
    return false;
  }

  static inline bool isolated_ = false;
  static inline std::string why_;
  engine::GameObject* object_ = engine::GameObject::Create("SignIn");
  Runner* runner_ = object_->AddComponent<Runner>();
  std::vector<std::string> pinged_;
  std::vector<Call> calls_;
};

TEST_F(OfflineTest, WithoutLinksTheDeviceIsNotReachableAndNothingIsPinged) {
  // No override is set here, so the answer comes from the real state of the namespace.
  EXPECT_EQ(engine::InternetReachability(), engine::NetworkReachability::NotReachable);
  auto check = Check();
  // The callback has already run although no frame was stepped.
  EXPECT_EQ(calls_, (std::vector<Call>{{false, "0ms"}}));
  EXPECT_TRUE(pinged_.empty());
  EXPECT_FALSE(check->IsInternetAvailable);
}

TEST_F(OfflineTest, APingIntoTheUnreachableNetworkEndsWithoutAnEcho) {
  // As if a link were up: the ping itself then finds no route.
  engine::SetReachabilityOverride(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  auto check = Check();
  Step();
  // The recorded address proves that a ping was attempted, so the "no echo" is its own result and
  // not the early answer of the test above.
  EXPECT_EQ(pinged_, std::vector<std::string>{"127.0.0.1"});
  EXPECT_EQ(calls_, (std::vector<Call>{{false, "0ms"}}));
  EXPECT_FALSE(check->IsInternetAvailable);
  EXPECT_TRUE(Said("Ping 127.0.0.1: ")) << "the log says why there was no echo";
}

// Takes CAP_NET_RAW out of the thread's effective set (so no raw socket) and puts it back.
class WithoutRawSockets {
 public:
  WithoutRawSockets() {
    header_.version = _LINUX_CAPABILITY_VERSION_3;
    syscall(SYS_capget, &header_, saved_);
    __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
    // Only the effective bit is cleared. The capability stays in the permitted set, which is what
    // lets the destructor raise it again.
    lowered[CAP_NET_RAW / 32].effective &= ~(1u << (CAP_NET_RAW % 32));
    syscall(SYS_capset, &header_, lowered);
  }
  ~WithoutRawSockets() { syscall(SYS_capset, &header_, saved_); }
  // A copy would put the saved set back a second time, possibly while the other object still needs
  // it lowered.
  WithoutRawSockets(const WithoutRawSockets&) = delete;
  WithoutRawSockets& operator=(const WithoutRawSockets&) = delete;

 private:
  __user_cap_header_struct header_{};
  // Version 3 of the interface spreads the capabilities over two 32-bit words, so the kernel reads
  // and writes two entries.
  __user_cap_data_struct saved_[2]{};
};

TEST_F(OfflineTest, WhenNoIcmpSocketIsAllowedTheCheckSaysSoAndAnswersNoEcho) {
  engine::SetReachabilityOverride(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  // Lives until the test ends, so the capability is still missing when the check opens its socket;
  // threads started meanwhile inherit the lowered set.
  WithoutRawSockets lowered;
  // A new namespace starts with ping_group_range "1 0": no group may open the datagram socket.
  const int probe = socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
  if (probe >= 0) {
    close(probe);
    GTEST_SKIP() << "this namespace allows datagram ICMP sockets";
  }
  auto check = Check();
  Step();
  // The callback gets the same answer as for a ping without a route; only the log tells the two
  // apart.
  EXPECT_EQ(calls_, (std::vector<Call>{{false, "0ms"}}));
  EXPECT_TRUE(Said("this system allows no ICMP socket (datagram: "));
}

}  // namespace
