/*
 * Reads the reminder time table from JSON and answers lookups by text, by hour and minute, or by
 * position. The existence checks and the lookup by text go through the two linear index searches,
 * which give -1 for no match. Loading yields a complete table or none, and the shipped loader
 * replaces none with an empty table, on which no lookup finds anything.
 */
#include "journal/timetable/time_data.h"

#include "journal/catalog/asset_reader.h"
#include "platform/core/log.h"

namespace Game::Model::Metadata {

std::vector<std::string> TimeData::TimeInWords() const {
  std::vector<std::string> words;
  words.reserve(timeEntries.size());
  for (const auto& entry : timeEntries) words.push_back(entry.timeInWords);
  return words;
}

bool TimeData::TimeEntryExists(const std::string& _timeInWords) const {
  return GetTimeEntryIndex(_timeInWords) >= 0;
}

bool TimeData::TimeEntryExists(int _hours, int _minutes) const {
  return GetTimeEntryIndex(_hours, _minutes) >= 0;
}

// The pointer leads into timeEntries, so it holds only while the table lives and that vector is
// unchanged.
const TimeEntry* TimeData::GetTimeEntry(const std::string& _timeInWords) const {
  const int index = GetTimeEntryIndex(_timeInWords);
  return index < 0 ? nullptr : &timeEntries[static_cast<size_t>(index)];
}

const TimeEntry* TimeData::GetTimeEntry(int _index) const {
  // With three entries, 0 to 2 give an entry, while 3 and -1 give null.
  if (_index < 0 || static_cast<size_t>(_index) >= timeEntries.size()) return nullptr;
  return &timeEntries[static_cast<size_t>(_index)];
}

int TimeData::GetTimeEntryIndex(const std::string& _timeInWords) const {
  // The first match wins if a text occurs twice.
  for (size_t i = 0; i < timeEntries.size(); ++i) {
    if (timeEntries[i].timeInWords == _timeInWords) return static_cast<int>(i);
  }
  return -1;
}

int TimeData::GetTimeEntryIndex(int _hours, int _minutes) const {
  for (size_t i = 0; i < timeEntries.size(); ++i) {
    if (timeEntries[i].hours == _hours && timeEntries[i].minutes == _minutes)
      return static_cast<int>(i);
  }
  return -1;
}

std::optional<TimeData> TimeData::LoadFromFile(const std::string& _path, std::string* _error) {
  using namespace AssetReader;
  try {
    const auto root = ReadFile(_path);
    const auto& entries = Array(root, "timeEntries", "");
    // Filled locally, so an exception at a later entry drops those already read and no partial
    // table gets out.
    TimeData data;
    for (size_t i = 0; i < entries.size(); ++i) {
      const std::string where = "timeEntries[" + std::to_string(i) + "]";
      TimeEntry entry;
      entry.timeInWords = String(entries[i], "timeInWords", where);
      entry.hours = static_cast<int>(Integer(entries[i], "hours", where, 0, 23));
      entry.minutes = static_cast<int>(Integer(entries[i], "minutes", where, 0, 59));
      data.timeEntries.push_back(std::move(entry));
    }
    return data;
  } catch (const std::exception& e) {
    if (_error) *_error = e.what();
    return std::nullopt;
  }
}

std::shared_ptr<const TimeData> TimeData::LoadShipped() {
  std::string error;
  auto data = LoadFromFile(AssetReader::AssetPath(ASSET_FILE), &error);
  if (!data) {
    engine::Debug::LogError("[TimeData] The reminder time table could not be loaded: " + error);
    // Callers get an empty table instead of a null pointer.
    return std::make_shared<const TimeData>();
  }
  return std::make_shared<const TimeData>(std::move(*data));
}

}  // namespace Game::Model::Metadata
