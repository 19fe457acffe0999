#include "storage/local/save_queue.h"

#include <algorithm>
#include <string>
#include <system_error>

#include "common/game_logger.h"
#include "platform/core/dispatcher.h"
#include "storage/files/resource_helper.h"

namespace Game::DAL {

using Game::Model::Metadata::Gamestate;
using Lumo::Common::GameLogger;
using Lumo::Common::Utilities::ResourceHelper;

namespace {
// A snapshot on its way to the disk. However its job ends (written, or replaced by a newer one
// before it ran), its buffer goes back for the next snapshot.
struct SnapshotInFlight {
  SaveQueue::Snapshot snapshot;
  std::function<void(std::string)> giveBack;
  ~SnapshotInFlight() {
    if (giveBack) giveBack(std::move(snapshot).TakeBuffer());
  }
};
}  // namespace

SaveQueue::SaveQueue(std::string _path, const engine::Object& _logAs, OnEnded _onEnded)
    : path_(std::move(_path)), onEnded_(std::move(_onEnded)), logAs_(_logAs) {}

SaveQueue::~SaveQueue() {
  Stop();
}

void SaveQueue::Stop() {
  channel_->takeIn = nullptr;
  writer_.reset();
}

SaveQueue::Result SaveQueue::Write(const std::string& _path, const Snapshot& _snapshot) {
  try {
    // Scrambled as it is written: the journal's text never exists whole.
    ResourceHelper::Save(_path, _snapshot, true);
    return {};
  } catch (const Lumo::Common::Utilities::WriteError& e) {
    return {false, e.code, e.what()};
  } catch (const std::system_error& e) {
    return {false, e.code().value(), e.what()};
  } catch (const std::exception& e) {
    return {false, 0, e.what()};
  }
}

engine::SerialWorker& SaveQueue::Writer() {
  if (!writer_) {
    writer_ = std::make_unique<engine::SerialWorker>();
    // The saves' ends are taken in on the main thread, while this queue runs.
    channel_->takeIn = [this] { TakeIn(); };
  }
  return *writer_;
}

std::shared_ptr<const SaveQueue::Snapshot> SaveQueue::TakeSnapshot(
    const std::shared_ptr<Gamestate>& _journal) {
  std::string buffer;
  {
    std::lock_guard lock(channel_->mutex);
    if (!channel_->spareBuffers.empty()) {
      buffer = std::move(channel_->spareBuffers.back());
      channel_->spareBuffers.pop_back();
    }
  }
  auto inFlight = std::make_shared<SnapshotInFlight>();
  inFlight->snapshot = Snapshot(_journal, std::move(buffer));
  inFlight->giveBack = [channel = std::weak_ptr<Channel>(channel_)](std::string _buffer) {
    if (const auto saves = channel.lock()) {
      std::lock_guard lock(saves->mutex);
      if (saves->spareBuffers.size() < 2) saves->spareBuffers.push_back(std::move(_buffer));
    }
  };
  return {inFlight, &inFlight->snapshot};
}

void SaveQueue::Save(const std::shared_ptr<Gamestate>& _journal,
                     std::function<void()> _afterSaved) {
  // The main thread's whole share of the save: the copy, in a buffer of an earlier one.
  const auto snapshot = TakeSnapshot(_journal);
  const std::uint64_t generation = ++handedOver_;
  if (_afterSaved) afterSaved_.emplace_back(generation, std::move(_afterSaved));
  Writer().Submit(path_, [channel = channel_, snapshot, path = path_, generation] {
    Result result = Write(path, *snapshot);
    {
      std::lock_guard lock(channel->mutex);
      channel->ended.emplace_back(generation, std::move(result));
    }
    engine::MainThread::Post([channel] {
      if (channel->takeIn) channel->takeIn();
    });
  });
}

void SaveQueue::WhenSaved(std::function<void()> _then) {
  // Nothing on its way to the disk: there is no save to confirm.
  if (!_then || !UnderWay()) return;
  afterSaved_.emplace_back(handedOver_, std::move(_then));
}

void SaveQueue::PrepareSaves(std::size_t _fileBytes) {
  if (_fileBytes == 0) return;
  // The snapshot holds the text's values without its keys: well under the text, which is three
  // quarters of the file.
  const std::size_t snapshotBytes = _fileBytes / 2;
  Writer().Submit("PrepareSaves", [channel = channel_, _fileBytes, snapshotBytes] {
    ResourceHelper::ReserveSaveBuffer(_fileBytes + _fileBytes / 8);
    std::vector<std::string> buffers(2);
    // Paged in here, not on the main thread; the snapshots write over these bytes.
    for (std::string& buffer : buffers) buffer.resize(snapshotBytes);
    std::lock_guard lock(channel->mutex);
    for (std::string& buffer : buffers)
      if (channel->spareBuffers.size() < 2) channel->spareBuffers.push_back(std::move(buffer));
  });
}

void SaveQueue::TakeIn() {
  std::vector<std::pair<std::uint64_t, Result>> ended;
  {
    std::lock_guard lock(channel_->mutex);
    ended.swap(channel_->ended);
  }
  for (const auto& [generation, result] : ended) {
    ended_ = std::max(ended_, generation);
    SaveEnded(result, generation);
  }
}

bool SaveQueue::WaitForSaves(std::chrono::milliseconds _timeout) {
  const bool idle = !writer_ || writer_->WaitIdle(std::chrono::steady_clock::now() + _timeout);
  TakeIn();
  return idle && ended_ >= handedOver_;
}

void SaveQueue::MarkFailing(std::string _error) {
  failing_ = true;
  lastError_ = std::move(_error);
}

void SaveQueue::SaveEnded(const Result& _result, std::uint64_t _generation) {
  // What waited for this save, or for one it stood in for.
  std::vector<std::function<void()>> waiting;
  std::erase_if(afterSaved_, [&](auto& _entry) {
    if (_entry.first > _generation) return false;
    waiting.push_back(std::move(_entry.second));
    return true;
  });
  Ended ended{_result.ok, _result.code, _result.error, _generation == handedOver_, false};
  if (_result.ok) {
    GameLogger::Log(&logAs_, "SaveQueue: save " + std::to_string(_generation) + " written");
    if (failing_) {
      failing_ = false;
      lastError_.clear();
      ended.recovered = true;
      GameLogger::Log(&logAs_, "SaveDataLocally: the journal is saved again");
    }
    if (onEnded_) onEnded_(ended);
    for (auto& run : waiting) run();
    return;
  }
  GameLogger::LogError(&logAs_,
                       "SaveDataLocally: the journal could not be written, the previous file "
                       "is kept: " +
                           _result.error);
  // What waited for it is dropped; the owner keeps the change pending.
  MarkFailing(_result.error);
  if (onEnded_) onEnded_(ended);
}

}  // namespace Game::DAL
