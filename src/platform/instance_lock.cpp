/*
 * Holds the single-instance lock as one open descriptor carrying an exclusive flock(); Acquire
 * first releases any lock already held, and the destructor and move assignment release through
 * Release, which closes the descriptor and resets it to -1.
 */
#include "platform/instance_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/paths.hpp"

namespace tessaro {

InstanceLock::~InstanceLock() { Release(); }

// The moved-from object gets -1, so its destructor leaves the lock now owned here alone.
InstanceLock::InstanceLock(InstanceLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

LockOutcome InstanceLock::Acquire(const std::string& runtimeDir) {
  Release();
  if (!EnsureDirectory(runtimeDir, 0700)) return LockOutcome::kFailed;
  // A directory that someone else owns could be used to interfere with our lock.
  struct stat st {};
  if (::lstat(runtimeDir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
    return LockOutcome::kFailed;
  const std::string path = runtimeDir + "/" + kInstanceLockName;
  // O_NOFOLLOW refuses a symbolic link put in place of the lock file.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return LockOutcome::kFailed;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    ::close(fd);
    // EWOULDBLOCK means another open descriptor holds the lock; any other error counts as failure.
    return err == EWOULDBLOCK ? LockOutcome::kHeldElsewhere : LockOutcome::kFailed;
  }
  fd_ = fd;
  return LockOutcome::kAcquired;
}

void InstanceLock::Release() {
  if (fd_ >= 0) {
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
  }
}

}  // namespace tessaro
