/*
 * Changes the buffer's size on request, refusing negative sizes, which the cast to size_t would
 * make huge.
 */
#include "vm/memory/recycle_memory.h"

namespace korv43vm {

bool CRecycleMemoryWrapper::Alloc(int size)
{
  if (size < 0) return false;
  m_memory->Clear();
  return m_memory->Resize(static_cast<size_t>(size));
}

bool CRecycleMemoryWrapper::Resize(int size)
{
  if (size < 0) return false;
  return m_memory->Resize(static_cast<size_t>(size));
}

}  // namespace korv43vm
