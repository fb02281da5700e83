/*
 * Recycles texture storages by shape. Give appends to m_kept and Acquire searches from its end, so
 * the front is always the oldest and goes first. m_bytes must stay the sum of StorageBytes over
 * m_kept.
 */
#include "graphics/glrenderer/texture_pool.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace glrenderer {

namespace gpu = platform::gpu;

int64_t CTextureStoragePool::StorageBytes(const gpu::TextureStorage& s)
{
  // 4 x 2 with 3 levels is 32 + 8 + 4 = 44 bytes; a side never counts below 1.
  int64_t bytes = 0;
  for (int i = 0; i < s.levels; ++i) bytes += int64_t(std::max(1, s.width >> i)) * std::max(1, s.height >> i) * 4;
  return bytes;
}

gpu::TextureStorage CTextureStoragePool::Acquire(int width, int height, int levels)
{
  // The most recently given first: its memory is the likeliest to be warm.
  for (auto it = m_kept.rbegin(); it != m_kept.rend(); ++it) {
    if (it->width != width || it->height != height || it->levels != levels) continue;
    const gpu::TextureStorage found = *it;
    // A reverse iterator's base lies one past its element, hence the step before converting.
    m_kept.erase(std::next(it).base());
    m_bytes -= StorageBytes(found);
    return found;
  }
  return gpu::AllocateTexture(width, height, levels);
}

void CTextureStoragePool::Give(const gpu::TextureStorage& storage)
{
  if (!storage.id) return;
  const int64_t bytes = StorageBytes(storage);
  if (m_limits.count < 1 || bytes > m_limits.bytes) {
    gpu::DeleteTexture(storage.id);
    return;
  }
  size_t drop = 0;
  int64_t left = m_bytes;
  // With a count limit of 8 and 8 kept, one is dropped to make room for the newcomer.
  while (drop < m_kept.size() &&
         (static_cast<int>(m_kept.size() - drop) >= m_limits.count || left + bytes > m_limits.bytes))
    left -= StorageBytes(m_kept[drop++]);
  for (size_t i = 0; i < drop; ++i) gpu::DeleteTexture(m_kept[i].id);
  m_kept.erase(m_kept.begin(), m_kept.begin() + static_cast<std::ptrdiff_t>(drop));
  m_kept.push_back(storage);
  m_bytes = left + bytes;
}

void CTextureStoragePool::Clear()
{
  for (const gpu::TextureStorage& s : m_kept) gpu::DeleteTexture(s.id);
  m_kept.clear();
  m_bytes = 0;
}

}  // namespace glrenderer
