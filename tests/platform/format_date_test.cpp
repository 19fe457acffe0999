/*
 * Checks calendar arithmetic, date patterns, two parsers and culture-dependent text by comparing
 * results with exact values built from literal parts. Both parsers return an empty result for text
 * they refuse, while impossible date parts and malformed patterns throw. Equality of two dates
 * looks at the clock value and not at the kind, so the kind is checked on its own where it
 * matters. The current culture and the source of the present time reach beyond a single value: the
 * culture test sets its change back at its end, and the clock is replaced through a local override
 * object.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/format/culture.h"
#include "platform/format/date_format.h"
#include "platform/format/date_time.h"
#include "platform/format/format_error.h"

namespace {

using engine::DateTime;
using engine::DateTimeKind;
using engine::DayOfWeek;
using engine::TimeSpan;

TEST(DateTime, CalendarArithmetic) {
  const DateTime d(2021, 3, 5, 14, 30, 15, 123);
  EXPECT_EQ(d.Year(), 2021);
  EXPECT_EQ(d.Month(), 3);
  EXPECT_EQ(d.Day(), 5);
  EXPECT_EQ(d.Hour(), 14);
  EXPECT_EQ(d.Minute(), 30);
  EXPECT_EQ(d.Second(), 15);
  EXPECT_EQ(d.Millisecond(), 123);
  EXPECT_EQ(d.GetDayOfWeek(), DayOfWeek::Friday);
  // Counted from 1: 31 days of January, 28 of February and 5 of March make 64.
  EXPECT_EQ(d.DayOfYear(), 64);
  EXPECT_EQ(d.Date(), DateTime(2021, 3, 5));
  // A tick is 100 nanoseconds, counted from 1 January of year 1. The 719,162 days up to 1970 times
  // 864,000,000,000 ticks a day give this number.
  EXPECT_EQ(DateTime(1970, 1, 1).Ticks(), 621355968000000000LL);
  EXPECT_EQ(DateTime(1, 1, 1).GetDayOfWeek(), DayOfWeek::Monday);

  // Month ends clamp, years roll, leap days exist only in leap years.
  EXPECT_EQ(DateTime(2021, 1, 31).AddMonths(1), DateTime(2021, 2, 28));
  EXPECT_EQ(DateTime(2024, 1, 31).AddMonths(1), DateTime(2024, 2, 29));
  EXPECT_EQ(DateTime(2021, 12, 15).AddMonths(1), DateTime(2022, 1, 15));
  EXPECT_EQ(DateTime(2021, 1, 15).AddMonths(-1), DateTime(2020, 12, 15));
  // A year added to 29 February clamps to the 28th as a month step does; it does not run on into
  // March.
  EXPECT_EQ(DateTime(2024, 2, 29).AddYears(1), DateTime(2025, 2, 28));
  EXPECT_EQ(DateTime(2021, 12, 30).AddDays(7), DateTime(2022, 1, 6));
  EXPECT_EQ(DateTime(2021, 3, 1).AddHours(-1), DateTime(2021, 2, 28, 23, 0, 0));
  // The argument may carry a fraction: the half second has to arrive as 500 milliseconds, not be
  // rounded to a whole second.
  EXPECT_EQ(DateTime(2021, 3, 1).AddSeconds(1.5).Millisecond(), 500);
  // A century year is a leap year only when 400 divides it, so 1900 has 28 days in February and
  // 2000 has 29.
  EXPECT_EQ(DateTime::DaysInMonth(1900, 2), 28);
  EXPECT_EQ(DateTime::DaysInMonth(2000, 2), 29);
  EXPECT_EQ(d.AddMonths(1).Kind(), d.Kind());

  // Days, hours, minutes and seconds are each the remainder after the larger units, while
  // TotalSeconds is the whole span: 86400 for the day plus 3600 + 120 + 3 = 3723.
  const TimeSpan span = DateTime(2021, 3, 6, 1, 2, 3) - DateTime(2021, 3, 5);
  EXPECT_EQ(span.Days(), 1);
  EXPECT_EQ(span.Hours(), 1);
  EXPECT_EQ(span.Minutes(), 2);
  EXPECT_EQ(span.Seconds(), 3);
  EXPECT_DOUBLE_EQ(span.TotalSeconds(), 86400 + 3723);
  // The sign is written once for the whole span, and a dot sets the days apart from the hours.
  EXPECT_EQ((-span).ToString(), "-1.01:02:03");
  // 1500.25 ms is 15,002,500 ticks, one second and 5,002,500 ticks. A fraction is written with all
  // seven digits, trailing zeros included; a zero fraction is left out, as in the span above.
  EXPECT_EQ(TimeSpan::FromMilliseconds(1500.25).ToString(), "00:00:01.5002500");
  EXPECT_LT(DateTime(2021, 3, 5), DateTime(2021, 3, 5, 0, 0, 1));
}

// A failed EXPECT_EQ on dates or spans names the values, not their bytes.
TEST(DateTime, FailuresShowDatesAndSpansAsValues) {
  EXPECT_EQ(::testing::PrintToString(DateTime(2027, 1, 3, 14, 5, 6, engine::DateTimeKind::Utc)),
            "2027-01-03T14:05:06.0000000Z");
  // With four arguments the first is days; with three, as in the next check, the first is hours,
  // so (0, 0, 5) is five seconds.
  EXPECT_EQ(::testing::PrintToString(TimeSpan(1, 2, 30, 0)), "1.02:30:00");
  EXPECT_EQ(::testing::PrintToString(-TimeSpan(0, 0, 5)), "-00:00:05");
}

TEST(DateTime, InvalidPartsAndOverflowThrow) {
  EXPECT_THROW(DateTime(2021, 2, 29), std::out_of_range);
  EXPECT_THROW(DateTime(2021, 13, 1), std::out_of_range);
  EXPECT_THROW(DateTime(0, 1, 1), std::out_of_range);
  // Hour 24 is refused, not carried over into the next day.
  EXPECT_THROW(DateTime(2021, 1, 1, 24, 0, 0), std::out_of_range);
  // Arithmetic past either end of the range throws too, even by a single tick, so a result cannot
  // wrap round.
  EXPECT_THROW(DateTime::MaxValue().AddDays(1), std::out_of_range);
  EXPECT_THROW(DateTime::MinValue().AddTicks(-1), std::out_of_range);
}

TEST(DateFormat, CustomAndStandardPatterns) {
  const DateTime morning(2024, 3, 17, 9, 30, 15, 42);
  const DateTime evening(2021, 12, 5, 21, 7, 3, 0);
  const DateTime midnight(2021, 1, 1, 0, 5, 0);
  struct Case {
    DateTime value;
    const char* format;
    const char* expected;
  };
  // A pattern of one letter is a standard format, so "d" gives 3/17/2024; "%d" forces the custom
  // meaning and gives 17. On the 12-hour clock hour 0 is written 12, and 21 becomes 09. Quotes and
  // backslashes keep letters literal. "F" digits drop trailing zeros, and the dot goes with them
  // when nothing is left: "ss.FFF" gives 15.042 for 42 ms but just 03 for none.
  const Case cases[] = {
      {morning, "yyyyMMddHHmmss", "20240317093015"},
      {morning, "yyyy-MM-ddTHH:mm:ss", "2024-03-17T09:30:15"},
      {morning, "[hh:mm:ss.fff]", "[09:30:15.042]"},
      {evening, "[hh:mm:ss.fff] ", "[09:07:03.000] "},
      {midnight, "h:mm tt", "12:05 AM"},
      {evening, "ddd, MMM dd, yyyy hh:mm tt", "Sun, Dec 05, 2021 09:07 PM"},
      {evening, "dddd d MMMM yy", "Sunday 5 December 21"},
      {morning, "dd/MM/yyyy", "17/03/2024"},
      {morning, "MMMM yyyy", "March 2024"},
      {morning, "'Day' d 'of' M", "Day 17 of 3"},
      {morning, "\\d\\a\\y d", "day 17"},
      {morning, "%d", "17"},
      {morning, "%h", "9"},
      {morning, "H:m:s t", "9:30:15 A"},
      {morning, "ss.FFF", "15.042"},
      {evening, "ss.FFF", "03"},
      {morning, "d", "3/17/2024"},
      {morning, "D", "Sunday, March 17, 2024"},
      {morning, "G", "3/17/2024 9:30:15 AM"},
      {morning, "s", "2024-03-17T09:30:15"},
      {morning, "o", "2024-03-17T09:30:15.0420000"},
      {DateTime(2024, 3, 17, 9, 30, 15, DateTimeKind::Utc), "o", "2024-03-17T09:30:15.0000000Z"},
      {morning, "M", "March 17"},
      {morning, "y", "March 2024"},
      {morning, "t", "9:30 AM"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(engine::FormatDateTime(c.value, c.format), c.expected) << c.format;
  }
  // Without a pattern the text equals that of the standard format "G".
  EXPECT_EQ(morning.ToString(), "3/17/2024 9:30:15 AM");
  // Three ways to be malformed: an unknown standard letter, a quote that is not closed, and eight
  // fraction digits where a tick resolves only seven.
  EXPECT_THROW(engine::FormatDateTime(morning, "q"), engine::FormatError);
  EXPECT_THROW(engine::FormatDateTime(morning, "'open"), engine::FormatError);
  EXPECT_THROW(engine::FormatDateTime(morning, "ffffffff"), engine::FormatError);
}

TEST(DateFormat, ParseExactJournalDates) {
  auto parsed = engine::ParseExactDateTime("2021-03-05T00:00:00", "yyyy-MM-ddTHH:mm:ss");
  ASSERT_TRUE(parsed);
  EXPECT_EQ(*parsed, DateTime(2021, 3, 5));
  EXPECT_EQ(parsed->Kind(), DateTimeKind::Unspecified);

  // The whole text must fit the pattern: a missing time, one digit where MM wants two, 30
  // February, hour 24, a trailing Z, a leading space and an empty text each fail.
  const char* rejected[] = {"2021-03-05",
                            "2021-3-05T00:00:00",
                            "2021-02-30T00:00:00",
                            "2021-03-05T24:00:00",
                            "2021-03-05T00:00:00Z",
                            " 2021-03-05T00:00:00",
                            ""};
  for (const char* text : rejected) {
    EXPECT_FALSE(engine::ParseExactDateTime(text, "yyyy-MM-ddTHH:mm:ss")) << text;
  }
  // The journal's full form: a fraction only when there is one, trailing zeros dropped.
  const char* kJournal = "yyyy-MM-ddTHH:mm:ss.FFFFFFF";
  EXPECT_EQ(engine::FormatDateTime(DateTime(2021, 3, 5), kJournal), "2021-03-05T00:00:00");
  // One tick on top of 250 ms lands in the seventh decimal: .2500000 becomes .2500001, so losing a
  // single tick on the way out or back in would show.
  const DateTime fractional = DateTime(2021, 3, 5, 7, 8, 9, 250).AddTicks(1);
  EXPECT_EQ(engine::FormatDateTime(fractional, kJournal), "2021-03-05T07:08:09.2500001");
  EXPECT_EQ(engine::ParseExactDateTime("2021-03-05T07:08:09.2500001", kJournal), fractional);
  EXPECT_EQ(engine::ParseExactDateTime("2021-03-05T07:08:09.25", kJournal),
            DateTime(2021, 3, 5, 7, 8, 9, 250));
  EXPECT_EQ(engine::ParseExactDateTime("2021-03-05T00:00:00", kJournal), DateTime(2021, 3, 5));
  // The fraction may be missing or shorter than seven digits, but a dot needs at least one digit
  // after it, and an eighth digit is refused rather than rounded.
  EXPECT_FALSE(engine::ParseExactDateTime("2021-03-05T00:00:00.", kJournal));
  EXPECT_FALSE(engine::ParseExactDateTime("2021-03-05T00:00:00.12345678", kJournal));

  auto withNames =
      engine::ParseExactDateTime("Sun, Dec 05, 2021 09:07 PM", "ddd, MMM dd, yyyy hh:mm tt");
  ASSERT_TRUE(withNames);
  // The pattern has no seconds, so they come out as zero; 09 with PM becomes hour 21.
  EXPECT_EQ(*withNames, DateTime(2021, 12, 5, 21, 7, 0));
  // A weekday that does not match the date is refused.
  EXPECT_FALSE(
      engine::ParseExactDateTime("Mon, Dec 05, 2021 09:07 PM", "ddd, MMM dd, yyyy hh:mm tt"));
}

TEST(DateFormat, GeneralParserForms) {
  struct Case {
    const char* text;
    DateTime expected;
  };
  // Slashed dates are read month first, so 3/5/2021 is 5 March. Outer spaces are allowed here,
  // unlike in the exact parser, and 12:00 AM is hour 0.
  const Case cases[] = {
      {"2021-03-05", DateTime(2021, 3, 5)},
      {"2021-03-05T14:30", DateTime(2021, 3, 5, 14, 30, 0)},
      {"2021-03-05 14:30:15", DateTime(2021, 3, 5, 14, 30, 15)},
      {"2021-03-05T14:30:15.25", DateTime(2021, 3, 5, 14, 30, 15, 250)},
      {"  3/5/2021 2:30:15 PM ", DateTime(2021, 3, 5, 14, 30, 15)},
      {"3/5/2021 12:00 AM", DateTime(2021, 3, 5)},
      {"3/5/2021 14:30", DateTime(2021, 3, 5, 14, 30, 0)},
      {"03/05/2021", DateTime(2021, 3, 5)},
      {"March 5, 2021", DateTime(2021, 3, 5)},
      {"Friday, March 5, 2021", DateTime(2021, 3, 5)},
  };
  for (const auto& c : cases) {
    auto parsed = engine::ParseDateTime(c.text);
    ASSERT_TRUE(parsed) << c.text;
    EXPECT_EQ(*parsed, c.expected) << c.text;
    EXPECT_EQ(parsed->Kind(), DateTimeKind::Unspecified) << c.text;
  }
  // 13/5/2021 is not tried again as day first, and 13:00 PM mixes the two clocks. An hour without
  // minutes, an offset of 25 hours and leftover words are refused as well.
  const char* rejected[] = {"",
                            "   ",
                            "yesterday",
                            "2021-13-01",
                            "13/5/2021",
                            "3/5/2021 13:00 PM",
                            "2021-03-05T14",
                            "2021-03-05T14:30:15+25:00",
                            "2021-03-05 trailing"};
  for (const char* text : rejected) EXPECT_FALSE(engine::ParseDateTime(text)) << text;

  auto utc = engine::ParseDateTime("2021-03-05T14:30:00Z", engine::DateTimeStyles::RoundtripKind);
  ASSERT_TRUE(utc);
  EXPECT_EQ(utc->Kind(), DateTimeKind::Utc);
  EXPECT_EQ(*utc, DateTime(2021, 3, 5, 14, 30, 0));
  // The result is compared only after conversion to UTC: 14:30 at eight hours ahead is 06:30.
  auto offset =
      engine::ParseDateTime("2021-03-05T14:30:00+08:00", engine::DateTimeStyles::RoundtripKind);
  ASSERT_TRUE(offset);
  EXPECT_EQ(offset->ToUniversalTime(), DateTime(2021, 3, 5, 6, 30, 0));
}

TEST(Culture, EnglishNamesAndMondayFirstOnTheCallingThread) {
  // The name is matched without regard to case.
  auto culture = engine::Culture::Find("en-us");
  ASSERT_TRUE(culture);
  EXPECT_FALSE(engine::Culture::Find("fr-FR"));
  EXPECT_EQ(culture->firstDayOfWeek, DayOfWeek::Sunday);
  culture->firstDayOfWeek = DayOfWeek::Monday;
  engine::SetCurrentCulture(*culture);
  EXPECT_EQ(engine::CurrentCulture().firstDayOfWeek, DayOfWeek::Monday);
  // Both name lists count from 0, and the day list starts at Sunday, so index 3 stays Wednesday
  // even though the week now begins on Monday.
  EXPECT_EQ(engine::CurrentCulture().abbreviatedMonthNames[8], "Sep");
  EXPECT_EQ(engine::CurrentCulture().dayNames[3], "Wednesday");
  // Puts the default back, or later code on this thread would still see weeks that begin on
  // Monday.
  engine::SetCurrentCulture(engine::Culture::EnglishUnitedStates());
}

// Times and dates shown to a reader of Chinese are written the Chinese way (24-hour clock, year
// first, "周一"), never the English form; the English culture keeps its own.
TEST(Culture, MomentsAndTimesOfDayInEnglishAndChinese) {
  // An underscore is accepted in the lookup, while the culture's own name is spelled with a
  // hyphen.
  const auto chinese = engine::Culture::Find("zh_CN");
  ASSERT_TRUE(chinese);
  EXPECT_EQ(chinese->name, "zh-CN");
  const engine::Culture& english = engine::Culture::EnglishUnitedStates();
  struct Case {
    const char* name;
    DateTime value;
    const char* english;
    const char* chinese;
  };
  // The English text pads day and hour to two digits; the Chinese text pads only the minutes, so
  // midnight is 0:00 and half past six 6:30.
  const Case moments[] = {
      {"evening", DateTime(2027, 1, 4, 21, 0, 0), "Mon, Jan 04, 2027 09:00 PM",
       "2027年1月4日 周一 21:00"},
      {"morning", DateTime(2026, 3, 18, 6, 30, 0), "Wed, Mar 18, 2026 06:30 AM",
       "2026年3月18日 周三 6:30"},
      {"noon, two-digit month", DateTime(2026, 12, 20, 12, 5, 0), "Sun, Dec 20, 2026 12:05 PM",
       "2026年12月20日 周日 12:05"},
      {"midnight", DateTime(2026, 3, 21, 0, 0, 0), "Sat, Mar 21, 2026 12:00 AM",
       "2026年3月21日 周六 0:00"},
  };
  for (const Case& c : moments) {
    EXPECT_EQ(engine::MomentText(c.value, english), c.english) << c.name;
    EXPECT_EQ(engine::MomentText(c.value, *chinese), c.chinese) << c.name;
  }
  // Only the hour and minute of these values are used; the date is filler. Here the English hour
  // is not padded: 9:00 PM, against 09:00 PM in a full moment.
  const Case times[] = {
      {"evening", DateTime(2000, 1, 1, 21, 0, 0), "9:00 PM", "21:00"},
      {"morning", DateTime(2000, 1, 1, 6, 30, 0), "6:30 AM", "6:30"},
      {"noon", DateTime(2000, 1, 1, 12, 0, 0), "12:00 PM", "12:00"},
      {"midnight", DateTime(2000, 1, 1, 0, 30, 0), "12:30 AM", "0:30"},
  };
  for (const Case& c : times) {
    EXPECT_EQ(engine::TimeOfDayText(c.value.Hour(), c.value.Minute(), english), c.english)
        << c.name;
    EXPECT_EQ(engine::TimeOfDayText(c.value.Hour(), c.value.Minute(), *chinese), c.chinese)
        << c.name;
  }
  // What the app stores stays English whatever a reader sees.
  EXPECT_EQ(engine::CurrentCulture().name, "en-US");
}

TEST(DateTime, NowOverrideDrivesNowAndToday) {
  engine::ScopedNowOverride now([] { return DateTime(2021, 3, 5, 23, 59, 59, DateTimeKind::Utc); });
  EXPECT_EQ(DateTime::UtcNow(), DateTime(2021, 3, 5, 23, 59, 59));
  EXPECT_EQ(DateTime::UtcNow().Kind(), DateTimeKind::Utc);
  // Tests run under TZ=UTC.
  EXPECT_EQ(DateTime::Now().Kind(), DateTimeKind::Local);
  // Today drops the time of day. At one second before midnight UTC, a zone ahead of UTC would
  // already be on 6 March, so this result depends on the zone the tests run in.
  EXPECT_EQ(DateTime::Today(), DateTime(2021, 3, 5));
}

}  // namespace
