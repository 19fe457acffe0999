#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Game::Model::Metadata {

// One option of the reminder time list.
struct TimeEntry {
  std::string timeInWords;  // as shown in the drop-down list
  int hours = 0;            // 0 to 23
  int minutes = 0;          // 0 to 59
};

// The fixed list of reminder times. The drop-down shows the entries in this order, so a list
// position and a drop-down position are the same number.
class TimeData {
 public:
  static constexpr const char* ASSET_FILE = "timetable/TimeData.json";

  std::vector<TimeEntry> timeEntries;

  std::vector<std::string> TimeInWords() const;
  // Texts compare exactly, letter case included.
  bool TimeEntryExists(const std::string& _timeInWords) const;
  bool TimeEntryExists(int _hours, int _minutes) const;
  const TimeEntry* GetTimeEntry(const std::string& _timeInWords) const;
  // None at or past the end of the list (and for a negative position, which a drop-down without
  // a selection reports).
  const TimeEntry* GetTimeEntry(int _index) const;
  int GetTimeEntryIndex(const std::string& _timeInWords) const;
  int GetTimeEntryIndex(int _hours, int _minutes) const;

  static std::optional<TimeData> LoadFromFile(const std::string& _path,
                                              std::string* _error = nullptr);
  // The shipped table; a broken file is logged and gives an empty table.
  static std::shared_ptr<const TimeData> LoadShipped();
};

}  // namespace Game::Model::Metadata
