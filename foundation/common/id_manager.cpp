/*
 * Tracks a number range by its free runs alone; an id in range that no run covers is in use.
 * Allocate and Reserve shrink or split runs, while Free grows or joins them, so two runs never
 * touch. The used count is kept alongside and changes only when an id really changes state. There
 * is no locking here.
 */
#include "foundation/common/id_manager.h"

#include <iterator>

namespace common {

CIDManager::CIDManager(int32_t first, int32_t maxCount)
    : m_first(first),
      m_end(static_cast<int32_t>(static_cast<uint32_t>(first) + static_cast<uint32_t>(maxCount))),
      m_maxCount(maxCount)
{
  if (maxCount > 0) m_free.emplace(first, static_cast<int64_t>(first) + maxCount);
}

int32_t CIDManager::Allocate()
{
  if (m_free.empty()) return -1;
  auto run = m_free.begin();
  const int64_t id = run->first;
  if (id + 1 == run->second) {
    m_free.erase(run);
  } else {
    // Moves the run's start without a new node.
    auto node = m_free.extract(run);
    // The new key still sorts before every other run, so the front stays the right hint.
    node.key() = id + 1;
    m_free.insert(m_free.begin(), std::move(node));
  }
  ++m_usedCount;
  return static_cast<int32_t>(id);
}

bool CIDManager::InRange(int32_t id) const
{
  // The range is computed without the 32-bit wrap of the stored end.
  return id >= m_first && static_cast<int64_t>(id) < static_cast<int64_t>(m_first) + m_maxCount;
}

void CIDManager::Reserve(int32_t id)
{
  if (!InRange(id)) return;
  auto after = m_free.upper_bound(id);
  if (after == m_free.begin()) return;
  auto run = std::prev(after);
  const int64_t start = run->first;
  const int64_t end = run->second;
  if (id >= end) return;  // already in use
  ++m_usedCount;
  // The part above the id becomes its own run before the old one is cut: reserving 4 in [1, 10)
  // leaves [1, 4) and [5, 10).
  if (id + 1 < end) m_free.emplace_hint(after, id + 1, end);
  if (start == id) {
    m_free.erase(run);
  } else {
    run->second = id;
  }
}

void CIDManager::Free(int32_t id)
{
  // Freeing a free id stops here, or the count would drop twice.
  if (!InRange(id) || !IsUsed(id)) return;
  --m_usedCount;
  auto after = m_free.upper_bound(id);
  const bool joinsNext = after != m_free.end() && after->first == id + 1;
  if (after != m_free.begin()) {
    auto before = std::prev(after);
    if (before->second == id) {
      // Freeing 4 between [1, 4) and [5, 10) closes the gap to [1, 10).
      before->second = joinsNext ? after->second : id + 1;
      if (joinsNext) m_free.erase(after);
      return;
    }
  }
  if (joinsNext) {
    auto node = m_free.extract(after);
    node.key() = id;
    m_free.insert(std::move(node));
    return;
  }
  m_free.emplace_hint(after, id, int64_t{id} + 1);
}

bool CIDManager::IsUsed(int32_t id) const
{
  if (!InRange(id)) return false;
  auto after = m_free.upper_bound(id);
  return after == m_free.begin() || std::prev(after)->second <= id;
}

std::vector<int32_t> CIDManager::GetUsed() const
{
  std::vector<int32_t> used;
  used.reserve(static_cast<size_t>(m_usedCount));
  int64_t next = m_first;
  // A negative maximum count yields an empty range.
  const int64_t end = static_cast<int64_t>(m_first) + (m_maxCount > 0 ? m_maxCount : 0);
  for (const auto& [start, stop] : m_free) {
    for (int64_t id = next; id < start; ++id) used.push_back(static_cast<int32_t>(id));
    next = stop;
  }
  for (int64_t id = next; id < end; ++id) used.push_back(static_cast<int32_t>(id));
  return used;
}

}  // namespace common
