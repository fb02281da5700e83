/*
 * Maps a named POSIX shared memory object, making it when the name is new and joining it
 * otherwise. The object remembers whether it made the name, because only the maker removes it in
 * Close.
 */
#include "platform/system/shared_memory.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/text/encoding.h"

namespace platform::system {

bool SharedMemory::Open(const std::string& name, size_t size)
{
  Close();
  if (size == 0) return false;
  std::string shm = "/brenvik-" + text::Cp932ToUtf8(name);
  for (size_t i = 1; i < shm.size(); ++i) {
    if (shm[i] == '/' || shm[i] == '\\') shm[i] = '_';
  }
  bool created = true;
  // O_EXCL makes this call fail when the name exists, which tells making from joining.
  int fd = shm_open(shm.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    created = false;
    fd = shm_open(shm.c_str(), O_RDWR | O_CLOEXEC, 0600);
  }
  if (fd < 0) return false;
  struct stat st;
  bool ok =
      fstat(fd, &st) == 0 && (static_cast<size_t>(st.st_size) >= size || ftruncate(fd, static_cast<off_t>(size)) == 0);
  void* data = ok ? mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0) : MAP_FAILED;
  ::close(fd);
  if (data == MAP_FAILED) {
    if (created) shm_unlink(shm.c_str());
    return false;
  }
  m_data = data;
  m_size = size;
  m_name = shm;
  m_created = created;
  return true;
}

void SharedMemory::Close()
{
  if (m_data) munmap(m_data, m_size);
  if (m_created) shm_unlink(m_name.c_str());
  m_data = nullptr;
  m_size = 0;
  m_name.clear();
  m_created = false;
}

}  // namespace platform::system
