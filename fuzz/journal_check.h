#pragma once

#include <cstdlib>
#include <memory>
#include <string>

#include "common/json/json_record.h"
#include "journal/records/gamestate.h"
#include "platform/format/date_time.h"
#include "storage/files/resource_helper.h"

namespace fuzzcheck {

// Whatever was read must write a text that reads back to the same text.
inline void CheckRoundTrip(const std::shared_ptr<Game::Model::Metadata::Gamestate>& _journal) {
  using Lumo::Common::Json::Read;
  using Lumo::Common::Json::Write;
  const std::string first = Write(_journal);
  const auto again = Read<Game::Model::Metadata::Gamestate>(first);
  if (Write(again) != first) std::abort();
}

// Reads a record text the way the file store does, strictly and leniently (as the journal's load
// does); a failure is "nothing read", never a crash. What a strict read takes, a lenient read
// takes the same, leaving nothing out.
inline void ReadRecordText(const std::string& _text) {
  using Game::Model::Metadata::Gamestate;
  using Lumo::Common::Utilities::ResourceHelper;
  // Records without their stamp are stamped with the time of reading: one time for both reads.
  const engine::ScopedNowOverride now(
      [] { return engine::DateTime(2021, 3, 5, 12, 0, 0, 0, engine::DateTimeKind::Utc); });
  std::shared_ptr<Gamestate> strict, lenient;
  bool strictRead = false;
  try {
    strict = ResourceHelper::DecodeObject<Gamestate>(_text);
    strictRead = true;
  } catch (const std::exception&) {
  }
  Lumo::Common::Json::ReadReport report;
  try {
    lenient = ResourceHelper::DecodeObject<Gamestate>(_text, &report);
  } catch (const std::exception&) {
    if (strictRead) std::abort();
    return;
  }
  if (strictRead && (report.skipped != 0 ||
                     Lumo::Common::Json::Write(strict) != Lumo::Common::Json::Write(lenient)))
    std::abort();
  if (lenient) CheckRoundTrip(lenient);
}

}  // namespace fuzzcheck
