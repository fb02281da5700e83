#pragma once
// The single-instance guard: a lock named after the game's boot name, held for as long
// as the object lives. A second process asking for the same name is told it is held.
#include <string>

namespace platform::system {

class InstanceLock {
public:
  enum class Result { Acquired, AlreadyHeld, Failed };

  InstanceLock() = default;
  ~InstanceLock() { Release(); }
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // name is the boot name in any encoding; it never becomes part of a path as given
  // (every byte outside [A-Za-z0-9_-] is written as two hex digits).
  Result Acquire(const std::string& name);
  void Release();
  bool IsHeld() const { return m_fd >= 0; }

  // The lock file used for a name (exposed for tests).
  static std::string LockPath(const std::string& name);

private:
  int m_fd = -1;
};

}  // namespace platform::system
