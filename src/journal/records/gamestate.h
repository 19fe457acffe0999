#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>

#include "common/json/json_record.h"
#include "journal/records/day_mood.h"
#include "journal/records/mood_data.h"
#include "journal/records/notifier_data.h"
#include "journal/records/profile_data.h"
#include "journal/records/record_types.h"
#include "platform/format/date_time.h"

namespace Game::Model::Metadata {

// The whole journal: every day record of every profile, the profiles, the reminder slots and the
// identity of the signed-in cloud user. Operations that need the active profile are only called
// while one exists; without one they find nothing and change nothing.
class Gamestate {
 public:
  Gamestate() = default;

  const Text& ID() const { return id_; }
  const Text& Email() const { return email_; }
  const Text& DisplayName() const { return displayName_; }
  ReadOnly<DayMoodList> DailyExpressions() const { return dailyExpressions_; }
  ReadOnly<ProfileDataList> ProfileData() const { return profileData_; }
  ReadOnly<NotifierDataList> NotifierData() const { return notifierData_; }

  // Set by every change, cleared by the commit.
  bool isDataUpdated = false;

  // ---- record level
  // Creates each absent list as an empty one and marks the journal for each list it creates.
  void InitializeData();
  // Takes the three lists themselves (no copies); identity and mark stay.
  void CopyData(DayMoodList _dayMoods, ProfileDataList _profileDatas,
                NotifierDataList _notifierDatas);
  // The same with the three lists of _journal, shared as well.
  void CopyData(const Gamestate& _journal);
  // Drops null entries from the three lists: a hand-edited file can hold them, and every reader
  // of the lists expects records. Marks nothing.
  void DropEmptyEntries();
  // The commit: hands a marked journal to the data manager to be written (and uploaded).
  void GameStateUpdated();

  // ---- queries
  std::shared_ptr<Metadata::ProfileData> ActiveProfile() const;
  DayMoodList DailyExpressionsActiveProfile() const;
  NotifierDataList NotifierDataActiveProfile() const;

  bool ExpressionOfDayExists(const engine::DateTime& _dateTime) const;
  bool ExpressionOfDayExists(const engine::DateTime& _dateTime, std::uint64_t _profileID) const;
  bool ExpressionOfDayExists(int _year, int _month, int _day, std::uint64_t _profileID) const;
  // A _profileID of 0 stands for the active profile. Creates absent lists (and so marks).
  std::shared_ptr<DayMood> ExpressionOfDay(const engine::DateTime& _dateTime,
                                           std::uint64_t _profileID = 0);
  std::shared_ptr<DayMood> ExpressionOfDay(int _year, int _month, int _day,
                                           std::uint64_t _profileID);
  int ExpressionOfDayIndex(int _year, int _month, int _day) const;

  float GetAverageOfMonth(int _year, int _month, bool _isPositive) const;
  float GetAverageOfMonth(int _year, int _month, bool _isPositive, std::uint64_t _profileID) const;

  std::shared_ptr<Metadata::ProfileData> GetProfileData(std::uint64_t _profileID) const;
  bool ProfileDataExists(std::uint64_t _profileID) const;
  std::shared_ptr<Metadata::NotifierData> GetNotifierData(const std::string& _day) const;

  // ---- changes; each commits at once when _updateStateOnServer is set
  void SetID(Text _id, bool _updateStateOnServer);
  void SetEmail(Text _email, bool _updateStateOnServer);
  void SetDisplayName(Text _displayName, bool _updateStateOnServer);

  bool UpdateExpression(std::shared_ptr<MoodData> _positiveMood,
                        std::shared_ptr<MoodData> _negativeMood, const engine::DateTime& _dateTime,
                        bool _updateStateOnServer);
  bool UpdateExpression(std::shared_ptr<MoodData> _positiveMood,
                        std::shared_ptr<MoodData> _negativeMood, int _year, int _month, int _day,
                        bool _updateStateOnServer);

  bool UpdateProfileData(Text _profileName, std::int32_t _profileImage, std::uint64_t _profileID,
                         bool _updateStateOnServer);
  bool SetCurrentProfile(std::uint64_t _profileID, bool _updateStateOnServer);
  bool RemoveProfile(const std::shared_ptr<Metadata::ProfileData>& _profileData,
                     bool _updateStateOnServer);

  void SetNotifierData(const std::string& _day, std::int32_t _hours, std::int32_t _minutes,
                       bool _updateStateOnServer);
  void RemoveNotifierData(const std::string& _day, bool _updateStateOnServer);

  static constexpr auto JsonFields() {
    namespace J = Lumo::Common::Json;
    return std::make_tuple(J::Field{"ID", &Gamestate::id_}, J::Field{"Email", &Gamestate::email_},
                           J::Field{"DisplayName", &Gamestate::displayName_},
                           J::Field{"DailyExpressions", &Gamestate::dailyExpressions_},
                           J::Field{"ProfileData", &Gamestate::profileData_},
                           J::Field{"NotifierData", &Gamestate::notifierData_});
  }
  static std::shared_ptr<Gamestate> JsonCreate() { return std::make_shared<Gamestate>(); }

 private:
  void MarkAndMaybeCommit(bool _updateStateOnServer);
  void SetIdentityText(Text& _member, Text _value, bool _updateStateOnServer);

  Text id_;
  Text email_;
  Text displayName_;
  DayMoodList dailyExpressions_;
  ProfileDataList profileData_;
  NotifierDataList notifierData_;
};

}  // namespace Game::Model::Metadata
