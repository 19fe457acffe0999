#pragma once

#include <optional>
#include <string>
#include <vector>

namespace engine {

// How the device could reach the internet, judged from its network interfaces; sends no traffic.
enum class NetworkReachability {
  NotReachable = 0,
  ReachableViaCarrierDataNetwork = 1,
  ReachableViaLocalAreaNetwork = 2,
};

// One address of one interface, as the system reports it.
struct NetworkInterfaceAddress {
  std::string name;
  bool up = false;
  bool running = false;
  bool loopback = false;
  int family = 0;       // AF_INET or AF_INET6
  std::string address;  // numeric text, "192.168.1.20" or "2001:db8::1"
  bool mobile = false;  // a mobile broadband (WWAN) link: a modem's carrier data
};

// An interface that is up and running with a routable (not loopback, not link-local) IPv4 or IPv6
// address makes the device reachable: via its local area network, or via carrier data when every
// such interface is a mobile broadband link.
NetworkReachability ClassifyReachability(const std::vector<NetworkInterfaceAddress>& _addresses);

// Whether the interface is a mobile broadband modem: the kernel's device type "wwan", or a name
// modem drivers give ("wwan0", "rmnet0").
bool IsMobileBroadband(const std::string& _interfaceName);

// The interfaces' addresses now (getifaddrs); empty when they cannot be read.
std::vector<NetworkInterfaceAddress> ListInterfaceAddresses();

// The current reachability: the override when one is set, otherwise read from the interfaces.
NetworkReachability InternetReachability();

// Pins the answer of InternetReachability (tests, diagnostics); nullopt reads the interfaces again.
void SetReachabilityOverride(std::optional<NetworkReachability> _value);

const char* ToString(NetworkReachability _value);

}  // namespace engine
