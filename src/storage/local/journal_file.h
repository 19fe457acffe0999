#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "journal/records/gamestate.h"
#include "storage/manager/journal_notice.h"

namespace engine {
class Object;
}

namespace Lumo::Common::Json {
struct ReadReport;
}

namespace Game::DAL {

// The journal's file on the disk: its reading at start, with what becomes of a file that does not
// read whole, the leftovers of interrupted saves, and the emergency copy at quit. It never writes
// the journal's own file; the save queue does.
class JournalFile {
 public:
  // Where the files are: nothing here looks them up itself.
  struct Places {
    std::string journal;
    // Written beside the journal the same way: their interrupted saves are cleaned up too.
    std::vector<std::string> others;
    // Where an emergency copy may go, the first that takes it.
    std::vector<std::string> emergencyFolders;
  };
  using Tell = std::function<void(const JournalNotice&)>;
  // What a start read: the journal (null when none read) and the file's size. notRead: something
  // stands at the journal's place that did not read and could not be kept aside (why); it must
  // not be written over.
  struct Loaded {
    std::shared_ptr<Game::Model::Metadata::Gamestate> journal;
    std::size_t fileBytes = 0;
    std::string notRead;
  };
  // Where the emergency copy went ("" when nowhere), and what the user is told about it.
  struct EmergencyCopy {
    std::string copy;
    std::string message;
  };
  static constexpr const char* EMERGENCY_SUFFIX = ".emergency-";

  JournalFile(Places _places, const engine::Object& _logAs, Tell _tell);

  const std::string& Path() const { return places_.journal; }
  // Removes the temporary files that saves cut short by a kill left; one copy of the app per data
  // folder means none of them is still being written.
  void RemoveTemporaryFiles() const;
  // Reads the journal. One that does not read is set aside, one that partly read is copied aside
  // and marked to be written back whole; either way the user is told. One that can be neither
  // read whole nor kept aside (a failing disk, a folder the user cannot write, a link to nothing,
  // a folder in its place) comes back as notRead.
  Loaded Read() const;
  // Writes _journal as the file would hold it to a fresh file in the first emergency folder that
  // takes it; _saveError is why the journal's own file could not be.
  EmergencyCopy WriteEmergencyCopy(
      const std::shared_ptr<Game::Model::Metadata::Gamestate>& _journal,
      const std::string& _saveError) const;

  // The journal as its file holds it: the three lists, no identity.
  static std::shared_ptr<Game::Model::Metadata::Gamestate> AsStored(
      const std::shared_ptr<Game::Model::Metadata::Gamestate>& _journal);

 private:
  // Moves a file that cannot be read out of the way so nothing overwrites it; false when it
  // stays where it is.
  bool SetAsideUnreadable(const std::string& _path, const std::string& _reason) const;
  // The records that read are written back by the next commit; a copy of the file is kept first.
  // False when no copy could be kept and the file could not be moved aside either.
  bool KeepPartlyRead(const std::string& _path,
                      const Lumo::Common::Json::ReadReport& _report) const;
  // Tells of a journal that stays unread where it is.
  void TellNotRead(const std::string& _path, const std::string& _reason) const;

  Places places_;
  Tell tell_;
  const engine::Object& logAs_;
};

}  // namespace Game::DAL
