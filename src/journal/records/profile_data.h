/*
 * Holds a profile's id, name, image number and active flag. The constructor stamps the id, and
 * SetProfile changes name and image but leaves the id alone, because day records and reminder
 * slots refer to it.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <tuple>

#include "common/json/json_record.h"
#include "journal/records/record_types.h"

namespace Game::Model::Metadata {

// A person inside the account. Its id is the time stamp of its creation.
class ProfileData {
 public:
  ProfileData(Text _profileName, std::int32_t _profileImage, bool _isActive);

  std::uint64_t ProfileID() const { return profileID_; }
  const Text& ProfileName() const { return profileName_; }
  std::int32_t ProfileImageID() const { return profileImageID_; }
  bool IsActive() const { return isActive_; }

  void SetProfile(Text _profileName, std::int32_t _profileImage);
  // Touches this profile alone; Gamestate::SetCurrentProfile clears the flag on the others.
  void MakeActive(bool _active) { isActive_ = _active; }

  static constexpr auto JsonFields() {
    namespace J = Lumo::Common::Json;
    return std::make_tuple(J::Field{"ProfileID", &ProfileData::profileID_},
                           J::Field{"ProfileName", &ProfileData::profileName_},
                           J::Field{"ProfileImageID", &ProfileData::profileImageID_},
                           J::Field{"IsActive", &ProfileData::isActive_});
  }
  static std::shared_ptr<ProfileData> JsonCreate() {
    // The constructor gives even this blank object a fresh stamp, which stands until a stored
    // ProfileID is read over it.
    return std::make_shared<ProfileData>(std::nullopt, 0, false);
  }

 private:
  std::uint64_t profileID_;
  Text profileName_;
  std::int32_t profileImageID_;
  bool isActive_;
};

}  // namespace Game::Model::Metadata
