#include "foundation/win32only/file_mapping.h"

namespace win32only {

bool CFileMapping::Create(const std::string& name, uint32_t size)
{
  return m_memory.Open(name, size);
}

}  // namespace win32only
