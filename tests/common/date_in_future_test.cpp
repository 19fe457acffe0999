// Runs under TZ=Asia/Shanghai (UTC+8) and TZ=America/New_York (UTC-5 in March).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "common/utility.h"
#include "platform/format/date_time.h"

namespace {

using engine::DateTime;
using engine::DateTimeKind;
using Lumo::Common::Utilities::Utility;

bool East() {
  return std::string(std::getenv("TZ") ? std::getenv("TZ") : "") == "Asia/Shanghai";
}

TEST(DateIsNotInFuture, TodayIsNeverInTheFutureInAnyZone) {
  // 02:30 local time on 6 March in Shanghai, 13:30 local time on 5 March in New York.
  engine::ScopedNowOverride now([] { return DateTime(2021, 3, 5, 18, 30, 0, DateTimeKind::Utc); });
  const DateTime today = DateTime::Today();
  ASSERT_EQ(today, East() ? DateTime(2021, 3, 6) : DateTime(2021, 3, 5));

  struct Case {
    DateTime value;
    bool notInFuture;
  };
  const Case cases[] = {
      // Calendar days are local midnights without zone.
      {DateTime::SpecifyKind(today, DateTimeKind::Unspecified), true},
      {DateTime::SpecifyKind(today.AddDays(-1), DateTimeKind::Unspecified), true},
      {DateTime::SpecifyKind(today.AddDays(1), DateTimeKind::Unspecified), false},
      {today, true},
      {DateTime::Now(), true},
      {DateTime::Now().AddMinutes(1), false},
      {DateTime::Now().AddMinutes(-1), true},
      // A Utc value is an instant already.
      {DateTime(2021, 3, 5, 18, 30, 0, DateTimeKind::Utc), true},
      {DateTime(2021, 3, 5, 18, 31, 0, DateTimeKind::Utc), false},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(Utility::DateIsNotInFuture(cases[i].value), cases[i].notInFuture)
        << i << ": " << cases[i].value.ToString("o");
  }
  EXPECT_THROW(Utility::DateIsNotInFuture(std::nullopt), std::invalid_argument);
}

TEST(DateIsNotInFuture, TimestampsStayZoneFree) {
  // Day records are compared by their wall-clock value in every zone.
  EXPECT_EQ(Utility::GetUnixTimestampMilliseconds(DateTime(2021, 3, 5)), 1614902400000u);
  EXPECT_EQ(Utility::GetUnixTimestampMilliseconds(DateTime(2021, 3, 5, DateTimeKind::Local)),
            1614902400000u);
}

}  // namespace
