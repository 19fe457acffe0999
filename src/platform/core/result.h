#pragma once

#include <optional>
#include <string>
#include <utility>

namespace engine {

// What a call that can fail gives back: its value, or the reason it has none, written for the log
// and for the user's message ("cannot read ui/ui_settings.json: No such file or directory").
// New code reports its errors this way rather than by a flag and an out-parameter, an optional
// without a reason, or a log line the caller cannot see.
template <class T>
class Result {
 public:
  // Not explicit: a value is a success wherever a Result is asked for.
  Result(T _value) : value_(std::move(_value)) {}
  static Result Failure(std::string _error) {
    Result result;
    result.error_ = _error.empty() ? "unknown error" : std::move(_error);
    return result;
  }

  bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }
  // The value; only on success.
  const T& value() const& { return *value_; }
  T& value() & { return *value_; }
  T&& value() && { return std::move(*value_); }
  const T* operator->() const { return &*value_; }
  T* operator->() { return &*value_; }
  // Why there is no value; empty on success.
  const std::string& error() const { return error_; }

 private:
  Result() = default;
  std::optional<T> value_;
  std::string error_;
};

}  // namespace engine
