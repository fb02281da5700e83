/*
 * Hands out default-constructed variable records from raw memory blocks, filling the last block
 * and opening another when a list does not fit.
 */
#include "vm/image/variable_store.h"

#include <algorithm>
#include <new>
#include <type_traits>

namespace korv43vm {

// Records are dropped with their block, never destroyed one by one.
static_assert(std::is_trivially_destructible_v<CVariable>);

// Matches the raw operator new in Allocate; no destructor runs.
void CVariableStore::Release::operator()(CVariable* block) const
{
  ::operator delete(static_cast<void*>(block));
}

void CVariableStore::Clear()
{
  m_blocks.clear();
  m_used = 0;
  m_capacity = 0;
}

std::span<CVariable> CVariableStore::Allocate(size_t n)
{
  if (n == 0) return {};
  // With 4000 of 4096 records used, a request for 200 opens a new block and leaves 96 unused.
  if (m_blocks.empty() || m_capacity - m_used < n) {
    const size_t records = std::max(n, kBlockRecords);
    void* bytes = ::operator new(records * sizeof(CVariable));
    m_blocks.emplace_back(static_cast<CVariable*>(bytes));
    m_used = 0;
    m_capacity = records;
  }
  CVariable* first = m_blocks.back().get() + m_used;
  for (size_t i = 0; i < n; ++i) new (first + i) CVariable();
  m_used += n;
  return {first, n};
}

}  // namespace korv43vm
