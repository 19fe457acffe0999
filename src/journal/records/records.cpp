/*
 * Builds, updates and prints the journal's records. Profiles and reminders stamp themselves
 * through CurrentTimeStamp when constructed, whereas a day is handed its stamp by the caller.
 * Lists arrive as shared pointers and are kept as such, so a list passed in stays common to both
 * holders. A reminder stores only its slot name and time of day; NotifyAt works out the date on
 * each call, with ParseNotificationChannel turning the name into a number of days. The PrintTo
 * functions write a day by printing each of its sides in turn.
 */
#include <cctype>
#include <charconv>
#include <ostream>

#include "journal/records/day_mood.h"
#include "journal/records/gamestate.h"
#include "journal/records/mood_data.h"
#include "journal/records/notifier_data.h"
#include "journal/records/profile_data.h"

namespace Game::Model::Metadata {

std::uint64_t CurrentTimeStamp() {
  constexpr std::int64_t EPOCH_TICKS = 621'355'968'000'000'000LL;  // 1970-01-01 in ticks
  const std::int64_t ticks = engine::DateTime::UtcNow().Ticks() - EPOCH_TICKS;
  // A clock set before 1970 gives 0; casting the negative difference to unsigned would give a huge
  // stamp instead.
  return ticks <= 0 ? 0
                    : static_cast<std::uint64_t>(ticks / engine::TimeSpan::TICKS_PER_MILLISECOND);
}

// ---- MoodData

MoodData::MoodData(MoodIdList _moodID, float _moodScore, Text _moodText)
    : moodID_(std::move(_moodID)), moodScore_(_moodScore), moodText_(std::move(_moodText)) {}

// Replaces all three values without merging: a null list or an absent text overwrites what was
// there.
void MoodData::UpdateMoodData(MoodIdList _moodID, float _moodScore, Text _moodText) {
  moodID_ = std::move(_moodID);
  moodScore_ = _moodScore;
  moodText_ = std::move(_moodText);
}

// The arguments are copied before the first assignment, so passing the object itself is harmless.
// The text is a copy of its own, unlike the list.
void MoodData::UpdateMoodData(const MoodData& _other) {
  UpdateMoodData(_other.moodID_, _other.moodScore_, _other.moodText_);
}

// ---- DayMood

std::int64_t DayMood::TimeInMilliseconds() const {
  // Packs the date and time into decimal digits, two for each part after the year: 2024-03-05
  // 14:07:09 becomes 20240305140709. Later moments give larger numbers, but the difference of two
  // values is no duration. The year is widened first because the result does not fit in 32 bits.
  const engine::DateTime& d = expressionDate_;
  return ((((static_cast<std::int64_t>(d.Year()) * 100 + d.Month()) * 100 + d.Day()) * 100 +
           d.Hour()) *
              100 +
          d.Minute()) *
             100 +
         d.Second();
}

// Leaves the date of expression alone; SetDateOfExpression changes that. Either side may be null,
// which PrintTo shows as "none".
void DayMood::SetMoodData(std::shared_ptr<MoodData> _positive, std::shared_ptr<MoodData> _negative,
                          std::uint64_t _profileID, std::uint64_t _addedAt) {
  positiveMood_ = std::move(_positive);
  negativeMood_ = std::move(_negative);
  profileID_ = _profileID;
  addedAt_ = _addedAt;
}

// The date is held twice, whole and as year, month and day, so all four members must change
// together.
void DayMood::SetDateOfExpression(const engine::DateTime& _dateTime) {
  expressionDate_ = _dateTime;
  expressionDateYear_ = _dateTime.Year();
  expressionDateMonth_ = _dateTime.Month();
  expressionDateDay_ = _dateTime.Day();
}

// ---- ProfileData

ProfileData::ProfileData(Text _profileName, std::int32_t _profileImage, bool _isActive)
    : profileID_(CurrentTimeStamp()),
      profileName_(std::move(_profileName)),
      profileImageID_(_profileImage),
      isActive_(_isActive) {}

// The ID and the active flag stay, so a renamed profile is still found under the ID it got at
// creation.
void ProfileData::SetProfile(Text _profileName, std::int32_t _profileImage) {
  profileName_ = std::move(_profileName);
  profileImageID_ = _profileImage;
}

// ---- NotifierData

NotifierData::NotifierData(Text _dayCount, std::int32_t _hours, std::int32_t _minutes,
                           std::uint64_t _profileID)
    : hours_(_hours),
      minutes_(_minutes),
      dayCount_(std::move(_dayCount)),
      addedAt_(CurrentTimeStamp()),
      profileID_(_profileID) {}

void NotifierData::SetNotifierData(std::int32_t _hours, std::int32_t _minutes) {
  hours_ = _hours;
  minutes_ = _minutes;
  addedAt_ = CurrentTimeStamp();
}

// Counts from the day of the call, not from AddedAt: "Day3" at 21:30 gives 13 May 21:30 when asked
// on 10 May, and 14 May when asked a day later.
std::optional<engine::DateTime> NotifierData::NotifyAt() const {
  if (!dayCount_) return std::nullopt;
  const std::optional<int> days = ParseNotificationChannel(*dayCount_);
  if (!days) return std::nullopt;
  // A slot name may also be a plain number of any int size, so the sum can leave the range of
  // dates; that counts as no reminder time.
  try {
    return engine::DateTime::Today().AddDays(*days).AddHours(hours_).AddMinutes(minutes_);
  } catch (const std::out_of_range&) {
    return std::nullopt;
  }
}

std::optional<int> ParseNotificationChannel(std::string_view _name) {
  while (!_name.empty() && std::isspace(static_cast<unsigned char>(_name.front())))
    _name.remove_prefix(1);
  while (!_name.empty() && std::isspace(static_cast<unsigned char>(_name.back())))
    _name.remove_suffix(1);
  // The code below reads the first character, which an empty view does not have.
  if (_name.empty()) return std::nullopt;
  auto equalsIgnoreCase = [](std::string_view _a, std::string_view _b) {
    if (_a.size() != _b.size()) return false;
    for (std::size_t i = 0; i < _a.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(_a[i])) !=
          std::tolower(static_cast<unsigned char>(_b[i])))
        return false;
    return true;
  };
  if (equalsIgnoreCase(_name, "None")) return 0;
  // The digit's character code minus that of '0' is the count, so "day3" gives 3. "Day8" falls
  // through to the number parser, which rejects it at the letter.
  if (_name.size() == 4 && equalsIgnoreCase(_name.substr(0, 3), "Day") && _name[3] >= '1' &&
      _name[3] <= '7')
    return _name[3] - '0';
  int value = 0;
  // from_chars accepts a minus sign but no plus, so a leading plus is stepped over: "+3" gives 3.
  const char* first = _name.data() + (_name.front() == '+' ? 1 : 0);
  const auto [ptr, ec] = std::from_chars(first, _name.data() + _name.size(), value);
  // The parse must reach the end of the text, otherwise "3x" would pass as 3. A number too large
  // for int fails through the error code.
  if (ec == std::errc() && ptr == _name.data() + _name.size()) return value;
  return std::nullopt;
}

void PrintTo(const MoodData& _mood, std::ostream* _out) {
  *_out << "{emotions [";
  // A null list prints as empty brackets, just like an empty one.
  if (const auto& ids = _mood.MoodID())
    for (std::size_t i = 0; i < ids->size(); ++i) *_out << (i ? ", " : "") << (*ids)[i];
  *_out << "], " << _mood.MoodScore() << ", ";
  if (_mood.MoodText())
    *_out << '"' << *_mood.MoodText() << '"';
  else
    *_out << "no story";
  *_out << "}";
}

void PrintTo(const DayMood& _day, std::ostream* _out) {
  *_out << "DayMood{profile " << _day.ProfileID() << ", " << _day.ExpressionDateYear() << "-"
        << _day.ExpressionDateMonth() << "-" << _day.ExpressionDateDay() << ", added at "
        << _day.AddedAt() << ", positive ";
  if (_day.PositiveMood())
    PrintTo(*_day.PositiveMood(), _out);
  else
    *_out << "none";
  *_out << ", negative ";
  if (_day.NegativeMood())
    PrintTo(*_day.NegativeMood(), _out);
  else
    *_out << "none";
  *_out << "}";
}

}  // namespace Game::Model::Metadata
