/*
 * Holds a day's two mood sides, its owner, stamp and date, and describes them for JSON. Filling a
 * record by hand takes both setters, since SetMoodData receives no date and SetDateOfExpression
 * nothing else. JSON works on the private members through JsonFields, without the setters.
 */
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <tuple>

#include "common/json/json_record.h"
#include "journal/records/mood_data.h"
#include "journal/records/record_types.h"
#include "platform/format/date_time.h"

namespace Game::Model::Metadata {

// One profile's record of one calendar day.
class DayMood {
 public:
  DayMood() = default;

  const std::shared_ptr<MoodData>& PositiveMood() const { return positiveMood_; }
  const std::shared_ptr<MoodData>& NegativeMood() const { return negativeMood_; }
  std::uint64_t ProfileID() const { return profileID_; }
  std::uint64_t AddedAt() const { return addedAt_; }
  const engine::DateTime& ExpressionDate() const { return expressionDate_; }
  std::int32_t ExpressionDateYear() const { return expressionDateYear_; }
  std::int32_t ExpressionDateMonth() const { return expressionDateMonth_; }
  std::int32_t ExpressionDateDay() const { return expressionDateDay_; }

  // ExpressionDate as the decimal number of its "yyyyMMddHHmmss" text: orders records by date.
  std::int64_t TimeInMilliseconds() const;

  void SetMoodData(std::shared_ptr<MoodData> _positive, std::shared_ptr<MoodData> _negative,
                   std::uint64_t _profileID, std::uint64_t _addedAt);
  void SetDateOfExpression(const engine::DateTime& _dateTime);

  // The strings are the keys of the stored journal: renaming a member is harmless, renaming a key
  // loses touch with journals already written.
  static constexpr auto JsonFields() {
    namespace J = Lumo::Common::Json;
    return std::make_tuple(J::Field{"PositiveMood", &DayMood::positiveMood_},
                           J::Field{"NegativeMood", &DayMood::negativeMood_},
                           J::Field{"ProfileID", &DayMood::profileID_},
                           J::Field{"AddedAt", &DayMood::addedAt_},
                           J::Field{"ExpressionDate", &DayMood::expressionDate_},
                           J::Field{"ExpressionDateYear", &DayMood::expressionDateYear_},
                           J::Field{"ExpressionDateMonth", &DayMood::expressionDateMonth_},
                           J::Field{"ExpressionDateDay", &DayMood::expressionDateDay_});
  }
  static std::shared_ptr<DayMood> JsonCreate() { return std::make_shared<DayMood>(); }

 private:
  // Null in a new record. Copying a DayMood copies only these pointers, so both copies then share
  // the same moods; an independent copy must clone them.
  std::shared_ptr<MoodData> positiveMood_;
  std::shared_ptr<MoodData> negativeMood_;
  std::uint64_t profileID_ = 0;
  // Decides merge conflicts: the later stamp wins, so 0 loses to any set one.
  std::uint64_t addedAt_ = 0;
  engine::DateTime expressionDate_;
  // Separate from expressionDate_, so the two must be changed together; 0 means not set yet.
  std::int32_t expressionDateYear_ = 0;
  std::int32_t expressionDateMonth_ = 0;
  std::int32_t expressionDateDay_ = 0;
};

// How a test failure shows a record: profile, day, stamp and both sides.
void PrintTo(const DayMood& _day, std::ostream* _out);

}  // namespace Game::Model::Metadata
