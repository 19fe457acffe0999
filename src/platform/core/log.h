#pragma once

#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/core/connection.h"

namespace engine {

// Levels of the platform log. The order matches the values screens and loggers dispatch on.
enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

// An exception raised by the app's own code with a plain message.
class Exception : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The current call stack as text, one frame a line, innermost first.
std::string StackTrace(int _skipFrames = 1);

using LogListener = std::function<void(const std::string& _condition,
                                       const std::string& _stackTrace, LogType _type)>;

// The platform log: stderr, an optional log file, and listeners (the message event).
class Debug {
 public:
  static void Log(std::string_view _message);
  static void LogWarning(std::string_view _message);
  static void LogError(std::string_view _message);
  static void LogException(const std::exception& _exception);
  static void LogException(std::exception_ptr _exception);
  static void Write(LogType _type, std::string_view _message);

  // The listener runs, on the thread that logged, until the connection ends. A call already
  // running on another thread when it ends still finishes.
  static Connection AddListener(LogListener _listener);

  // Appends every line to this file as well ("" stops). False when the file cannot be opened.
  static bool SetLogFile(const std::string& _path);
  // Echo to stderr (on by default; tests switch it off to keep their output readable).
  static void SetConsoleEcho(bool _on);
  static const char* LevelName(LogType _type);
};

}  // namespace engine
