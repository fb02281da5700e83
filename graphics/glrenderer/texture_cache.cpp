/*
 * Maps surfaces to shared textures. An entry holds one reference to each side, so a key's address
 * cannot be reused by another surface while the entry stands. Purge walks the entries and drops
 * candidates nobody else holds.
 */
#include "graphics/glrenderer/texture_cache.h"

#include "graphics/glrenderer/texture.h"

namespace glrenderer {

CTexture* CTextureCache::Get(ISurface* surface, bool mipmap, bool reload)
{
  if (!m_maker || !surface) return nullptr;
  auto it = m_entries.find(surface);
  // A mipmapped entry also serves a plain request.
  if (it != m_entries.end() && !reload && (it->second->HasMipmaps() || !mipmap)) {
    it->second->AddRef();
    return it->second;
  }
  auto made = common::CRef<CTexture>::Adopt(m_maker());
  if (!made || !made->Create(surface, mipmap)) return nullptr;
  if (it != m_entries.end()) {
    // The holders keep their handle; the old storage leaves with `made`.
    it->second->SwapContents(*made.Get());
    it->second->AddRef();
    return it->second;
  }
  CTexture* texture = made.Detach();
  texture->SetPurgeList(this);
  m_entries.emplace(surface, texture);
  surface->AddRef();
  // The maker's reference belongs to the entry; this one is the caller's.
  texture->AddRef();
  return texture;
}

void CTextureCache::Purge()
{
  // Taken out first: the releases below may add candidates again.
  std::set<IInterface*> candidates;
  candidates.swap(m_candidates);
  for (auto it = m_entries.begin(); it != m_entries.end() && !candidates.empty();) {
    CTexture* texture = it->second;
    if (!candidates.erase(texture)) {
      ++it;
      continue;
    }
    // The AddRef and Release pair only reads the count: 1 left means the cache is the sole holder.
    texture->AddRef();
    if (texture->Release() != 1) {
      ++it;
      continue;
    }
    ISurface* surface = it->first;
    it = m_entries.erase(it);
    // Detached first, so the last release does not report to the cache.
    texture->SetPurgeList(nullptr);
    texture->Release();
    surface->Release();
  }
  m_candidates.clear();
}

void CTextureCache::Clear()
{
  std::map<ISurface*, CTexture*> entries;
  entries.swap(m_entries);
  m_candidates.clear();
  for (auto& [surface, texture] : entries) {
    texture->SetPurgeList(nullptr);
    texture->Release();
    surface->Release();
  }
}

}  // namespace glrenderer
