#include "platform/system/spare_blocks.h"

#include "platform/system/large_blocks.h"

#include <new>

namespace platform::system {

void* CSpareBlocks::Take(size_t bytes)
{
  {
    std::lock_guard lock(m_mutex);
    // The newest first: its pages are the likeliest to be in the caches.
    for (size_t i = m_kept.size(); i-- > 0;) {
      if (m_kept[i].bytes != bytes) continue;
      void* block = m_kept[i].block;
      m_keptBytes -= bytes;
      m_kept.erase(m_kept.begin() + static_cast<std::ptrdiff_t>(i));
      return block;
    }
  }
  return MapLargeBlock(bytes);
}

void CSpareBlocks::Give(void* block, size_t bytes)
{
  if (!block) return;
  {
    std::lock_guard lock(m_mutex);
    if (bytes <= m_maxBytes - m_keptBytes) {
      try {
        m_kept.push_back({block, bytes});
        m_keptBytes += bytes;
        return;
      } catch (const std::bad_alloc&) {
        // No room to note it: it goes back to the system.
      }
    }
  }
  UnmapLargeBlock(block, bytes);
}

void CSpareBlocks::FreeAll()
{
  std::vector<Kept> kept;
  {
    std::lock_guard lock(m_mutex);
    kept.swap(m_kept);
    m_keptBytes = 0;
  }
  for (const Kept& k : kept) UnmapLargeBlock(k.block, k.bytes);
}

size_t CSpareBlocks::KeptBytes() const
{
  std::lock_guard lock(m_mutex);
  return m_keptBytes;
}

}  // namespace platform::system
