/*
 * Shares one reference-counted texture holder per image surface and fills it with a device texture
 * later. Get hands out holders, Update makes or remakes their device textures, and Purge drops
 * those no longer in use. The manager's methods take its lock, so requests and updates may come
 * from different threads.
 */
#include "engine3d/renderer/surface_texture.h"

#include <atomic>

namespace engine3d::renderer {

uint32_t NewTextureSortKey()
{
  // The atomic increment gives concurrent callers different keys; 0 is skipped because GetSortKey
  // uses it for no texture.
  static std::atomic<uint32_t> next{0};
  uint32_t key = ++next;
  while (key == 0) key = ++next;  // after a wrap
  return key;
}

CSurfaceTextureList::~CSurfaceTextureList()
{
  for (CSurfaceTexture* texture : m_textures) {
    if (texture) texture->Release();
  }
}

bool CSurfaceTextureList::IsReady(ISurfaceTextureDevice& device) const
{
  for (const CSurfaceTexture* texture : m_textures) {
    // Null entries count as ready, and so does an empty list.
    if (texture && !texture->IsReady(device)) return false;
  }
  return true;
}

CSurfaceTexture* CSurfaceTextureManager::Get(ISurface* surface)
{
  std::lock_guard lock(m_lock);
  auto [entry, inserted] = m_entries.try_emplace(surface, nullptr);
  if (inserted) {
    surface->AddRef();
    entry->second = new CSurfaceTexture();
  }
  // The new object's first reference belongs to the map; this one is the caller's.
  entry->second->AddRef();
  return entry->second;
}

void CSurfaceTextureManager::Purge()
{
  std::lock_guard lock(m_lock);
  for (auto it = m_entries.begin(); it != m_entries.end();) {
    // The count as it stands: one more than the holders besides this probe.
    CSurfaceTexture* texture = it->second;
    const int holders = texture->AddRef() - 1;
    texture->Release();
    // Only the map's reference is left, and the lock keeps Get from adding another meanwhile.
    if (holders == 1) {
      it->first->Release();
      texture->Release();
      it = m_entries.erase(it);
    } else {
      ++it;
    }
  }
}

bool CSurfaceTextureManager::Update(ISurfaceTextureDevice& device, bool onePerFrame)
{
  std::lock_guard lock(m_lock);
  for (auto& [surface, texture] : m_entries) {
    if (texture->IsReady(device)) continue;
    // Replaces a lost device texture inside the same holder, so materials keep their pointer and
    // sort key.
    if (texture->texture) {
      texture->texture->Release();
      texture->texture = nullptr;
    }
    texture->texture = device.MakeSurfaceTexture(*surface);
    if (!texture->texture) return false;
    // The result is true even if entries remain; IsReady tells whether more calls are needed.
    if (onePerFrame) break;
  }
  return true;
}

bool CSurfaceTextureManager::IsReady(ISurfaceTextureDevice& device)
{
  std::lock_guard lock(m_lock);
  for (const auto& entry : m_entries) {
    if (!entry.second->IsReady(device)) return false;
  }
  return true;
}

void CSurfaceTextureManager::Clear()
{
  std::lock_guard lock(m_lock);
  for (auto& [surface, texture] : m_entries) {
    surface->Release();
    texture->Release();
  }
  m_entries.clear();
}

size_t CSurfaceTextureManager::GetSize()
{
  std::lock_guard lock(m_lock);
  return m_entries.size();
}

}  // namespace engine3d::renderer
