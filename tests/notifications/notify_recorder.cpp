// A small desktop notification service for the tests: it owns org.freedesktop.Notifications on the
// session bus, answers Notify, CloseNotification, GetCapabilities and GetServerInformation, and
// writes one JSON line per call to a file. A bubble "expires" after --close-after-ms (the
// NotificationClosed signal, reason 1). The test can click a bubble through the extra method
// app.moodjournal.Test.Click(u id), which sends ActionInvoked(id, "default").
#include <poll.h>
#include <signal.h>
#include <systemd/sd-bus.h>
#include <time.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr const char* PATH = "/org/freedesktop/Notifications";
constexpr const char* INTERFACE = "org.freedesktop.Notifications";
constexpr const char* TEST_INTERFACE = "app.moodjournal.Test";

// The state shared by the handlers and the main loop. Everything runs on one thread, so nothing is
// locked.
struct Recorder {
  sd_bus* bus = nullptr;
  FILE* log = nullptr;
  long closeAfterMs = 0;
  std::uint32_t nextId = 1;
  // Holds only bubbles that still have to expire. With closeAfterMs at 0 nothing is entered, and
  // bubbles stay until they are closed or clicked.
  std::map<std::uint32_t, long long> expiresAt;  // id -> monotonic ms
};

// Written by the signal handler, which may interrupt the loop anywhere, hence the type that can be
// written in one piece.
volatile sig_atomic_t stopping = 0;

// Uses the monotonic clock, so a change of the system time cannot shift an expiry. 12 s and
// 345678901 ns give 12345.
long long NowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1'000'000;
}

std::string Quote(const std::string& _text) {
  std::string out = "\"";
  for (unsigned char c : _text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
      out += buffer;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// Flushes after each line because the test reads the file while this program is still running.
void Write(Recorder& _r, const std::string& _line) {
  std::fputs((_line + "\n").c_str(), _r.log);
  std::fflush(_r.log);
}

// Tells the bus and forgets the expiry, so a bubble closed or clicked early is not closed again
// when its time comes. Erasing an id that has no expiry does nothing.
void Closed(Recorder& _r, std::uint32_t _id, std::uint32_t _reason) {
  sd_bus_emit_signal(_r.bus, PATH, INTERFACE, "NotificationClosed", "uu", _id, _reason);
  _r.expiresAt.erase(_id);
}

// Reads the arguments in the order of the Notify signature, since a message can only be read front
// to back: five plain values, the actions, the hints, then the timeout.
int OnNotify(Recorder& _r, sd_bus_message* _m) {
  const char* app = nullptr;
  std::uint32_t replaces = 0;
  const char* icon = nullptr;
  const char* summary = nullptr;
  const char* body = nullptr;
  if (sd_bus_message_read(_m, "susss", &app, &replaces, &icon, &summary, &body) < 0) return -EINVAL;
  char** actions = nullptr;
  if (sd_bus_message_read_strv(_m, &actions) < 0) return -EINVAL;
  std::string actionList = "[";
  // The list and each of its strings were allocated for the caller, so each is freed once it is
  // quoted. The pointer may still be null, which is checked first.
  for (char** a = actions; a && *a; ++a) {
    if (actionList.size() > 1) actionList += ",";
    actionList += Quote(*a);
    free(*a);
  }
  free(actions);
  actionList += "]";
  std::string hints = "{";
  sd_bus_message_enter_container(_m, 'a', "{sv}");
  // Entering returns 0 after the last entry, which ends the loop. Each entry must be read to its
  // end before it can be left.
  while (sd_bus_message_enter_container(_m, 'e', "sv") > 0) {
    const char* key = nullptr;
    sd_bus_message_read(_m, "s", &key);
    const char* contents = nullptr;
    char type = 0;
    // Shows the type inside the variant without moving the read position, so the right read can be
    // chosen.
    sd_bus_message_peek_type(_m, &type, &contents);
    std::string value = "null";
    if (contents && std::strcmp(contents, "s") == 0) {
      const char* s = nullptr;
      sd_bus_message_read(_m, "v", "s", &s);
      value = Quote(s ? s : "");
    } else if (contents && std::strcmp(contents, "y") == 0) {
      std::uint8_t y = 0;
      sd_bus_message_read(_m, "v", "y", &y);
      value = std::to_string(y);
    } else {
      // Hints of other types are logged as null, but their value still has to be passed over or
      // the entry could not be left.
      sd_bus_message_skip(_m, "v");
    }
    if (hints.size() > 1) hints += ",";
    hints += Quote(key ? key : "") + ":" + value;
    sd_bus_message_exit_container(_m);
  }
  sd_bus_message_exit_container(_m);
  hints += "}";
  std::int32_t expire = 0;
  sd_bus_message_read(_m, "i", &expire);
  // An id of 0 asks for a new bubble. After bubble 1, a call replacing 1 answers 1 again, and the
  // next new one gets 2.
  const std::uint32_t id = replaces ? replaces : _r.nextId++;
  Write(_r, "{\"event\":\"notify\",\"id\":" + std::to_string(id) + ",\"app\":" + Quote(app) +
                ",\"icon\":" + Quote(icon) + ",\"summary\":" + Quote(summary) +
                ",\"body\":" + Quote(body) + ",\"actions\":" + actionList + ",\"hints\":" + hints +
                ",\"expire\":" + std::to_string(expire) + "}");
  // For a replaced bubble this overwrites the old entry, so its time starts afresh.
  if (_r.closeAfterMs > 0) _r.expiresAt[id] = NowMs() + _r.closeAfterMs;
  return sd_bus_reply_method_return(_m, "u", id);
}

// Returning 0 means the message was not handled here, so sd-bus goes on with its own handling, and
// unknown methods get an error reply from there.
int OnMethod(sd_bus_message* _m, void* _userdata, sd_bus_error* /*_error*/) {
  auto& r = *static_cast<Recorder*>(_userdata);
  std::uint8_t type = 0;
  if (sd_bus_message_get_type(_m, &type) < 0 || type != SD_BUS_MESSAGE_METHOD_CALL) return 0;
  const char* interface = sd_bus_message_get_interface(_m);
  const char* member = sd_bus_message_get_member(_m);
  if (!interface || !member) return 0;
  if (std::strcmp(interface, INTERFACE) == 0) {
    if (std::strcmp(member, "Notify") == 0) return OnNotify(r, _m);
    if (std::strcmp(member, "CloseNotification") == 0) {
      std::uint32_t id = 0;
      sd_bus_message_read(_m, "u", &id);
      Write(r, "{\"event\":\"close\",\"id\":" + std::to_string(id) + "}");
      // Reason 3 stands for a close asked for by a call. It is signalled even if the id was never
      // shown.
      Closed(r, id, 3);
      return sd_bus_reply_method_return(_m, "");
    }
    if (std::strcmp(member, "GetCapabilities") == 0) {
      sd_bus_message* reply = nullptr;
      sd_bus_message_new_method_return(_m, &reply);
      const char* caps[] = {"actions", "body", nullptr};
      sd_bus_message_append_strv(reply, const_cast<char**>(caps));
      // A null bus means the one the message belongs to. Sending takes its own reference, so this
      // one is released either way.
      const int result = sd_bus_send(nullptr, reply, nullptr);
      sd_bus_message_unref(reply);
      return result;
    }
    if (std::strcmp(member, "GetServerInformation") == 0)
      return sd_bus_reply_method_return(_m, "ssss", "notify-recorder", "tests", "1", "1.2");
  } else if (std::strcmp(interface, TEST_INTERFACE) == 0 && std::strcmp(member, "Click") == 0) {
    std::uint32_t id = 0;
    sd_bus_message_read(_m, "u", &id);
    Write(r, "{\"event\":\"click\",\"id\":" + std::to_string(id) + "}");
    // The click is signalled before the close, so a listener that forgets closed bubbles still
    // knows the id. Reason 2 is a dismissal by the user.
    sd_bus_emit_signal(r.bus, PATH, INTERFACE, "ActionInvoked", "us", id, "default");
    Closed(r, id, 2);
    return sd_bus_reply_method_return(_m, "");
  }
  return 0;
}

void Stop(int) {
  stopping = 1;
}

}  // namespace

int main(int argc, char** argv) {
  Recorder r;
  const char* logPath = nullptr;
  // Options come in pairs, and a last one without a value is ignored.
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--log") == 0) logPath = argv[i + 1];
    if (std::strcmp(argv[i], "--close-after-ms") == 0) r.closeAfterMs = std::atol(argv[i + 1]);
  }
  if (!logPath) {
    std::fputs("usage: notify_recorder --log FILE [--close-after-ms N]\n", stderr);
    return 2;
  }
  r.log = std::fopen(logPath, "a");
  if (!r.log) return 1;
  signal(SIGTERM, Stop);
  signal(SIGINT, Stop);
  if (sd_bus_open_user(&r.bus) < 0) return 1;
  sd_bus_slot* slot = nullptr;
  // The object is in place before the name is taken, so the first caller to find the service also
  // finds its methods.
  if (sd_bus_add_object(r.bus, &slot, PATH, OnMethod, &r) < 0) return 1;
  // Without the queueing flag this fails if another program owns the name, and the recorder ends.
  if (sd_bus_request_name(r.bus, "org.freedesktop.Notifications", 0) < 0) return 1;
  // The tests wait for this line, so it must not be written before the name is owned.
  Write(r, "{\"event\":\"ready\"}");
  while (!stopping) {
    // Works off everything already received before sleeping, because poll sees only the socket and
    // not messages that have been read into memory.
    while (sd_bus_process(r.bus, nullptr) > 0) {
    }
    long long timeout = -1;
    const long long now = NowMs();
    // Picks the wait until the nearest expiry. At 1000, expiries of 1300 and 1250 give 250, and
    // one already past gives 0. With none the wait stays -1, which is no limit.
    for (const auto& [id, at] : r.expiresAt)
      if (timeout < 0 || at - now < timeout) timeout = at > now ? at - now : 0;
    pollfd fd{sd_bus_get_fd(r.bus), static_cast<short>(sd_bus_get_events(r.bus)), 0};
    poll(&fd, 1, static_cast<int>(timeout));
    // Collected first because Closed erases from the map, which would break the loop going over
    // it.
    std::vector<std::uint32_t> due;
    for (const auto& [id, at] : r.expiresAt)
      if (at <= NowMs()) due.push_back(id);
    for (std::uint32_t id : due) Closed(r, id, 1);
    sd_bus_flush(r.bus);
  }
  sd_bus_slot_unref(slot);
  sd_bus_flush_close_unref(r.bus);
  std::fclose(r.log);
  return 0;
}
