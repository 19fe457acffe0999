/*
 * Checks the table of times a player can pick from, first as the shipped asset and then on lists
 * built in the test. The shipped table is loaded through the same LoadFromFile that the last test
 * feeds with small written files, so both see the same parsing and range checks. Lookups work by
 * position, by text or by hour and minute. A miss gives -1 or a null pointer, depending on what
 * the lookup returns.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "journal/timetable/time_data.h"
#include "support/test_folders.h"

namespace fs = std::filesystem;
using namespace Game::Model::Metadata;

namespace {

// A load failure is recorded with its message and an empty table is returned, so the size
// assertion in the calling test stops it before any entry is read.
TimeData Shipped() {
  const fs::path path = testsupport::AssetsPath(TimeData::ASSET_FILE);
  std::string error;
  auto data = TimeData::LoadFromFile(path.string(), &error);
  if (!data) ADD_FAILURE() << error;
  return data.value_or(TimeData{});
}

}  // namespace

TEST(TimeTableShipped, EveryHalfHourFromSixInTheMorningToHalfPastEleven) {
  const TimeData data = Shipped();
  ASSERT_EQ(data.timeEntries.size(), 36u);
  for (size_t i = 0; i < data.timeEntries.size(); ++i) {
    const auto& entry = data.timeEntries[i];
    // Index 13 gives 360 + 13 * 30 = 750 minutes, which is 12:30; the last index, 35, gives 1410,
    // which is 23:30.
    const int minutesOfDay = 6 * 60 + static_cast<int>(i) * 30;
    EXPECT_EQ(entry.hours, minutesOfDay / 60) << i;
    EXPECT_EQ(entry.minutes, minutesOfDay % 60) << i;
    EXPECT_EQ(data.GetTimeEntryIndex(entry.hours, entry.minutes), static_cast<int>(i));
    EXPECT_EQ(data.GetTimeEntryIndex(entry.timeInWords), static_cast<int>(i)) << "texts are unique";
  }
  const auto words = data.TimeInWords();
  ASSERT_EQ(words.size(), data.timeEntries.size());
  EXPECT_EQ(words.front(), "6:00 AM");
  EXPECT_EQ(words[12], "12:00 PM");
  EXPECT_EQ(words[13], "12:30 PM");
  EXPECT_EQ(words.back(), "11:30 PM");
}

TEST(TimeTableLookups, PositionsTextsAndTimes) {
  TimeData data;
  data.timeEntries = {{"Morning", 8, 0}, {"Also eight", 8, 0}, {"Evening", 20, 30}};

  EXPECT_EQ(data.GetTimeEntryIndex(8, 0), 0) << "the first of two equal times";
  EXPECT_EQ(data.GetTimeEntryIndex(20, 30), 2);
  EXPECT_EQ(data.GetTimeEntryIndex(7, 15), -1);
  EXPECT_TRUE(data.TimeEntryExists(20, 30));
  EXPECT_FALSE(data.TimeEntryExists(20, 0));

  EXPECT_EQ(data.GetTimeEntryIndex("Evening"), 2);
  EXPECT_EQ(data.GetTimeEntryIndex("evening"), -1) << "texts compare with letter case";
  EXPECT_FALSE(data.TimeEntryExists("MORNING"));
  EXPECT_TRUE(data.TimeEntryExists("Morning"));
  ASSERT_NE(data.GetTimeEntry("Also eight"), nullptr);
  // The address is compared, so the lookup has to return the element inside the list and not a
  // copy of it.
  EXPECT_EQ(data.GetTimeEntry("Also eight"), &data.timeEntries[1]);
  EXPECT_EQ(data.GetTimeEntry("Noon"), nullptr);

  EXPECT_EQ(data.GetTimeEntry(0), &data.timeEntries[0]);
  EXPECT_EQ(data.GetTimeEntry(2), &data.timeEntries[2]);
  EXPECT_EQ(data.GetTimeEntry(3), nullptr) << "the list's count is past the end";
  EXPECT_EQ(data.GetTimeEntry(-1), nullptr) << "a drop-down without a selection";

  EXPECT_EQ(data.TimeInWords(), (std::vector<std::string>{"Morning", "Also eight", "Evening"}));
}

TEST(TimeTableLoading, RefusesTimesOutsideTheClock) {
  const testsupport::TempFolder folder("mj-timetable");
  const fs::path file = folder / "times.json";
  struct Case {
    const char* entry;
    bool loads;
  } cases[] = {
      {R"({"timeInWords": "11:59 PM", "hours": 23, "minutes": 59})", true},
      {R"({"timeInWords": "Midnight", "hours": 24, "minutes": 0})", false},
      {R"({"timeInWords": "Odd", "hours": 6, "minutes": 60})", false},
      {R"({"timeInWords": "Odd", "hours": -1, "minutes": 0})", false},
      {R"({"hours": 6, "minutes": 0})", false},
  };
  for (const auto& c : cases) {
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // load, and each case overwrites the one before.
    std::ofstream(file) << R"({"timeEntries": [)" << c.entry << "]}";
    std::string error;
    auto data = TimeData::LoadFromFile(file.string(), &error);
    EXPECT_EQ(data.has_value(), c.loads) << c.entry << ": " << error;
    if (!c.loads) {
      // The error has to name the position of the bad entry, also when the text is missing and
      // both numbers are fine.
      EXPECT_NE(error.find("timeEntries[0]"), std::string::npos) << error;
    }
  }
}
