#pragma once

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "common/json/json_record.h"
#include "common/json/json_snapshot.h"
#include "journal/records/gamestate.h"
#include "platform/format/date_time.h"
#include "storage/files/resource_helper.h"

namespace fuzzcheck {

// Whatever was read must write a text that reads back to the same text, and its snapshot (what
// a save writes) must write that text too.
inline void CheckRoundTrip(const std::shared_ptr<Game::Model::Metadata::Gamestate>& _journal) {
  using Lumo::Common::Json::Read;
  using Lumo::Common::Json::Write;
  const std::string first = Write(_journal);
  const auto again = Read<Game::Model::Metadata::Gamestate>(first);
  if (Write(again) != first) std::abort();
  if (Write(Lumo::Common::Json::Snapshot<Game::Model::Metadata::Gamestate>(_journal)) != first)
    std::abort();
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

// How one reader took a text: the journal it read (as text), or the message it failed with.
struct ReadOutcome {
  bool read = false;
  std::string result;  // the journal written again, or the message
  std::size_t skipped = 0;
  std::string firstProblem;
  bool operator==(const ReadOutcome&) const = default;
};

template <class F>
ReadOutcome Outcome(F&& _read, bool _lenient) {
  ReadOutcome outcome;
  Lumo::Common::Json::ReadReport report;
  try {
    outcome.result = Lumo::Common::Json::Write(_read(_lenient ? &report : nullptr));
    outcome.read = true;
  } catch (const std::exception& e) {
    outcome.result = e.what();
  }
  outcome.skipped = report.skipped;
  outcome.firstProblem = report.firstProblem;
  return outcome;
}

// The two readers against each other. The reader the app uses (the SIMD parser, and the event
// reader where that gives up) ends as the event reader alone does, strictly and leniently, down
// to the message; and what the SIMD parser takes on its own, the event reader reads the same.
// Returns what differs, empty when nothing does.
inline std::string CompareReaders(const std::string& _text) {
  using Game::Model::Metadata::Gamestate;
  namespace Json = Lumo::Common::Json;
  const engine::ScopedNowOverride now(
      [] { return engine::DateTime(2021, 3, 5, 12, 0, 0, 0, engine::DateTimeKind::Utc); });
  ReadOutcome strictByEvents;
  for (bool lenient : {false, true}) {
    const ReadOutcome byEvents = Outcome(
        [&](Json::ReadReport* _report) { return Json::ReadByEvents<Gamestate>(_text, _report); },
        lenient);
    const ReadOutcome asTheAppReads = Outcome(
        [&](Json::ReadReport* _report) { return Json::Read<Gamestate>(_text, _report); }, lenient);
    if (!(byEvents == asTheAppReads))
      return std::string(lenient ? "lenient" : "strict") + ": the event reader " +
             (byEvents.read ? "read " : "failed: ") + byEvents.result + "; the app's reader " +
             (asTheAppReads.read ? "read " : "failed: ") + asTheAppReads.result;
    if (!lenient) strictByEvents = byEvents;
  }
  std::shared_ptr<Gamestate> fast;
  const auto read = engine::ReadJsonFast(
      _text, Json::Slot{&fast, &Json::Codec<std::shared_ptr<Gamestate>>::OPS}, false);
  if (read == engine::FastJsonRead::Done &&
      (!strictByEvents.read || Json::Write(fast) != strictByEvents.result))
    return "the SIMD parser read " + Json::Write(fast) + "; the event reader " +
           (strictByEvents.read ? "read " : "failed: ") + strictByEvents.result;
  return {};
}

}  // namespace fuzzcheck
