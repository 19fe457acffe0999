#pragma once

#include <systemd/sd-bus.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine::notify {

// A client of the desktop's notification service (org.freedesktop.Notifications on the session
// bus). It shows and closes bubbles and reports clicks, closes and the service coming or going.
// The caller runs the loop: wait until fd() is ready (events(), timeoutMs()) and call Process().
class DesktopNotifier {
 public:
  static constexpr const char* SERVICE = "org.freedesktop.Notifications";

  struct Handlers {
    // A bubble's action was invoked ("default" is a click on the bubble itself).
    std::function<void(std::uint32_t _id, const std::string& _action)> onAction;
    // The token a click brought, to hand to the program it starts so its window may come up.
    std::function<void(std::uint32_t _id, const std::string& _token)> onActivationToken;
    std::function<void(std::uint32_t _id, std::uint32_t _reason)> onClosed;
    // The service got an owner on the bus (true) or lost it (false).
    std::function<void(bool _present)> onServiceChanged;
  };

  struct Bubble {
    std::string appName;
    std::string icon;
    std::string summary;
    std::string body;
    std::vector<std::pair<std::string, std::string>> actions;  // key, label
    std::vector<std::pair<std::string, std::string>> hints;    // string hints
    int urgency = 1;                                           // 0 low, 1 normal, 2 critical
    int expireTimeoutMs = -1;                                  // -1: the service's default
  };

  struct Result {
    bool ok = false;
    std::uint32_t id = 0;
    std::string errorName;  // the D-Bus error, e.g. org.freedesktop.DBus.Error.ServiceUnknown
    std::string errorMessage;
    // No service to show it: nobody owns the name and none can be started.
    bool NoService() const;
  };

  explicit DesktopNotifier(Handlers _handlers);
  ~DesktopNotifier();
  DesktopNotifier(const DesktopNotifier&) = delete;
  DesktopNotifier& operator=(const DesktopNotifier&) = delete;

  // Connects to the session bus and follows the service's signals. False when there is no bus.
  bool Connect(std::string* _error = nullptr);
  bool connected() const { return bus_ != nullptr; }
  void Disconnect();

  int fd() const;
  short events() const;
  // Milliseconds until Process() must run even without input; -1 for none.
  int timeoutMs() const;
  // Handles whatever has arrived. False when the connection was lost (it is closed then).
  bool Process();
  // Why the connection was lost last.
  const std::string& lastError() const { return lastError_; }

  Result Notify(const Bubble& _bubble);
  bool Close(std::uint32_t _id);
  // Whether the service's capabilities include `_capability` (asked once and remembered).
  bool HasCapability(const std::string& _capability);

 private:
  static int OnActionInvoked(sd_bus_message* _m, void* _self, sd_bus_error* _error);
  static int OnActivationToken(sd_bus_message* _m, void* _self, sd_bus_error* _error);
  static int OnNotificationClosed(sd_bus_message* _m, void* _self, sd_bus_error* _error);
  static int OnNameOwnerChanged(sd_bus_message* _m, void* _self, sd_bus_error* _error);

  Handlers handlers_;
  sd_bus* bus_ = nullptr;
  std::vector<sd_bus_slot*> slots_;
  std::string lastError_;
  bool capabilitiesRead_ = false;
  std::vector<std::string> capabilities_;
};

// The text of a bubble's body for a service that reads markup: & < > escaped.
std::string EscapeMarkup(const std::string& _text);

}  // namespace engine::notify
