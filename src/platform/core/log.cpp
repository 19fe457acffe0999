/*
 * Turns log messages into timestamped lines for stderr and an optional file, then passes the raw
 * text to listeners. The level methods all end in Debug::Write, which captures a stack for errors
 * and exceptions. One LogState is shared by the whole process, and its mutex covers output, the
 * listener list, the file and the echo flag, but not the listener calls themselves.
 */
#include "platform/core/log.h"

#include <cxxabi.h>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <vector>

#include "platform/core/object.h"

namespace engine {

namespace {
using LogSlot = detail::Listener<const std::string&, const std::string&, LogType>;

struct LogState {
  std::mutex mutex;
  std::vector<std::shared_ptr<LogSlot>> listeners;
  std::FILE* file = nullptr;
  bool echo = true;
};
// Built on first use, so logging works even from static initialisers that run before this file's
// own.
LogState& state() {
  static LogState s;
  return s;
}

std::string Demangle(const char* _symbolLine) {
  // backtrace_symbols gives "binary(mangled+0x12) [0x...]".
  std::string line = _symbolLine;
  // For "app(_Z3foov+0x12)" open is 3 and plus is 11, so the seven characters between them are
  // demangled to "foo()".
  const size_t open = line.find('(');
  const size_t plus = line.find('+', open);
  // A frame without a symbol, such as "app(+0x12)", has nothing between the two marks and is
  // returned whole.
  if (open == std::string::npos || plus == std::string::npos || plus == open + 1) return line;
  const std::string mangled = line.substr(open + 1, plus - open - 1);
  int status = 0;
  char* name = abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status);
  std::string out = status == 0 && name ? name : mangled;
  // The demangler allocates its result with malloc; freeing null after a failure is harmless.
  std::free(name);
  return out;
}

std::string Timestamp() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t t = system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", tm.tm_year + 1900,
                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
  return buf;
}
}  // namespace

std::string StackTrace(int _skipFrames) {
  void* frames[64];
  const int n = backtrace(frames, 64);
  char** symbols = backtrace_symbols(frames, n);
  std::string out;
  // Frame 0 is StackTrace itself; skipping n frames or more gives an empty string.
  for (int i = _skipFrames; i < n; ++i) {
    out += symbols ? Demangle(symbols[i]) : std::string("?");
    out += '\n';
  }
  // The array and its strings are one malloc block, so a single free releases them all.
  std::free(symbols);
  return out;
}

const char* Debug::LevelName(LogType _type) {
  switch (_type) {
    case LogType::Error:
      return "Error";
    case LogType::Assert:
      return "Assert";
    case LogType::Warning:
      return "Warning";
    case LogType::Log:
      return "Log";
    case LogType::Exception:
      return "Exception";
  }
  return "Log";
}

void Debug::Write(LogType _type, std::string_view _message) {
  LogState& s = state();
  const std::string text(_message);
  const bool wantsStack = _type == LogType::Error || _type == LogType::Exception;
  // Skips StackTrace, Write and the level method, so that, barring inlining, the trace starts at
  // the code that logged.
  const std::string stack = wantsStack ? StackTrace(3) : std::string();
  std::vector<std::shared_ptr<LogSlot>> listeners;
  {
    std::lock_guard lock(s.mutex);
    const std::string line = Timestamp() + " [" + LevelName(_type) + "] " + text + "\n";
    if (s.echo) std::fputs(line.c_str(), stderr);
    if (s.file) {
      std::fputs(line.c_str(), s.file);
      std::fflush(s.file);
    }
    std::erase_if(s.listeners, [](const auto& _slot) { return !_slot->Live(); });
    // The copied shared pointers keep each slot alive while it runs. Calling them after the lock
    // is released lets a listener log or add a listener without deadlocking on this non-recursive
    // mutex.
    listeners = s.listeners;
  }
  for (const auto& listener : listeners) (*listener)(text, stack, _type);
}

void Debug::Log(std::string_view _message) {
  Write(LogType::Log, _message);
}
void Debug::LogWarning(std::string_view _message) {
  Write(LogType::Warning, _message);
}
void Debug::LogError(std::string_view _message) {
  Write(LogType::Error, _message);
}

void Debug::LogException(const std::exception& _exception) {
  // typeid on the reference gives the thrown type, so std::out_of_range reads as
  // "std.out_of_range"; engine::Exception and its subclasses are shortened below.
  std::string type = DemangledTypeName(typeid(_exception));
  if (dynamic_cast<const engine::Exception*>(&_exception)) type = "Exception";
  Write(LogType::Exception, type + ": " + _exception.what());
}

void Debug::LogException(std::exception_ptr _exception) {
  // Rethrowing a null exception pointer is undefined behaviour, hence the early return.
  if (!_exception) return;
  try {
    std::rethrow_exception(_exception);
  } catch (const std::exception& e) {
    LogException(e);
  } catch (...) {
    Write(LogType::Exception, "Exception: unknown failure");
  }
}

Connection Debug::AddListener(LogListener _listener) {
  LogState& s = state();
  auto slot = std::make_shared<LogSlot>(std::move(_listener));
  // Must come before the slot is moved into the list. The connection gets only a weak pointer; the
  // list is what owns the slot.
  Connection connection{std::weak_ptr<detail::ListenerSlot>(slot)};
  std::lock_guard lock(s.mutex);
  std::erase_if(s.listeners, [](const auto& _slot) { return !_slot->Live(); });
  s.listeners.push_back(std::move(slot));
  return connection;
}

bool Debug::SetLogFile(const std::string& _path) {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  // The old file is closed first, so a failed open leaves file logging off rather than on the
  // previous file.
  if (s.file) std::fclose(s.file);
  s.file = nullptr;
  if (_path.empty()) return true;
  // The log tells what the user did and when: a new file is theirs alone.
  const int fd = ::open(_path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  s.file = ::fdopen(fd, "a");
  // Once fdopen succeeds the stream owns the descriptor; only on failure must it be closed here.
  if (!s.file) ::close(fd);
  return s.file != nullptr;
}

void Debug::SetConsoleEcho(bool _on) {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  s.echo = _on;
}

}  // namespace engine
