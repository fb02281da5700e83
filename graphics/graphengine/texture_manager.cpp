/*
 * Keeps one reference-counted texture wrapper per surface, so that a surface is uploaded once for
 * its holders. Get finds or makes the wrapper, and the map holds one reference on it and one on
 * the surface. A Release that leaves a single reference reports the wrapper as a candidate, and
 * Purge later drops the candidates that only the map still holds.
 */
#include "graphics/graphengine/texture_manager.h"

#include "graphics/glrenderer/texture.h"

namespace graphengine {

CCachedTexture::CCachedTexture(CTextureManager* manager, glrenderer::CTexture* texture, bool mipmap)
    : m_manager(manager), m_texture(texture), m_mipmap(mipmap)
{
  m_texture->AddRef();
}

CCachedTexture::~CCachedTexture() { m_texture->Release(); }

int CCachedTexture::Release()
{
  const int old = m_refs--;
  if (old <= 1) {
    delete this;
    return 0;
  }
  // One reference remains, normally the map's. After Detach there is no manager to tell.
  if (old == 2 && m_manager) m_manager->AddCandidate(this);
  return m_refs;
}

bool CCachedTexture::IsCreated() const { return m_texture->IsCreated(); }
bool CCachedTexture::HasColor() const { return m_texture->HasColor(); }
bool CCachedTexture::HasAlpha() const { return m_texture->HasAlpha(); }
int CCachedTexture::GetWidth() const { return m_texture->GetWidth(); }
int CCachedTexture::GetHeight() const { return m_texture->GetHeight(); }
int CCachedTexture::GetTextureWidth() const { return m_texture->GetTextureWidth(); }
int CCachedTexture::GetTextureHeight() const { return m_texture->GetTextureHeight(); }
bool CCachedTexture::Bind(int stage, int filter, int ignored, int clamp)
{
  return m_texture->Bind(stage, filter, ignored, clamp);
}

void CCachedTexture::Replace(glrenderer::CTexture* texture, bool mipmap)
{
  // Taken before the old one is released, so passing the texture already held cannot destroy it.
  texture->AddRef();
  m_texture->Release();
  m_texture = texture;
  m_mipmap = mipmap;
}

CCachedTexture* CTextureManager::Get(ISurface* surface, bool mipmap)
{
  if (!m_maker || !surface) return nullptr;
  auto it = m_entries.find(surface);
  // A mipmapped entry serves both kinds of request; one without mipmaps serves only requests
  // without.
  if (it != m_entries.end() && (it->second->HasMipmaps() || !mipmap)) {
    it->second->AddRef();
    return it->second;
  }
  glrenderer::CTexture* made = m_maker();
  if (!made) return nullptr;
  // Runs before the entry is touched, so a failure leaves an existing texture in use.
  if (!made->Create(surface, mipmap)) {
    made->Release();
    return nullptr;
  }
  CCachedTexture* cached = nullptr;
  if (it == m_entries.end()) {
    cached = new CCachedTexture(this, made, mipmap);
    m_entries.emplace(surface, cached);
    // Keeps the surface alive, so its address stays a valid key.
    surface->AddRef();
  } else {
    cached = it->second;
    cached->Replace(made, mipmap);
  }
  cached->AddRef();
  made->Release();
  return cached;
}

void CTextureManager::Purge()
{
  // Taken out first: the releases below may add candidates again.
  std::set<CCachedTexture*> candidates;
  candidates.swap(m_candidates);
  for (CCachedTexture* c : candidates) {
    c->AddRef();
    // Taking and giving back a reference reads the count: 1 means only the map holds it.
    if (c->Release() != 1) continue;
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
      if (it->second != c) continue;
      it->first->Release();
      c->Release();
      m_entries.erase(it);
      break;
    }
  }
  // The probing Release above put dropped wrappers back into this set, and those pointers are now
  // dead.
  m_candidates.clear();
}

void CTextureManager::Clear()
{
  for (auto& [surface, cached] : m_entries) {
    surface->Release();
    // Wrappers held elsewhere may outlive the manager and must not call it.
    cached->Detach();
    cached->Release();
  }
  m_entries.clear();
  m_candidates.clear();
}

}  // namespace graphengine
