#pragma once
// The instance lock: an exclusive advisory lock (flock) on a file, held while
// the process runs. The system drops it when the process ends, however it
// ends, so a crash never leaves a stale lock behind.
#include <string>

namespace lomira::desktop {

class InstanceLock {
 public:
  enum class Result {
    Acquired,      // this process holds the lock
    HeldElsewhere, // another process holds it
    Unavailable,   // the file cannot be opened or locked (the caller goes on without)
  };

  InstanceLock() = default;
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // Creates the lock file's folder (mode 0700) if missing, opens the file and
  // tries to lock it without waiting.
  Result acquire(const std::string& path);
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace lomira::desktop
