/*
 * Answers questions about the journal by scanning its lists: which profile is active, which
 * records and slots belong to it, whether a day has a record and what a month averages. Overloads
 * without a profile id find the active profile first and pass its id on. Records come back as
 * pointers to the stored objects, so changing one changes the journal without marking it. The
 * scans step over null entries.
 */
#include "common/misc_extension.h"
#include "journal/records/gamestate.h"
#include "journal/records/mood_score.h"

namespace Game::Model::Metadata {
namespace {

using Lumo::Common::Extensions::MiscExtension;

// Compares the calendar date only and ignores the time of day. It reads ExpressionDate, not the
// separate year, month and day numbers.
bool SameDay(const DayMood& _record, int _year, int _month, int _day) {
  const engine::DateTime& date = _record.ExpressionDate();
  return date.Day() == _day && date.Month() == _month && date.Year() == _year;
}

}  // namespace

std::shared_ptr<ProfileData> Gamestate::ActiveProfile() const {
  if (!profileData_) return nullptr;
  // If a file marks several profiles as active, the first in the list counts.
  for (const auto& profile : *profileData_)
    if (profile && profile->IsActive()) return profile;
  return nullptr;
}

DayMoodList Gamestate::DailyExpressionsActiveProfile() const {
  // Null means the journal holds no day records at all. An empty list means there is no active
  // profile or it has no records, so callers must handle both.
  if (!dailyExpressions_ || dailyExpressions_->empty()) return nullptr;
  // A new list of the same record objects: adding to it or sorting it leaves the journal's own
  // order alone.
  auto result = std::make_shared<DayMoodList::element_type>();
  const auto active = ActiveProfile();
  if (!active) return result;
  for (const auto& record : *dailyExpressions_)
    if (record && record->ProfileID() == active->ProfileID()) result->push_back(record);
  return result;
}

NotifierDataList Gamestate::NotifierDataActiveProfile() const {
  // Null and empty differ here as they do in DailyExpressionsActiveProfile.
  if (!notifierData_ || notifierData_->empty()) return nullptr;
  auto result = std::make_shared<NotifierDataList::element_type>();
  const auto active = ActiveProfile();
  if (!active) return result;
  for (const auto& slot : *notifierData_)
    if (slot && slot->ProfileID() == active->ProfileID()) result->push_back(slot);
  return result;
}

bool Gamestate::ExpressionOfDayExists(const engine::DateTime& _dateTime) const {
  const auto active = ActiveProfile();
  return active && ExpressionOfDayExists(_dateTime, active->ProfileID());
}

bool Gamestate::ExpressionOfDayExists(const engine::DateTime& _dateTime,
                                      std::uint64_t _profileID) const {
  return ExpressionOfDayExists(_dateTime.Year(), _dateTime.Month(), _dateTime.Day(), _profileID);
}

bool Gamestate::ExpressionOfDayExists(int _year, int _month, int _day,
                                      std::uint64_t _profileID) const {
  if (!dailyExpressions_) return false;
  // New records are appended, so recent days are found sooner from the back. ExpressionOfDay
  // searches in the same order and with the same test, so a day reported here is also found there.
  for (auto it = dailyExpressions_->rbegin(); it != dailyExpressions_->rend(); ++it)
    if (*it && (*it)->ProfileID() == _profileID && SameDay(**it, _year, _month, _day)) return true;
  return false;
}

std::shared_ptr<DayMood> Gamestate::ExpressionOfDay(const engine::DateTime& _dateTime,
                                                    std::uint64_t _profileID) {
  if (_profileID == 0) {
    const auto active = ActiveProfile();
    if (!active) {
      // Done on this path too, so that the call leaves no list absent whether or not a profile is
      // active.
      InitializeData();
      return nullptr;
    }
    _profileID = active->ProfileID();
  }
  return ExpressionOfDay(_dateTime.Year(), _dateTime.Month(), _dateTime.Day(), _profileID);
}

std::shared_ptr<DayMood> Gamestate::ExpressionOfDay(int _year, int _month, int _day,
                                                    std::uint64_t _profileID) {
  // The loop reads dailyExpressions_ without a null check and relies on this call to create it.
  InitializeData();
  for (auto it = dailyExpressions_->rbegin(); it != dailyExpressions_->rend(); ++it)
    if (*it && (*it)->ProfileID() == _profileID && SameDay(**it, _year, _month, _day)) return *it;
  return nullptr;
}

int Gamestate::ExpressionOfDayIndex(int _year, int _month, int _day) const {
  if (!dailyExpressions_) return -1;
  // The test reads i before lowering it, so an unsigned index can count down to 0 without
  // wrapping: 3 entries are visited as 2, 1, 0.
  for (std::size_t i = dailyExpressions_->size(); i-- > 0;) {
    const auto& record = (*dailyExpressions_)[i];
    if (record && SameDay(*record, _year, _month, _day)) return static_cast<int>(i);
  }
  return -1;
}

float Gamestate::GetAverageOfMonth(int _year, int _month, bool _isPositive) const {
  const auto active = ActiveProfile();
  return active ? GetAverageOfMonth(_year, _month, _isPositive, active->ProfileID()) : 0.0f;
}

float Gamestate::GetAverageOfMonth(int _year, int _month, bool _isPositive,
                                   std::uint64_t _profileID) const {
  if (!dailyExpressions_ || dailyExpressions_->empty()) return 0.0f;
  float sum = 0;
  int count = 0;
  for (const auto& record : *dailyExpressions_) {
    // The month is matched on the separate year and month numbers, not on ExpressionDate.
    if (!record || record->ExpressionDateYear() != _year ||
        record->ExpressionDateMonth() != _month || record->ProfileID() != _profileID)
      continue;
    const auto& side = _isPositive ? record->PositiveMood() : record->NegativeMood();
    // A hand-made file may hold a NaN or a score off the scale: it would poison the average.
    if (side && !IsUsableScore(side->MoodScore())) continue;
    // Scores 4, 7 and NaN give a count of 2 and a sum of 11, so 5.5 before rounding. With a
    // missing side in place of the NaN the count is 3, and 11 / 3 is about 3.67.
    ++count;
    if (side) sum += side->MoodScore();  // a side missing from a hand-made file counts as 0
  }
  // Without this, a month with no usable record would divide 0 by 0 and return NaN.
  if (count == 0) return 0.0f;
  return MiscExtension::RoundDecimalDigits(sum / static_cast<float>(count));
}

std::shared_ptr<ProfileData> Gamestate::GetProfileData(std::uint64_t _profileID) const {
  if (!profileData_) return nullptr;
  for (const auto& profile : *profileData_)
    if (profile && profile->ProfileID() == _profileID) return profile;
  return nullptr;
}

bool Gamestate::ProfileDataExists(std::uint64_t _profileID) const {
  return GetProfileData(_profileID) != nullptr;
}

std::shared_ptr<NotifierData> Gamestate::GetNotifierData(const std::string& _day) const {
  if (!notifierData_ || notifierData_->empty()) return nullptr;
  const auto active = ActiveProfile();
  if (!active) return nullptr;
  // The slot name must match exactly, letter case included: "day1" doesn't find "Day1", though
  // ParseNotificationChannel reads both as 1. A slot without a name matches no _day.
  for (const auto& slot : *notifierData_)
    if (slot && slot->ProfileID() == active->ProfileID() && slot->DayCount() == _day) return slot;
  return nullptr;
}

}  // namespace Game::Model::Metadata
