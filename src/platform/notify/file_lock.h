#pragma once

#include <string>

namespace engine::notify {

// An advisory lock (flock) on a file, held until the object goes or Release() is called. Other
// processes that ask for the same file wait (Acquire) or learn that it is taken (TryAcquire).
class FileLock {
 public:
  enum class Mode { Shared, Exclusive };

  FileLock() = default;
  ~FileLock() { Release(); }
  FileLock(FileLock&& _other) noexcept : fd_(_other.fd_) { _other.fd_ = -1; }
  FileLock& operator=(FileLock&& _other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Waits until the lock is held. Not held when the file cannot be opened (see _error).
  static FileLock Acquire(const std::string& _path, Mode _mode, std::string* _error = nullptr);
  // Does not wait. Not held when someone else has it (`*_busy` true) or on an error.
  static FileLock TryAcquire(const std::string& _path, Mode _mode, bool* _busy = nullptr,
                             std::string* _error = nullptr);
  // Whether someone holds an exclusive or shared lock on the file now.
  static bool IsTaken(const std::string& _path);

  bool held() const { return fd_ >= 0; }
  // Replaces the file's content (the holder's process id, for whoever looks).
  void WriteNote(const std::string& _text) const;
  void Release();

 private:
  explicit FileLock(int _fd) : fd_(_fd) {}
  int fd_ = -1;
};

}  // namespace engine::notify
