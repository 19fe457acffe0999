/*
 * Turns arguments of mixed types into text. Format wraps each argument in a small erased record, a
 * pointer plus a function made for its type, and FormatArgs calls back through it with the format
 * string of the placeholder. For typed values that function lands in ToText, which picks one
 * branch at compile time and passes on to the number and date formatters, the pointed-to value or
 * the object's own text. The records borrow their arguments, so they must be used while those
 * still live.
 */
#pragma once

#include <concepts>
#include <cstdint>
#include <locale>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/format/culture.h"
#include "platform/format/date_format.h"
#include "platform/format/date_time.h"
#include "platform/format/format_error.h"
#include "platform/format/number_format.h"

namespace engine {

// The text form of a value for composite formatting, with an optional format string:
// bool as "True"/"False", numbers and DateTime through their format strings, strings as they are,
// objects by ToString() (member or free function found by lookup) or their stream operator, a null
// pointer and an empty optional as the empty text, enumerations by their number.
template <class T>
std::string ToText(const T& _value, std::string_view _format = {});

namespace format_detail {

template <class T>
concept HasMemberToStringFormat = requires(const T& _v, std::string_view _f) {
  { _v.ToString(_f) } -> std::convertible_to<std::string>;
};
template <class T>
concept HasMemberToString = requires(const T& _v) {
  { _v.ToString() } -> std::convertible_to<std::string>;
};
template <class T>
concept HasFreeToString = requires(const T& _v) {
  { ToString(_v) } -> std::convertible_to<std::string>;
};
template <class T>
concept Streamable = requires(std::ostream& _os, const T& _v) {
  _os << _v;
};
template <class T>
concept StringLike = std::is_convertible_v<const T&, std::string_view>;

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsSmartPointer : std::false_type {};
template <class T>
struct IsSmartPointer<std::shared_ptr<T>> : std::true_type {};
template <class T, class D>
struct IsSmartPointer<std::unique_ptr<T, D>> : std::true_type {};

template <class T>
std::string ObjectText(const T& _value, std::string_view _format) {
  // The first form that exists wins, and this is the only one that receives the format string; the
  // others drop it.
  if constexpr (HasMemberToStringFormat<T>) {
    return _value.ToString(_format);
  } else if constexpr (HasMemberToString<T>) {
    return _value.ToString();
  } else if constexpr (HasFreeToString<T>) {
    return ToString(_value);
  } else if constexpr (Streamable<T>) {
    std::ostringstream stream;
    // The global locale could add grouping or another decimal point; the classic one keeps the
    // text independent of it.
    stream.imbue(std::locale::classic());
    stream << _value;
    return stream.str();
  } else {
    // The condition depends on T, so it fails when this branch is instantiated and not when the
    // header is merely included.
    static_assert(sizeof(T) == 0, "engine::ToText: this type has no text form");
    return {};
  }
}

}  // namespace format_detail

template <class T>
std::string ToText(const T& _value, std::string_view _format) {
  using U = std::remove_cvref_t<T>;
  // bool and char are integral types, so both are tested before the integer branches; otherwise
  // true would print as 1 and 'A' as 65.
  if constexpr (std::is_same_v<U, bool>) {
    return _value ? "True" : "False";
  } else if constexpr (std::is_same_v<U, char>) {
    return std::string(1, _value);
  } else if constexpr (std::is_integral_v<U> && std::is_signed_v<U>) {
    // The width goes along so that a negative value in hexadecimal shows just its own bits: an
    // int16_t of -1 under X is FFFF.
    return FormatInteger(static_cast<int64_t>(_value), static_cast<int>(sizeof(U) * 8), _format);
  } else if constexpr (std::is_integral_v<U>) {
    return FormatNumber(static_cast<uint64_t>(_value), _format);
  } else if constexpr (std::is_same_v<U, float>) {
    return FormatNumber(_value, _format);
  } else if constexpr (std::is_floating_point_v<U>) {
    return FormatNumber(static_cast<double>(_value), _format);
  } else if constexpr (std::is_same_v<U, DateTime>) {
    return FormatDateTime(_value, _format);
  } else if constexpr (std::is_same_v<U, std::nullptr_t>) {
    return {};
  } else if constexpr (std::is_same_v<U, const char*> || std::is_same_v<U, char*>) {
    // Tested before the string branch, because building a string_view from a null pointer is
    // undefined.
    return _value ? std::string(_value) : std::string();
  } else if constexpr (format_detail::StringLike<U>) {
    return std::string(std::string_view(_value));
  } else if constexpr (format_detail::IsOptional<U>::value) {
    return _value ? ToText(*_value, _format) : std::string();
  } else if constexpr (std::is_pointer_v<U> || format_detail::IsSmartPointer<U>::value) {
    // The value behind the pointer gets the same format string, through as many levels of pointers
    // as there are.
    return _value ? ToText(*_value, _format) : std::string();
  } else if constexpr (std::is_enum_v<U> && !format_detail::HasFreeToString<U> &&
                       !format_detail::Streamable<U>) {
    return ToText(static_cast<std::underlying_type_t<U>>(_value), _format);
  } else {
    return format_detail::ObjectText(_value, _format);
  }
}

// One argument of a composite format, type-erased.
class FormatArg {
 public:
  // Keeps the address of the argument, not a copy, while the lambda remembers its type. The lambda
  // captures nothing, so it converts to a plain function pointer.
  template <class T>
  explicit FormatArg(const T& _value)
      : object_(&_value), write_([](const void* _object, std::string_view _format) {
          return ToText(*static_cast<const T*>(_object), _format);
        }) {}
  // String literals decay to their text.
  explicit FormatArg(const char* _value)
      : object_(_value), write_([](const void* _object, std::string_view) {
          return _object ? std::string(static_cast<const char*>(_object)) : std::string();
        }) {}

  std::string Write(std::string_view _format) const { return write_(object_, _format); }

 private:
  const void* object_;
  std::string (*write_)(const void*, std::string_view);
};

// Composite formatting over already erased arguments: "{0}", "{1:D2}", "{0,8}", "{0,-8:0.0}",
// "{{" and "}}". A placeholder without an argument or a stray brace throws FormatError.
std::string FormatArgs(std::string_view _format, const FormatArg* _args, size_t _count);

// engine::Format("{0} of {1:D2}", a, b)
template <class... Args>
std::string Format(std::string_view _format, const Args&... _args) {
  // An array of length zero is not allowed. The text still goes through FormatArgs, so "{{"
  // becomes "{" here too.
  if constexpr (sizeof...(Args) == 0) {
    return FormatArgs(_format, nullptr, 0);
  } else {
    const FormatArg erased[] = {FormatArg(_args)...};
    return FormatArgs(_format, erased, sizeof...(Args));
  }
}

}  // namespace engine
