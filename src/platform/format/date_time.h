#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

// A signed duration in 100-nanosecond ticks.
class TimeSpan {
 public:
  static constexpr int64_t TicksPerMillisecond = 10'000;
  static constexpr int64_t TicksPerSecond = 1'000 * TicksPerMillisecond;
  static constexpr int64_t TicksPerMinute = 60 * TicksPerSecond;
  static constexpr int64_t TicksPerHour = 60 * TicksPerMinute;
  static constexpr int64_t TicksPerDay = 24 * TicksPerHour;

  constexpr TimeSpan() = default;
  constexpr explicit TimeSpan(int64_t ticks) : ticks_(ticks) {}
  TimeSpan(int hours, int minutes, int seconds);
  TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds = 0);

  // The FromXxx factories round to the nearest tick.
  static TimeSpan FromDays(double value);
  static TimeSpan FromHours(double value);
  static TimeSpan FromMinutes(double value);
  static TimeSpan FromSeconds(double value);
  static TimeSpan FromMilliseconds(double value);
  static constexpr TimeSpan FromTicks(int64_t ticks) { return TimeSpan(ticks); }
  static constexpr TimeSpan Zero() { return TimeSpan(0); }

  constexpr int64_t Ticks() const { return ticks_; }
  // Whole components, carrying the sign of the span (like the .NET type).
  int Days() const { return static_cast<int>(ticks_ / TicksPerDay); }
  int Hours() const { return static_cast<int>(ticks_ / TicksPerHour % 24); }
  int Minutes() const { return static_cast<int>(ticks_ / TicksPerMinute % 60); }
  int Seconds() const { return static_cast<int>(ticks_ / TicksPerSecond % 60); }
  int Milliseconds() const { return static_cast<int>(ticks_ / TicksPerMillisecond % 1000); }
  double TotalDays() const { return static_cast<double>(ticks_) / TicksPerDay; }
  double TotalHours() const { return static_cast<double>(ticks_) / TicksPerHour; }
  double TotalMinutes() const { return static_cast<double>(ticks_) / TicksPerMinute; }
  double TotalSeconds() const { return static_cast<double>(ticks_) / TicksPerSecond; }
  double TotalMilliseconds() const { return static_cast<double>(ticks_) / TicksPerMillisecond; }

  TimeSpan Duration() const { return TimeSpan(ticks_ < 0 ? -ticks_ : ticks_); }
  TimeSpan Negate() const { return TimeSpan(-ticks_); }

  constexpr TimeSpan operator-() const { return TimeSpan(-ticks_); }
  constexpr TimeSpan operator+(TimeSpan other) const { return TimeSpan(ticks_ + other.ticks_); }
  constexpr TimeSpan operator-(TimeSpan other) const { return TimeSpan(ticks_ - other.ticks_); }
  TimeSpan& operator+=(TimeSpan other) {
    ticks_ += other.ticks_;
    return *this;
  }
  TimeSpan& operator-=(TimeSpan other) {
    ticks_ -= other.ticks_;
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
  static constexpr int64_t MaxTicks = 3'155'378'975'999'999'999LL;  // 9999-12-31 23:59:59.9999999

  constexpr DateTime() = default;
  constexpr explicit DateTime(int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified)
      : ticks_(ticks), kind_(kind) {
    if (ticks < 0 || ticks > MaxTicks) throw std::out_of_range("DateTime: ticks out of range");
  }
  DateTime(int year, int month, int day, DateTimeKind kind = DateTimeKind::Unspecified);
  DateTime(int year, int month, int day, int hour, int minute, int second,
           DateTimeKind kind = DateTimeKind::Unspecified);
  DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
           DateTimeKind kind = DateTimeKind::Unspecified);

  static DateTime MinValue() { return DateTime(); }
  static DateTime MaxValue() { return DateTime(MaxTicks); }
  // The current instant; honours SetNowOverride.
  static DateTime UtcNow();
  static DateTime Now();
  static DateTime Today();
  static DateTime SpecifyKind(DateTime value, DateTimeKind kind) {
    return DateTime(value.ticks_, kind);
  }

  static bool IsLeapYear(int year);
  static int DaysInMonth(int year, int month);

  int64_t Ticks() const { return ticks_; }
  DateTimeKind Kind() const { return kind_; }
  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerHour % 24); }
  int Minute() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerMinute % 60); }
  int Second() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerSecond % 60); }
  int Millisecond() const {
    return static_cast<int>(ticks_ / TimeSpan::TicksPerMillisecond % 1000);
  }
  DayOfWeek GetDayOfWeek() const {
    return static_cast<DayOfWeek>((ticks_ / TimeSpan::TicksPerDay + 1) % 7);
  }
  int DayOfYear() const;
  DateTime Date() const { return DateTime(ticks_ - ticks_ % TimeSpan::TicksPerDay, kind_); }
  TimeSpan TimeOfDay() const { return TimeSpan(ticks_ % TimeSpan::TicksPerDay); }

  DateTime Add(TimeSpan value) const { return AddTicks(value.Ticks()); }
  DateTime AddTicks(int64_t value) const;
  DateTime AddDays(double value) const;
  DateTime AddHours(double value) const;
  DateTime AddMinutes(double value) const;
  DateTime AddSeconds(double value) const;
  DateTime AddMilliseconds(double value) const;
  // Keeps the time of day; the day is clamped to the length of the target month.
  DateTime AddMonths(int months) const;
  DateTime AddYears(int years) const;

  // Zone conversions by the C library's rules (TZ honoured). Unspecified counts as local for
  // ToUniversalTime and as UTC for ToLocalTime, like the .NET type.
  DateTime ToUniversalTime() const;
  DateTime ToLocalTime() const;
  // Seconds east of UTC that the local zone has at this value's instant (read by its kind).
  int LocalUtcOffsetSeconds() const;

  DateTime operator+(TimeSpan value) const { return Add(value); }
  DateTime operator-(TimeSpan value) const { return AddTicks(-value.Ticks()); }
  TimeSpan operator-(DateTime other) const { return TimeSpan(ticks_ - other.ticks_); }
  bool operator==(const DateTime& other) const { return ticks_ == other.ticks_; }
  std::strong_ordering operator<=>(const DateTime& other) const { return ticks_ <=> other.ticks_; }

  // Default text: en-US general form "M/d/yyyy h:mm:ss tt".
  std::string ToString() const;
  // Standard ("d", "s", "o", ...) or custom ("yyyy-MM-dd") pattern, see date_format.h.
  std::string ToString(std::string_view format) const;

 private:
  void DateParts(int* year, int* month, int* day) const;

  int64_t ticks_ = 0;
  DateTimeKind kind_ = DateTimeKind::Unspecified;
};

// Replaces the clock behind DateTime::UtcNow/Now/Today (tests). The function returns the current
// instant; its kind is ignored and read as UTC. Pass nullptr to go back to the real clock.
void SetNowOverride(std::function<DateTime()> utcNow);

// Installs a now-override for the lifetime of the object.
class ScopedNowOverride {
 public:
  explicit ScopedNowOverride(std::function<DateTime()> utcNow) {
    SetNowOverride(std::move(utcNow));
  }
  ~ScopedNowOverride() { SetNowOverride(nullptr); }
  ScopedNowOverride(const ScopedNowOverride&) = delete;
  ScopedNowOverride& operator=(const ScopedNowOverride&) = delete;
};

}  // namespace engine
