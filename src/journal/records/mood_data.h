#pragma once

#include <iosfwd>
#include <memory>
#include <tuple>

#include "common/json/json_record.h"
#include "journal/records/record_types.h"

namespace Game::Model::Metadata {

// One side (positive or negative) of a day record.
class MoodData {
 public:
  MoodData(MoodIdList _moodID, float _moodScore, Text _moodText);

  ReadOnly<MoodIdList> MoodID() const { return moodID_; }
  float MoodScore() const { return moodScore_; }
  const Text& MoodText() const { return moodText_; }

  void UpdateMoodData(MoodIdList _moodID, float _moodScore, Text _moodText);
  // The three values of _other, its list shared.
  void UpdateMoodData(const MoodData& _other);

  static constexpr auto JsonFields() {
    namespace J = Lumo::Common::Json;
    return std::make_tuple(J::Field{"MoodID", &MoodData::moodID_},
                           J::Field{"MoodScore", &MoodData::moodScore_},
                           J::Field{"MoodText", &MoodData::moodText_});
  }
  static std::shared_ptr<MoodData> JsonCreate() {
    // With no default constructor, a record about to be filled from JSON starts with no list,
    // score 0 and no text.
    return std::make_shared<MoodData>(nullptr, 0.0f, std::nullopt);
  }

 private:
  MoodIdList moodID_;
  float moodScore_ = 0;
  Text moodText_;
};

// How a test failure shows a side: its emotions, strength and story.
void PrintTo(const MoodData& _mood, std::ostream* _out);

}  // namespace Game::Model::Metadata
