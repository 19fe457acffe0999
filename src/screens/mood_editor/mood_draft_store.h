#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "common/json/json_record.h"
#include "journal/records/mood_data.h"
#include "platform/format/date_time.h"

namespace Game::UI {

// What the mood editor held for one profile's day when the app closed before it was saved: both
// halves as the form showed them, the stories as typed.
class MoodDraft {
 public:
  std::uint64_t profileID = 0;
  std::int32_t year = 0, month = 0, day = 0;
  std::shared_ptr<Game::Model::Metadata::MoodData> positiveMood;
  std::shared_ptr<Game::Model::Metadata::MoodData> negativeMood;

  bool IsFor(std::uint64_t _profileID, const engine::DateTime& _day) const {
    return profileID == _profileID && year == _day.Year() && month == _day.Month() &&
           day == _day.Day();
  }

  static constexpr auto JsonFields() {
    namespace J = Lumo::Common::Json;
    return std::make_tuple(J::Field{"ProfileID", &MoodDraft::profileID},
                           J::Field{"Year", &MoodDraft::year}, J::Field{"Month", &MoodDraft::month},
                           J::Field{"Day", &MoodDraft::day},
                           J::Field{"PositiveMood", &MoodDraft::positiveMood},
                           J::Field{"NegativeMood", &MoodDraft::negativeMood});
  }
  static std::shared_ptr<MoodDraft> JsonCreate() { return std::make_shared<MoodDraft>(); }
};

// The editor's drafts in one file of the private data folder, private as the journal is: 0600,
// scrambled the same way, replaced atomically. A file that cannot be read is ignored with a log
// line; the editor never waits on it or fails because of it.
class MoodDraftStore {
 public:
  static constexpr const char* FILE_NAME = "EditorDrafts.txt";
  // Beyond this the file is no draft file of ours (a story is a few hundred characters).
  static constexpr std::size_t MAX_FILE_SIZE = 4 * 1024 * 1024;

  explicit MoodDraftStore(std::string _folder);

  const std::string& path() const { return path_; }
  // The draft of that profile's day, if one was kept and reads.
  std::optional<MoodDraft> Find(std::uint64_t _profileID, const engine::DateTime& _day) const;
  // Keeps the draft in place of one kept for the same day. False (and a log line) when it could
  // not be written.
  bool Keep(const MoodDraft& _draft) const;
  // Forgets that day's draft; the file goes with the last one.
  void Remove(std::uint64_t _profileID, const engine::DateTime& _day) const;

 private:
  std::vector<std::shared_ptr<MoodDraft>> ReadAll() const;
  bool WriteAll(const std::vector<std::shared_ptr<MoodDraft>>& _drafts) const;

  std::string path_;
};

}  // namespace Game::UI
