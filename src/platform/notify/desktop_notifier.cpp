/*
 * Talks to the notification service over a private sd-bus connection that Connect opens and
 * Disconnect tears down. Requests (Notify, Close, HasCapability) are blocking calls that return
 * their outcome directly, while signals reach the handlers only from inside Process, on the thread
 * that calls it. The static callbacks get the object back through the user-data pointer registered
 * with each match, so the object must stay at its address while connected. The capability list is
 * cached until the service changes owner or the connection ends.
 */
#include "platform/notify/desktop_notifier.h"

#include <systemd/sd-bus.h>
#include <time.h>

#include <algorithm>
#include <cstring>

namespace engine::notify {

namespace {

constexpr const char* PATH = "/org/freedesktop/Notifications";
constexpr const char* INTERFACE = "org.freedesktop.Notifications";
constexpr std::uint64_t CALL_TIMEOUT_USEC = 10'000'000;

std::string ErrorText(int _code) {
  return std::strerror(_code < 0 ? -_code : _code);
}

}  // namespace

bool DesktopNotifier::Result::NoService() const {
  // Both names mean the bus found nobody to deliver the call to; other failures, such as a timeout
  // or "not-connected", give false.
  return errorName == "org.freedesktop.DBus.Error.ServiceUnknown" ||
         errorName == "org.freedesktop.DBus.Error.NameHasNoOwner";
}

DesktopNotifier::DesktopNotifier(Handlers _handlers) : handlers_(std::move(_handlers)) {}

DesktopNotifier::~DesktopNotifier() {
  Disconnect();
}

bool DesktopNotifier::Connect(std::string* _error) {
  Disconnect();
  sd_bus* bus = nullptr;
  int r = sd_bus_open_user(&bus);
  if (r < 0) {
    if (_error) *_error = "cannot connect to the session bus: " + ErrorText(r);
    return false;
  }
  bus_ = bus;
  struct Match {
    const char* member;
    sd_bus_message_handler_t handler;
  };
  // Each match gets its own slot, kept in slots_ because dropping a slot also drops its match. The
  // first failure leaves the loop with r negative, which skips the next match and reaches the
  // cleanup below.
  for (const Match& m : {Match{"ActionInvoked", &DesktopNotifier::OnActionInvoked},
                         Match{"ActivationToken", &DesktopNotifier::OnActivationToken},
                         Match{"NotificationClosed", &DesktopNotifier::OnNotificationClosed}}) {
    sd_bus_slot* slot = nullptr;
    r = sd_bus_match_signal(bus_, &slot, SERVICE, PATH, INTERFACE, m.member, m.handler, this);
    if (r < 0) break;
    slots_.push_back(slot);
  }
  if (r >= 0) {
    sd_bus_slot* slot = nullptr;
    // This signal comes from the bus daemon, not from the service, so it still arrives when the
    // service has died; arg0 limits it to the one name.
    r = sd_bus_add_match(bus_, &slot,
                         "type='signal',sender='org.freedesktop.DBus',interface='org.freedesktop."
                         "DBus',member='NameOwnerChanged',arg0='org.freedesktop.Notifications'",
                         &DesktopNotifier::OnNameOwnerChanged, this);
    if (r >= 0) slots_.push_back(slot);
  }
  if (r < 0) {
    if (_error) *_error = "cannot follow the notification service's signals: " + ErrorText(r);
    // Releases the slots gathered so far, so a failed Connect leaves the object plainly
    // disconnected.
    Disconnect();
    return false;
  }
  return true;
}

void DesktopNotifier::Disconnect() {
  // Slots go first: each holds a reference to the bus, which could not be freed while they live.
  // Every step tolerates an unconnected object, so repeated calls do no harm.
  for (sd_bus_slot* slot : slots_) sd_bus_slot_unref(slot);
  slots_.clear();
  if (bus_) {
    sd_bus_flush_close_unref(bus_);
    bus_ = nullptr;
  }
  capabilitiesRead_ = false;
  capabilities_.clear();
}

int DesktopNotifier::fd() const {
  return bus_ ? sd_bus_get_fd(bus_) : -1;
}

short DesktopNotifier::events() const {
  if (!bus_) return 0;
  // The wanted poll bits change with the connection's state, for example while output is queued,
  // so ask again before each wait.
  const int e = sd_bus_get_events(bus_);
  return e < 0 ? 0 : static_cast<short>(e);
}

int DesktopNotifier::timeoutMs() const {
  if (!bus_) return -1;
  std::uint64_t until = 0;
  // The deadline is an absolute CLOCK_MONOTONIC time in microseconds, and UINT64_MAX means none.
  // It is 0 when messages are already queued, as can happen after a blocking call, which makes the
  // wait below return at once.
  if (sd_bus_get_timeout(bus_, &until) < 0 || until == UINT64_MAX) return -1;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const std::uint64_t nowUsec = static_cast<std::uint64_t>(now.tv_sec) * 1'000'000 +
                                static_cast<std::uint64_t>(now.tv_nsec) / 1'000;
  if (until <= nowUsec) return 0;
  // Rounds up so the caller does not wake just before the deadline and spin: 1500 microseconds
  // left give 2 ms. The cap of one minute keeps the value within int; waking early merely leads to
  // another wait.
  return static_cast<int>(std::min<std::uint64_t>((until - nowUsec + 999) / 1'000, 60'000));
}

bool DesktopNotifier::Process() {
  if (!bus_) return false;
  // One call handles at most one message, and a positive result means there may be more. Draining
  // until 0 matters because messages already read into the queue no longer make fd() readable.
  for (;;) {
    const int r = sd_bus_process(bus_, nullptr);
    if (r < 0) {
      lastError_ = ErrorText(r);
      Disconnect();
      return false;
    }
    if (r == 0) return true;
  }
}

DesktopNotifier::Result DesktopNotifier::Notify(const Bubble& _bubble) {
  Result result;
  if (!bus_) {
    result.errorName = "not-connected";
    result.errorMessage = "not connected to the session bus";
    return result;
  }
  sd_bus_message* m = nullptr;
  sd_bus_message* reply = nullptr;
  sd_bus_error error{};  // SD_BUS_ERROR_NULL, without its C compound literal
  // From here r carries the first failure: each later step runs only while r is not negative, so
  // all paths meet at the single cleanup at the end. The arguments must follow the order of the
  // service's Notify signature; the 0 after the application name asks for a new bubble instead of
  // replacing one.
  int r = sd_bus_message_new_method_call(bus_, &m, SERVICE, PATH, INTERFACE, "Notify");
  if (r >= 0)
    r = sd_bus_message_append(m, "susss", _bubble.appName.c_str(), 0U, _bubble.icon.c_str(),
                              _bubble.summary.c_str(), _bubble.body.c_str());
  if (r >= 0) r = sd_bus_message_open_container(m, 'a', "s");
  // Actions travel as one flat string array, key and label in turn, so two actions make four
  // strings.
  for (const auto& [key, label] : _bubble.actions) {
    if (r >= 0) r = sd_bus_message_append(m, "ss", key.c_str(), label.c_str());
  }
  if (r >= 0) r = sd_bus_message_close_container(m);
  if (r >= 0) r = sd_bus_message_open_container(m, 'a', "{sv}");
  if (r >= 0)
    r = sd_bus_message_append(m, "{sv}", "urgency", "y",
                              static_cast<std::uint8_t>(_bubble.urgency));
  for (const auto& [key, value] : _bubble.hints) {
    if (r >= 0) r = sd_bus_message_append(m, "{sv}", key.c_str(), "s", value.c_str());
  }
  if (r >= 0) r = sd_bus_message_close_container(m);
  if (r >= 0) r = sd_bus_message_append(m, "i", static_cast<std::int32_t>(_bubble.expireTimeoutMs));
  // Blocks for up to ten seconds; signals that arrive meanwhile are queued for the next Process.
  if (r >= 0) r = sd_bus_call(bus_, m, CALL_TIMEOUT_USEC, &error, &reply);
  if (r >= 0) {
    std::uint32_t id = 0;
    r = sd_bus_message_read(reply, "u", &id);
    if (r >= 0) {
      result.ok = true;
      result.id = id;
    }
  }
  if (!result.ok) {
    // A message that could not be built leaves error empty, so the text then comes from r and
    // errorName stays "".
    result.errorName = error.name ? error.name : "";
    result.errorMessage = error.message ? error.message : ErrorText(r);
  }
  sd_bus_error_free(&error);
  sd_bus_message_unref(reply);
  sd_bus_message_unref(m);
  return result;
}

bool DesktopNotifier::Close(std::uint32_t _id) {
  if (!bus_) return false;
  sd_bus_error error{};  // SD_BUS_ERROR_NULL, without its C compound literal
  const int r = sd_bus_call_method(bus_, SERVICE, PATH, INTERFACE, "CloseNotification", &error,
                                   nullptr, "u", _id);
  sd_bus_error_free(&error);
  return r >= 0;
}

bool DesktopNotifier::HasCapability(const std::string& _capability) {
  if (!bus_) return false;
  if (!capabilitiesRead_) {
    sd_bus_error error{};  // SD_BUS_ERROR_NULL, without its C compound literal
    sd_bus_message* reply = nullptr;
    if (sd_bus_call_method(bus_, SERVICE, PATH, INTERFACE, "GetCapabilities", &error, &reply, "") >=
        0) {
      char** list = nullptr;
      if (sd_bus_message_read_strv(reply, &list) >= 0 && list) {
        // The array ends with a null pointer, and the caller owns both the strings and the array.
        for (char** s = list; *s; ++s) {
          capabilities_.emplace_back(*s);
          free(*s);  // NOLINT(cppcoreguidelines-no-malloc): the library allocates with malloc
        }
        free(list);  // NOLINT(cppcoreguidelines-no-malloc)
      }
      // Set only after an answer, so a failed call is tried again at the next query.
      capabilitiesRead_ = true;
    }
    sd_bus_error_free(&error);
    sd_bus_message_unref(reply);
  }
  return std::find(capabilities_.begin(), capabilities_.end(), _capability) != capabilities_.end();
}

int DesktopNotifier::OnActionInvoked(sd_bus_message* _m, void* _self, sd_bus_error* /*_error*/) {
  std::uint32_t id = 0;
  const char* action = nullptr;
  auto* self = static_cast<DesktopNotifier*>(_self);
  if (sd_bus_message_read(_m, "us", &id, &action) >= 0 && self->handlers_.onAction)
    self->handlers_.onAction(id, action ? action : "");
  return 0;
}

int DesktopNotifier::OnActivationToken(sd_bus_message* _m, void* _self, sd_bus_error* /*_error*/) {
  std::uint32_t id = 0;
  const char* token = nullptr;
  auto* self = static_cast<DesktopNotifier*>(_self);
  if (sd_bus_message_read(_m, "us", &id, &token) >= 0 && self->handlers_.onActivationToken)
    self->handlers_.onActivationToken(id, token ? token : "");
  return 0;
}

int DesktopNotifier::OnNotificationClosed(sd_bus_message* _m, void* _self,
                                          sd_bus_error* /*_error*/) {
  std::uint32_t id = 0;
  std::uint32_t reason = 0;
  auto* self = static_cast<DesktopNotifier*>(_self);
  if (sd_bus_message_read(_m, "uu", &id, &reason) >= 0 && self->handlers_.onClosed)
    self->handlers_.onClosed(id, reason);
  return 0;
}

int DesktopNotifier::OnNameOwnerChanged(sd_bus_message* _m, void* _self, sd_bus_error* /*_error*/) {
  const char* name = nullptr;
  const char* oldOwner = nullptr;
  const char* newOwner = nullptr;
  auto* self = static_cast<DesktopNotifier*>(_self);
  if (sd_bus_message_read(_m, "sss", &name, &oldOwner, &newOwner) < 0) return 0;
  // The next owner may be a different service with other capabilities, so the list is asked for
  // anew.
  self->capabilitiesRead_ = false;
  self->capabilities_.clear();
  // An empty new owner means the name was given up.
  if (self->handlers_.onServiceChanged) self->handlers_.onServiceChanged(newOwner && *newOwner);
  return 0;
}

std::string EscapeMarkup(const std::string& _text) {
  std::string out;
  // A single pass never escapes its own output, but text that is already escaped is escaped again:
  // &lt; becomes &amp;lt;.
  for (char c : _text) {
    if (c == '&') {
      out += "&amp;";
    } else if (c == '<') {
      out += "&lt;";
    } else if (c == '>') {
      out += "&gt;";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace engine::notify
