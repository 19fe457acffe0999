#include "common/internet_check.h"

#include <optional>
#include <utility>

#include "common/user_configuration.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/services/network.h"

namespace Lumo::Common::Utilities {

namespace {

constexpr const char* NO_CONNECTION = "0ms";

// Only a local-area connection is worth a ping; carrier data counts as none unless allowed.
bool WorthAPing() {
  const engine::NetworkReachability reach = engine::InternetReachability();
  if (reach == engine::NetworkReachability::ReachableViaLocalAreaNetwork) return true;
  return InternetCheckSettings::allowCarrierDataNetwork &&
         reach == engine::NetworkReachability::ReachableViaCarrierDataNetwork;
}

// The address to ping, trimmed; none (and a line in the log) when it cannot be pinged.
std::optional<std::string> Target(const std::string& _address) {
  engine::PingAddress read = engine::ReadPingAddress(_address);
  if (read.usable()) return std::move(read.host);
  engine::Debug::LogWarning("InternetCheck: no ping, the address \"" +
                            engine::LoggablePingAddress(_address) + "\" " +
                            engine::ToString(read.problem) +
                            "; connection.pingAddress in config.json names the host to ping");
  return std::nullopt;
}

// The result once the ping has answered or the wait is over; none while it is worth waiting.
std::optional<std::pair<bool, std::string>> Outcome(const engine::Ping& _ping, double _startTime) {
  if (_ping.isDone()) {
    if (_ping.time() < 0) return std::pair{false, std::string(NO_CONNECTION)};
    return std::pair{true, "Ping: " + _ping.ip() + "  t: " + std::to_string(_ping.time()) + "ms"};
  }
  if (engine::Time::time() - _startTime < InternetCheckSettings::waitingTime) return std::nullopt;
  return std::pair{false, std::string(NO_CONNECTION)};
}

}  // namespace

std::string ConfiguredPingAddress() {
  const auto configured = UserConfiguration::Load().connection.pingAddress;
  return configured ? *configured : DEFAULT_PING_ADDRESS;
}

std::shared_ptr<InternetCheck> InternetCheck::IsConnectedToInternet(
    engine::Component* _component, InternetCheckCallback _onComplete, std::string _pingAddress) {
  auto check = std::make_shared<InternetCheck>();
  check->onComplete = std::move(_onComplete);
  check->pingAddress = std::move(_pingAddress);
  check->Begin(_component, check);
  return check;
}

void InternetCheck::Begin(engine::Component* _component,
                          const std::shared_ptr<InternetCheck>& _self) {
  const auto target = _component && WorthAPing() ? Target(pingAddress) : std::nullopt;
  if (!target) {
    IsInternetAvailable = false;
    if (onComplete) onComplete(false, NO_CONNECTION);
    return;
  }
  ping = engine::StartPing(*target);
  // The routine runs to its first wait at once; the first poll comes at the end of this frame.
  internetCheckCoroutine = _component->StartCoroutine(PollRoutine(_self), "InternetCheck");
  pingStartTime = engine::Time::time();
}

bool InternetCheck::Poll() {
  if (!ping) return true;
  const auto outcome = Outcome(*ping, pingStartTime);
  if (!outcome) return false;
  IsInternetAvailable = outcome->first;
  ping.reset();
  if (onComplete) onComplete(outcome->first, outcome->second);
  return true;
}

engine::Routine InternetCheck::PollRoutine(std::shared_ptr<InternetCheck> _self) {
  while (true) {
    co_await engine::WaitForEndOfFrame{};
    if (_self->Poll()) co_return;
  }
}

void InternetCheckUpdate::IsConnectedToInternet(InternetCheckCallback _onComplete) {
  onComplete = std::move(_onComplete);
  std::optional<std::string> target;
  if (WorthAPing()) target = Target(pingAddress.empty() ? ConfiguredPingAddress() : pingAddress);
  if (!target) {
    ping.reset();
    SetWantsUpdate(false);
    IsInternetAvailable = false;
    if (onComplete) onComplete(false, NO_CONNECTION);
    return;
  }
  ping = engine::StartPing(*target);
  pingStartTime = engine::Time::time();
  SetWantsUpdate(true);
}

void InternetCheckUpdate::Update() {
  if (!ping) {
    SetWantsUpdate(false);
    return;
  }
  const auto outcome = Outcome(*ping, pingStartTime);
  if (!outcome) return;
  IsInternetAvailable = outcome->first;
  ping.reset();
  SetWantsUpdate(false);
  // The callback may start the next check; take it out first so that one keeps its own.
  InternetCheckCallback done = std::move(onComplete);
  onComplete = nullptr;
  if (done) done(outcome->first, outcome->second);
}

void InternetCheckUpdate::OnDestroy() {
  ping.reset();
}

}  // namespace Lumo::Common::Utilities
