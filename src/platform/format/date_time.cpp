/*
 * Turns calendar dates, clock times and fractional units into 100-nanosecond tick counts and back,
 * and moves them between UTC and the local zone. Constructors validate their fields and reduce
 * them to ticks; the date getters go the other way by dividing the ticks into whole days and
 * decoding the day number. Day, hour and smaller additions share one rounding helper and one range
 * check, while months and years are recomputed on the calendar. The current time comes from the
 * system clock unless a replacement function, shared by the whole process and guarded by a mutex,
 * has been installed.
 */
#include "platform/format/date_time.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <mutex>
#include <ostream>
#include <stdexcept>

namespace engine {

namespace {

constexpr int64_t DAYS_TO1970 = 719'162;  // 0001-01-01 .. 1970-01-01
constexpr int64_t UNIX_EPOCH_TICKS = DAYS_TO1970 * TimeSpan::TICKS_PER_DAY;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
int64_t DaysFromCivil(int64_t _y, unsigned _m, unsigned _d) {
  // January and February count as months of the previous year, so the leap day falls at the end of
  // the shifted year. For 1970-01-01 the year becomes 1969, giving era 4, yoe 369, doy 306 and doe
  // 135080; 4 * 146097 + 135080 - 719468 is 0.
  _y -= _m <= 2;
  const int64_t era = (_y >= 0 ? _y : _y - 399) / 400;
  const auto yoe = static_cast<unsigned>(_y - era * 400);
  const unsigned doy = (153 * (_m > 2 ? _m - 3 : _m + 9) + 2) / 5 + _d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// Inverse of DaysFromCivil, working in the same years that start on March 1.
void CivilFromDays(int64_t _z, int* _year, int* _month, int* _day) {
  _z += 719468;
  const int64_t era = (_z >= 0 ? _z : _z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(_z - era * 146097);
  // Takes out the leap days before dividing by 365. Day 1460 is the leap day closing year 3: (1460
  // - 1) / 365 gives 3, where a plain 1460 / 365 would already give 4.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  *_year = static_cast<int>(y + (m <= 2));
  *_month = static_cast<int>(m);
  *_day = static_cast<int>(d);
}

// Rounds towards negative infinity, where C++ division truncates towards zero: -1 by 12 gives -1,
// not 0. Callers rely on this to get a remainder that is not negative.
int64_t FloorDiv(int64_t _a, int64_t _b) {
  int64_t q = _a / _b;
  if ((_a % _b != 0) && ((_a < 0) != (_b < 0))) --q;
  return q;
}

int64_t DateToTicks(int _year, int _month, int _day) {
  // The month is tested before DaysInMonth runs, so a bad month is reported here with the message
  // for the whole date.
  if (_year < 1 || _year > 9999 || _month < 1 || _month > 12 || _day < 1 ||
      _day > DateTime::DaysInMonth(_year, _month)) {
    throw std::out_of_range("DateTime: year, month or day out of range");
  }
  return (DaysFromCivil(_year, static_cast<unsigned>(_month), static_cast<unsigned>(_day)) +
          DAYS_TO1970) *
         TimeSpan::TICKS_PER_DAY;
}

int64_t TimeToTicks(int _hour, int _minute, int _second, int _millisecond) {
  if (_hour < 0 || _hour > 23 || _minute < 0 || _minute > 59 || _second < 0 || _second > 59 ||
      _millisecond < 0 || _millisecond > 999) {
    throw std::out_of_range("DateTime: hour, minute, second or millisecond out of range");
  }
  return _hour * TimeSpan::TICKS_PER_HOUR + _minute * TimeSpan::TICKS_PER_MINUTE +
         _second * TimeSpan::TICKS_PER_SECOND + _millisecond * TimeSpan::TICKS_PER_MILLISECOND;
}

// Whole units plus the fraction rounded to the nearest tick; throws when it cannot fit.
int64_t UnitsToTicks(double _value, int64_t _ticksPerUnit) {
  // Must come first: a NaN would pass the comparison with the limit below, and converting it to an
  // integer is undefined.
  if (!std::isfinite(_value)) throw std::out_of_range("DateTime: value is not finite");
  const double whole = std::trunc(_value);
  const double limit =
      static_cast<double>(DateTime::MAX_TICKS) / static_cast<double>(_ticksPerUnit);
  // Bounding the whole part by MAX_TICKS, in either direction, keeps the 64-bit product below from
  // overflowing.
  if (std::fabs(whole) > limit) throw std::out_of_range("DateTime: value out of range");
  // Whole units are multiplied as integers because a double cannot hold every tick count of this
  // size. For 1.5 days this is 864,000,000,000 + 432,000,000,000 ticks; for -1.5 both parts are
  // negative.
  return static_cast<int64_t>(whole) * _ticksPerUnit +
         std::llround((_value - whole) * static_cast<double>(_ticksPerUnit));
}

std::mutex& NowMutex() {
  static std::mutex mutex;
  return mutex;
}

// An empty function means the system clock is used. Hold NowMutex while touching it.
std::function<DateTime()>& NowOverride() {
  static std::function<DateTime()> source;
  return source;
}

}  // namespace

// The parts are not range-checked and simply add up, so 0, 90, 0 is an hour and a half. The 64-bit
// constants widen each product.
TimeSpan::TimeSpan(int _hours, int _minutes, int _seconds)
    : ticks_(_hours * TICKS_PER_HOUR + _minutes * TICKS_PER_MINUTE + _seconds * TICKS_PER_SECOND) {}

TimeSpan::TimeSpan(int _days, int _hours, int _minutes, int _seconds, int _milliseconds)
    : ticks_(_days * TICKS_PER_DAY + _hours * TICKS_PER_HOUR + _minutes * TICKS_PER_MINUTE +
             _seconds * TICKS_PER_SECOND + _milliseconds * TICKS_PER_MILLISECOND) {}

TimeSpan TimeSpan::FromDays(double _value) {
  return TimeSpan(UnitsToTicks(_value, TICKS_PER_DAY));
}
TimeSpan TimeSpan::FromHours(double _value) {
  return TimeSpan(UnitsToTicks(_value, TICKS_PER_HOUR));
}
TimeSpan TimeSpan::FromMinutes(double _value) {
  return TimeSpan(UnitsToTicks(_value, TICKS_PER_MINUTE));
}
TimeSpan TimeSpan::FromSeconds(double _value) {
  return TimeSpan(UnitsToTicks(_value, TICKS_PER_SECOND));
}
TimeSpan TimeSpan::FromMilliseconds(double _value) {
  return TimeSpan(UnitsToTicks(_value, TICKS_PER_MILLISECOND));
}

// A span of 93,784.5 seconds gives "1.02:03:04.5000000"; the day part is left out when it is zero.
std::string TimeSpan::ToString() const {
  std::string out;
  // Work on the magnitude as unsigned so the most negative span does not overflow.
  uint64_t t = ticks_ < 0 ? 0 - static_cast<uint64_t>(ticks_) : static_cast<uint64_t>(ticks_);
  if (ticks_ < 0) out += '-';
  const uint64_t days = t / TICKS_PER_DAY;
  t %= TICKS_PER_DAY;
  if (days > 0) out += std::to_string(days) + ".";
  auto two = [&out](uint64_t _v) {
    out += static_cast<char>('0' + _v / 10);
    out += static_cast<char>('0' + _v % 10);
  };
  two(t / TICKS_PER_HOUR);
  out += ':';
  two(t / TICKS_PER_MINUTE % 60);
  out += ':';
  two(t / TICKS_PER_SECOND % 60);
  const uint64_t fraction = t % TICKS_PER_SECOND;
  if (fraction != 0) {
    std::string digits = std::to_string(fraction);
    // Pads on the left to seven digits, so 5 ms, which is 50,000 ticks, reads ".0050000". The
    // remainder is below 10,000,000, so the padding length cannot go negative.
    out += '.' + std::string(7 - digits.size(), '0') + digits;
  }
  return out;
}

DateTime::DateTime(int _year, int _month, int _day, DateTimeKind _kind)
    : ticks_(DateToTicks(_year, _month, _day)), kind_(_kind) {}

DateTime::DateTime(int _year, int _month, int _day, int _hour, int _minute, int _second,
                   DateTimeKind _kind)
    : DateTime(_year, _month, _day, _hour, _minute, _second, 0, _kind) {}

DateTime::DateTime(int _year, int _month, int _day, int _hour, int _minute, int _second,
                   int _millisecond, DateTimeKind _kind)
    : ticks_(DateToTicks(_year, _month, _day) + TimeToTicks(_hour, _minute, _second, _millisecond)),
      kind_(_kind) {}

DateTime DateTime::UtcNow() {
  {
    std::lock_guard lock(NowMutex());
    // The replacement runs while the mutex is held, so it must not itself call UtcNow, Now, Today
    // or SetNowOverride.
    if (auto& source = NowOverride()) return SpecifyKind(source(), DateTimeKind::Utc);
  }
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  const int64_t ticks =
      std::chrono::duration_cast<std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>>(since)
          .count();
  return DateTime(UNIX_EPOCH_TICKS + ticks, DateTimeKind::Utc);
}

DateTime DateTime::Now() {
  return UtcNow().ToLocalTime();
}

DateTime DateTime::Today() {
  return Now().Date();
}

// There is a single slot: a new function replaces the previous one, which is not remembered.
void SetNowOverride(std::function<DateTime()> _utcNow) {
  std::lock_guard lock(NowMutex());
  NowOverride() = std::move(_utcNow);
}

bool DateTime::IsLeapYear(int _year) {
  return (_year % 4 == 0 && _year % 100 != 0) || _year % 400 == 0;
}

int DateTime::DaysInMonth(int _year, int _month) {
  static constexpr int DAYS[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (_month < 1 || _month > 12) throw std::out_of_range("DateTime: month out of range");
  return _month == 2 && IsLeapYear(_year) ? 29 : DAYS[_month - 1];
}

void DateTime::DateParts(int* _year, int* _month, int* _day) const {
  // Ticks are never negative, so plain division already yields the whole days.
  CivilFromDays(ticks_ / TimeSpan::TICKS_PER_DAY - DAYS_TO1970, _year, _month, _day);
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
  return static_cast<int>(ticks_ / TimeSpan::TICKS_PER_DAY -
                          DateToTicks(y, 1, 1) / TimeSpan::TICKS_PER_DAY) +
         1;
}

DateTime DateTime::AddTicks(int64_t _value) const {
  // Compares against the remaining room instead of adding first, so the test itself cannot
  // overflow.
  if (_value > MAX_TICKS - ticks_ || _value < -ticks_) {
    throw std::out_of_range("DateTime: result out of range");
  }
  return DateTime(ticks_ + _value, kind_);
}

DateTime DateTime::AddDays(double _value) const {
  return AddTicks(UnitsToTicks(_value, TimeSpan::TICKS_PER_DAY));
}
DateTime DateTime::AddHours(double _value) const {
  return AddTicks(UnitsToTicks(_value, TimeSpan::TICKS_PER_HOUR));
}
DateTime DateTime::AddMinutes(double _value) const {
  return AddTicks(UnitsToTicks(_value, TimeSpan::TICKS_PER_MINUTE));
}
DateTime DateTime::AddSeconds(double _value) const {
  return AddTicks(UnitsToTicks(_value, TimeSpan::TICKS_PER_SECOND));
}
DateTime DateTime::AddMilliseconds(double _value) const {
  return AddTicks(UnitsToTicks(_value, TimeSpan::TICKS_PER_MILLISECOND));
}

DateTime DateTime::AddMonths(int _months) const {
  int y, m, d;
  DateParts(&y, &m, &d);
  // Counts months from year 0, so carrying into another year is one division. 2023-01-31 plus one
  // month has index 24277, which is year 2023, remainder 1: February, with the day clamped to 28.
  const int64_t index = static_cast<int64_t>(y) * 12 + (m - 1) + _months;
  const int64_t newYear = FloorDiv(index, 12);
  const int newMonth = static_cast<int>(index - newYear * 12) + 1;
  // Has to precede the narrowing of newYear to int below.
  if (newYear < 1 || newYear > 9999) throw std::out_of_range("DateTime: result out of range");
  const int newDay = std::min(d, DaysInMonth(static_cast<int>(newYear), newMonth));
  return DateTime(
      DateToTicks(static_cast<int>(newYear), newMonth, newDay) + ticks_ % TimeSpan::TICKS_PER_DAY,
      kind_);
}

DateTime DateTime::AddYears(int _years) const {
  // Inherits the day clamping: 2024-02-29 plus one year is 2025-02-28.
  return AddMonths(_years * 12);
}

DateTime DateTime::ToUniversalTime() const {
  if (kind_ == DateTimeKind::Utc) return *this;
  const int64_t wallTicks = ticks_ - UNIX_EPOCH_TICKS;
  // mktime works in whole seconds, so the fraction is set aside and added back later. Flooring
  // keeps it positive before 1970: half a second earlier becomes second -1 plus 5,000,000 ticks.
  const int64_t wallSeconds = FloorDiv(wallTicks, TimeSpan::TICKS_PER_SECOND);
  const int64_t fraction = wallTicks - wallSeconds * TimeSpan::TICKS_PER_SECOND;
  const auto asTime = static_cast<time_t>(wallSeconds);
  std::tm fields{};
  // Only splits the wall-clock reading into fields, with no zone shift; mktime then interprets
  // those fields as local time.
  gmtime_r(&asTime, &fields);
  fields.tm_isdst = -1;  // let the zone rules decide
  const time_t instant = mktime(&fields);
  int64_t result =
      UNIX_EPOCH_TICKS + static_cast<int64_t>(instant) * TimeSpan::TICKS_PER_SECOND + fraction;
  // Near the ends of the range the zone shift is clamped instead of throwing.
  if (result < 0) result = 0;
  if (result > MAX_TICKS) result = MAX_TICKS;
  return DateTime(result, DateTimeKind::Utc);
}

DateTime DateTime::ToLocalTime() const {
  if (kind_ == DateTimeKind::Local) return *this;
  const int64_t offsetTicks =
      static_cast<int64_t>(LocalUtcOffsetSeconds()) * TimeSpan::TICKS_PER_SECOND;
  int64_t result = ticks_ + offsetTicks;
  if (result < 0) result = 0;
  if (result > MAX_TICKS) result = MAX_TICKS;
  return DateTime(result, DateTimeKind::Local);
}

int DateTime::LocalUtcOffsetSeconds() const {
  int64_t utcTicks = ticks_;
  // The offset depends on the instant, so a local reading is first converted to UTC. The other
  // kinds are used as they are, which is why ToLocalTime treats Unspecified as UTC.
  if (kind_ == DateTimeKind::Local) utcTicks = ToUniversalTime().ticks_;
  const auto seconds =
      static_cast<time_t>(FloorDiv(utcTicks - UNIX_EPOCH_TICKS, TimeSpan::TICKS_PER_SECOND));
  std::tm fields{};
  localtime_r(&seconds, &fields);
  // tm_gmtoff already includes daylight saving time when it is in force at that instant.
  return static_cast<int>(fields.tm_gmtoff);
}

void PrintTo(const TimeSpan& _span, std::ostream* _out) {
  *_out << _span.ToString();
}

void PrintTo(const DateTime& _date, std::ostream* _out) {
  *_out << _date.ToString("o");
}

}  // namespace engine
