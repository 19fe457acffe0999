/*
 * Judges reachability from the addresses that the system's interfaces hold. InternetReachability
 * returns the pinned value if there is one; otherwise ListInterfaceAddresses takes a snapshot and
 * ClassifyReachability reduces it to one answer. The classifier works purely on the list it is
 * given, so it can be run on made-up interfaces. The override is the one piece of shared state, an
 * atomic that can be set and read from different threads.
 */
#include "platform/services/network.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <fstream>

namespace engine {

namespace {

// -1: no override, else the NetworkReachability value.
std::atomic<int> gOverride{-1};

bool IsRoutable(int _family, const std::string& _address) {
  if (_family == AF_INET) {
    in_addr a{};
    if (inet_pton(AF_INET, _address.c_str(), &a) != 1) return false;
    const uint32_t host = ntohl(a.s_addr);
    if ((host >> 24) == 127) return false;     // 127.0.0.0/8
    if ((host >> 16) == 0xA9FE) return false;  // 169.254.0.0/16, link-local
    return host != 0;
  }
  if (_family == AF_INET6) {
    in6_addr a{};
    if (inet_pton(AF_INET6, _address.c_str(), &a) != 1) return false;
    if (IN6_IS_ADDR_LOOPBACK(&a) || IN6_IS_ADDR_UNSPECIFIED(&a)) return false;
    return !IN6_IS_ADDR_LINKLOCAL(&a);  // every up interface has an fe80:: address
  }
  return false;
}

}  // namespace

NetworkReachability ClassifyReachability(const std::vector<NetworkInterfaceAddress>& _addresses) {
  bool carrier = false;
  for (const auto& a : _addresses) {
    if (a.up && a.running && !a.loopback && IsRoutable(a.family, a.address)) {
      // One usable link that is not mobile settles the answer; a mobile one is remembered while
      // the search goes on, so the order of the list does not matter.
      if (!a.mobile) return NetworkReachability::ReachableViaLocalAreaNetwork;
      carrier = true;
    }
  }
  return carrier ? NetworkReachability::ReachableViaCarrierDataNetwork
                 : NetworkReachability::NotReachable;
}

bool IsMobileBroadband(const std::string& _interfaceName) {
  if (_interfaceName.rfind("wwan", 0) == 0 || _interfaceName.rfind("rmnet", 0) == 0) return true;
  // The name becomes one component of a path below, so it must not be empty or hold a slash.
  if (_interfaceName.empty() || _interfaceName.find('/') != std::string::npos) return false;
  std::ifstream uevent("/sys/class/net/" + _interfaceName + "/uevent");
  std::string line;
  // A file that cannot be opened yields no lines, and the interface counts as not mobile.
  while (std::getline(uevent, line))
    if (line == "DEVTYPE=wwan") return true;
  return false;
}

std::vector<NetworkInterfaceAddress> ListInterfaceAddresses() {
  std::vector<NetworkInterfaceAddress> out;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return out;
  for (ifaddrs* it = list; it; it = it->ifa_next) {
    // getifaddrs lists interfaces without an address too, with a null pointer here.
    if (!it->ifa_addr) continue;
    const int family = it->ifa_addr->sa_family;
    if (family != AF_INET && family != AF_INET6) continue;
    char text[INET6_ADDRSTRLEN] = {};
    // The address sits at a different offset in the IPv4 and IPv6 structures, so the cast must
    // follow the family.
    const void* raw = family == AF_INET
                          ? static_cast<const void*>(
                                &reinterpret_cast<const sockaddr_in*>(it->ifa_addr)->sin_addr)
                          : static_cast<const void*>(
                                &reinterpret_cast<const sockaddr_in6*>(it->ifa_addr)->sin6_addr);
    if (!inet_ntop(family, raw, text, sizeof(text))) continue;
    NetworkInterfaceAddress entry;
    entry.name = it->ifa_name ? it->ifa_name : "";
    entry.up = (it->ifa_flags & IFF_UP) != 0;
    entry.running = (it->ifa_flags & IFF_RUNNING) != 0;
    entry.loopback = (it->ifa_flags & IFF_LOOPBACK) != 0;
    entry.mobile = !entry.loopback && IsMobileBroadband(entry.name);
    entry.family = family;
    entry.address = text;
    out.push_back(std::move(entry));
  }
  // The entries hold copies of the names and addresses, so the list can go.
  freeifaddrs(list);
  return out;
}

NetworkReachability InternetReachability() {
  const int pinned = gOverride.load();
  // NotReachable is 0 and can be pinned as well, hence -1 for "no override".
  if (pinned >= 0) return static_cast<NetworkReachability>(pinned);
  return ClassifyReachability(ListInterfaceAddresses());
}

void SetReachabilityOverride(std::optional<NetworkReachability> _value) {
  gOverride.store(_value ? static_cast<int>(*_value) : -1);
}

const char* ToString(NetworkReachability _value) {
  switch (_value) {
    case NetworkReachability::NotReachable:
      return "NotReachable";
    case NetworkReachability::ReachableViaCarrierDataNetwork:
      return "ReachableViaCarrierDataNetwork";
    case NetworkReachability::ReachableViaLocalAreaNetwork:
      return "ReachableViaLocalAreaNetwork";
  }
  return "NotReachable";
}

}  // namespace engine
