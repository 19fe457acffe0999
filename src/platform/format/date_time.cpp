#include "platform/format/date_time.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <mutex>
#include <stdexcept>

namespace engine {

namespace {

constexpr int64_t kDaysTo1970 = 719'162;  // 0001-01-01 .. 1970-01-01
constexpr int64_t kUnixEpochTicks = kDaysTo1970 * TimeSpan::TicksPerDay;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int* year, int* month, int* day) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  *year = static_cast<int>(y + (m <= 2));
  *month = static_cast<int>(m);
  *day = static_cast<int>(d);
}

int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

int64_t DateToTicks(int year, int month, int day) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
      day > DateTime::DaysInMonth(year, month)) {
    throw std::out_of_range("DateTime: year, month or day out of range");
  }
  return (DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) +
          kDaysTo1970) *
         TimeSpan::TicksPerDay;
}

int64_t TimeToTicks(int hour, int minute, int second, int millisecond) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
      millisecond < 0 || millisecond > 999) {
    throw std::out_of_range("DateTime: hour, minute, second or millisecond out of range");
  }
  return hour * TimeSpan::TicksPerHour + minute * TimeSpan::TicksPerMinute +
         second * TimeSpan::TicksPerSecond + millisecond * TimeSpan::TicksPerMillisecond;
}

// Whole units plus the fraction rounded to the nearest tick; throws when it cannot fit.
int64_t UnitsToTicks(double value, int64_t ticksPerUnit) {
  if (!std::isfinite(value)) throw std::out_of_range("DateTime: value is not finite");
  const double whole = std::trunc(value);
  const double limit = static_cast<double>(DateTime::MaxTicks) / static_cast<double>(ticksPerUnit);
  if (std::fabs(whole) > limit) throw std::out_of_range("DateTime: value out of range");
  return static_cast<int64_t>(whole) * ticksPerUnit +
         std::llround((value - whole) * static_cast<double>(ticksPerUnit));
}

std::mutex& NowMutex() {
  static std::mutex mutex;
  return mutex;
}

std::function<DateTime()>& NowOverride() {
  static std::function<DateTime()> source;
  return source;
}

}  // namespace

TimeSpan::TimeSpan(int hours, int minutes, int seconds)
    : ticks_(hours * TicksPerHour + minutes * TicksPerMinute + seconds * TicksPerSecond) {}

TimeSpan::TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds)
    : ticks_(days * TicksPerDay + hours * TicksPerHour + minutes * TicksPerMinute +
             seconds * TicksPerSecond + milliseconds * TicksPerMillisecond) {}

TimeSpan TimeSpan::FromDays(double value) {
  return TimeSpan(UnitsToTicks(value, TicksPerDay));
}
TimeSpan TimeSpan::FromHours(double value) {
  return TimeSpan(UnitsToTicks(value, TicksPerHour));
}
TimeSpan TimeSpan::FromMinutes(double value) {
  return TimeSpan(UnitsToTicks(value, TicksPerMinute));
}
TimeSpan TimeSpan::FromSeconds(double value) {
  return TimeSpan(UnitsToTicks(value, TicksPerSecond));
}
TimeSpan TimeSpan::FromMilliseconds(double value) {
  return TimeSpan(UnitsToTicks(value, TicksPerMillisecond));
}

std::string TimeSpan::ToString() const {
  std::string out;
  // Work on the magnitude as unsigned so the most negative span does not overflow.
  uint64_t t = ticks_ < 0 ? 0 - static_cast<uint64_t>(ticks_) : static_cast<uint64_t>(ticks_);
  if (ticks_ < 0) out += '-';
  const uint64_t days = t / TicksPerDay;
  t %= TicksPerDay;
  if (days > 0) out += std::to_string(days) + ".";
  auto two = [&out](uint64_t v) {
    out += static_cast<char>('0' + v / 10);
    out += static_cast<char>('0' + v % 10);
  };
  two(t / TicksPerHour);
  out += ':';
  two(t / TicksPerMinute % 60);
  out += ':';
  two(t / TicksPerSecond % 60);
  const uint64_t fraction = t % TicksPerSecond;
  if (fraction != 0) {
    std::string digits = std::to_string(fraction);
    out += '.' + std::string(7 - digits.size(), '0') + digits;
  }
  return out;
}

DateTime::DateTime(int year, int month, int day, DateTimeKind kind)
    : ticks_(DateToTicks(year, month, day)), kind_(kind) {}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second,
                   DateTimeKind kind)
    : DateTime(year, month, day, hour, minute, second, 0, kind) {}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
                   DateTimeKind kind)
    : ticks_(DateToTicks(year, month, day) + TimeToTicks(hour, minute, second, millisecond)),
      kind_(kind) {}

DateTime DateTime::UtcNow() {
  {
    std::lock_guard lock(NowMutex());
    if (auto& source = NowOverride()) return SpecifyKind(source(), DateTimeKind::Utc);
  }
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  const int64_t ticks =
      std::chrono::duration_cast<std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>>(since)
          .count();
  return DateTime(kUnixEpochTicks + ticks, DateTimeKind::Utc);
}

DateTime DateTime::Now() {
  return UtcNow().ToLocalTime();
}

DateTime DateTime::Today() {
  return Now().Date();
}

void SetNowOverride(std::function<DateTime()> utcNow) {
  std::lock_guard lock(NowMutex());
  NowOverride() = std::move(utcNow);
}

bool DateTime::IsLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DateTime::DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) throw std::out_of_range("DateTime: month out of range");
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

void DateTime::DateParts(int* year, int* month, int* day) const {
  CivilFromDays(ticks_ / TimeSpan::TicksPerDay - kDaysTo1970, year, month, day);
}

int DateTime::Year() const {
  int y, m, d;
  DateParts(&y, &m, &d);
  return y;
}

int DateTime::Month() const {
  int y, m, d;
  DateParts(&y, &m, &d);
  return m;
}

int DateTime::Day() const {
  int y, m, d;
  DateParts(&y, &m, &d);
  return d;
}

int DateTime::DayOfYear() const {
  int y, m, d;
  DateParts(&y, &m, &d);
  return static_cast<int>(ticks_ / TimeSpan::TicksPerDay -
                          DateToTicks(y, 1, 1) / TimeSpan::TicksPerDay) +
         1;
}

DateTime DateTime::AddTicks(int64_t value) const {
  if (value > MaxTicks - ticks_ || value < -ticks_) {
    throw std::out_of_range("DateTime: result out of range");
  }
  return DateTime(ticks_ + value, kind_);
}

DateTime DateTime::AddDays(double value) const {
  return AddTicks(UnitsToTicks(value, TimeSpan::TicksPerDay));
}
DateTime DateTime::AddHours(double value) const {
  return AddTicks(UnitsToTicks(value, TimeSpan::TicksPerHour));
}
DateTime DateTime::AddMinutes(double value) const {
  return AddTicks(UnitsToTicks(value, TimeSpan::TicksPerMinute));
}
DateTime DateTime::AddSeconds(double value) const {
  return AddTicks(UnitsToTicks(value, TimeSpan::TicksPerSecond));
}
DateTime DateTime::AddMilliseconds(double value) const {
  return AddTicks(UnitsToTicks(value, TimeSpan::TicksPerMillisecond));
}

DateTime DateTime::AddMonths(int months) const {
  int y, m, d;
  DateParts(&y, &m, &d);
  const int64_t index = static_cast<int64_t>(y) * 12 + (m - 1) + months;
  const int64_t newYear = FloorDiv(index, 12);
  const int newMonth = static_cast<int>(index - newYear * 12) + 1;
  if (newYear < 1 || newYear > 9999) throw std::out_of_range("DateTime: result out of range");
  const int newDay = std::min(d, DaysInMonth(static_cast<int>(newYear), newMonth));
  return DateTime(
      DateToTicks(static_cast<int>(newYear), newMonth, newDay) + ticks_ % TimeSpan::TicksPerDay,
      kind_);
}

DateTime DateTime::AddYears(int years) const {
  return AddMonths(years * 12);
}

DateTime DateTime::ToUniversalTime() const {
  if (kind_ == DateTimeKind::Utc) return *this;
  const int64_t wallTicks = ticks_ - kUnixEpochTicks;
  const int64_t wallSeconds = FloorDiv(wallTicks, TimeSpan::TicksPerSecond);
  const int64_t fraction = wallTicks - wallSeconds * TimeSpan::TicksPerSecond;
  const auto asTime = static_cast<time_t>(wallSeconds);
  std::tm fields{};
  gmtime_r(&asTime, &fields);
  fields.tm_isdst = -1;  // let the zone rules decide
  const time_t instant = mktime(&fields);
  int64_t result =
      kUnixEpochTicks + static_cast<int64_t>(instant) * TimeSpan::TicksPerSecond + fraction;
  if (result < 0) result = 0;
  if (result > MaxTicks) result = MaxTicks;
  return DateTime(result, DateTimeKind::Utc);
}

DateTime DateTime::ToLocalTime() const {
  if (kind_ == DateTimeKind::Local) return *this;
  const int64_t offsetTicks =
      static_cast<int64_t>(LocalUtcOffsetSeconds()) * TimeSpan::TicksPerSecond;
  int64_t result = ticks_ + offsetTicks;
  if (result < 0) result = 0;
  if (result > MaxTicks) result = MaxTicks;
  return DateTime(result, DateTimeKind::Local);
}

int DateTime::LocalUtcOffsetSeconds() const {
  int64_t utcTicks = ticks_;
  if (kind_ == DateTimeKind::Local) utcTicks = ToUniversalTime().ticks_;
  const auto seconds =
      static_cast<time_t>(FloorDiv(utcTicks - kUnixEpochTicks, TimeSpan::TicksPerSecond));
  std::tm fields{};
  localtime_r(&seconds, &fields);
  return static_cast<int>(fields.tm_gmtoff);
}

}  // namespace engine
