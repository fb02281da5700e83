#include "foundation/common/memory.h"

#include <cstring>
#include <new>

namespace common {

CIMemory::~CIMemory() { delete[] m_data; }

bool CIMemory::Reserve(int capacity)
{
  if (capacity <= m_capacity) return true;
  char* bytes = new (std::nothrow) char[static_cast<size_t>(capacity)];
  if (!bytes) return false;
  if (m_size > 0) std::memcpy(bytes, m_data, static_cast<size_t>(m_size));
  delete[] m_data;
  m_data = bytes;
  m_capacity = capacity;
  return true;
}

bool CIMemory::AllocUninitialized(int size)
{
  if (size < 0) return false;
  if (size > m_capacity) {
    // The old content is dropped anyway, so free it before asking for more.
    char* bytes = new (std::nothrow) char[static_cast<size_t>(size)];
    if (!bytes) return false;
    delete[] m_data;
    m_data = bytes;
    m_capacity = size;
  }
  m_size = size;
  return true;
}

bool CIMemory::Alloc(int size)
{
  if (!AllocUninitialized(size)) return false;
  if (size > 0) std::memset(m_data, 0, static_cast<size_t>(size));
  return true;
}

bool CIMemory::Resize(int size)
{
  if (size < 0) return false;
  if (size > m_capacity) {
    // Grow geometrically so that repeated small growths stay linear overall.
    int capacity = size;
    if (m_capacity > 0 && m_capacity <= (0x7FFFFFFF / 2) && m_capacity * 2 > size) capacity = m_capacity * 2;
    if (!Reserve(capacity) && !Reserve(size)) return false;
  }
  // Bytes beyond the old size may hold data from before a shrink: clear them.
  if (size > m_size) std::memset(m_data + m_size, 0, static_cast<size_t>(size - m_size));
  m_size = size;
  return true;
}

void CIMemory::Clear() { m_size = 0; }

int CIMemory::GetSize() { return m_size; }

void* CIMemory::GetData() { return m_size > 0 ? m_data : nullptr; }

}  // namespace common
