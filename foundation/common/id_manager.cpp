#include "foundation/common/id_manager.h"

#include <algorithm>

namespace common {

CIDManager::CIDManager(int32_t first, int32_t maxCount)
    : m_first(first),
      m_end(static_cast<int32_t>(static_cast<uint32_t>(first) + static_cast<uint32_t>(maxCount))),
      m_maxCount(maxCount)
{
}

int32_t CIDManager::Allocate()
{
  for (size_t i = 0; i < m_used.size() && static_cast<int64_t>(i) < m_maxCount; ++i) {
    int64_t id = static_cast<int64_t>(m_first) + static_cast<int64_t>(i);
    if (m_used[i] != id) {
      m_used.insert(m_used.begin() + static_cast<std::ptrdiff_t>(i), static_cast<int32_t>(id));
      return static_cast<int32_t>(id);
    }
  }
  if (static_cast<int64_t>(m_used.size()) >= m_maxCount) return -1;
  int32_t id = static_cast<int32_t>(static_cast<int64_t>(m_first) + static_cast<int64_t>(m_used.size()));
  m_used.push_back(id);
  return id;
}

bool CIDManager::InRange(int32_t id) const
{
  // The range is computed without the 32-bit wrap of the stored end.
  return id >= m_first && static_cast<int64_t>(id) < static_cast<int64_t>(m_first) + m_maxCount;
}

void CIDManager::Reserve(int32_t id)
{
  if (!InRange(id)) return;
  auto it = std::lower_bound(m_used.begin(), m_used.end(), id);
  if (it == m_used.end() || *it != id) m_used.insert(it, id);
}

void CIDManager::Free(int32_t id)
{
  if (!InRange(id)) return;
  auto it = std::lower_bound(m_used.begin(), m_used.end(), id);
  if (it != m_used.end() && *it == id) m_used.erase(it);
}

bool CIDManager::IsUsed(int32_t id) const { return std::binary_search(m_used.begin(), m_used.end(), id); }

}  // namespace common
