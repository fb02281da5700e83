#pragma once
// Named shared memory: a view of `size` bytes under a name other processes can open.
#include <cstdint>
#include <string>

#include "platform/system/shared_memory.h"

namespace desktop {

class CFileMapping {
public:
  CFileMapping() = default;
  virtual ~CFileMapping() = default;

  // Unmaps an earlier mapping first; false when the memory cannot be made or mapped.
  bool Create(const std::string& name, uint32_t size);
  void* GetData() const { return m_memory.Data(); }
  uint32_t GetSize() const { return static_cast<uint32_t>(m_memory.Size()); }

private:
  platform::system::SharedMemory m_memory;
};

}  // namespace desktop
