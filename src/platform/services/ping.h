#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {

// One ICMP echo to an IPv4 address. It is sent when made; the answer is awaited on a worker thread
// and read by polling, once a frame, from the main thread.
class Ping {
 public:
  virtual ~Ping() = default;
  // The echo came back, failed or timed out.
  virtual bool isDone() const = 0;
  // The round trip in whole milliseconds; -1 while waiting and when no echo came.
  virtual int time() const = 0;
  virtual const std::string& ip() const = 0;
};

// How long a real ping waits for its echo before it gives up by itself.
inline constexpr double PING_TIMEOUT_SECONDS = 5.0;

// A real echo. It tries the unprivileged datagram ICMP socket first, then a raw one; when the
// system allows neither, or the address cannot be reached at all, it is done at once with no echo
// and says why in the log.
std::unique_ptr<Ping> SendIcmpPing(const std::string& _address,
                                   double _timeoutSeconds = PING_TIMEOUT_SECONDS);

using PingFactory = std::function<std::unique_ptr<Ping>(const std::string& _address)>;

// The ping the app's checks use: SendIcmpPing, unless a test has put its own maker in place.
std::unique_ptr<Ping> StartPing(const std::string& _address);
// Replaces how StartPing makes pings (scripted echoes in tests); an empty factory restores the
// real one.
void SetPingFactory(PingFactory _factory);

}  // namespace engine
