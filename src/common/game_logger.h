#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/format/format.h"

namespace Lumo::Common {

// Rich-text colour names; the member's name is the tag value ("<color=red>"), so they are written
// as the tags are.
// NOLINTBEGIN(readability-identifier-naming)
enum class Colors : int32_t {
  aqua = 0,
  black,
  blue,
  brown,
  cyan,
  darkblue,
  fuchsia,
  green,
  grey,
  lightblue,
  lime,
  magenta,
  maroon,
  navy,
  olive,
  purple,
  red,
  silver,
  teal,
  white,
  yellow,
};
// NOLINTEND(readability-identifier-naming)

// The member name of a colour; "" for a value outside the enumeration.
std::string_view ToString(Colors _color);

// Whoever logs: an engine object (shown by its ToString()), a text, or nothing ("Null"). The text
// is made only when a decorated line asks for it.
class Sender {
 public:
  Sender(std::nullptr_t) {}                                   // NOLINT(google-explicit-constructor)
  Sender(const engine::Object* object) : object_(object) {}   // NOLINT
  Sender(const engine::Object& object) : object_(&object) {}  // NOLINT
  Sender(const char* text) : isText_(text != nullptr), text_(text ? text : "") {}  // NOLINT
  Sender(std::string text) : isText_(true), text_(std::move(text)) {}              // NOLINT
  Sender(std::string_view text) : isText_(true), text_(text) {}                    // NOLINT
  // Any other value by its text form (engine::ToText); a null pointer is "Null".
  template <class T>
  requires(!std::is_convertible_v<const T&, const engine::Object*> &&
           !std::is_base_of_v<engine::Object, T> &&
           !std::is_convertible_v<const T&, std::string_view> && !std::is_same_v<T, std::nullptr_t>)
      Sender(const T& _value)  // NOLINT(google-explicit-constructor)
      : isText_(true) {
    if constexpr (std::is_pointer_v<T>) {
      if (!_value) {
        isText_ = false;
        return;
      }
    }
    text_ = engine::ToText(_value);
  }

  std::string ToString() const {
    if (object_) return object_->ToString();
    return isText_ ? text_ : "Null";
  }

 private:
  const engine::Object* object_ = nullptr;
  bool isText_ = false;
  std::string text_;
};

// The logging front of the app's own code. Every line goes to the platform log (engine::Debug);
// IsLogging() silences all four levels. The decorated shapes add a time stamp "[hh:mm:ss.fff]",
// the sender, rich-text colour or style tags and the call stack; they do all their work before the
// switch is tested, so only the writing is skipped when logging is off.
//
// Shapes, per level prefix (Log, LogWarning, LogError, LogException):
//   <prefix>(sender, message, args...)        composite-formatted text
//   <prefix>T / TT / Sender / All             time stamp / + stack / sender / time, sender, stack
//   <prefix>Color / ColorAll / BoldColorAll / ItalicsColorAll (sender, color, message, args...)
class GameLogger {
 public:
  static bool IsLogging() { return isLogging.load(std::memory_order_relaxed); }
  static void SetIsLogging(bool _value) { isLogging.store(_value, std::memory_order_relaxed); }

  // The colour of the stack-trace block.
  static std::string StackTraceColor;

  // ---- base operations: the only ones that test the switch ----
  static void Log(const Sender& _sender, std::string_view _message);
  static void LogWarning(const Sender& _sender, std::string_view _message);
  static void LogError(const Sender& _sender, std::string_view _message);
  static void LogException(const Sender& _sender, const std::exception& _exception);
  static void LogException(const Sender& _sender, std::string_view _message);

  // ---- decorated shapes (text builders, shared by every level) ----
  static std::string TimeStamp();  // "[hh:mm:ss.fff]" of the local time now
  static std::string StackBlock(const std::string& _stack);
  static std::string LineT(std::string_view _text);
  static std::string LineTT(std::string_view _text);
  static std::string LineSender(const Sender& _sender, std::string_view _text);
  static std::string LineAll(const Sender& _sender, std::string_view _text);
  static std::string LineColor(const Sender& _sender, Colors _color, std::string_view _text,
                               bool _extraBlankLine);
  static std::string LineColorAll(const Sender& _sender, Colors _color, std::string_view _text);
  static std::string LineBoldColorAll(const Sender& _sender, Colors _color, std::string_view _text);
  static std::string LineItalicsColorAll(const Sender& _sender, Colors _color,
                                         std::string_view _text);

#define MJ_GAME_LOGGER_LEVEL(Prefix, IsInfo)                                                      \
  template <class A0, class... Args>                                                              \
  static void Prefix(const Sender& sender, std::string_view message, const A0& a0,                \
                     const Args&... args) {                                                       \
    Prefix(sender, std::string_view(engine::Format(message, a0, args...)));                       \
  }                                                                                               \
  template <class... Args>                                                                        \
  static void Prefix##T(const Sender& sender, std::string_view message, const Args&... args) {    \
    Prefix(sender, std::string_view(LineT(engine::Format(message, args...))));                    \
  }                                                                                               \
  template <class... Args>                                                                        \
  static void Prefix##TT(const Sender& sender, std::string_view message, const Args&... args) {   \
    Prefix(sender, std::string_view(LineTT(engine::Format(message, args...))));                   \
  }                                                                                               \
  template <class... Args>                                                                        \
  static void Prefix##Sender(const Sender& sender, std::string_view message,                      \
                             const Args&... args) {                                               \
    Prefix(sender, std::string_view(LineSender(sender, engine::Format(message, args...))));       \
  }                                                                                               \
  template <class... Args>                                                                        \
  static void Prefix##All(const Sender& sender, std::string_view message, const Args&... args) {  \
    Prefix(sender, std::string_view(LineAll(sender, engine::Format(message, args...))));          \
  }                                                                                               \
  template <class... Args>                                                                        \
  static void Prefix##Color(const Sender& sender, Colors color, std::string_view message,         \
                            const Args&... args) {                                                \
    Prefix(sender,                                                                                \
           std::string_view(LineColor(sender, color, engine::Format(message, args...), IsInfo))); \
  }                                                                                               \
  template <class... Args>                                                                        \
  static void Prefix##ColorAll(const Sender& sender, Colors color, std::string_view message,      \
                               const Args&... args) {                                             \
    Prefix(sender,                                                                                \
           std::string_view(LineColorAll(sender, color, engine::Format(message, args...))));      \
  }                                                                                               \
  template <class... Args>                                                                        \
  static void Prefix##BoldColorAll(const Sender& sender, Colors color, std::string_view message,  \
                                   const Args&... args) {                                         \
    Prefix(sender,                                                                                \
           std::string_view(LineBoldColorAll(sender, color, engine::Format(message, args...))));  \
  }                                                                                               \
  template <class... Args>                                                                        \
  static void Prefix##ItalicsColorAll(const Sender& sender, Colors color,                         \
                                      std::string_view message, const Args&... args) {            \
    Prefix(sender, std::string_view(                                                              \
                       LineItalicsColorAll(sender, color, engine::Format(message, args...))));    \
  }

  MJ_GAME_LOGGER_LEVEL(Log, true)
  MJ_GAME_LOGGER_LEVEL(LogWarning, false)
  MJ_GAME_LOGGER_LEVEL(LogError, false)
  MJ_GAME_LOGGER_LEVEL(LogException, false)
#undef MJ_GAME_LOGGER_LEVEL

  // Error -> LogError, Warning -> LogWarning, Exception -> LogException, anything else -> Log.
  static void LogGeneral(const Sender& _sender, engine::LogType _type, std::string_view _message);
  template <class A0, class... Args>
  static void LogGeneral(const Sender& _sender, engine::LogType _type, std::string_view _message,
                         const A0& _a0, const Args&... _args) {
    LogGeneral(_sender, _type, std::string_view(engine::Format(_message, _a0, _args...)));
  }

  // Clears a development console. This player has none (its log is a stream and a file that keep
  // everything), so there is nothing to clear; kept for callers written against one.
  static void ClearConsole(const Sender& _sender);

 private:
  static std::atomic<bool> isLogging;
};

}  // namespace Lumo::Common
