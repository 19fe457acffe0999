#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <tuple>

#include "common/json/json_record.h"
#include "journal/records/record_types.h"
#include "platform/format/date_time.h"

namespace Game::Model::Metadata {

// One reminder slot of one profile: "DayN" at a time of day.
class NotifierData {
 public:
  NotifierData(Text _dayCount, std::int32_t _hours, std::int32_t _minutes,
               std::uint64_t _profileID);

  std::int32_t Hours() const { return hours_; }
  std::int32_t Minutes() const { return minutes_; }
  const Text& DayCount() const { return dayCount_; }
  std::uint64_t AddedAt() const { return addedAt_; }
  std::uint64_t ProfileID() const { return profileID_; }

  // Today's local date + N days (N from the slot name "DayN", letter case ignored) + the time.
  // Absent when the slot name is no reminder channel (only a hand-made file can hold one).
  std::optional<engine::DateTime> NotifyAt() const;

  // Sets the time and stamps AddedAt again.
  void SetNotifierData(std::int32_t _hours, std::int32_t _minutes);

  static constexpr auto JsonFields() {
    namespace J = Lumo::Common::Json;
    return std::make_tuple(J::Field{"Hours", &NotifierData::hours_},
                           J::Field{"Minutes", &NotifierData::minutes_},
                           J::Field{"DayCount", &NotifierData::dayCount_},
                           J::Field{"AddedAt", &NotifierData::addedAt_},
                           J::Field{"ProfileID", &NotifierData::profileID_});
  }
  static std::shared_ptr<NotifierData> JsonCreate() {
    return std::make_shared<NotifierData>(std::nullopt, 0, 0, 0);
  }

 private:
  std::int32_t hours_;
  std::int32_t minutes_;
  Text dayCount_;
  std::uint64_t addedAt_;
  std::uint64_t profileID_;
};

// The day count of a reminder channel name ("None" 0, "Day1" 1 ... "Day7" 7, letter case ignored,
// or its number written out), or absent.
std::optional<int> ParseNotificationChannel(std::string_view _name);

}  // namespace Game::Model::Metadata
