#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Game::Model::Metadata {

// A text member that may be absent (written as null).
using Text = std::optional<std::string>;

class MoodData;
class DayMood;
class ProfileData;
class NotifierData;
class Gamestate;

// Lists are shared, not copied: a record that receives a list keeps that very list.
using MoodIdList = std::shared_ptr<std::vector<std::int32_t>>;
using DayMoodList = std::shared_ptr<std::vector<std::shared_ptr<DayMood>>>;
using ProfileDataList = std::shared_ptr<std::vector<std::shared_ptr<ProfileData>>>;
using NotifierDataList = std::shared_ptr<std::vector<std::shared_ptr<NotifierData>>>;
// How a record hands out a list it holds: the very list, read-only. Only the record's own
// operations and the JSON reader change it.
template <class List>
using ReadOnly = std::shared_ptr<const typename List::element_type>;

// Milliseconds since 1970-01-01T00:00:00 UTC now: the stamp of AddedAt and ProfileID.
std::uint64_t CurrentTimeStamp();

}  // namespace Game::Model::Metadata
