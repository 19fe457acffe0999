#pragma once

#include <cstdlib>
#include <memory>
#include <string>

#include "common/json/json_record.h"
#include "journal/records/gamestate.h"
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

// Reads a record text the way the file store does; a failure is "nothing read", never a crash.
inline void ReadRecordText(const std::string& _text) {
  std::shared_ptr<Game::Model::Metadata::Gamestate> journal;
  try {
    journal =
        Lumo::Common::Utilities::ResourceHelper::DecodeObject<Game::Model::Metadata::Gamestate>(
            _text);
  } catch (const std::exception&) {
    return;
  }
  if (journal) CheckRoundTrip(journal);
}

}  // namespace fuzzcheck
