#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/component.h"
#include "platform/core/routine.h"
#include "platform/services/ping.h"

namespace Lumo::Common::Utilities {

// (available, detail): detail is "Ping: <host>  t: <n>ms" on success and "0ms" otherwise.
using InternetCheckCallback = std::function<void(bool, std::string)>;

// What both forms of the check share.
// NOLINTBEGIN(readability-identifier-naming): the names the check's settings are known by
struct InternetCheckSettings {
  // Carrier data is not tested: it counts as no connection.
  static constexpr bool allowCarrierDataNetwork = false;
  // Seconds of game time to wait for the echo.
  static constexpr double waitingTime = 2.0;
};
// NOLINTEND(readability-identifier-naming)

// A public host that answers pings, used when the user's configuration names none.
inline constexpr const char* DEFAULT_PING_ADDRESS = "1.1.1.1";
// "connection.pingAddress" of the user's configuration, or the default.
std::string ConfiguredPingAddress();

// Asks whether the internet can be reached: by the network's reachability and, on a local-area
// connection, one ping that must answer within two seconds of game time. One object per check;
// its polling routine runs on a component the caller supplies and stops with it.
class InternetCheck : public InternetCheckSettings {
 public:
  std::unique_ptr<engine::Ping> ping;
  double pingStartTime = 0;
  bool IsInternetAvailable = false;
  InternetCheckCallback onComplete;
  engine::RoutineHandle internetCheckCoroutine;
  std::string pingAddress;

  // Starts one check on a new object; the routine runs on `_component`. The callback is called
  // exactly once, unless the component stops first. The returned object keeps the last result.
  static std::shared_ptr<InternetCheck> IsConnectedToInternet(
      engine::Component* _component, InternetCheckCallback _onComplete,
      std::string _pingAddress = ConfiguredPingAddress());

 private:
  void Begin(engine::Component* _component, const std::shared_ptr<InternetCheck>& _self);
  // One poll; true when the check has ended.
  bool Poll();
  static engine::Routine PollRoutine(std::shared_ptr<InternetCheck> _self);
};

// The same check as a component polled by its own per-frame update (which it asks for only while
// a ping runs). A second check started while one runs replaces the first, whose callback is then
// never called.
class InternetCheckUpdate : public engine::Component, public InternetCheckSettings {
 public:
  std::unique_ptr<engine::Ping> ping;
  double pingStartTime = 0;
  bool IsInternetAvailable = false;
  InternetCheckCallback onComplete;
  std::string pingAddress;  // empty: the configured one, read when a check starts

  void IsConnectedToInternet(InternetCheckCallback _onComplete);

 protected:
  void Update() override;
  void OnDestroy() override;
};

}  // namespace Lumo::Common::Utilities
