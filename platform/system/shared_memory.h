#pragma once
// Named memory shared between processes. Opening a name another process has made maps the
// same bytes (at least the size asked for); the object disappears when the process that
// made it closes it.
#include <cstddef>
#include <string>

namespace platform::system {

class SharedMemory {
public:
  SharedMemory() = default;
  SharedMemory(const SharedMemory&) = delete;
  SharedMemory& operator=(const SharedMemory&) = delete;
  ~SharedMemory() { Close(); }

  // Name in code page 932; "/" and "\" in it become "_". Closes an earlier mapping first.
  bool Open(const std::string& name, size_t size);
  void Close();
  void* Data() const { return m_data; }
  size_t Size() const { return m_size; }

private:
  void* m_data = nullptr;
  size_t m_size = 0;
  std::string m_name;
  bool m_created = false;
};

}  // namespace platform::system
