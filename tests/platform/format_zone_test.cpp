// Runs under TZ=Asia/Shanghai (UTC+8, no daylight saving) and TZ=America/New_York (UTC-5/-4).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/format/date_format.h"
#include "platform/format/date_time.h"

namespace {

using engine::DateTime;
using engine::DateTimeKind;

// Gives empty text when TZ is unset, which sends the first test below into its failing branch.
std::string Zone() {
  const char* tz = std::getenv("TZ");
  return tz ? tz : "";
}

TEST(LocalTime, ConversionsFollowTheZoneRules) {
  // One summer and one winter instant, so a zone with daylight saving must apply two offsets: in
  // New York noon UTC is 8:00 in July and 7:00 in January.
  const DateTime noonUtc(2021, 7, 1, 12, 0, 0, DateTimeKind::Utc);
  const DateTime winterUtc(2021, 1, 15, 12, 0, 0, DateTimeKind::Utc);
  if (Zone() == "Asia/Shanghai") {
    // The expected value names no kind while the result is Local, so equality goes by date and
    // time alone. Kinds are checked separately further down.
    EXPECT_EQ(noonUtc.ToLocalTime(), DateTime(2021, 7, 1, 20, 0, 0));
    EXPECT_EQ(winterUtc.ToLocalTime(), DateTime(2021, 1, 15, 20, 0, 0));
    // Early morning local is still the previous day in UTC.
    EXPECT_EQ(DateTime(2021, 3, 5, 3, 0, 0, DateTimeKind::Local).ToUniversalTime(),
              DateTime(2021, 3, 4, 19, 0, 0));
    EXPECT_EQ(engine::FormatDateTime(DateTime(2021, 3, 5, 3, 0, 0, DateTimeKind::Local), "zzz K"),
              "+08:00 +08:00");
  } else if (Zone() == "America/New_York") {
    EXPECT_EQ(noonUtc.ToLocalTime(), DateTime(2021, 7, 1, 8, 0, 0));     // daylight time
    EXPECT_EQ(winterUtc.ToLocalTime(), DateTime(2021, 1, 15, 7, 0, 0));  // standard time
    // The opposite crossing to Shanghai: 22:00 plus five hours is 03:00 on the next day.
    EXPECT_EQ(DateTime(2021, 3, 5, 22, 0, 0, DateTimeKind::Local).ToUniversalTime(),
              DateTime(2021, 3, 6, 3, 0, 0));
    EXPECT_EQ(engine::FormatDateTime(DateTime(2021, 1, 5, 3, 0, 0, DateTimeKind::Local), "zz"),
              "-05");
  } else {
    // GTEST_FAIL returns from the test, so the checks below run only in one of the two zones.
    GTEST_FAIL() << "run this test with TZ=Asia/Shanghai or TZ=America/New_York, not " << Zone();
  }
  // Kinds: conversions tag their results, and Utc/Local values are returned unchanged.
  EXPECT_EQ(noonUtc.ToLocalTime().Kind(), DateTimeKind::Local);
  EXPECT_EQ(noonUtc.ToUniversalTime(), noonUtc);
  const DateTime local(2021, 7, 1, 9, 15, 30, 250, DateTimeKind::Local);
  EXPECT_EQ(local.ToUniversalTime().ToLocalTime(), local);
  EXPECT_EQ(local.ToUniversalTime().Millisecond(), 250);
  // Unspecified counts as local when going to UTC.
  EXPECT_EQ(DateTime::SpecifyKind(local, DateTimeKind::Unspecified).ToUniversalTime(),
            local.ToUniversalTime());
}

TEST(LocalTime, NowIsTheOverriddenInstantInLocalTime) {
  // The override hands out a UTC instant and has to stay in scope during the calls. 18:30 plus
  // eight hours is 02:30 the next day in Shanghai, and minus five is 13:30 the same day in New
  // York, so Today differs too.
  engine::ScopedNowOverride now([] { return DateTime(2021, 3, 5, 18, 30, 0, DateTimeKind::Utc); });
  if (Zone() == "Asia/Shanghai") {
    EXPECT_EQ(DateTime::Now(), DateTime(2021, 3, 6, 2, 30, 0));
    EXPECT_EQ(DateTime::Today(), DateTime(2021, 3, 6));
  } else {
    // This branch takes any other zone to be New York.
    EXPECT_EQ(DateTime::Now(), DateTime(2021, 3, 5, 13, 30, 0));
    EXPECT_EQ(DateTime::Today(), DateTime(2021, 3, 5));
  }
}

TEST(LocalTime, ZoneDesignatorsConvertToLocalByDefault) {
  auto parsed = engine::ParseDateTime("2021-03-05T18:30:00Z");
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->Kind(), DateTimeKind::Local);
  // Converting back undoes the zone offset, so this expectation holds in both zones.
  EXPECT_EQ(parsed->ToUniversalTime(), DateTime(2021, 3, 5, 18, 30, 0));
}

}  // namespace
