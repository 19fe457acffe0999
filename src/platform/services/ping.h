#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

// One ICMP echo to an IPv4 or IPv6 address, or to a host name. It is sent when made (a name is
// resolved first, on the worker thread that also awaits the answer); the answer is read by
// polling, once a frame, from the main thread.
class Ping {
 public:
  virtual ~Ping() = default;
  // The echo came back, failed or timed out.
  virtual bool isDone() const = 0;
  // The round trip in whole milliseconds; -1 while waiting and when no echo came.
  virtual int time() const = 0;
  // The host as given, blanks trimmed.
  virtual const std::string& ip() const = 0;
};

// How long a real ping waits for its echo before it gives up by itself.
inline constexpr double PING_TIMEOUT_SECONDS = 5.0;
// The longest address taken: a host name's limit; address literals are shorter still.
inline constexpr std::size_t MAX_PING_ADDRESS = 253;

// Why an address is not pinged.
enum class PingAddressProblem {
  None,
  Empty,
  TooLong,
  NotAHost,     // neither an address literal nor a host name
  Unspecified,  // 0.0.0.0 or ::, which the system takes for itself
  Broadcast,    // 255.255.255.255 or a local network's broadcast address
  Multicast,
};
// "is empty", "is a broadcast address", ...: the end of a sentence about the address.
const char* ToString(PingAddressProblem _problem);

struct PingAddress {
  // Trimmed; empty when the text was too long to keep.
  std::string host;
  PingAddressProblem problem = PingAddressProblem::None;
  bool usable() const { return problem == PingAddressProblem::None; }
};

// Reads an address as a user writes it: blanks around it are trimmed, then an IPv4 or IPv6
// literal or a host name is taken. Empty, over-long and malformed texts are refused, and so are
// literals that name no single host (unspecified, broadcast, multicast). A name is only checked
// for its form here; what it resolves to is checked by the ping.
PingAddress ReadPingAddress(std::string_view _text);

// The address as a log line may show it: at most 64 characters (and how many there were), other
// than printable ones replaced.
std::string LoggablePingAddress(std::string_view _text);

// A real echo. It tries the unprivileged datagram ICMP socket first, then a raw one; when the
// address is refused (ReadPingAddress), the name does not resolve to a host to ping, the system
// allows neither socket, or the address cannot be reached at all, it is done with no echo and says
// why in the log. A refused address is done at once, before any traffic.
std::unique_ptr<Ping> SendIcmpPing(const std::string& _address,
                                   double _timeoutSeconds = PING_TIMEOUT_SECONDS);

using PingFactory = std::function<std::unique_ptr<Ping>(const std::string& _address)>;

// The ping the app's checks use: SendIcmpPing, unless a test has put its own maker in place.
std::unique_ptr<Ping> StartPing(const std::string& _address);
// Replaces how StartPing makes pings (scripted echoes in tests); an empty factory restores the
// real one.
void SetPingFactory(PingFactory _factory);

}  // namespace engine
