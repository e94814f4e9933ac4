// platform/instance_lock: the single-instance lock. The first process to start holds an
// exclusive flock() on a lock file in the runtime directory for its whole life; a second
// process finds the lock taken and ends. The lock goes away with the process, so a crashed
// instance never blocks the next start.
#pragma once

#include <string>

namespace tessaro {

inline constexpr const char* kInstanceLockName = "tessaro.lock";

enum class LockOutcome {
  kAcquired,      // this process now holds the lock
  kHeldElsewhere, // another open holder (another instance) has it
  kFailed,        // the runtime directory or the lock file could not be made
};

// Move-only owner of the lock file descriptor; releases the lock when destroyed.
class InstanceLock {
 public:
  InstanceLock() = default;
  ~InstanceLock();
  InstanceLock(InstanceLock&& other) noexcept;
  InstanceLock& operator=(InstanceLock&& other) noexcept;
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // Creates `runtimeDir` (mode 0700) when missing and takes the lock without waiting.
  LockOutcome Acquire(const std::string& runtimeDir);
  void Release();
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace tessaro
