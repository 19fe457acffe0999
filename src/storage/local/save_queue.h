#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "common/json/json_snapshot.h"
#include "journal/records/gamestate.h"
#include "platform/core/serial_worker.h"

namespace engine {
class Object;
}

namespace Game::DAL {

// The saves of the journal's file. A save takes only a snapshot of the journal on the main thread;
// its text is made, written, flushed and renamed into place on the writer thread, one save after
// the other in commit order, and of several that wait only the newest is written. How each ended
// is taken in on the main thread (at the next frame, or when waited for) and told to the owner.
class SaveQueue {
 public:
  using Snapshot = Lumo::Common::Json::Snapshot<Game::Model::Metadata::Gamestate>;
  // How one save ended, as the owner hears it.
  struct Ended {
    bool ok = true;
    int code = 0;  // errno of the cause
    std::string error;
    bool newest = true;      // no newer save is on its way: a failed one leaves its change unsaved
    bool recovered = false;  // the first save that worked after failed ones
  };
  using OnEnded = std::function<void(const Ended&)>;

  SaveQueue(std::string _path, const engine::Object& _logAs, OnEnded _onEnded);
  ~SaveQueue();
  SaveQueue(const SaveQueue&) = delete;
  SaveQueue& operator=(const SaveQueue&) = delete;

  // Hands a snapshot of _journal to the writer thread. _afterSaved runs on the main thread once
  // this save (or a newer one) has reached the disk; not at all when it failed.
  void Save(const std::shared_ptr<Game::Model::Metadata::Gamestate>& _journal,
            std::function<void()> _afterSaved);
  // Runs _then on the main thread once the newest save handed over (or a newer one) has reached
  // the disk; not at all when it fails, or when no save is under way.
  void WhenSaved(std::function<void()> _then);
  // A flat copy of _journal's values for another thread to write, in a kept buffer that goes back
  // for the next one when the copy is let go.
  std::shared_ptr<const Snapshot> TakeSnapshot(
      const std::shared_ptr<Game::Model::Metadata::Gamestate>& _journal);
  // Readies the writer's buffers for a journal file of _fileBytes, off the main thread, so the
  // first save costs what the later ones do.
  void PrepareSaves(std::size_t _fileBytes);
  // Blocks until the writer thread has finished every save handed to it, or _timeout passed, and
  // takes in how they ended here and now; true when none is left under way.
  bool WaitForSaves(std::chrono::milliseconds _timeout);
  // Ends the writer thread after what it still holds; how those end reaches nobody. A later save
  // starts it again.
  void Stop();

  bool UnderWay() const { return ended_ < handedOver_; }
  // The last save failed: memory is newer than the file.
  bool Failing() const { return failing_; }
  const std::string& LastError() const { return lastError_; }
  // Counts as a failed save without a report (a disk that did not finish in time at quit).
  void MarkFailing(std::string _error);
  // Something waits for a save to reach the disk.
  bool HasAfterSaved() const { return !afterSaved_.empty(); }

 private:
  // How one write ended; made on the writer thread.
  struct Result {
    bool ok = true;
    int code = 0;
    std::string error;
  };
  // What the writer thread hands back, under its own lock: the ends of saves, by generation (the
  // number of the save), and the buffers of written snapshots for the next ones.
  struct Channel {
    std::mutex mutex;
    std::vector<std::pair<std::uint64_t, Result>> ended;
    std::vector<std::string> spareBuffers;
    // Main thread only: takes in what ended; null once the queue stopped.
    std::function<void()> takeIn;
  };

  static Result Write(const std::string& _path, const Snapshot& _snapshot);
  // Started with the first save.
  engine::SerialWorker& Writer();
  // Back on the main thread: the ends of the saves the writer finished.
  void TakeIn();
  void SaveEnded(const Result& _result, std::uint64_t _generation);

  const std::string path_;
  const OnEnded onEnded_;
  const engine::Object& logAs_;
  std::shared_ptr<Channel> channel_ = std::make_shared<Channel>();
  std::unique_ptr<engine::SerialWorker> writer_;
  std::uint64_t handedOver_ = 0;  // generations given to the writer
  std::uint64_t ended_ = 0;       // the newest generation whose end came back
  // What runs once a save reached the disk, by the generation it waits for.
  std::vector<std::pair<std::uint64_t, std::function<void()>>> afterSaved_;
  bool failing_ = false;
  std::string lastError_;
};

}  // namespace Game::DAL
