/*
 * Changes the journal: its lists, identity texts, day records, profiles and reminder slots. An
 * operation edits the records in memory, sets isDataUpdated and, if its last argument asks for it,
 * runs GameStateUpdated, which calls the one commit handler shared by the whole process. Changes
 * made without a commit gather under the mark, and the next commit takes them together.
 * SetCommitHandler has to run before anything can be written.
 */
#include <algorithm>

#include "journal/records/commit_handler.h"
#include "journal/records/gamestate.h"

namespace Game::Model::Metadata {

void Gamestate::InitializeData() {
  if (!dailyExpressions_) {
    dailyExpressions_ = std::make_shared<DayMoodList::element_type>();
    isDataUpdated = true;
  }
  if (!profileData_) {
    profileData_ = std::make_shared<ProfileDataList::element_type>();
    isDataUpdated = true;
  }
  if (!notifierData_) {
    notifierData_ = std::make_shared<NotifierDataList::element_type>();
    isDataUpdated = true;
  }
}

void Gamestate::CopyData(DayMoodList _dayMoods, ProfileDataList _profileDatas,
                         NotifierDataList _notifierDatas) {
  // A null argument leaves that list absent until InitializeData or a change that needs it creates
  // one.
  dailyExpressions_ = std::move(_dayMoods);
  profileData_ = std::move(_profileDatas);
  notifierData_ = std::move(_notifierDatas);
}

void Gamestate::CopyData(const Gamestate& _journal) {
  CopyData(_journal.dailyExpressions_, _journal.profileData_, _journal.notifierData_);
}

void Gamestate::DropEmptyEntries() {
  auto drop = [](auto& _list) {
    // Erases inside the shared vector, so every other holder of this list loses its null entries
    // too.
    if (_list) std::erase(*_list, nullptr);
  };
  drop(dailyExpressions_);
  drop(profileData_);
  drop(notifierData_);
}

namespace {
CommitHandler& Handler() {
  // A local static is built on the first call, so the handler can be set at any point of program
  // start-up.
  static CommitHandler handler;
  return handler;
}
}  // namespace

void SetCommitHandler(CommitHandler _handler) {
  Handler() = std::move(_handler);
}
const CommitHandler& GetCommitHandler() {
  return Handler();
}

void Gamestate::GameStateUpdated() {
  // Comes before the test of the mark because it can set it: a journal that lacks a list gets
  // written even if nothing else changed.
  InitializeData();
  if (!isDataUpdated) return;
  const CommitHandler& commit = Handler();
  // Without a data manager nobody writes the change; it stays marked for the next commit.
  if (!commit) return;
  // Cleared before the call, so that a change made while the handler runs sets the mark again and
  // isn't wiped afterwards. A refused commit puts the mark back.
  isDataUpdated = false;
  if (!commit()) isDataUpdated = true;
}

void Gamestate::MarkAndMaybeCommit(bool _updateStateOnServer) {
  isDataUpdated = true;
  if (_updateStateOnServer) GameStateUpdated();
}

void Gamestate::SetIdentityText(Text& _member, Text _value, bool _updateStateOnServer) {
  // Giving a non-empty text the value it already has is no change and costs no commit. An absent
  // or empty member goes on, so setting it to empty again still marks the journal.
  if (_member && !_member->empty() && _member == _value) return;
  _member = std::move(_value);
  MarkAndMaybeCommit(_updateStateOnServer);
}

void Gamestate::SetID(Text _id, bool _updateStateOnServer) {
  SetIdentityText(id_, std::move(_id), _updateStateOnServer);
}
void Gamestate::SetEmail(Text _email, bool _updateStateOnServer) {
  SetIdentityText(email_, std::move(_email), _updateStateOnServer);
}
void Gamestate::SetDisplayName(Text _displayName, bool _updateStateOnServer) {
  SetIdentityText(displayName_, std::move(_displayName), _updateStateOnServer);
}

bool Gamestate::UpdateExpression(std::shared_ptr<MoodData> _positiveMood,
                                 std::shared_ptr<MoodData> _negativeMood,
                                 const engine::DateTime& _dateTime, bool _updateStateOnServer) {
  const auto active = ActiveProfile();
  if (!active) return true;  // never reached from the screens: they need an active profile
  if (ExpressionOfDayExists(_dateTime)) {
    // The new values are copied into the mood objects the record already has, so pointers handed
    // out earlier see them. The record's date and AddedAt stay as they were.
    const auto record = ExpressionOfDay(_dateTime, active->ProfileID());
    if (record->PositiveMood() && _positiveMood)
      record->PositiveMood()->UpdateMoodData(*_positiveMood);
    if (record->NegativeMood() && _negativeMood)
      record->NegativeMood()->UpdateMoodData(*_negativeMood);
  } else {
    auto record = std::make_shared<DayMood>();
    record->SetMoodData(std::move(_positiveMood), std::move(_negativeMood), active->ProfileID(),
                        CurrentTimeStamp());
    // Rebuilt from year, month and day alone, so the caller's time of day doesn't reach the
    // record.
    record->SetDateOfExpression(
        engine::DateTime(_dateTime.Year(), _dateTime.Month(), _dateTime.Day()));
    if (!dailyExpressions_) dailyExpressions_ = std::make_shared<DayMoodList::element_type>();
    dailyExpressions_->push_back(std::move(record));
  }
  MarkAndMaybeCommit(_updateStateOnServer);
  return true;
}

bool Gamestate::UpdateExpression(std::shared_ptr<MoodData> _positiveMood,
                                 std::shared_ptr<MoodData> _negativeMood, int _year, int _month,
                                 int _day, bool _updateStateOnServer) {
  return UpdateExpression(std::move(_positiveMood), std::move(_negativeMood),
                          engine::DateTime(_year, _month, _day), _updateStateOnServer);
}

bool Gamestate::UpdateProfileData(Text _profileName, std::int32_t _profileImage,
                                  std::uint64_t _profileID, bool _updateStateOnServer) {
  // Id 0 asks for a new profile. An id that isn't found ends in a new one as well, and that
  // profile gets its own fresh id, not the one passed in.
  const auto existing = _profileID != 0 ? GetProfileData(_profileID) : nullptr;
  if (existing) {
    existing->SetProfile(std::move(_profileName), _profileImage);
  } else {
    if (!profileData_) profileData_ = std::make_shared<ProfileDataList::element_type>();
    // Read before the push: the first profile starts active, so that ActiveProfile has one to
    // find, and later ones start inactive.
    const bool first = profileData_->empty();
    profileData_->push_back(
        std::make_shared<Metadata::ProfileData>(std::move(_profileName), _profileImage, first));
  }
  MarkAndMaybeCommit(_updateStateOnServer);
  return true;
}

bool Gamestate::SetCurrentProfile(std::uint64_t _profileID, bool _updateStateOnServer) {
  // Looked up before any flag is cleared, so an unknown id leaves the current profile active. A
  // hit also proves that profileData_ exists for the loop below.
  const auto chosen = GetProfileData(_profileID);
  if (!chosen) return false;
  // Clearing every flag first leaves one active profile even if a file had marked several.
  for (const auto& profile : *profileData_)
    if (profile) profile->MakeActive(false);
  chosen->MakeActive(true);
  MarkAndMaybeCommit(_updateStateOnServer);
  return true;
}

bool Gamestate::RemoveProfile(const std::shared_ptr<Metadata::ProfileData>& _profileData,
                              bool _updateStateOnServer) {
  // The order counts: a profile that exists proves there is a list, so size() can be asked after
  // it. The last remaining profile can't be removed.
  if (!_profileData || !ProfileDataExists(_profileData->ProfileID()) || profileData_->size() == 1)
    return false;
  // Id and flag are read before anything is erased, since _profileData may refer to the very list
  // element that goes away below.
  const std::uint64_t id = _profileData->ProfileID();
  const bool wasActive = _profileData->IsActive();
  // The profile's day records and reminder slots go with it, so none is left under an id that no
  // longer exists.
  if (dailyExpressions_)
    std::erase_if(*dailyExpressions_, [id](const auto& _r) { return _r && _r->ProfileID() == id; });
  if (notifierData_)
    std::erase_if(*notifierData_, [id](const auto& _s) { return _s && _s->ProfileID() == id; });
  // The object given is the one in the list; a copy with the same id stands for it.
  auto position = std::find(profileData_->begin(), profileData_->end(), _profileData);
  if (position == profileData_->end())
    position = std::find_if(profileData_->begin(), profileData_->end(),
                            [id](const auto& _p) { return _p && _p->ProfileID() == id; });
  // The existence check at the top means one of the two searches has found an element, so position
  // is never end() here.
  profileData_->erase(position);
  // The last profile in the list takes over: removing the active A from A, B, C makes C active.
  if (wasActive && !profileData_->empty() && profileData_->back())
    profileData_->back()->MakeActive(true);
  MarkAndMaybeCommit(_updateStateOnServer);
  return true;
}

void Gamestate::SetNotifierData(const std::string& _day, std::int32_t _hours, std::int32_t _minutes,
                                bool _updateStateOnServer) {
  if (!notifierData_) notifierData_ = std::make_shared<NotifierDataList::element_type>();
  const auto active = ActiveProfile();
  if (!active) return;
  // The lookup covers the active profile only, so another profile's slot for the same day is left
  // alone. A slot that exists is changed in place instead of being added twice.
  if (const auto slot = GetNotifierData(_day))
    slot->SetNotifierData(_hours, _minutes);
  else
    notifierData_->push_back(
        std::make_shared<Metadata::NotifierData>(_day, _hours, _minutes, active->ProfileID()));
  MarkAndMaybeCommit(_updateStateOnServer);
}

void Gamestate::RemoveNotifierData(const std::string& _day, bool _updateStateOnServer) {
  if (!notifierData_) notifierData_ = std::make_shared<NotifierDataList::element_type>();
  const auto active = ActiveProfile();
  if (active && GetNotifierData(_day)) {
    const std::uint64_t id = active->ProfileID();
    // Takes out every match, so duplicates from a file go too; removing only the slot
    // GetNotifierData returns would leave the others.
    std::erase_if(*notifierData_, [&](const auto& _s) {
      return _s && _s->ProfileID() == id && _s->DayCount() == _day;
    });
    isDataUpdated = true;
  }
  // Runs even when nothing was removed, which lets changes marked earlier be written;
  // GameStateUpdated returns early if there are none.
  if (_updateStateOnServer) GameStateUpdated();
}

}  // namespace Game::Model::Metadata
