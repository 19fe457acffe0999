/*
 * Sends one ICMP echo request and times its reply. The constructor of IcmpPing opens a socket,
 * sends the packet and starts a worker thread; the worker polls the socket until the matching
 * reply, the deadline or a cancel, and publishes the result through two atomics. Failures before
 * the worker starts finish the ping at once. StartPing chooses between this real ping and a
 * factory that has been put in place, which is guarded by a mutex.
 */
#include "platform/services/ping.h"

#include <arpa/inet.h>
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
#include <random>
#include <thread>

#include "platform/core/log.h"

namespace engine {

namespace {

constexpr std::size_t PAYLOAD = 16;

std::mutex gFactoryMutex;
// Empty means that StartPing makes real pings.
PingFactory gFactory;

std::string ErrorText(int _error) {
  return std::strerror(_error);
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

// The thread that makes the ping fills in all the fields before the worker starts. After that the
// worker writes just done_ and time_, so the other fields need no lock.
class IcmpPing final : public Ping {
 public:
  IcmpPing(std::string _address, double _timeoutSeconds) : address_(std::move(_address)) {
    Send(_timeoutSeconds);
  }
  ~IcmpPing() override {
    // There is no worker when Send failed early, and then nothing to wake or join.
    if (worker_.joinable()) {
      const std::uint64_t one = 1;
      // Wakes the worker's poll so a check that gave up never waits for the echo's time-out.
      [[maybe_unused]] const ssize_t written = write(cancel_, &one, sizeof one);
      worker_.join();
    }
    // The descriptors are closed after the join, because the worker polls them until it ends.
    if (socket_ >= 0) close(socket_);
    if (cancel_ >= 0) close(cancel_);
  }
  IcmpPing(const IcmpPing&) = delete;
  IcmpPing& operator=(const IcmpPing&) = delete;

  bool isDone() const override { return done_.load(); }
  int time() const override { return time_.load(); }
  const std::string& ip() const override { return address_; }

 private:
  void Finish(int _milliseconds) {
    // The time is stored before the flag, so whoever sees isDone() true also reads the final time.
    time_.store(_milliseconds);
    done_.store(true);
  }

  void Fail(const std::string& _why) {
    Debug::LogWarning("Ping " + address_ + ": " + _why + "; no echo");
    Finish(-1);
  }

  void Send(double _timeoutSeconds) {
    sockaddr_in target{};
    target.sin_family = AF_INET;
    // Takes dotted numeric addresses; host names are not resolved.
    if (inet_pton(AF_INET, address_.c_str(), &target.sin_addr) != 1) {
      Fail("not an IPv4 address");
      return;
    }
    // The datagram socket needs no privilege where ping_group_range admits the user; the raw one
    // needs CAP_NET_RAW.
    socket_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
    // The second socket call may overwrite errno, so the first reason is saved for the log.
    const int datagramError = socket_ < 0 ? errno : 0;
    if (socket_ < 0) {
      socket_ = socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
      raw_ = socket_ >= 0;
      if (socket_ < 0) {
        Fail("this system allows no ICMP socket (datagram: " + ErrorText(datagramError) +
             ", raw: " + ErrorText(errno) + ")");
        return;
      }
    }
    // An event descriptor can be polled together with the socket, which lets the destructor
    // interrupt the wait.
    cancel_ = eventfd(0, EFD_CLOEXEC);
    if (cancel_ < 0) {
      Fail("no event descriptor: " + ErrorText(errno));
      return;
    }

    // Random identifier, sequence and payload tell this echo's reply from those of other pings.
    std::random_device random;
    identifier_ = static_cast<std::uint16_t>(random());
    sequence_ = static_cast<std::uint16_t>(random());
    for (auto& byte : payload_) byte = static_cast<unsigned char>(random());

    // The 8 header bytes are type, code, checksum (2), identifier (2) and sequence (2), high byte
    // first. Code stays 0.
    std::array<unsigned char, 8 + PAYLOAD> packet{};
    packet[0] = ICMP_ECHO;
    packet[4] = static_cast<unsigned char>(identifier_ >> 8);
    packet[5] = static_cast<unsigned char>(identifier_);
    packet[6] = static_cast<unsigned char>(sequence_ >> 8);
    packet[7] = static_cast<unsigned char>(sequence_);
    std::memcpy(packet.data() + 8, payload_.data(), PAYLOAD);
    // Computed while the checksum bytes are still zero and after all other bytes are set; a later
    // change to the packet would make it wrong.
    const std::uint16_t sum = Checksum(packet.data(), packet.size());
    packet[2] = static_cast<unsigned char>(sum >> 8);
    packet[3] = static_cast<unsigned char>(sum);

    const auto sentAt = std::chrono::steady_clock::now();
    if (sendto(socket_, packet.data(), packet.size(), 0, reinterpret_cast<sockaddr*>(&target),
               sizeof target) < 0) {
      Fail("cannot send: " + ErrorText(errno));
      return;
    }
    const auto deadline = sentAt + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                       std::chrono::duration<double>(_timeoutSeconds));
    // Started last, when the socket, the cancel descriptor and the expected values are in place.
    worker_ = std::thread([this, sentAt, deadline] { Await(sentAt, deadline); });
  }

  // Reads replies until ours arrives, the deadline passes or the ping is dropped.
  void Await(std::chrono::steady_clock::time_point _sentAt,
             std::chrono::steady_clock::time_point _deadline) {
    std::array<unsigned char, 1500> buffer{};
    while (true) {
      // Worked out anew on each turn, so unrelated packets cannot stretch the wait past the
      // deadline.
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          _deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      std::array<pollfd, 2> waits{{{socket_, POLLIN, 0}, {cancel_, POLLIN, 0}}};
      // The cast cut off the fraction; with 12.7 ms left, poll gets 13 and does not wake just
      // short of the deadline.
      const int ready = poll(waits.data(), waits.size(), static_cast<int>(left.count()) + 1);
      if (ready < 0 && errno == EINTR) continue;
      // Ends on a time-out, a poll error or the destructor's wake-up; all of them finish with -1.
      if (ready <= 0 || (waits[1].revents & POLLIN)) break;
      const ssize_t got = recv(socket_, buffer.data(), buffer.size(), 0);
      // Taken before the reply is checked, so the checking does not count towards the round trip.
      const auto arrived = std::chrono::steady_clock::now();
      if (got < 0) {
        if (errno == EINTR || errno == EAGAIN) continue;
        break;
      }
      if (IsOurEcho(buffer.data(), static_cast<std::size_t>(got))) {
        // Fractions are dropped: a 0.4 ms trip gives 0, which still differs from the -1 for no
        // echo.
        Finish(static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(arrived - _sentAt).count()));
        return;
      }
    }
    Finish(-1);
  }

  bool IsOurEcho(const unsigned char* _data, std::size_t _size) const {
    // A raw socket hands over the IP header too, and every ICMP message of the host (our own
    // request among them on the loopback).
    if (raw_) {
      if (_size < 20) return false;
      // The low four bits of the first byte give the IP header's length in 32-bit words: 0x45
      // means 5 words, 20 bytes.
      const std::size_t header = static_cast<std::size_t>(_data[0] & 0x0F) * 4;
      if (_size < header) return false;
      _data += header;
      _size -= header;
    }
    // The length is checked first, so the reads below stay inside the received bytes.
    if (_size < 8 + PAYLOAD || _data[0] != ICMP_ECHOREPLY) return false;
    // The datagram socket puts its own identifier in; the kernel routes only our replies to it.
    const std::uint16_t identifier = static_cast<std::uint16_t>((_data[4] << 8) | _data[5]);
    const std::uint16_t sequence = static_cast<std::uint16_t>((_data[6] << 8) | _data[7]);
    if (raw_ && identifier != identifier_) return false;
    return sequence == sequence_ && std::memcmp(_data + 8, payload_.data(), PAYLOAD) == 0;
  }

  std::string address_;
  int socket_ = -1;
  int cancel_ = -1;
  bool raw_ = false;
  std::uint16_t identifier_ = 0;
  std::uint16_t sequence_ = 0;
  std::array<unsigned char, PAYLOAD> payload_{};
  std::atomic<bool> done_{false};
  std::atomic<int> time_{-1};
  std::thread worker_;
};

}  // namespace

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
