#include "platform/services/ping.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/icmp6.h>
#include <netinet/in.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <optional>
#include <random>
#include <thread>

#include "platform/core/log.h"

namespace engine {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t PAYLOAD = 16;
// How much of an address a log line shows.
constexpr std::size_t LOGGED_ADDRESS = 64;

std::mutex gFactoryMutex;
// Empty means that StartPing makes real pings.
PingFactory gFactory;

std::string ErrorText(int _error) {
  return std::strerror(_error);
}

std::string_view Trim(std::string_view _text) {
  constexpr std::string_view BLANKS = " \t\r\n\f\v";
  const auto first = _text.find_first_not_of(BLANKS);
  if (first == std::string_view::npos) return {};
  return _text.substr(first, _text.find_last_not_of(BLANKS) - first + 1);
}

// RFC 1123 host names: dot-separated labels of letters, digits and inner hyphens, at most 63
// characters each; a trailing dot is allowed. The last label is not all digits, so "127.1" or "0"
// (which the resolver would take as numbers) are no names.
bool IsHostName(std::string_view _name) {
  if (!_name.empty() && _name.back() == '.') _name.remove_suffix(1);
  if (_name.empty()) return false;
  bool lastAllDigits = false;
  while (true) {
    const auto dot = _name.find('.');
    const std::string_view label = _name.substr(0, dot);
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-')
      return false;
    lastAllDigits = true;
    for (const char c : label) {
      const bool digit = c >= '0' && c <= '9';
      const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
      if (!digit && !letter && c != '-') return false;
      lastAllDigits = lastAllDigits && digit;
    }
    if (dot == std::string_view::npos) break;
    _name.remove_prefix(dot + 1);
  }
  return !lastAllDigits;
}

// An address of one of the two families, as the socket calls take it.
struct Target {
  sockaddr_storage address{};
  socklen_t length = 0;
  const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&address); }
};

std::optional<Target> Literal(const std::string& _text) {
  Target target;
  auto* v4 = reinterpret_cast<sockaddr_in*>(&target.address);
  if (inet_pton(AF_INET, _text.c_str(), &v4->sin_addr) == 1) {
    v4->sin_family = AF_INET;
    target.length = sizeof(sockaddr_in);
    return target;
  }
  auto* v6 = reinterpret_cast<sockaddr_in6*>(&target.address);
  if (inet_pton(AF_INET6, _text.c_str(), &v6->sin6_addr) == 1) {
    v6->sin6_family = AF_INET6;
    target.length = sizeof(sockaddr_in6);
    return target;
  }
  return std::nullopt;
}

// The broadcast address of one of this machine's networks.
bool IsLocalBroadcast(in_addr_t _address) {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool found = false;
  for (const ifaddrs* entry = list; entry && !found; entry = entry->ifa_next) {
    if (!(entry->ifa_flags & IFF_BROADCAST) || !entry->ifa_broadaddr ||
        entry->ifa_broadaddr->sa_family != AF_INET)
      continue;
    found = reinterpret_cast<const sockaddr_in*>(entry->ifa_broadaddr)->sin_addr.s_addr == _address;
  }
  freeifaddrs(list);
  return found;
}

PingAddressProblem ClassifyV4(in_addr _address) {
  const std::uint32_t host = ntohl(_address.s_addr);
  if (host == 0) return PingAddressProblem::Unspecified;
  if (host == 0xFFFFFFFFu || IsLocalBroadcast(_address.s_addr))
    return PingAddressProblem::Broadcast;
  if ((host >> 28) == 0xE) return PingAddressProblem::Multicast;
  return PingAddressProblem::None;
}

// Whether an address names one host an echo can come back from.
PingAddressProblem Classify(const sockaddr* _address) {
  if (_address->sa_family == AF_INET)
    return ClassifyV4(reinterpret_cast<const sockaddr_in*>(_address)->sin_addr);
  const in6_addr& v6 = reinterpret_cast<const sockaddr_in6*>(_address)->sin6_addr;
  if (IN6_IS_ADDR_UNSPECIFIED(&v6)) return PingAddressProblem::Unspecified;
  if (IN6_IS_ADDR_MULTICAST(&v6)) return PingAddressProblem::Multicast;
  if (IN6_IS_ADDR_V4MAPPED(&v6)) {
    in_addr v4{};
    std::memcpy(&v4.s_addr, v6.s6_addr + 12, 4);
    return ClassifyV4(v4);
  }
  return PingAddressProblem::None;
}

std::string NumericText(const sockaddr* _address, socklen_t _length) {
  std::array<char, NI_MAXHOST> text{};
  if (getnameinfo(_address, _length, text.data(), text.size(), nullptr, 0, NI_NUMERICHOST) != 0)
    return "?";
  return text.data();
}

// RFC 792: one's complement of the one's complement sum of the message as 16-bit words.
std::uint16_t Checksum(const unsigned char* _data, std::size_t _size) {
  std::uint32_t sum = 0;
  // Each pair of bytes is read high byte first, whatever the machine's own byte order.
  for (std::size_t i = 0; i + 1 < _size; i += 2) sum += (_data[i] << 8) | _data[i + 1];
  // An odd last byte counts as the high half of a word padded with zero.
  if (_size % 2) sum += _data[_size - 1] << 8;
  while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
  // With the words 0xFFFF and 0x0003 the sum is 0x10002, folding the carry gives 0x0003, and the
  // complement is 0xFFFC.
  return static_cast<std::uint16_t>(~sum);
}

// What the worker shares with the ping: it outlives a ping dropped while a name is resolving,
// since the resolver cannot be interrupted.
struct Echo {
  std::string host;
  std::string shown;  // the host as the log shows it
  int socket = -1;
  int cancel = -1;
  int family = AF_INET;
  bool raw = false;
  std::uint16_t identifier = 0;
  std::uint16_t sequence = 0;
  std::array<unsigned char, PAYLOAD> payload{};
  Clock::time_point sentAt;
  std::atomic<bool> done{false};
  std::atomic<int> time{-1};
  std::atomic<bool> cancelled{false};
  std::atomic<bool> resolving{false};

  Echo() = default;
  Echo(const Echo&) = delete;
  Echo& operator=(const Echo&) = delete;
  ~Echo() {
    CloseSocket();
    if (cancel >= 0) close(cancel);
  }

  void CloseSocket() {
    if (socket >= 0) close(socket);
    socket = -1;
  }

  void Finish(int _milliseconds) {
    time.store(_milliseconds);
    done.store(true);
  }

  void Fail(const std::string& _why) {
    Debug::LogWarning("Ping " + shown + ": " + _why + "; no echo");
    Finish(-1);
  }

  // Opens a socket for the target's family and sends the request; "" once it is on its way,
  // otherwise why not.
  std::string Send(const Target& _target) {
    CloseSocket();
    family = _target.get()->sa_family;
    const int protocol = family == AF_INET ? int{IPPROTO_ICMP} : int{IPPROTO_ICMPV6};
    // The datagram socket needs no privilege where ping_group_range admits the user; the raw one
    // needs CAP_NET_RAW.
    socket = ::socket(family, SOCK_DGRAM | SOCK_CLOEXEC, protocol);
    const int datagramError = socket < 0 ? errno : 0;
    raw = false;
    if (socket < 0) {
      socket = ::socket(family, SOCK_RAW | SOCK_CLOEXEC, protocol);
      raw = socket >= 0;
      if (socket < 0)
        return "this system allows no ICMP socket (datagram: " + ErrorText(datagramError) +
               ", raw: " + ErrorText(errno) + ")";
    }

    std::random_device random;
    identifier = static_cast<std::uint16_t>(random());
    sequence = static_cast<std::uint16_t>(random());
    for (auto& byte : payload) byte = static_cast<unsigned char>(random());

    std::array<unsigned char, 8 + PAYLOAD> packet{};
    packet[0] = family == AF_INET ? ICMP_ECHO : ICMP6_ECHO_REQUEST;
    packet[4] = static_cast<unsigned char>(identifier >> 8);
    packet[5] = static_cast<unsigned char>(identifier);
    packet[6] = static_cast<unsigned char>(sequence >> 8);
    packet[7] = static_cast<unsigned char>(sequence);
    std::memcpy(packet.data() + 8, payload.data(), PAYLOAD);
    // ICMPv6 sums over a pseudo-header the kernel knows: it fills that checksum in itself.
    if (family == AF_INET) {
      const std::uint16_t sum = Checksum(packet.data(), packet.size());
      packet[2] = static_cast<unsigned char>(sum >> 8);
      packet[3] = static_cast<unsigned char>(sum);
    }
    sentAt = Clock::now();
    if (sendto(socket, packet.data(), packet.size(), 0, _target.get(), _target.length) < 0) {
      const std::string why = "cannot send: " + ErrorText(errno);
      CloseSocket();
      return why;
    }
    return {};
  }

  // Reads replies until ours arrives, the deadline passes or the ping is dropped.
  void Await(Clock::time_point _deadline) {
    std::array<unsigned char, 1500> buffer{};
    while (true) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(_deadline - Clock::now());
      if (left.count() <= 0) break;
      std::array<pollfd, 2> waits{{{socket, POLLIN, 0}, {cancel, POLLIN, 0}}};
      const int ready = poll(waits.data(), waits.size(), static_cast<int>(left.count()) + 1);
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0 || (waits[1].revents & POLLIN)) break;
      const ssize_t got = recv(socket, buffer.data(), buffer.size(), 0);
      const auto arrived = Clock::now();
      if (got < 0) {
        if (errno == EINTR || errno == EAGAIN) continue;
        break;
      }
      if (IsOurEcho(buffer.data(), static_cast<std::size_t>(got))) {
        Finish(static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(arrived - sentAt).count()));
        return;
      }
    }
    Finish(-1);
  }

  bool IsOurEcho(const unsigned char* _data, std::size_t _size) const {
    // A raw IPv4 socket hands over the IP header too; a raw socket gets every ICMP message of
    // the host (our own request among them on the loopback).
    if (raw && family == AF_INET) {
      if (_size < 20) return false;
      const std::size_t header = static_cast<std::size_t>(_data[0] & 0x0F) * 4;
      if (_size < header) return false;
      _data += header;
      _size -= header;
    }
    const unsigned char reply = family == AF_INET ? ICMP_ECHOREPLY : ICMP6_ECHO_REPLY;
    if (_size < 8 + PAYLOAD || _data[0] != reply) return false;
    // The datagram socket puts its own identifier in; the kernel routes only our replies to it.
    const std::uint16_t id = static_cast<std::uint16_t>((_data[4] << 8) | _data[5]);
    const std::uint16_t seq = static_cast<std::uint16_t>((_data[6] << 8) | _data[7]);
    if (raw && id != identifier) return false;
    return seq == sequence && std::memcmp(_data + 8, payload.data(), PAYLOAD) == 0;
  }

  // On the worker: the name's addresses in the resolver's order, the first that takes the
  // request is pinged.
  void ResolveAndSend(double _timeoutSeconds) {
    // Set before the look at `cancelled`, which the ping sets before it looks at this: a ping
    // dropped now either stops the resolving or lets this thread go on alone.
    resolving.store(true);
    if (cancelled.load()) {
      resolving.store(false);
      Finish(-1);
      return;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;  // one entry per address
    addrinfo* list = nullptr;
    const int status = getaddrinfo(host.c_str(), nullptr, &hints, &list);
    resolving.store(false);
    if (cancelled.load()) {
      if (list) freeaddrinfo(list);
      Finish(-1);
      return;
    }
    if (status != 0) {
      Fail(std::string("the name cannot be resolved (") + gai_strerror(status) + ")");
      return;
    }
    std::string why = "the name resolves to no IPv4 or IPv6 address";
    bool sent = false;
    for (const addrinfo* entry = list; entry && !sent; entry = entry->ai_next) {
      if (entry->ai_family != AF_INET && entry->ai_family != AF_INET6) continue;
      Target target;
      std::memcpy(&target.address, entry->ai_addr, entry->ai_addrlen);
      target.length = entry->ai_addrlen;
      const PingAddressProblem problem = Classify(target.get());
      if (problem != PingAddressProblem::None) {
        why = "the name resolves to " + NumericText(target.get(), target.length) + ", which " +
              ToString(problem);
        continue;
      }
      why = Send(target);
      sent = why.empty();
    }
    freeaddrinfo(list);
    if (!sent) {
      Fail(why);
      return;
    }
    Await(sentAt + std::chrono::duration_cast<Clock::duration>(
                       std::chrono::duration<double>(_timeoutSeconds)));
  }
};

class IcmpPing final : public Ping {
 public:
  IcmpPing(const std::string& _address, double _timeoutSeconds) : echo_(std::make_shared<Echo>()) {
    const PingAddress read = ReadPingAddress(_address);
    echo_->shown = LoggablePingAddress(Trim(_address));
    // A text too long to keep is named by its start.
    address_ = read.host.empty() ? echo_->shown : read.host;
    echo_->host = read.host;
    if (!read.usable()) {
      echo_->Fail(std::string("the address ") + ToString(read.problem));
      return;
    }
    echo_->cancel = eventfd(0, EFD_CLOEXEC);
    if (echo_->cancel < 0) {
      echo_->Fail("no event descriptor: " + ErrorText(errno));
      return;
    }
    if (const auto literal = Literal(read.host)) {
      // Nothing to look up: the request goes out now, only the answer is awaited.
      if (const std::string why = echo_->Send(*literal); !why.empty()) {
        echo_->Fail(why);
        return;
      }
      const auto deadline = echo_->sentAt + std::chrono::duration_cast<Clock::duration>(
                                                std::chrono::duration<double>(_timeoutSeconds));
      worker_ = std::thread([echo = echo_, deadline] { echo->Await(deadline); });
      return;
    }
    worker_ =
        std::thread([echo = echo_, _timeoutSeconds] { echo->ResolveAndSend(_timeoutSeconds); });
  }
  ~IcmpPing() override {
    if (!worker_.joinable()) return;
    echo_->cancelled.store(true);
    const std::uint64_t one = 1;
    // Wakes the worker's poll so a check that gave up never waits for the echo's time-out.
    [[maybe_unused]] const ssize_t written = write(echo_->cancel, &one, sizeof one);
    // A resolver that is still asking is not waited for: it ends the worker when it answers.
    if (echo_->resolving.load())
      worker_.detach();
    else
      worker_.join();
  }
  IcmpPing(const IcmpPing&) = delete;
  IcmpPing& operator=(const IcmpPing&) = delete;

  bool isDone() const override { return echo_->done.load(); }
  int time() const override { return echo_->time.load(); }
  const std::string& ip() const override { return address_; }

 private:
  std::string address_;
  std::shared_ptr<Echo> echo_;
  std::thread worker_;
};

}  // namespace

const char* ToString(PingAddressProblem _problem) {
  switch (_problem) {
    case PingAddressProblem::None:
      return "can be pinged";
    case PingAddressProblem::Empty:
      return "is empty";
    case PingAddressProblem::TooLong:
      return "is longer than 253 characters";
    case PingAddressProblem::NotAHost:
      return "is neither an IP address nor a host name";
    case PingAddressProblem::Unspecified:
      return "is the unspecified address, which names no host";
    case PingAddressProblem::Broadcast:
      return "is a broadcast address";
    case PingAddressProblem::Multicast:
      return "is a multicast address";
  }
  return "is not usable";
}

PingAddress ReadPingAddress(std::string_view _text) {
  const std::string_view trimmed = Trim(_text);
  if (trimmed.empty()) return {"", PingAddressProblem::Empty};
  if (trimmed.size() > MAX_PING_ADDRESS) return {"", PingAddressProblem::TooLong};
  PingAddress read{std::string(trimmed), PingAddressProblem::None};
  if (const auto literal = Literal(read.host))
    read.problem = Classify(literal->get());
  else if (!IsHostName(read.host))
    read.problem = PingAddressProblem::NotAHost;
  return read;
}

std::string LoggablePingAddress(std::string_view _text) {
  std::string shown;
  for (const char c : _text.substr(0, LOGGED_ADDRESS)) shown += (c >= 0x20 && c < 0x7F) ? c : '?';
  if (_text.size() > LOGGED_ADDRESS)
    shown += "... (" + std::to_string(_text.size()) + " characters)";
  return shown;
}

std::unique_ptr<Ping> SendIcmpPing(const std::string& _address, double _timeoutSeconds) {
  return std::make_unique<IcmpPing>(_address, _timeoutSeconds);
}

std::unique_ptr<Ping> StartPing(const std::string& _address) {
  PingFactory factory;
  {
    // The factory is copied under the lock and called outside it, so a slow factory, or one that
    // calls SetPingFactory, does not block on the mutex.
    std::lock_guard lock(gFactoryMutex);
    factory = gFactory;
  }
  return factory ? factory(_address) : SendIcmpPing(_address);
}

void SetPingFactory(PingFactory _factory) {
  std::lock_guard lock(gFactoryMutex);
  gFactory = std::move(_factory);
}

}  // namespace engine
