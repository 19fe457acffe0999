#include "common/game_logger.h"

#include <array>

#include "platform/format/date_format.h"
#include "platform/format/date_time.h"

namespace Lumo::Common {

namespace {

constexpr std::array<std::string_view, 21> kColorNames = {
    "aqua",  "black",  "blue",      "brown",  "cyan",    "darkblue", "fuchsia",
    "green", "grey",   "lightblue", "lime",   "magenta", "maroon",   "navy",
    "olive", "purple", "red",       "silver", "teal",    "white",    "yellow"};

// Skips this file's own frames so the stack starts at the caller of the logger.
std::string CallStack() {
  return engine::StackTrace(3);
}

}  // namespace

std::atomic<bool> GameLogger::isLogging{true};
std::string GameLogger::StackTraceColor = "yellow";

std::string_view ToString(Colors color) {
  const auto index = static_cast<size_t>(static_cast<int32_t>(color));
  return index < kColorNames.size() ? kColorNames[index] : std::string_view();
}

void GameLogger::Log(const Sender&, std::string_view message) {
  if (IsLogging()) engine::Debug::Log(message);
}

void GameLogger::LogWarning(const Sender&, std::string_view message) {
  if (IsLogging()) engine::Debug::LogWarning(message);
}

void GameLogger::LogError(const Sender&, std::string_view message) {
  if (IsLogging()) engine::Debug::LogError(message);
}

void GameLogger::LogException(const Sender&, const std::exception& exception) {
  if (IsLogging()) engine::Debug::LogException(exception);
}

void GameLogger::LogException(const Sender& sender, std::string_view message) {
  LogException(sender, engine::Exception(std::string(message)));
}

std::string GameLogger::TimeStamp() {
  return engine::FormatDateTime(engine::DateTime::Now(), "[hh:mm:ss.fff]");
}

std::string GameLogger::StackBlock(const std::string& stack) {
  return "\n<color=" + StackTraceColor + ">Stack Traces: " + stack + "</color>\n";
}

std::string GameLogger::LineT(std::string_view text) {
  return TimeStamp() + " " + std::string(text);
}

std::string GameLogger::LineTT(std::string_view text) {
  return TimeStamp() + " " + std::string(text) + StackBlock(CallStack());
}

std::string GameLogger::LineSender(const Sender& sender, std::string_view text) {
  return "[" + sender.ToString() + "]: " + std::string(text);
}

std::string GameLogger::LineAll(const Sender& sender, std::string_view text) {
  return TimeStamp() + "[" + sender.ToString() + "]: " + std::string(text) +
         StackBlock(CallStack());
}

std::string GameLogger::LineColor(const Sender& sender, Colors color, std::string_view text,
                                  bool extraBlankLine) {
  return "[" + sender.ToString() + "]: <color=" + std::string(ToString(color)) + ">" +
         std::string(text) + "</color>\n" + (extraBlankLine ? "\n" : "") +
         "<color=" + StackTraceColor + ">Stack Traces: " + CallStack() + "</color>\n";
}

std::string GameLogger::LineColorAll(const Sender& sender, Colors color, std::string_view text) {
  return TimeStamp() + "[" + sender.ToString() + "]: <color=" + std::string(ToString(color)) + ">" +
         std::string(text) + "</color>" + StackBlock(CallStack());
}

std::string GameLogger::LineBoldColorAll(const Sender& sender, Colors color,
                                         std::string_view text) {
  return TimeStamp() + "[" + sender.ToString() + "]: <b><color=" + std::string(ToString(color)) +
         ">" + std::string(text) + "</color></b>" + StackBlock(CallStack());
}

std::string GameLogger::LineItalicsColorAll(const Sender& sender, Colors color,
                                            std::string_view text) {
  return TimeStamp() + "[" + sender.ToString() + "]: <i><color=" + std::string(ToString(color)) +
         ">" + std::string(text) + "</color></i>" + StackBlock(CallStack());
}

void GameLogger::LogGeneral(const Sender& sender, engine::LogType type, std::string_view message) {
  switch (type) {
    case engine::LogType::Error:
      LogError(sender, message);
      break;
    case engine::LogType::Warning:
      LogWarning(sender, message);
      break;
    case engine::LogType::Exception:
      LogException(sender, message);
      break;
    default:
      Log(sender, message);
      break;
  }
}

void GameLogger::ClearConsole(const Sender&) {}

}  // namespace Lumo::Common
