/*
 * Guards a resource between processes with flock on a lock file, where an open descriptor in fd_
 * means the lock is held and -1 means it is not. Acquire waits for the lock and TryAcquire gives
 * up at once; both return an empty FileLock on failure. The file itself is created when needed and
 * stays behind after Release.
 */
#include "platform/notify/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine::notify {

namespace {

int OpenLockFile(const std::string& _path, std::string* _error) {
  // Close-on-exec keeps a started program from inheriting the descriptor and with it the lock.
  const int fd = ::open(_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0 && _error) *_error = "cannot open " + _path + ": " + std::strerror(errno);
  return fd;
}

int LockOperation(FileLock::Mode _mode) {
  return _mode == FileLock::Mode::Shared ? LOCK_SH : LOCK_EX;
}

}  // namespace

FileLock& FileLock::operator=(FileLock&& _other) noexcept {
  // Without this check, self-assignment would release the lock it is meant to keep.
  if (this != &_other) {
    Release();
    fd_ = _other.fd_;
    _other.fd_ = -1;
  }
  return *this;
}

FileLock FileLock::Acquire(const std::string& _path, Mode _mode, std::string* _error) {
  const int fd = OpenLockFile(_path, _error);
  if (fd < 0) return FileLock();
  int result;
  do {
    result = ::flock(fd, LockOperation(_mode));
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    if (_error) *_error = "cannot lock " + _path + ": " + std::strerror(errno);
    ::close(fd);
    return FileLock();
  }
  return FileLock(fd);
}

FileLock FileLock::TryAcquire(const std::string& _path, Mode _mode, bool* _busy,
                              std::string* _error) {
  if (_busy) *_busy = false;
  const int fd = OpenLockFile(_path, _error);
  if (fd < 0) return FileLock();
  if (::flock(fd, LockOperation(_mode) | LOCK_NB) != 0) {
    // Being held elsewhere is reported through _busy alone; _error is left for real failures.
    if (errno == EWOULDBLOCK) {
      if (_busy) *_busy = true;
    } else if (_error) {
      *_error = "cannot lock " + _path + ": " + std::strerror(errno);
    }
    ::close(fd);
    return FileLock();
  }
  return FileLock(fd);
}

bool FileLock::IsTaken(const std::string& _path) {
  bool busy = false;
  // The probe may take the lock for a moment and drops it on return.
  FileLock probe = TryAcquire(_path, Mode::Exclusive, &busy);
  return busy;
}

void FileLock::WriteNote(const std::string& _text) const {
  if (fd_ < 0) return;
  if (::ftruncate(fd_, 0) != 0) return;
  if (::pwrite(fd_, _text.data(), _text.size(), 0) < 0) return;
}

void FileLock::Release() {
  if (fd_ >= 0) {
    ::close(fd_);  // closing the only descriptor drops the lock
    fd_ = -1;
  }
}

}  // namespace engine::notify
