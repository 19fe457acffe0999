/*
 * Writes the app's log lines to the platform log and builds their decorated forms. The Line
 * builders only return text; the level templates in the header format a message, pass it through a
 * builder and hand the result to one of the base operations. Those test the shared logging switch,
 * so a builder's work, including taking the stack, is done even when the line is then dropped.
 */
#include "common/game_logger.h"

#include <array>

#include "platform/format/date_format.h"
#include "platform/format/date_time.h"

namespace Lumo::Common {

namespace {

// The order must match the Colors enumeration, whose values index this table: red is 16 and finds
// the seventeenth name. A colour added to one must be added at the same place in the other.
constexpr std::array<std::string_view, 21> COLOR_NAMES = {
    "aqua",  "black",  "blue",      "brown",  "cyan",    "darkblue", "fuchsia",
    "green", "grey",   "lightblue", "lime",   "magenta", "maroon",   "navy",
    "olive", "purple", "red",       "silver", "teal",    "white",    "yellow"};

// Skips this file's own frames so the stack starts at the caller of the logger.
std::string CallStack() {
  return engine::StackTrace(3);
}

}  // namespace

// Atomic, so one thread can switch logging while others are writing; logging starts switched on.
std::atomic<bool> GameLogger::isLogging{true};
std::string GameLogger::StackTraceColor = "yellow";

std::string_view ToString(Colors _color) {
  // A negative value becomes a huge unsigned index, so the single bound test below rejects it
  // along with values of 21 and up.
  const auto index = static_cast<size_t>(static_cast<int32_t>(_color));
  return index < COLOR_NAMES.size() ? COLOR_NAMES[index] : std::string_view();
}

// The sender is not written here, nor by the other base operations; it shows only when a builder
// has put it into the message.
void GameLogger::Log(const Sender&, std::string_view _message) {
  if (IsLogging()) engine::Debug::Log(_message);
}

void GameLogger::LogWarning(const Sender&, std::string_view _message) {
  if (IsLogging()) engine::Debug::LogWarning(_message);
}

void GameLogger::LogError(const Sender&, std::string_view _message) {
  if (IsLogging()) engine::Debug::LogError(_message);
}

void GameLogger::LogException(const Sender&, const std::exception& _exception) {
  if (IsLogging()) engine::Debug::LogException(_exception);
}

// Wraps the text in an engine exception so that it takes the same route, and the same switch test,
// as a real one.
void GameLogger::LogException(const Sender& _sender, std::string_view _message) {
  LogException(_sender, engine::Exception(std::string(_message)));
}

std::string GameLogger::TimeStamp() {
  return engine::FormatDateTime(engine::DateTime::Now(), "[hh:mm:ss.fff]");
}

// Takes the stack as text instead of fetching it, so that each builder calls CallStack directly
// and the number of frames to skip stays the same for them.
std::string GameLogger::StackBlock(const std::string& _stack) {
  return "\n<color=" + StackTraceColor + ">Stack Traces: " + _stack + "</color>\n";
}

std::string GameLogger::LineT(std::string_view _text) {
  return TimeStamp() + " " + std::string(_text);
}

std::string GameLogger::LineTT(std::string_view _text) {
  return TimeStamp() + " " + std::string(_text) + StackBlock(CallStack());
}

// A null sender and the text "hi" give "[Null]: hi".
std::string GameLogger::LineSender(const Sender& _sender, std::string_view _text) {
  return "[" + _sender.ToString() + "]: " + std::string(_text);
}

// Unlike LineT, no space follows the time stamp: "[10:15:30.123][Null]: hi", then the stack block.
std::string GameLogger::LineAll(const Sender& _sender, std::string_view _text) {
  return TimeStamp() + "[" + _sender.ToString() + "]: " + std::string(_text) +
         StackBlock(CallStack());
}

// Without the extra line, the ending equals what StackBlock gives. The flag puts an empty line
// before the stack; the level templates set it for Log and leave it off for the other three.
std::string GameLogger::LineColor(const Sender& _sender, Colors _color, std::string_view _text,
                                  bool _extraBlankLine) {
  return "[" + _sender.ToString() + "]: <color=" + std::string(ToString(_color)) + ">" +
         std::string(_text) + "</color>\n" + (_extraBlankLine ? "\n" : "") +
         "<color=" + StackTraceColor + ">Stack Traces: " + CallStack() + "</color>\n";
}

std::string GameLogger::LineColorAll(const Sender& _sender, Colors _color, std::string_view _text) {
  return TimeStamp() + "[" + _sender.ToString() + "]: <color=" + std::string(ToString(_color)) +
         ">" + std::string(_text) + "</color>" + StackBlock(CallStack());
}

std::string GameLogger::LineBoldColorAll(const Sender& _sender, Colors _color,
                                         std::string_view _text) {
  // The bold tag encloses the colour tag and closes after it, so the tags stay properly nested;
  // the italics form does the same.
  return TimeStamp() + "[" + _sender.ToString() + "]: <b><color=" + std::string(ToString(_color)) +
         ">" + std::string(_text) + "</color></b>" + StackBlock(CallStack());
}

std::string GameLogger::LineItalicsColorAll(const Sender& _sender, Colors _color,
                                            std::string_view _text) {
  return TimeStamp() + "[" + _sender.ToString() + "]: <i><color=" + std::string(ToString(_color)) +
         ">" + std::string(_text) + "</color></i>" + StackBlock(CallStack());
}

// The switch is left to the chosen operation. An Exception type has only text here, so it goes
// through the overload that wraps it.
void GameLogger::LogGeneral(const Sender& _sender, engine::LogType _type,
                            std::string_view _message) {
  switch (_type) {
    case engine::LogType::Error:
      LogError(_sender, _message);
      break;
    case engine::LogType::Warning:
      LogWarning(_sender, _message);
      break;
    case engine::LogType::Exception:
      LogException(_sender, _message);
      break;
    default:
      Log(_sender, _message);
      break;
  }
}

void GameLogger::ClearConsole(const Sender&) {}

}  // namespace Lumo::Common
