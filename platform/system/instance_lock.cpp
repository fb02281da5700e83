/*
 * Claims a name for one process with an exclusive flock on a file in the runtime folder. Acquire
 * first drops a lock this object already holds, then keeps the locked descriptor in m_fd until
 * Release. The file stays behind afterwards; its presence alone does not mean the name is taken.
 */
#include "platform/system/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/fs/path.h"

#include "platform/system/folders.h"

namespace platform::system {

std::string InstanceLock::LockPath(const std::string& name)
{
  static const char hex[] = "0123456789abcdef";
  std::string safe;
  for (unsigned char c : name) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-') {
      safe += static_cast<char>(c);
    } else {
      // "a b" becomes "a%20b". "%" is escaped as well, so two different names cannot end up with
      // the same file.
      safe += '%';
      safe += hex[c >> 4];
      safe += hex[c & 15];
    }
  }
  return RuntimeFolder() + "/brenvik-" + std::to_string(getuid()) + "-" + safe + ".lock";
}

InstanceLock::Result InstanceLock::Acquire(const std::string& name)
{
  Release();
  std::string path = LockPath(name);
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    fs::Report("instance lock " + path + ": " + std::strerror(errno));
    return Result::Failed;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved first because close may overwrite errno.
    int err = errno;
    close(fd);
    if (err == EWOULDBLOCK) return Result::AlreadyHeld;
    fs::Report("instance lock " + path + ": " + std::strerror(err));
    return Result::Failed;
  }
  m_fd = fd;
  return Result::Acquired;
}

void InstanceLock::Release()
{
  if (m_fd >= 0) {
    flock(m_fd, LOCK_UN);
    close(m_fd);
    m_fd = -1;
  }
}

}  // namespace platform::system
