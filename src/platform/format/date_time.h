#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

// A signed duration in 100-nanosecond ticks.
class TimeSpan {
 public:
  static constexpr int64_t TICKS_PER_MILLISECOND = 10'000;
  static constexpr int64_t TICKS_PER_SECOND = 1'000 * TICKS_PER_MILLISECOND;
  static constexpr int64_t TICKS_PER_MINUTE = 60 * TICKS_PER_SECOND;
  static constexpr int64_t TICKS_PER_HOUR = 60 * TICKS_PER_MINUTE;
  static constexpr int64_t TICKS_PER_DAY = 24 * TICKS_PER_HOUR;

  constexpr TimeSpan() = default;
  constexpr explicit TimeSpan(int64_t _ticks) : ticks_(_ticks) {}
  TimeSpan(int _hours, int _minutes, int _seconds);
  TimeSpan(int _days, int _hours, int _minutes, int _seconds, int _milliseconds = 0);

  // The FromXxx factories round to the nearest tick.
  static TimeSpan FromDays(double _value);
  static TimeSpan FromHours(double _value);
  static TimeSpan FromMinutes(double _value);
  static TimeSpan FromSeconds(double _value);
  static TimeSpan FromMilliseconds(double _value);
  static constexpr TimeSpan FromTicks(int64_t _ticks) { return TimeSpan(_ticks); }
  static constexpr TimeSpan Zero() { return TimeSpan(0); }

  constexpr int64_t Ticks() const { return ticks_; }
  // Whole components, carrying the sign of the span (like the .NET type).
  int Days() const { return static_cast<int>(ticks_ / TICKS_PER_DAY); }
  int Hours() const { return static_cast<int>(ticks_ / TICKS_PER_HOUR % 24); }
  int Minutes() const { return static_cast<int>(ticks_ / TICKS_PER_MINUTE % 60); }
  int Seconds() const { return static_cast<int>(ticks_ / TICKS_PER_SECOND % 60); }
  int Milliseconds() const { return static_cast<int>(ticks_ / TICKS_PER_MILLISECOND % 1000); }
  double TotalDays() const { return static_cast<double>(ticks_) / TICKS_PER_DAY; }
  double TotalHours() const { return static_cast<double>(ticks_) / TICKS_PER_HOUR; }
  double TotalMinutes() const { return static_cast<double>(ticks_) / TICKS_PER_MINUTE; }
  double TotalSeconds() const { return static_cast<double>(ticks_) / TICKS_PER_SECOND; }
  double TotalMilliseconds() const { return static_cast<double>(ticks_) / TICKS_PER_MILLISECOND; }

  TimeSpan Duration() const { return TimeSpan(ticks_ < 0 ? -ticks_ : ticks_); }
  TimeSpan Negate() const { return TimeSpan(-ticks_); }

  constexpr TimeSpan operator-() const { return TimeSpan(-ticks_); }
  constexpr TimeSpan operator+(TimeSpan _other) const { return TimeSpan(ticks_ + _other.ticks_); }
  constexpr TimeSpan operator-(TimeSpan _other) const { return TimeSpan(ticks_ - _other.ticks_); }
  TimeSpan& operator+=(TimeSpan _other) {
    ticks_ += _other.ticks_;
    return *this;
  }
  TimeSpan& operator-=(TimeSpan _other) {
    ticks_ -= _other.ticks_;
    return *this;
  }
  constexpr auto operator<=>(const TimeSpan&) const = default;

  // "[-][d.]hh:mm:ss[.fffffff]", the constant ("c") form.
  std::string ToString() const;

 private:
  int64_t ticks_ = 0;
};

enum class DateTimeKind { Unspecified = 0, Utc = 1, Local = 2 };
enum class DayOfWeek { Sunday = 0, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

// A calendar date and time of day in 100-ns ticks since 0001-01-01 00:00:00 (proleptic Gregorian),
// tagged with the zone it is meant in. Comparisons look at the ticks only, as the .NET type does.
// Out-of-range construction or arithmetic throws std::out_of_range.
class DateTime {
 public:
  static constexpr int64_t MAX_TICKS = 3'155'378'975'999'999'999LL;  // 9999-12-31 23:59:59.9999999

  constexpr DateTime() = default;
  constexpr explicit DateTime(int64_t _ticks, DateTimeKind _kind = DateTimeKind::Unspecified)
      : ticks_(_ticks), kind_(_kind) {
    if (_ticks < 0 || _ticks > MAX_TICKS) throw std::out_of_range("DateTime: ticks out of range");
  }
  DateTime(int _year, int _month, int _day, DateTimeKind _kind = DateTimeKind::Unspecified);
  DateTime(int _year, int _month, int _day, int _hour, int _minute, int _second,
           DateTimeKind _kind = DateTimeKind::Unspecified);
  DateTime(int _year, int _month, int _day, int _hour, int _minute, int _second, int _millisecond,
           DateTimeKind _kind = DateTimeKind::Unspecified);

  static DateTime MinValue() { return DateTime(); }
  static DateTime MaxValue() { return DateTime(MAX_TICKS); }
  // The current instant; honours SetNowOverride.
  static DateTime UtcNow();
  static DateTime Now();
  static DateTime Today();
  static DateTime SpecifyKind(DateTime _value, DateTimeKind _kind) {
    return DateTime(_value.ticks_, _kind);
  }

  static bool IsLeapYear(int _year);
  static int DaysInMonth(int _year, int _month);

  int64_t Ticks() const { return ticks_; }
  DateTimeKind Kind() const { return kind_; }
  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const { return static_cast<int>(ticks_ / TimeSpan::TICKS_PER_HOUR % 24); }
  int Minute() const { return static_cast<int>(ticks_ / TimeSpan::TICKS_PER_MINUTE % 60); }
  int Second() const { return static_cast<int>(ticks_ / TimeSpan::TICKS_PER_SECOND % 60); }
  int Millisecond() const {
    return static_cast<int>(ticks_ / TimeSpan::TICKS_PER_MILLISECOND % 1000);
  }
  DayOfWeek GetDayOfWeek() const {
    return static_cast<DayOfWeek>((ticks_ / TimeSpan::TICKS_PER_DAY + 1) % 7);
  }
  int DayOfYear() const;
  DateTime Date() const { return DateTime(ticks_ - ticks_ % TimeSpan::TICKS_PER_DAY, kind_); }
  TimeSpan TimeOfDay() const { return TimeSpan(ticks_ % TimeSpan::TICKS_PER_DAY); }

  DateTime Add(TimeSpan _value) const { return AddTicks(_value.Ticks()); }
  DateTime AddTicks(int64_t _value) const;
  DateTime AddDays(double _value) const;
  DateTime AddHours(double _value) const;
  DateTime AddMinutes(double _value) const;
  DateTime AddSeconds(double _value) const;
  DateTime AddMilliseconds(double _value) const;
  // Keeps the time of day; the day is clamped to the length of the target month.
  DateTime AddMonths(int _months) const;
  DateTime AddYears(int _years) const;

  // Zone conversions by the C library's rules (TZ honoured). Unspecified counts as local for
  // ToUniversalTime and as UTC for ToLocalTime, like the .NET type.
  DateTime ToUniversalTime() const;
  DateTime ToLocalTime() const;
  // Seconds east of UTC that the local zone has at this value's instant (read by its kind).
  int LocalUtcOffsetSeconds() const;

  DateTime operator+(TimeSpan _value) const { return Add(_value); }
  DateTime operator-(TimeSpan _value) const { return AddTicks(-_value.Ticks()); }
  TimeSpan operator-(DateTime _other) const { return TimeSpan(ticks_ - _other.ticks_); }
  bool operator==(const DateTime& _other) const { return ticks_ == _other.ticks_; }
  std::strong_ordering operator<=>(const DateTime& _other) const {
    return ticks_ <=> _other.ticks_;
  }

  // Default text: en-US general form "M/d/yyyy h:mm:ss tt".
  std::string ToString() const;
  // Standard ("d", "s", "o", ...) or custom ("yyyy-MM-dd") pattern, see date_format.h.
  std::string ToString(std::string_view _format) const;

 private:
  void DateParts(int* _year, int* _month, int* _day) const;

  int64_t ticks_ = 0;
  DateTimeKind kind_ = DateTimeKind::Unspecified;
};

// Replaces the clock behind DateTime::UtcNow/Now/Today (tests). The function returns the current
// instant; its kind is ignored and read as UTC. Pass nullptr to go back to the real clock.
void SetNowOverride(std::function<DateTime()> _utcNow);

// Installs a now-override for the lifetime of the object.
class ScopedNowOverride {
 public:
  explicit ScopedNowOverride(std::function<DateTime()> _utcNow) {
    SetNowOverride(std::move(_utcNow));
  }
  ~ScopedNowOverride() { SetNowOverride(nullptr); }
  ScopedNowOverride(const ScopedNowOverride&) = delete;
  ScopedNowOverride& operator=(const ScopedNowOverride&) = delete;
};

// How a test failure shows them (found by GoogleTest through the namespace): as their texts, not
// as bytes.
void PrintTo(const TimeSpan& _span, std::ostream* _out);
void PrintTo(const DateTime& _date, std::ostream* _out);

}  // namespace engine
